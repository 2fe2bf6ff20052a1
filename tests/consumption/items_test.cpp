/*
 * Tests the item catalogue functions without any window: checking and saving items, deleting,
 * filtering the list, proposing codes and remembering a setting. item() builds a record that
 * passes the checks, and a test changes the fields it is about before handing it to SaveItem().
 * The results are read back from the table, through listed() or through logs(). The clock is
 * pinned in SetUp(), so stored times and proposed codes can be compared exactly.
 */
#include "consumption/extra_items.h"
#include "consumption/items.h"
#include "data/settings_file.h"
#include "support/refused_writes.h"
#include "support/signed_in_test.h"

using namespace qarvo;

class ItemCatalogueTest : public test::SignedInTest {
protected:
    ItemCatalogueTest() : SignedInTest({QStringLiteral("xmsz")}) {}

    void SetUp() override {
        SignedInTest::SetUp();
        if (IsSkipped())
            return;
        // Without a fixed clock, the time checks and the day-based codes below would depend on
        // when the test runs.
        db().pinClock(at);
        // 茶水 under the stock group, 足疗 and its child 中药足疗 under the service group.
        db().exec(QStringLiteral("INSERT INTO xmlb (kinid, kindname, Parent, sign, leve, Remark, SRemark) VALUES "
                                 "('0002XYLKCXM', '茶水', 'XYLKCXM', '1', 1, '0002XYLKCXM', 'XYLKCXM'), "
                                 "('0003XYLFWXM', '足疗', 'XYLFWXM', '1', 1, '0003XYLFWXM', 'XYLFWXM'), "
                                 "('00040003XYLFWXM', '中药足疗', '0003XYLFWXM', '1', 2, '0003XYLFWXM', 'XYLFWXM')"));
    }

    // The prices keep the defaults of ItemRecord. The clock code repeats the item code, so items
    // with different codes do not clash on the clock code either.
    ItemRecord item(const QString& code, const QString& name, const QString& category = QStringLiteral("0002XYLKCXM")) {
        ItemRecord r;
        r.code = code;
        r.name = name;
        r.unit = QStringLiteral("杯");
        r.category = category;
        r.clockCode = code;
        return r;
    }

    // Sorted by text and not by time, so a list of several entries does not show the order in
    // which they were written.
    QStringList logs() {
        QStringList texts;
        for (const Row& row : db().query(QStringLiteral("SELECT xtrz_lb, xtrz_nr FROM xtrz ORDER BY xtrz_nr")))
            texts << row.text(QStringLiteral("xtrz_lb")) + QLatin1Char(':') + row.text(QStringLiteral("xtrz_nr"));
        return texts;
    }

    static ItemListFilter filter(const QString& category, bool hideStopped = false, const QString& search = {}) {
        return {category, hideStopped, search};
    }

    // Keeps the order in which LoadItemList() returns the rows, so comparisons with a list also
    // check the sorting.
    QStringList listed(const ItemListFilter& filter) {
        QStringList codes;
        for (const ItemListRow& row : LoadItemList(db(), filter))
            codes << row.code;
        return codes;
    }

    int itemCount() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM xfxm")).toInt(); }

    const QDateTime at{QDate(2024, 3, 5), QTime(9, 0)};
};

// Some cases break two fields at once, such as a blank code together with an empty name. The
// message for the earlier check must win, which is how the order is tested.
TEST_P(ItemCatalogueTest, FormChecksRunInOrderAndFocusTheField) {
    // The lambdas capture nothing, so they convert to plain function pointers and the table needs
    // no std::function.
    struct Case { void (*change)(ItemRecord&); const char* message; ItemField focus; };
    const Case cases[] = {
        {[](ItemRecord& r) { r.code = QStringLiteral(" "); r.name.clear(); }, "编码不能为空！", ItemField::Code},
        {[](ItemRecord& r) { r.name = QStringLiteral(" "); r.unit.clear(); }, "项目名称不能为空！", ItemField::Name},
        {[](ItemRecord& r) { r.unit.clear(); }, "计量单位不能为空！", ItemField::Unit},
        {[](ItemRecord& r) { r.category.clear(); r.salePrice.clear(); }, "项目类别不能为空！", ItemField::Category},
        {[](ItemRecord& r) { r.salePrice.clear(); }, "销售价格不是一个合法的数字！", ItemField::SalePrice},
        {[](ItemRecord& r) { r.purchasePrice = QStringLiteral("1.2.3"); }, "进货价格不是一个合法的数字！", ItemField::PurchasePrice},
        {[](ItemRecord& r) { r.cost = QStringLiteral("."); }, "参考成本不是一个合法的数字！", ItemField::Cost},
        {[](ItemRecord& r) { r.stock = QStringLiteral("1.."); }, "当前库存不是一个合法的数字！", ItemField::Stock},
        {[](ItemRecord& r) { r.extraPrice = QStringLiteral(".."); }, "加钟价格不是一个合法的数字！", ItemField::ExtraPrice},
        // More digits than the column holds is refused, never saved as 0.
        {[](ItemRecord& r) { r.salePrice = QStringLiteral("123456789012345678901234"); }, "销售价格不是一个合法的数字！", ItemField::SalePrice},
        {[](ItemRecord& r) { r.cost = QStringLiteral("10000000000000"); }, "参考成本不是一个合法的数字！", ItemField::Cost},
        {[](ItemRecord& r) { r.extraPrice = QStringLiteral("12345678901234567"); }, "加钟价格不是一个合法的数字！", ItemField::ExtraPrice},
        // Empty stock or extra-turn price passes the checks but cannot be stored.
        {[](ItemRecord& r) { r.stock.clear(); }, "操作失败！", ItemField::None},
        {[](ItemRecord& r) { r.extraPrice = QStringLiteral(" "); }, "操作失败！", ItemField::None},
    };
    for (const Case& c : cases) {
        // Starts again from a valid record, so a case is not affected by the change made in the
        // one before it.
        ItemRecord r = item(QStringLiteral("0001"), QStringLiteral("菊花茶"));
        c.change(r);
        const ItemSaveResult result = SaveItem(db(), session, ItemFormMode::Add, r);
        EXPECT_FALSE(result.outcome.ok);
        EXPECT_EQ(result.outcome.message, QString::fromUtf8(c.message));
        EXPECT_EQ(result.focus, c.focus) << c.message;
    }
    // Holds for the cases that fail while storing as well: they leave neither a row nor a log
    // entry.
    EXPECT_EQ(itemCount(), 0);
    EXPECT_TRUE(logs().isEmpty());
}

TEST_P(ItemCatalogueTest, AddStoresEveryColumnAndLogsAfterCommit) {
    // The blanks around the name are cut off, both in the stored row and in the log text checked
    // below.
    ItemRecord r = item(QStringLiteral("0001"), QStringLiteral(" 中药泡脚 "), QStringLiteral("00040003XYLFWXM"));
    // 68.125 lies exactly halfway and is stored as 68.13, so halves round up here; rounding to
    // even would give 68.12. The cost 12.344 goes down to 12.34.
    r.salePrice = QStringLiteral("68.125");
    r.purchasePrice = QStringLiteral("10");
    r.cost = QStringLiteral("12.344");
    r.stock = QStringLiteral("5");
    r.mnemonic = QStringLiteral("ZYPJ");
    // The clock code may differ from the item code and may contain a dot. It is stored as text in
    // XmBz.
    r.clockCode = QStringLiteral("12.1");
    r.mayGift = true;
    r.discount = true;
    r.technician = true;
    r.firstTurn = true;
    r.duration = 60;
    r.extraTurn = true;
    r.extraPrice = QStringLiteral("30.5");
    r.rotation = true;
    const ItemSaveResult result = SaveItem(db(), session, ItemFormMode::Add, r);
    ASSERT_TRUE(result.outcome.ok);
    EXPECT_EQ(result.outcome.message, QStringLiteral("操作成功！"));

    const auto row = db().queryOne(QStringLiteral("SELECT * FROM xfxm WHERE Xmbm = '0001'"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(QStringLiteral("xmmc")), QStringLiteral("中药泡脚"));
    EXPECT_EQ(row->text(QStringLiteral("Xmdw")), QStringLiteral("杯"));
    EXPECT_DOUBLE_EQ(row->number(QStringLiteral("xmxsj")), 68.13);
    EXPECT_DOUBLE_EQ(row->number(QStringLiteral("xmcbj")), 12.34);
    EXPECT_DOUBLE_EQ(row->number(QStringLiteral("xmkc")), 5);
    EXPECT_EQ(row->text(QStringLiteral("XmBz")), QStringLiteral("12.1"));
    EXPECT_EQ(row->text(QStringLiteral("NOtVisible")), QStringLiteral("0"));
    EXPECT_TRUE(row->flag(QStringLiteral("xmxs")));
    EXPECT_FALSE(row->flag(QStringLiteral("xmzdxf")));
    EXPECT_TRUE(row->flag(QStringLiteral("xmhead")));
    EXPECT_EQ(row->integer(QStringLiteral("Xmlong")), 60);
    // The typed 30.5 comes back with two decimals, as 30.50.
    EXPECT_EQ(row->money(QStringLiteral("Xmjzdj")).toString(), QStringLiteral("30.50"));
    EXPECT_EQ(row->dateTime(QStringLiteral("xmtjsj")), at);
    EXPECT_EQ(row->text(QStringLiteral("xmTJr")), QStringLiteral("001"));
    EXPECT_EQ(logs(), QStringList({QStringLiteral("SCXG:增加项目编码 0001 ,名称中药泡脚")}));

    // The technician box off clears the turn flags; duration and price stay.
    r.technician = false;
    // Both codes must change for the second save, or it would be refused as a duplicate of the
    // first.
    r.code = QStringLiteral("0002");
    r.clockCode = QStringLiteral("0002");
    ASSERT_TRUE(SaveItem(db(), session, ItemFormMode::Add, r).outcome.ok);
    const auto plain = LoadItem(db(), QStringLiteral("0002"));
    // The record still had the three flags set when it was passed in, so it was the save that
    // dropped them.
    EXPECT_FALSE(plain->firstTurn || plain->extraTurn || plain->rotation);
    EXPECT_EQ(plain->duration, 60);
    EXPECT_EQ(plain->extraPrice, QStringLiteral("30.50"));
}

// Checks that both codes stay unique, and that an item being modified is not compared with itself.
TEST_P(ItemCatalogueTest, CodesAndClockCodesStayUniqueOnAddAndModify) {
    ASSERT_TRUE(SaveItem(db(), session, ItemFormMode::Add, item(QStringLiteral("0001"), QStringLiteral("菊花茶"))).outcome.ok);
    ASSERT_TRUE(SaveItem(db(), session, ItemFormMode::Add, item(QStringLiteral("0002"), QStringLiteral("红茶"))).outcome.ok);

    // The leading blank is cut off before the comparison, so " 0001" counts as the existing 0001.
    const ItemSaveResult sameCode = SaveItem(db(), session, ItemFormMode::Add, item(QStringLiteral(" 0001"), QStringLiteral("x")));
    EXPECT_EQ(sameCode.outcome.message, QStringLiteral("该编码已经存在！"));
    EXPECT_EQ(sameCode.focus, ItemField::Code);

    ItemRecord clash = item(QStringLiteral("0003"), QStringLiteral("绿茶"));
    // The item code 0003 is free here, so the refusal and the focus must come from the clock code
    // alone.
    clash.clockCode = QStringLiteral("0001");
    const ItemSaveResult onAdd = SaveItem(db(), session, ItemFormMode::Add, clash);
    EXPECT_EQ(onAdd.outcome.message, QStringLiteral("报钟编码已经存在！"));
    EXPECT_EQ(onAdd.focus, ItemField::ClockCode);

    ItemRecord second = *LoadItem(db(), QStringLiteral("0002"));
    second.clockCode = QStringLiteral("0001");
    EXPECT_EQ(SaveItem(db(), session, ItemFormMode::Modify, second).outcome.message, QStringLiteral("报钟编码已经存在！"));
    second.clockCode = QStringLiteral("0002");  // its own code is no clash
    second.name = QStringLiteral("滇红");
    EXPECT_TRUE(SaveItem(db(), session, ItemFormMode::Modify, second).outcome.ok);
    // Still the first two items: the refused saves added no row.
    EXPECT_EQ(itemCount(), 2);
}

TEST_P(ItemCatalogueTest, ModifyKeepsCreationAndLogsOnlyWhatCommitted) {
    ASSERT_TRUE(SaveItem(db(), session, ItemFormMode::Add, item(QStringLiteral("0001"), QStringLiteral("菊花茶"))).outcome.ok);
    // A later day and another operator make the modification values differ from the creation
    // values, so overwriting the creation columns would show up.
    db().pinClock(at.addDays(1));
    session.operatorNo = QStringLiteral("002");
    ItemRecord r = *LoadItem(db(), QStringLiteral("0001"));
    r.salePrice = QStringLiteral("15");
    r.stopped = true;
    ASSERT_TRUE(SaveItem(db(), session, ItemFormMode::Modify, r).outcome.ok);
    const auto row = db().queryOne(QStringLiteral("SELECT * FROM xfxm"));
    EXPECT_EQ(row->dateTime(QStringLiteral("xmtjsj")), at);
    EXPECT_EQ(row->text(QStringLiteral("xmTJr")), QStringLiteral("001"));
    EXPECT_EQ(row->dateTime(QStringLiteral("xmxgsj")), at.addDays(1));
    EXPECT_EQ(row->text(QStringLiteral("xmxgr")), QStringLiteral("002"));
    EXPECT_TRUE(row->flag(QStringLiteral("xmStop")));

    // A save that fails in the database leaves no row and no log line.
    test::RefuseInserts(db(), QStringLiteral("xfxm"), QStringLiteral("Xmbm"));
    // The code 0009 passes the form checks, so the save gets as far as the database and fails
    // there.
    test::Refuse(db(), QStringLiteral("0009"));
    EXPECT_EQ(SaveItem(db(), session, ItemFormMode::Add, item(QStringLiteral("0009"), QStringLiteral("x"))).outcome.message,
              QStringLiteral("操作失败！"));
    // Removes the row behind the record that was loaded. Modifying it then has nothing to update
    // and must report a failure, not a success.
    db().exec(QStringLiteral("DELETE FROM xfxm"));
    EXPECT_EQ(SaveItem(db(), session, ItemFormMode::Modify, r).outcome.message, QStringLiteral("操作失败！"));
    // The modification comes first because of the sorting by text. Neither failed save has an
    // entry.
    EXPECT_EQ(logs(), QStringList({QStringLiteral("SCXG:修改项目编码 0001 ,名称菊花茶的信息"),
                                   QStringLiteral("SCXG:增加项目编码 0001 ,名称菊花茶")}));
}

TEST_P(ItemCatalogueTest, DeleteAsksAndNeedsARow) {
    ASSERT_TRUE(SaveItem(db(), session, ItemFormMode::Add, item(QStringLiteral("0001"), QStringLiteral("菊花茶"))).outcome.ok);
    // nullopt means that no row is selected. It is refused before any answer has been prepared for
    // a question.
    EXPECT_EQ(DeleteItem(db(), session, prompter, std::nullopt).message, QStringLiteral("没有可操作的信息！"));
    EXPECT_EQ(CheckModifyItem(db(), session, std::nullopt).message, QStringLiteral("没有可操作的信息！"));
    EXPECT_TRUE(CheckModifyItem(db(), session, QStringLiteral("0001")).ok);
    prompter.answer(false);
    // Declining counts as not ok and leaves the item in place, as the row count below confirms.
    EXPECT_FALSE(DeleteItem(db(), session, prompter, QStringLiteral("0001")).ok);
    EXPECT_EQ(prompter.last(), QStringLiteral("删除此项目可能会造成部分数据的丢失,系统建议停用该项目,真的要删除吗？"));
    EXPECT_EQ(itemCount(), 1);
    prompter.answer(true);
    EXPECT_TRUE(DeleteItem(db(), session, prompter, QStringLiteral("0001")).ok);
    EXPECT_EQ(itemCount(), 0);
}

TEST_P(ItemCatalogueTest, ListFiltersByCategoryBranchStoppedAndSearch) {
    // The ASSERT inside leaves the lambda and not the test, so the test would carry on after a
    // failed save.
    const auto add = [&](const char* code, const char* name, const char* category, bool stopped = false) {
        ItemRecord r = item(QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(category));
        // The mnemonic is the one place where 0004 contains "ab". 0002 has it in the name and 0ab5
        // in the code, so the search below needs all three columns to find them.
        r.mnemonic = QString::fromUtf8(code) == QLatin1String("0004") ? QStringLiteral("XAB") : QString();
        r.stopped = stopped;
        ASSERT_TRUE(SaveItem(db(), session, ItemFormMode::Add, r).outcome.ok);
    };
    add("0001", "菊花茶", "0002XYLKCXM");
    add("0002", "足疗Ab", "0003XYLFWXM");
    add("0003", "中药足疗", "00040003XYLFWXM", true);
    add("0004", "泰式", "0003XYLFWXM");
    // If the typed "_" acted as a wildcard, the search for "0_b5" below would find this item.
    add("0ab5", "推拿", "00040003XYLFWXM");

    EXPECT_EQ(listed(filter(QString())).size(), 5);
    // A group lists its whole branch: 0003 and 0ab5 lie two levels below it, in the child category
    // of 足疗.
    EXPECT_EQ(listed(filter(QStringLiteral("XYLFWXM"))),
              QStringList({QStringLiteral("0002"), QStringLiteral("0003"), QStringLiteral("0004"), QStringLiteral("0ab5")}));
    // The filter goes downwards only, so the items of the parent category 足疗 are left out.
    EXPECT_EQ(listed(filter(QStringLiteral("00040003XYLFWXM"))), QStringList({QStringLiteral("0003"), QStringLiteral("0ab5")}));
    // 0003 is the stopped item and drops out when stopped items are hidden.
    EXPECT_EQ(listed(filter(QStringLiteral("XYLFWXM"), true)),
              QStringList({QStringLiteral("0002"), QStringLiteral("0004"), QStringLiteral("0ab5")}));
    // "ab" in the code, the name or the mnemonic, whatever the letter case.
    EXPECT_EQ(listed(filter(QStringLiteral("XYLFWXM"), false, QStringLiteral(" ab "))),
              QStringList({QStringLiteral("0002"), QStringLiteral("0004"), QStringLiteral("0ab5")}));
    // Typed wildcards are plain characters that no item holds.
    for (const char* typed : {"%", "_", "\\", "0_b5"})
        EXPECT_TRUE(listed(filter(QString(), false, QString::fromLatin1(typed))).isEmpty()) << typed;
    const auto rows = LoadItemList(db(), {QString(), false, QStringLiteral("菊花")});
    ASSERT_EQ(rows.size(), 1u);
    // The row carries the category's name, taken from the category table, and not its code.
    EXPECT_EQ(rows[0].categoryName, QStringLiteral("茶水"));
}

// The default-constructed session has no rights, so opening, saving and deleting are refused, and
// none of these attempts is logged.
TEST_P(ItemCatalogueTest, OpeningNeedsTheRightAndIsLogged) {
    Session clerk;
    EXPECT_EQ(OpenItemSetup(db(), clerk).message, QStringLiteral("没有可操作的权限！"));
    EXPECT_EQ(SaveItem(db(), clerk, ItemFormMode::Add, item(QStringLiteral("0001"), QStringLiteral("x"))).outcome.message,
              QStringLiteral("没有可操作的权限！"));
    prompter.fallback = true;
    // The right is checked before the item is looked up: 0001 does not exist, yet the message is
    // about rights.
    EXPECT_EQ(DeleteItem(db(), clerk, prompter, QStringLiteral("0001")).message, QStringLiteral("没有可操作的权限！"));
    EXPECT_TRUE(logs().isEmpty());
    EXPECT_TRUE(OpenItemSetup(db(), session).ok);
    EXPECT_EQ(logs(), QStringList({QStringLiteral("DK:打开项目设置窗口")}));
}

TEST_P(ItemCatalogueTest, CodesAreProposed) {
    EXPECT_EQ(SuggestItemCode(db()), QStringLiteral("0000"));
    ASSERT_TRUE(SaveItem(db(), session, ItemFormMode::Add, item(QStringLiteral("0009"), QStringLiteral("x"))).outcome.ok);
    // The proposal is the highest code plus one, filled up to four digits: 0009 leads to 0010.
    EXPECT_EQ(SuggestItemCode(db()), QStringLiteral("0010"));
    // Extra items use another scheme: six digits for the pinned day, then a four-digit counter
    // that starts at 0000.
    EXPECT_EQ(SuggestExtraItemCode(db()), QStringLiteral("2403050000"));
    // The second row belongs to the day before and has the higher counter, 0099. It must not
    // count, so the next code follows 0007 and ends in 0008.
    db().exec(QStringLiteral("INSERT INTO Jbxmsz (xmid) VALUES ('2403050007'), ('2403040099')"));
    EXPECT_EQ(SuggestExtraItemCode(db()), QStringLiteral("2403050008"));
}

// Needs no database, so it is a plain TEST outside the fixture and is not run per engine.
TEST(ItemSettings, HideStoppedIsRememberedPerWorkstation) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("System.ini"));
    // The file does not exist yet, and a missing setting reads as false.
    EXPECT_FALSE(ReadHideStoppedItems(SettingsFile(path)));
    SettingsFile system(path);
    WriteHideStoppedItems(system, true);
    // Reads through a new SettingsFile, so the value must have reached the disk and not just the
    // object that wrote it.
    EXPECT_TRUE(ReadHideStoppedItems(SettingsFile(path)));
}

// The TEST_P bodies above do not run until their suite is instantiated.
INSTANTIATE_ENGINES(ItemCatalogueTest);
