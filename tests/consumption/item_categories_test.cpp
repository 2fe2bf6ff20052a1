/*
 * Tests the category functions against the database: creating children and siblings, renaming,
 * deleting and listing the leaves. child() and sibling() hand back the record that the call
 * returned, while find() and tree() load the table again and so show what was stored. New codes
 * carry a running number, so the order of the calls within a test decides the codes it expects.
 * The groups XYLKCXM and XYLFWXM are in the table before a test adds anything.
 */
#include "consumption/item_categories.h"
#include "support/signed_in_test.h"

#include <QMap>

using namespace qarvo;

class ItemCategoryTest : public test::SignedInTest {
protected:
    ItemCategoryTest() : SignedInTest({QStringLiteral("xmsz")}) {}

    // Loads the categories afresh on each call and gives nullopt for an unknown code. Tests that
    // dereference the result at once rely on the code being present.
    std::optional<ItemCategory> find(const QString& code) {
        for (const ItemCategory& c : LoadCategories(db()))
            if (c.code == code)
                return c;
        return std::nullopt;
    }

    // A parent of nullopt stands for the root, which has no record of its own to pass.
    ItemCategory child(const std::optional<ItemCategory>& parent) {
        const CategoryResult r = AddChildCategory(db(), session, parent);
        EXPECT_TRUE(r.outcome.ok) << r.outcome.message.toStdString();
        return *r.category;
    }

    ItemCategory sibling(const ItemCategory& of) {
        const CategoryResult r = AddSiblingCategory(db(), session, of);
        EXPECT_TRUE(r.outcome.ok) << r.outcome.message.toStdString();
        return *r.category;
    }

    // Names of the tree as the window loads it: from "XMFL" down, depth-first.
    QStringList tree() {
        // Each list keeps the order in which LoadCategories() returned its rows, so tree() also
        // checks the order of siblings.
        QMap<QString, QList<ItemCategory>> children;
        for (const ItemCategory& c : LoadCategories(db()))
            children[c.parent] << c;
        QStringList lines;
        // A std::function is used because the lambda has to call itself by name.
        std::function<void(const QString&, int)> walk = [&](const QString& parent, int depth) {
            for (const ItemCategory& c : children.value(parent)) {
                lines << QString(depth * 2, QLatin1Char(' ')) + c.name;
                walk(c.code, depth + 1);
            }
        };
        // The walk starts at the root code, so a row whose parents do not lead back to it does not
        // appear in the result.
        walk(kCategoryRootCode, 0);
        return lines;
    }
};

// A new code is a four-digit number followed by the parent's code. The number runs on across the
// whole tree: 0002 and 0003 go under the root, 0004 under XYLKCXM, and 0005 and 0006 below 0004.
TEST_P(ItemCategoryTest, NewCategoriesNestTheirCodesAndSurviveAReload) {
    const ItemCategory stock = *find(QStringLiteral("XYLKCXM"));
    const ItemCategory top = child(std::nullopt);  // under the root
    EXPECT_EQ(top.code, QStringLiteral("0002XMFL"));
    EXPECT_EQ(top.parent, QStringLiteral("XMFL"));
    EXPECT_EQ(top.level, 0);
    EXPECT_EQ(top.remark, QString());
    EXPECT_EQ(top.sremark, top.code);
    ASSERT_TRUE(RenameCategory(db(), session, top, QStringLiteral("套餐")).ok);

    // A sibling is filed under the parent of the given category, here the root, so its code ends
    // in XMFL and not in XYLKCXM.
    const ItemCategory topSibling = sibling(stock);  // beside a top-level group
    EXPECT_EQ(topSibling.code, QStringLiteral("0003XMFL"));
    EXPECT_EQ(topSibling.parent, QStringLiteral("XMFL"));
    EXPECT_EQ(topSibling.sremark, topSibling.code);

    const ItemCategory drinks = child(stock);
    EXPECT_EQ(drinks.code, QStringLiteral("0004XYLKCXM"));
    EXPECT_EQ(drinks.level, 1);
    // At level 1 the remark is the category's own code. Deeper categories take over that code, so
    // the remark names the branch and sremark the top-level group.
    EXPECT_EQ(drinks.remark, drinks.code);
    EXPECT_EQ(drinks.sremark, QStringLiteral("XYLKCXM"));
    ASSERT_TRUE(RenameCategory(db(), session, drinks, QStringLiteral("饮料")).ok);

    const ItemCategory tea = child(drinks);
    EXPECT_EQ(tea.code, QStringLiteral("00050004XYLKCXM"));
    EXPECT_EQ(tea.level, 2);
    EXPECT_EQ(tea.remark, drinks.code);
    EXPECT_EQ(tea.sremark, QStringLiteral("XYLKCXM"));
    ASSERT_TRUE(RenameCategory(db(), session, tea, QStringLiteral("茶")).ok);

    const ItemCategory juice = sibling(tea);
    // The code is built from the parent that both share, 0004XYLKCXM, and not from tea's own code.
    EXPECT_EQ(juice.code, QStringLiteral("00060004XYLKCXM"));
    EXPECT_EQ(juice.parent, drinks.code);
    EXPECT_EQ(juice.remark, drinks.code);
    const ItemCategory snacks = sibling(drinks);
    EXPECT_EQ(snacks.remark, snacks.code);  // a new depth-1 category heads its own branch

    // Categories that were not renamed keep the default name 新类别, which is why it appears at all
    // three depths.
    EXPECT_EQ(tree(), QStringList({QStringLiteral("库存项目"), QStringLiteral("  饮料"), QStringLiteral("    茶"),
                                   QStringLiteral("    新类别"), QStringLiteral("  新类别"), QStringLiteral("服务项目"),
                                   QStringLiteral("套餐"), QStringLiteral("新类别")}));
    EXPECT_EQ(IconFor(*find(QStringLiteral("XYLKCXM"))), CategoryIcon::Group);
    EXPECT_EQ(IconFor(tea), CategoryIcon::Folder);
}

// The parent's code ends in "SpFl" in mixed case. The sibling's new code has "CPL" in that place,
// while its parent field keeps the stored spelling, so the link to the parent still holds.
TEST_P(ItemCategoryTest, ASiblingCodeTurnsSpflIntoCpl) {
    db().exec(QStringLiteral("INSERT INTO xmlb (kinid, kindname, Parent, sign, leve, Remark, SRemark) VALUES "
                             "('0009SpFl', '旧分类', 'XYLFWXM', '1', 1, '0009SpFl', 'XYLFWXM'), "
                             "('0010X', '旧子类', '0009SpFl', '1', 2, '0009SpFl', 'XYLFWXM')"));
    const CategoryResult r = AddSiblingCategory(db(), session, find(QStringLiteral("0010X")));
    ASSERT_TRUE(r.outcome.ok);
    EXPECT_EQ(r.category->parent, QStringLiteral("0009SpFl"));
    // Compares the end of the code alone, which leaves the running number in front of it open.
    EXPECT_TRUE(r.category->code.endsWith(QStringLiteral("0009CPL"))) << r.category->code.toStdString();
    EXPECT_FALSE(AddSiblingCategory(db(), session, std::nullopt).outcome.ok);  // nothing beside the root
}

TEST_P(ItemCategoryTest, RefusalsProtectItemsChildrenAndTheBuiltInGroups) {
    const ItemCategory stock = *find(QStringLiteral("XYLKCXM"));
    const ItemCategory drinks = child(stock);
    const ItemCategory tea = child(drinks);
    // An item filed under tea blocks two things at once: adding a child below tea and deleting
    // tea.
    db().exec(QStringLiteral("INSERT INTO xfxm (Xmbm, xmmc, xmlb) VALUES ('0001', '菊花茶', ?)"), {tea.code});

    EXPECT_EQ(AddChildCategory(db(), session, tea).outcome.message,
              QStringLiteral("当前目录已经存在具体的信息，不能再添加子目录！"));
    prompter.fallback = true;
    const QString systemDefault = QStringLiteral("系统默认不允许修改或删除！");
    // nullopt is the root. It gets the same refusal as a built-in group, for deleting and for
    // renaming.
    EXPECT_EQ(DeleteCategory(db(), session, prompter, std::nullopt).message, systemDefault);
    EXPECT_EQ(DeleteCategory(db(), session, prompter, stock).message, systemDefault);
    EXPECT_EQ(CheckRenameCategory(session, std::nullopt).message, systemDefault);
    EXPECT_EQ(CheckRenameCategory(session, stock).message, systemDefault);
    EXPECT_EQ(DeleteCategory(db(), session, prompter, drinks).message, QStringLiteral("请删除当前目录下的分类！"));
    EXPECT_EQ(DeleteCategory(db(), session, prompter, tea).message,
              QStringLiteral("当前目录已经存在具体的项目，请删除列表的信息后再删除此目录！"));
    // No question was shown, so these refusals come before the user is asked to confirm anything.
    EXPECT_TRUE(prompter.shown.isEmpty());

    // With the item gone, the confirmation is the one thing left that can stop the deletion of
    // tea.
    db().exec(QStringLiteral("DELETE FROM xfxm"));
    prompter.answer(false);
    EXPECT_FALSE(DeleteCategory(db(), session, prompter, tea).ok);
    EXPECT_EQ(prompter.last(), QStringLiteral("真的要删除 新类别 吗？"));
    prompter.answer(true);
    EXPECT_TRUE(DeleteCategory(db(), session, prompter, tea).ok);
    EXPECT_FALSE(find(tea.code));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT xtrz_nr FROM xtrz WHERE xtrz_lb = 'SCXG'")).toString(),
              QStringLiteral("删除新类别"));
}

// A name of blanks is refused and the old one stays. Blanks around a real name are cut off before
// it is stored and logged.
TEST_P(ItemCategoryTest, RenamesAreStoredAndLoggedButNeverEmpty) {
    const ItemCategory drinks = child(find(QStringLiteral("XYLKCXM")));
    EXPECT_FALSE(RenameCategory(db(), session, drinks, QStringLiteral("  ")).ok);
    EXPECT_EQ(find(drinks.code)->name, QStringLiteral("新类别"));
    ASSERT_TRUE(RenameCategory(db(), session, drinks, QStringLiteral(" 饮料 ")).ok);
    EXPECT_EQ(find(drinks.code)->name, QStringLiteral("饮料"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT xtrz_nr FROM xtrz")).toString(), QStringLiteral("修改新类别 为 饮料"));
    // A default-constructed session has no rights. The name "x" and the parent are valid, so the
    // refusal can come from the session alone.
    Session clerk;
    EXPECT_EQ(RenameCategory(db(), clerk, drinks, QStringLiteral("x")).message, QStringLiteral("没有可操作的权限！"));
    EXPECT_EQ(AddChildCategory(db(), clerk, drinks).outcome.message, QStringLiteral("没有可操作的权限！"));
}

TEST_P(ItemCategoryTest, ItemsAreFiledOnlyUnderLeaves) {
    const ItemCategory drinks = child(find(QStringLiteral("XYLKCXM")));
    const ItemCategory tea = child(drinks);
    // A row without a parent must not hide every leaf.
    db().exec(QStringLiteral("INSERT INTO xmlb (kinid, kindname, Parent, sign, leve) VALUES ('ODD', '无上级', NULL, '1', 0)"));
    QStringList codes;
    const auto leaves = LoadLeafCategories(db());
    for (const ItemCategory& c : leaves)
        codes << c.code;
    // XYLKCXM is missing because drinks lies below it, and drinks is missing because tea does.
    EXPECT_EQ(codes, QStringList({QStringLiteral("XYLFWXM"), tea.code, QStringLiteral("ODD")}));
    EXPECT_EQ(PreselectCategory(leaves, tea.code), 1);
    EXPECT_EQ(PreselectCategory(leaves, drinks.code), 0);  // not a leaf: the first entry
    // An empty list has no first entry to fall back on, so the result is -1.
    EXPECT_EQ(PreselectCategory({}, tea.code), -1);
}

INSTANTIATE_ENGINES(ItemCategoryTest);
