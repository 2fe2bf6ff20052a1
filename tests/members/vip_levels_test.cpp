/*
 * Checks how discount headers are entered, renamed, deleted and listed, together with the item
 * lines below them. Member levels and discount schemes share the table zkfs and are told apart by
 * their kind, so lists must filter by it while codes and names are checked across both. A change
 * first needs the right in the session, then passes its own checks, and for a level is logged in
 * xtrz only once it is stored. Each test starts with one built-in scheme, "0000", which the counts
 * below have to allow for.
 */
#include "members/vip_levels.h"
#include "support/signed_in_test.h"

using namespace qarvo;

class VipLevelTest : public test::SignedInTest {
protected:
    // Signs in with the right zksz, which the saving, renaming and deleting calls need. The last
    // test shows them refused for a session without it.
    VipLevelTest() : SignedInTest({QStringLiteral("zksz")}) {}

    // Goes through the real save, so checks, trimming and logging all run. The ratio is passed as
    // text to let tests send input that is not a number.
    HeaderSaveResult saveLevel(HeaderEntryMode mode, const QString& code, const QString& name,
                               const QString& ratio = QStringLiteral("1"), bool forces = false) {
        HeaderInput in;
        in.code = code;
        in.name = name;
        in.ratioText = ratio;
        in.forcesRatio = forces;
        return SaveDiscountHeader(db(), session, DiscountKind::Vip, mode, in);
    }
    // The assertion ends only this helper, not the calling test. A successful call also writes a
    // log line, so tests that count log lines take their starting count after it.
    void addLevel(const QString& code, const QString& name) {
        const HeaderSaveResult r = saveLevel(HeaderEntryMode::Add, code, name);
        ASSERT_TRUE(r.outcome.ok) << r.outcome.message.toStdString();
    }
    // The name is taken as given and not read from the database, so a test can also build a
    // selection whose row no longer exists.
    static HeaderSelection node(const QString& code, const QString& name) { return {HeaderSelection::Header, code, name}; }
    QString nameOf(const QString& code) {
        return db().scalar(QStringLiteral("SELECT zkfsmc FROM zkfs WHERE zkfsbm = ?"), {code}).toString();
    }
    // Gives each entry as category:text, oldest first by xtrz_sj, so last() is the newest one.
    QStringList log() {
        QStringList lines;
        for (const Row& r : db().query(QStringLiteral("SELECT xtrz_nr, xtrz_lb FROM xtrz ORDER BY xtrz_sj")))
            lines << r.text(QStringLiteral("xtrz_lb")) + QStringLiteral(":") + r.text(QStringLiteral("xtrz_nr"));
        return lines;
    }
    // Adds the item first and then the line that discounts it: a price of 100 at 0.8 gives the
    // member price 80. Each call inserts a new item, so use a fresh item code. The line's own code
    // is not set here; tests read it back through LoadDiscountLines.
    void addItemLine(const QString& header, const QString& item) {
        db().exec(QStringLiteral("INSERT INTO xfxm (Xmbm, xmmc, xmxsj, xmlb) VALUES (?, ?, 100, 'XYLFWXM')"),
                  {item, QStringLiteral("足浴") + item});
        db().exec(QStringLiteral("INSERT INTO zkmx (zklbbm, xmcode, xmdzzt, xmbl, xmhyj) VALUES (?, ?, '折', 0.8, 80)"),
                  {header, item});
    }
    // The level is linked by its code in hydj. Id and card number are fixed, so a second call in
    // the same test would repeat them.
    void addMember(const QString& level) {
        db().exec(QStringLiteral("INSERT INTO hy (Id, hybh, hyxm, hydj, Status) VALUES ('2401010000', '8001', '张伟', ?, 'KY')"),
                  {level});
    }
};

TEST_P(VipLevelTest, LevelEntryChecksInTheDialogsOrder) {
    addLevel(QStringLiteral("0001"), QStringLiteral("金卡"));
    struct Case { const char* code; const char* name; const char* ratio; const char* message; HeaderField focus; };
    // Each case breaks one rule, given that "0001" 金卡 is already stored. A ratio that is no number
    // ("" or "1.2.3") and one that is a number but not above 0 ("0" or "-0.5") get different
    // messages, though both send the focus to the ratio field.
    const Case cases[] = {
        {" ", "银卡", "1", "编码不能为空！", HeaderField::Code},
        {"0002", " ", "1", "等级名称不能为空！", HeaderField::Name},
        {"0002", "银卡", "", "储值折扣有误！", HeaderField::Ratio},
        {"0002", "银卡", "1.2.3", "储值折扣有误！", HeaderField::Ratio},
        {"0002", "银卡", "0", "储值比率必须大于0！", HeaderField::Ratio},
        {"0002", "银卡", "-0.5", "储值比率必须大于0！", HeaderField::Ratio},
        {"0001", "银卡", "1", "编码已经存在！", HeaderField::Code},
        {"0002", "金卡", "1", "等级名称已经存在！", HeaderField::Name},
        {"0002", "普通客户", "1", "等级名称已经存在！", HeaderField::Name},  // the names of schemes count too
    };
    for (const Case& c : cases) {
        const HeaderSaveResult r = saveLevel(HeaderEntryMode::Add, QString::fromUtf8(c.code), QString::fromUtf8(c.name),
                                             QString::fromUtf8(c.ratio));
        EXPECT_FALSE(r.outcome.ok) << c.name << " " << c.ratio;
        EXPECT_EQ(r.outcome.message, QString::fromUtf8(c.message)) << c.name << " " << c.ratio;
        EXPECT_EQ(r.focus, c.focus) << c.message;
    }
    // The built-in row and the level added at the start: none of the refused entries was written.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM zkfs")).toInt(), 2);
}

TEST_P(VipLevelTest, AddAndEditWriteTheRowAndTheLog) {
    // The blanks around code and name are trimmed before storing, which is why the row is found
    // below under "0001" and not " 0001 ".
    ASSERT_TRUE(saveLevel(HeaderEntryMode::Add, QStringLiteral(" 0001 "), QStringLiteral(" 金卡 "), QStringLiteral("1.5"), true)
                    .outcome.ok);
    auto level = LoadDiscountHeader(db(), QStringLiteral("0001"));
    ASSERT_TRUE(level);
    EXPECT_EQ(level->kind, DiscountKind::Vip);
    EXPECT_EQ(level->name, QStringLiteral("金卡"));
    EXPECT_DOUBLE_EQ(level->ratio, 1.5);
    EXPECT_TRUE(level->forcesRatio);
    // The table holds two rows at this point, but the built-in one is a scheme and does not count
    // as a level.
    EXPECT_EQ(LoadDiscountHeaders(db(), DiscountKind::Vip).size(), 1u);

    // Edit mode may take the name of another level.
    addLevel(QStringLiteral("0002"), QStringLiteral("银卡"));
    // Edit replaces the whole row. The helper leaves forcesRatio at false here, so the flag set
    // when the level was added is cleared.
    ASSERT_TRUE(saveLevel(HeaderEntryMode::Edit, QStringLiteral("0001"), QStringLiteral("银卡"), QStringLiteral("2")).outcome.ok);
    level = LoadDiscountHeader(db(), QStringLiteral("0001"));
    EXPECT_EQ(level->name, QStringLiteral("银卡"));
    EXPECT_FALSE(level->forcesRatio);
    // The refused or missing zeros matter to the exact text: a ratio is logged as 1.5, 1 or 2,
    // without padding. An edit logs the new name only.
    EXPECT_EQ(log(), (QStringList{QStringLiteral("XGSC:新增金卡比例1.5"), QStringLiteral("XGSC:新增银卡比例1"),
                                  QStringLiteral("XGSC:更新为银卡比例2")}));
}

TEST_P(VipLevelTest, EditingALevelDeletedMeanwhileFailsWithoutALogLine) {
    // No row has this code, so the update changes nothing. That must count as a failure, and Edit
    // mode must not insert the row instead.
    const HeaderSaveResult r = saveLevel(HeaderEntryMode::Edit, QStringLiteral("0009"), QStringLiteral("金卡"));
    EXPECT_EQ(r.outcome.message, QStringLiteral("操作失败！"));
    EXPECT_FALSE(db().exists(QStringLiteral("SELECT 1 FROM zkfs WHERE zkfsbm = '0009'")));
    EXPECT_TRUE(log().isEmpty());
}

TEST_P(VipLevelTest, CodesFollowTheLargestAndStartAtZeroZeroZeroZero) {
    EXPECT_EQ(SuggestDiscountCode(db()), QStringLiteral("0001"));  // after the built-in "0000"
    // With no row left there is no largest code to add one to, so numbering starts again at "0000"
    // itself.
    db().exec(QStringLiteral("DELETE FROM zkfs"));
    EXPECT_EQ(SuggestDiscountCode(db()), QStringLiteral("0000"));
}

TEST_P(VipLevelTest, SchemesKeepTheirDatesAndShowThemInTheTree) {
    HeaderInput in;
    in.code = QStringLiteral("0005");
    in.name = QStringLiteral("周末特惠");
    in.showAtCheckout = true;
    in.validFrom = QDate(2024, 3, 1);
    // One day before validFrom, as 2024 is a leap year. Only this date changes before the second
    // attempt, so it alone caused the refusal.
    in.validTo = QDate(2024, 2, 29);
    HeaderSaveResult r = SaveDiscountHeader(db(), session, DiscountKind::Normal, HeaderEntryMode::Add, in);
    EXPECT_EQ(r.outcome.message, QStringLiteral("不是合法的有效期！"));
    EXPECT_EQ(r.focus, HeaderField::ValidTo);
    in.validTo = QDate(2024, 3, 31);
    r = SaveDiscountHeader(db(), session, DiscountKind::Normal, HeaderEntryMode::Add, in);
    ASSERT_TRUE(r.outcome.ok) << r.outcome.message.toStdString();
    const auto scheme = LoadDiscountHeader(db(), QStringLiteral("0005"));
    ASSERT_TRUE(scheme);
    EXPECT_EQ(scheme->kind, DiscountKind::Normal);
    EXPECT_TRUE(scheme->showAtCheckout);
    EXPECT_FALSE(scheme->checkoutDefault);
    // The input sets no ratio, and for a scheme 1 is stored. A level with an empty ratio is
    // refused instead.
    EXPECT_DOUBLE_EQ(scheme->ratio, 1);
    EXPECT_EQ(DiscountTreeCaption(*scheme), QStringLiteral("周末特惠[24-03-01至24-03-31]"));
    EXPECT_TRUE(log().isEmpty());  // schemes are not logged
    EXPECT_TRUE(LoadDiscountHeaders(db(), DiscountKind::Vip).empty());
}

TEST_P(VipLevelTest, RenameIsLoggedOnlyWhenItIsStored) {
    addLevel(QStringLiteral("0001"), QStringLiteral("金卡"));
    // Adding the level has already written a line, so the check at the end counts from here. Of
    // the four renames below only the first may add one.
    const int logged = log().size();
    EXPECT_TRUE(RenameDiscountHeader(db(), session, node(QStringLiteral("0001"), QStringLiteral("金卡")), QStringLiteral(" 黄金卡 ")).ok);
    EXPECT_EQ(nameOf(QStringLiteral("0001")), QStringLiteral("黄金卡"));
    EXPECT_EQ(log().last(), QStringLiteral("SCXG:修改金卡 为 黄金卡"));

    // Empty text: nothing changes, nothing is said.
    const OpResult empty = RenameDiscountHeader(db(), session, node(QStringLiteral("0001"), QStringLiteral("黄金卡")), QStringLiteral(" "));
    // Failed but with no message: a caller must look at both before it shows a box, or it would
    // show an empty one.
    EXPECT_FALSE(empty.ok);
    EXPECT_TRUE(empty.message.isEmpty());

    // A level deleted by another workstation: reported, not logged.
    const OpResult gone = RenameDiscountHeader(db(), session, node(QStringLiteral("0008"), QStringLiteral("银卡")), QStringLiteral("白银卡"));
    EXPECT_EQ(gone.message, QStringLiteral("操作失败！"));
    EXPECT_EQ(RenameDiscountHeader(db(), session, {HeaderSelection::Root, {}, {}}, QStringLiteral("x")).message,
              QStringLiteral("系统默认不允许修改或删除！"));
    EXPECT_EQ(log().size(), logged + 1);
}

TEST_P(VipLevelTest, ARenameTheDatabaseRefusesIsRolledBackAndNotLogged) {
    addLevel(QStringLiteral("0001"), QStringLiteral("金卡"));
    const int logged = log().size();
    // A trigger stands in for any database error during the update.
    if (db().engine() == Engine::SQLite)
        db().exec(QStringLiteral("CREATE TRIGGER test_no_rename BEFORE UPDATE ON zkfs BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    else {
        db().exec(QStringLiteral("CREATE FUNCTION test_no_rename() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ "
                                 "LANGUAGE plpgsql"));
        db().exec(QStringLiteral("CREATE TRIGGER test_no_rename BEFORE UPDATE ON zkfs FOR EACH ROW EXECUTE FUNCTION test_no_rename()"));
    }
    const OpResult r = RenameDiscountHeader(db(), session, node(QStringLiteral("0001"), QStringLiteral("金卡")), QStringLiteral("黄金卡"));
    // The database error must come back as a message, not as an exception. In PostgreSQL a failed
    // statement blocks the rest of its transaction until it is rolled back, so the reads below
    // also depend on the rollback having been done.
    EXPECT_EQ(r.message, QStringLiteral("操作失败！"));
    EXPECT_EQ(nameOf(QStringLiteral("0001")), QStringLiteral("金卡"));
    EXPECT_EQ(log().size(), logged);
}

TEST_P(VipLevelTest, DeleteRefusesTheRootLevelsWithLinesAndLevelsWithMembers) {
    addLevel(QStringLiteral("0001"), QStringLiteral("金卡"));
    addLevel(QStringLiteral("0002"), QStringLiteral("银卡"));
    addItemLine(QStringLiteral("0001"), QStringLiteral("001"));
    addMember(QStringLiteral("0002"));
    // Questions without a prepared answer now get "yes", so nothing but the checks themselves can
    // keep these headers from being deleted.
    prompter.fallback = true;
    const auto remove = [&](const HeaderSelection& s) { return DeleteDiscountHeader(db(), session, prompter, DiscountKind::Vip, s); };
    EXPECT_EQ(remove({HeaderSelection::Root, {}, {}}).message, QStringLiteral("系统默认不允许修改或删除！"));
    EXPECT_EQ(remove(node(QStringLiteral("0001"), QStringLiteral("金卡"))).message,
              QStringLiteral("当前目录已经存在具体的项目，请删除列表的信息后再删除此目录！"));
    EXPECT_EQ(remove(node(QStringLiteral("0002"), QStringLiteral("银卡"))).message, QStringLiteral("该等级已有会员使用，不能删除！"));
    EXPECT_TRUE(prompter.shown.isEmpty());  // refused before the question
    EXPECT_EQ(LoadDiscountHeaders(db(), DiscountKind::Vip).size(), 2u);
}

TEST_P(VipLevelTest, DeleteAsksThenDeletesAndLogs) {
    addLevel(QStringLiteral("0001"), QStringLiteral("金卡"));
    // Prepares the answer for the next question only. The level must survive a "no", and the same
    // call with "yes" then deletes it and logs the deletion.
    prompter.answer(false);
    EXPECT_FALSE(DeleteDiscountHeader(db(), session, prompter, DiscountKind::Vip, node(QStringLiteral("0001"), QStringLiteral("金卡"))).ok);
    EXPECT_EQ(prompter.last(), QStringLiteral("真的要删除 金卡 吗？"));
    EXPECT_TRUE(LoadDiscountHeader(db(), QStringLiteral("0001")));
    prompter.answer(true);
    EXPECT_TRUE(DeleteDiscountHeader(db(), session, prompter, DiscountKind::Vip, node(QStringLiteral("0001"), QStringLiteral("金卡"))).ok);
    EXPECT_FALSE(LoadDiscountHeader(db(), QStringLiteral("0001")));
    EXPECT_EQ(log().last(), QStringLiteral("SCXG:删除金卡"));
}

TEST_P(VipLevelTest, LinesOfOneHeaderOrOfAllHeadersOfTheKind) {
    addLevel(QStringLiteral("0001"), QStringLiteral("金卡"));
    addLevel(QStringLiteral("0002"), QStringLiteral("银卡"));
    addItemLine(QStringLiteral("0001"), QStringLiteral("001"));
    addItemLine(QStringLiteral("0002"), QStringLiteral("002"));
    addItemLine(QStringLiteral("0000"), QStringLiteral("003"));  // the built-in scheme, not a level
    // Selecting the root means the lines of all headers of that kind: 001 and 002 for the levels.
    // The line under "0000" shows up only when the root is read for schemes.
    EXPECT_EQ(LoadDiscountLines(db(), DiscountKind::Vip, {HeaderSelection::Root, {}, {}}).size(), 2u);
    const auto gold = LoadDiscountLines(db(), DiscountKind::Vip, node(QStringLiteral("0001"), QStringLiteral("金卡")));
    ASSERT_EQ(gold.size(), 1u);
    EXPECT_EQ(gold[0].itemName, QStringLiteral("足浴001"));
    EXPECT_EQ(LoadDiscountLines(db(), DiscountKind::Normal, {HeaderSelection::Root, {}, {}}).size(), 1u);

    // No value means that no line is selected, which is answered with a message. A real deletion
    // needs the lineCode of a loaded line, as below.
    EXPECT_EQ(DeleteDiscountLine(db(), session, prompter, std::nullopt).message, QStringLiteral("没有可操作的信息！"));
    prompter.answer(true);
    EXPECT_TRUE(DeleteDiscountLine(db(), session, prompter, gold[0].lineCode).ok);
    EXPECT_EQ(prompter.last(), QStringLiteral("删除可能会造成部分数据的丢失,真的要删除吗？"));
    EXPECT_TRUE(LoadDiscountLines(db(), DiscountKind::Vip, node(QStringLiteral("0001"), QStringLiteral("金卡"))).empty());
}

TEST_P(VipLevelTest, SelectionMessagesPerPage) {
    // A default selection is neither root nor header, which is the state before anything is
    // clicked. It gets a request to choose, while the root gets the refusal for built-in entries.
    const HeaderSelection nothing;
    const HeaderSelection root{HeaderSelection::Root, {}, {}};
    EXPECT_EQ(CheckModifyDiscountHeader(DiscountKind::Vip, nothing).message, QStringLiteral("请选择要修改的Vip等级"));
    EXPECT_EQ(CheckModifyDiscountHeader(DiscountKind::Normal, nothing).message, QStringLiteral("请选择要修改折扣方案名称"));
    EXPECT_EQ(CheckModifyDiscountHeader(DiscountKind::Vip, root).message, QStringLiteral("系统默认不允许修改或删除！"));
    // For the root the last argument decides: 0 is refused and 1 is accepted. With nothing
    // selected even 3 does not help.
    EXPECT_EQ(CheckEditDiscountLines(DiscountKind::Vip, root, 0).message, QStringLiteral("请在左边选择要设置的Vip等级！"));
    EXPECT_EQ(CheckEditDiscountLines(DiscountKind::Normal, nothing, 3).message, QStringLiteral("请在左边选择要设置的折扣方案！"));
    EXPECT_TRUE(CheckEditDiscountLines(DiscountKind::Vip, root, 1).ok);
}

TEST_P(VipLevelTest, WithoutTheDiscountRightNothingIsWritten) {
    addLevel(QStringLiteral("0001"), QStringLiteral("金卡"));
    addItemLine(QStringLiteral("0001"), QStringLiteral("001"));
    // A default session carries no rights. With every question answered "yes" as well, the missing
    // right is the only thing that can stop the four calls.
    Session clerk;
    prompter.fallback = true;
    const HeaderSelection gold = node(QStringLiteral("0001"), QStringLiteral("金卡"));
    HeaderInput in;
    in.code = QStringLiteral("0002");
    in.name = QStringLiteral("银卡");
    // Read before the calls so that the deletion names a line that exists; at() throws if the list
    // is empty, so a failed setup cannot go unnoticed.
    const qint64 line = LoadDiscountLines(db(), DiscountKind::Vip, gold).at(0).lineCode;
    const OpResult results[] = {
        SaveDiscountHeader(db(), clerk, DiscountKind::Vip, HeaderEntryMode::Add, in).outcome,
        RenameDiscountHeader(db(), clerk, gold, QStringLiteral("黄金卡")),
        DeleteDiscountHeader(db(), clerk, prompter, DiscountKind::Vip, gold),
        DeleteDiscountLine(db(), clerk, prompter, line),
    };
    for (const OpResult& r : results)
        EXPECT_EQ(r.message, QStringLiteral("没有可操作的权限！"));
    // One level left shows both that "0002" was not added and that "0001" was not deleted. The
    // name and the line are checked next for the other two calls.
    EXPECT_EQ(LoadDiscountHeaders(db(), DiscountKind::Vip).size(), 1u);
    EXPECT_EQ(nameOf(QStringLiteral("0001")), QStringLiteral("金卡"));
    EXPECT_EQ(LoadDiscountLines(db(), DiscountKind::Vip, gold).size(), 1u);
}

// The TEST_P bodies above are only patterns; they run once for each engine supplied here.
INSTANTIATE_ENGINES(VipLevelTest);
