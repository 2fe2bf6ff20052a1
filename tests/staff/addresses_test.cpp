/*
 * Checks the address tree: how nodes get their codes, names and initials, which nodes may be
 * renamed or deleted, and how a chosen node becomes one address text. The tests add nodes through
 * the same calls as the program and then read them back from the database. The built-in root is
 * the parent of the top level, but it cannot be renamed, deleted, chosen or given a sibling. The
 * prompter stands in for the user, so the tests can see both what was asked and that nothing was
 * asked.
 */
#include "data/settings_file.h"
#include "staff/addresses.h"
#include "staff_fixture.h"

using namespace qarvo;

class AddressesTest : public test::StaffTest {
protected:
    // A failed add is reported here, yet the test goes on with whatever address came back.
    Address add(const QString& selected, bool asChild) {
        const AddressAdded added = AddAddress(db(), session, selected, asChild);
        EXPECT_TRUE(added.result.ok) << added.result.message.toStdString();
        return added.address;
    }
    // 广东省 > 深圳市 > 南山区, and 广州市 beside 深圳市.
    void buildTree() {
        // Each step needs the code returned by the one before, so the order is fixed. The last
        // node is added with asChild false and so lands beside the city, under the province.
        province = add(kAddressRootCode, true).code;
        city = add(province, true).code;
        district = add(city, true).code;
        other = add(city, false).code;
        ASSERT_TRUE(RenameAddress(db(), session, province, QStringLiteral("广东省")).ok);
        ASSERT_TRUE(RenameAddress(db(), session, city, QStringLiteral("深圳市")).ok);
        ASSERT_TRUE(RenameAddress(db(), session, district, QStringLiteral("南山区")).ok);
        ASSERT_TRUE(RenameAddress(db(), session, other, QStringLiteral("广州市")).ok);
    }
    QString province, city, district, other;
};

TEST_P(AddressesTest, NewNodesAreNumberedByTheServerDay) {
    const Address first = add(kAddressRootCode, true);
    // The code is the day as yyMMdd followed by a four-digit number: 240305 and 0000. The next
    // node of that day gets 0001.
    EXPECT_EQ(first.code, QStringLiteral("2403050000"));
    EXPECT_EQ(first.parent, kAddressRootCode);
    EXPECT_EQ(first.name, QStringLiteral("新地址"));
    // The pinyin initials of the default name: xin di zhi.
    EXPECT_EQ(first.initials, QStringLiteral("XDZ"));
    const Address sibling = add(first.code, false);
    EXPECT_EQ(sibling.code, QStringLiteral("2403050001"));
    EXPECT_EQ(sibling.parent, kAddressRootCode);
    const Address child = add(first.code, true);
    EXPECT_EQ(child.parent, first.code);

    EXPECT_EQ(AddAddress(db(), session, QString(), true).result.message, QStringLiteral("请在下面选择要添加的地址！"));
    EXPECT_FALSE(AddAddress(db(), session, kAddressRootCode, false).result.ok);  // no sibling of the root
    // The two refused adds left nothing behind, and the root is not in the loaded list: first,
    // sibling and child make 3.
    EXPECT_EQ(LoadAddresses(db()).size(), 3u);
}

TEST_P(AddressesTest, RenameRecomputesInitialsAndDeleteAsks) {
    buildTree();
    const auto stored = db().queryOne(QStringLiteral("SELECT * FROM PP_Addres WHERE pp_code = ?"), {city});
    EXPECT_EQ(stored->text(QStringLiteral("pp_mc")), QStringLiteral("深圳市"));
    // Shen zhen shi. The node was created with XDZ, so the rename has replaced the initials too.
    EXPECT_EQ(stored->text(QStringLiteral("PP_jp")), QStringLiteral("SZS"));
    EXPECT_EQ(RenameAddress(db(), session, kAddressRootCode, QStringLiteral("x")).message, QStringLiteral("系统默认的目录不能被修改！"));

    // Questions would now be answered Yes, so the two refusals below come from the rules and not
    // from a No.
    prompter.fallback = true;
    EXPECT_EQ(DeleteAddress(db(), session, kAddressRootCode, prompter).message, QStringLiteral("系统默认的目录不能被删除！"));
    // The city still holds the district. The district itself is a leaf and can go, which leaves 3
    // of the 4 nodes.
    EXPECT_EQ(DeleteAddress(db(), session, city, prompter).message, QStringLiteral("请删除当前目录下的分类！"));
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_TRUE(DeleteAddress(db(), session, district, prompter).ok);
    EXPECT_EQ(prompter.last(), QStringLiteral("真的要删除 南山区 吗？"));
    EXPECT_EQ(LoadAddresses(db()).size(), 3u);
}

TEST_P(AddressesTest, ChoosingJoinsTheNamesFromTheTop) {
    buildTree();
    // With true as the third argument the choice is made without a question; with false, as below,
    // a No makes it fail.
    const AddressChoice quiet = ChooseAddress(db(), district, true, prompter);
    EXPECT_TRUE(quiet.result.ok);
    EXPECT_EQ(quiet.address, QStringLiteral("广东省深圳市南山区"));
    EXPECT_TRUE(prompter.shown.isEmpty());

    prompter.answer(false);
    EXPECT_FALSE(ChooseAddress(db(), other, false, prompter).result.ok);
    EXPECT_EQ(prompter.last(), QStringLiteral("你确认要添加该地址 广东省广州市 吗？"));
    prompter.answer(true);
    EXPECT_EQ(ChooseAddress(db(), other, false, prompter).address, QStringLiteral("广东省广州市"));

    // The root and an empty selection get the same refusal, even when no question is to be asked.
    EXPECT_EQ(ChooseAddress(db(), kAddressRootCode, true, prompter).result.message, kChooseAddressText);
    EXPECT_EQ(ChooseAddress(db(), QString(), true, prompter).result.message, kChooseAddressText);

    const std::vector<Address> all = LoadAddresses(db());
    // Part of a name is enough for a match. A search without a match returns an empty code.
    EXPECT_EQ(FindAddress(all, QStringLiteral("南山")), district);
    EXPECT_EQ(FindAddress(all, QStringLiteral("gz")), other);  // initials, any case
    EXPECT_EQ(FindAddress(all, QStringLiteral("北京")), QString());
}

TEST_P(AddressesTest, TheNoQuestionOptionLivesInSystemIni) {
    ProgramFolder folder(testDatabase().folder());
    // An option that was never written counts as off.
    EXPECT_FALSE(PickWithoutAsking(folder.system()));
    ASSERT_TRUE(SetPickWithoutAsking(folder.system(), true));
    // Read through a second SettingsFile on the same path, which shows that the option reached the
    // file.
    EXPECT_TRUE(SettingsFile(folder.system().path()).flag(QStringLiteral("dzlbxz"), QStringLiteral("dzlbxz")));
    EXPECT_TRUE(PickWithoutAsking(folder.system()));
}

INSTANTIATE_ENGINES(AddressesTest);
