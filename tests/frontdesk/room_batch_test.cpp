/*
 * Checks BatchAddRooms, which creates a range of room codes from a letter and two numbers typed as
 * text. Input is validated before the operator is asked anything, and the deletion of earlier
 * rooms, the inserts and the log entry succeed or fail together. The tests therefore look at three
 * traces after a call: the codes in BFH, the entries in xtrz and the questions the prompter has
 * shown. Expected codes are mostly written out by hand, so that the skip and padding rules are not
 * simply repeated here.
 */
#include "data/failure_log.h"
#include "frontdesk/room_batch.h"
#include "support/refused_writes.h"
#include "support/signed_in_test.h"

#include <QFile>
#include <QTemporaryDir>

using namespace qarvo;

class RoomBatchTest : public test::SignedInTest {
protected:
    // Signs the operator in with the one right that the batch needs; the last check of
    // TypeAreaAndRightAreRequired uses a session without it.
    RoomBatchTest() : SignedInTest({QStringLiteral("spsz")}) {}

    void SetUp() override {
        SignedInTest::SetUp();
        if (IsSkipped())
            return;
        db().pinClock(at);
        db().exec(QStringLiteral("INSERT INTO BFLB (BFLb_id, BFLB_mc) VALUES ('001', '标准间')"));
    }

    // Type and area are valid by default, so a test can clear one and be sure which check refuses.
    // The limits stay text because malformed numbers are part of what is tested.
    RoomBatch batch(const QString& letter, const QString& start, const QString& end) {
        RoomBatch b;
        b.letter = letter;
        b.start = start;
        b.end = end;
        b.typeCode = QStringLiteral("001");
        b.areaCode = QStringLiteral("0000");
        return b;
    }

    // Bypasses the batch so that rooms can exist beforehand in any state; 0 means free.
    void insertRoom(const QString& code, int status = 0) {
        db().exec(QStringLiteral("INSERT INTO BFH (BF_bm, Bf_lx, BF_syd, BF_Status) VALUES (?, '001', '0000', ?)"),
                  {code, status});
    }

    QStringList codes() {
        QStringList list;
        for (const Row& row : db().query(QStringLiteral("SELECT BF_bm FROM BFH ORDER BY BF_bm")))
            list << row.text(QStringLiteral("BF_bm"));
        return list;
    }

    int logCount() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM xtrz")).toInt(); }

    const QDateTime at{QDate(2024, 3, 5), QTime(10, 0)};
};

TEST_P(RoomBatchTest, CodesFollowTheLetterAndSkipRules) {
    struct Case {
        const char* letter; const char* start; const char* end; bool after; bool skip4; bool skip7;
        QStringList expected;
    };
    // The skipped numbers are listed by the caller instead of being computed from their digits, so
    // a mistake in the skip rule cannot hide in the expectation.
    const auto range = [](const QString& letter, int from, int to, bool after, QList<int> skipped) {
        QStringList list;
        for (int n = from; n <= to; ++n)
            if (!skipped.contains(n))
                list << BatchRoomCode(letter, n, after);
        return list;
    };
    // Numbers are padded to three digits and grow beyond that: 998, 999, 1000, 1001. Skipping
    // looks at the whole code, so with the letter B7 and sevens skipped, both B7001 and B7002 drop
    // out and the batch still reports success with 0 rooms added.
    const Case cases[] = {
        {"A", "1", "12", true, true, false, range(QStringLiteral("A"), 1, 12, true, {4})},
        {"A", "1", "12", false, true, false, range(QStringLiteral("A"), 1, 12, false, {4})},
        {" ", "998", "1001", false, false, true, {"998", "999", "1000", "1001"}},
        {"", "5", "8", false, true, true, {"005", "006", "008"}},
        {"B7", "1", "2", false, false, true, {}},  // the letter counts too
    };
    EXPECT_EQ(BatchRoomCode(QStringLiteral("A"), 1, true), QStringLiteral("001A"));
    EXPECT_EQ(BatchRoomCode(QStringLiteral(" A "), 12, false), QStringLiteral("A012"));
    EXPECT_EQ(range(QStringLiteral("A"), 1, 12, true, {4}).size(), 11);
    for (const Case& c : cases) {
        // codes() reads the whole table, so rooms left from the previous case would spoil the
        // comparison.
        db().exec(QStringLiteral("DELETE FROM BFH"));
        RoomBatch b = batch(QString::fromUtf8(c.letter), QString::fromUtf8(c.start), QString::fromUtf8(c.end));
        b.letterAfter = c.after;
        b.skipFours = c.skip4;
        b.skipSevens = c.skip7;
        const RoomBatchResult result = BatchAddRooms(db(), session, prompter, b);
        EXPECT_TRUE(result.outcome.ok) << c.start;
        EXPECT_EQ(result.outcome.message, QStringLiteral("批量设置完成！"));
        EXPECT_EQ(result.added, c.expected.size());
        QStringList expected = c.expected;
        // The rooms are made in numeric order but read back in text order, where 1000 and 1001
        // come before 998.
        expected.sort();
        EXPECT_EQ(codes(), expected) << c.letter << c.start;
    }
}

TEST_P(RoomBatchTest, RoomsCarryTheChosenFieldsAndAreFree) {
    RoomBatch b = batch(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("2"));
    // The blanks around the building must be gone in the stored value, which is compared with "2"
    // below.
    b.building = QStringLiteral(" 2 ");
    b.floor = QStringLiteral("3");
    b.beds = QStringLiteral("4");
    b.deskPrinter = QStringLiteral("钟房");
    b.roomPrinter = QStringLiteral("包房");
    b.doorLock = true;
    ASSERT_TRUE(BatchAddRooms(db(), session, prompter, b).outcome.ok);
    for (const Row& row : db().query(QStringLiteral("SELECT * FROM BFH"))) {
        EXPECT_EQ(row.text(QStringLiteral("bf_mc")), QString());
        EXPECT_EQ(row.value(QStringLiteral("BF_LD")).toString(), QStringLiteral("2"));
        EXPECT_EQ(row.text(QStringLiteral("BF_LC")), QStringLiteral("3"));
        EXPECT_EQ(row.text(QStringLiteral("BF_Bed")), QStringLiteral("4"));
        EXPECT_EQ(row.text(QStringLiteral("BF_ZF")), QStringLiteral("钟房"));
        EXPECT_EQ(row.text(QStringLiteral("BF_Bf")), QStringLiteral("包房"));
        EXPECT_TRUE(row.flag(QStringLiteral("Bf_Mk")));
        EXPECT_EQ(row.integer(QStringLiteral("BF_Status")), 0);
        // Creation time and operator come from the pinned clock and the session, not from the
        // batch.
        EXPECT_EQ(row.dateTime(QStringLiteral("BF_CJ")), at);
        EXPECT_EQ(row.text(QStringLiteral("BF_Czy")), QStringLiteral("001"));
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT xtrz_nr FROM xtrz WHERE xtrz_lb = 'SCXG'")).toString(),
              QStringLiteral("批量添加房号"));
}

TEST_P(RoomBatchTest, BadRangesAndTakenCodesChangeNothing) {
    // Its code lies inside the range 1 to 12 of the last case, so that range collides with an
    // existing room.
    insertRoom(QStringLiteral("A004"));
    struct Case { const char* start; const char* end; const char* message; BatchField focus; };
    const Case cases[] = {
        {"", "5", "起始房号不是合法的数字！", BatchField::Start},
        {"1", "x", "终止房号不是合法的数字！", BatchField::End},
        {"8", "7", "起始房号不能大于终止房号！", BatchField::Start},
        // A004 would be skipped by the 4 rule, yet it still blocks the range.
        {"1", "12", "A004 在系统已经存在,请重新设置起始和终止！", BatchField::Start},
    };
    for (const Case& c : cases) {
        RoomBatch b = batch(QStringLiteral("A"), QString::fromUtf8(c.start), QString::fromUtf8(c.end));
        b.skipFours = true;
        const RoomBatchResult result = BatchAddRooms(db(), session, prompter, b);
        EXPECT_FALSE(result.outcome.ok);
        EXPECT_EQ(result.outcome.message, QString::fromUtf8(c.message));
        EXPECT_EQ(result.focus, c.focus) << c.message;
    }
    EXPECT_EQ(codes(), QStringList({QStringLiteral("A004")}));
    // A log entry would claim a change that never took place, so refusals write none.
    EXPECT_EQ(logCount(), 0);
}

TEST_P(RoomBatchTest, OversizedBatchesAreRefusedBeforeAnythingIsAsked) {
    insertRoom(QStringLiteral("901"));
    struct Case { const char* start; const char* end; const char* message; BatchField focus; };
    // The second range spans all 64-bit integers, so a plain end minus start would overflow; the
    // size check has to refuse it all the same. The range 1 to 1000 is just one room too many, and
    // the last number does not fit 64 bits, so it counts as no number at all.
    const Case cases[] = {
        {"1", "9223372036854775807", "每次最多批量添加999个房号！", BatchField::End},
        {"-9223372036854775808", "9223372036854775807", "每次最多批量添加999个房号！", BatchField::End},
        {"1", "1000", "每次最多批量添加999个房号！", BatchField::End},
        {"1", "99999999999999999999999999999999999999999999999", "终止房号不是合法的数字！", BatchField::End},
    };
    for (const Case& c : cases) {
        RoomBatch b = batch(QStringLiteral("A"), QString::fromUtf8(c.start), QString::fromUtf8(c.end));
        // Would normally lead to the question about deleting; the empty prompter list below shows
        // that the size check comes first.
        b.deleteEarlier = true;
        const RoomBatchResult result = BatchAddRooms(db(), session, prompter, b);
        EXPECT_EQ(result.outcome.message, QString::fromUtf8(c.message));
        EXPECT_EQ(result.focus, c.focus) << c.message;
    }
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_EQ(codes(), QStringList({QStringLiteral("901")}));

    // The limit itself passes.
    const RoomBatchResult full = BatchAddRooms(db(), session, prompter, batch(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("999")));
    EXPECT_TRUE(full.outcome.ok) << full.outcome.message.toStdString();
    EXPECT_EQ(full.added, 999);
}

TEST_P(RoomBatchTest, EarlierRoomsAreReplacedOnlyWhenAllAreFreeAndTheOperatorAgrees) {
    insertRoom(QStringLiteral("A001"));
    // 901 lies outside the new range, yet it blocks the batch, because the deletion covers all
    // earlier rooms and not just those to be replaced.
    insertRoom(QStringLiteral("901"), 3);
    RoomBatch b = batch(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("3"));
    b.deleteEarlier = true;

    const RoomBatchResult inUse = BatchAddRooms(db(), session, prompter, b);
    EXPECT_EQ(inUse.outcome.message, QStringLiteral("有房间正在使用，不能删除以前的房号！"));
    EXPECT_TRUE(prompter.shown.isEmpty());

    db().exec(QStringLiteral("UPDATE BFH SET BF_Status = 0"));
    prompter.answer(false);
    EXPECT_FALSE(BatchAddRooms(db(), session, prompter, b).outcome.ok);
    EXPECT_EQ(prompter.last(), QStringLiteral("真的要删除以前的房号吗？"));
    // After a No, neither the deletion nor the inserts may have happened.
    EXPECT_EQ(codes(), QStringList({QStringLiteral("901"), QStringLiteral("A001")}));

    prompter.answer(true);
    // A001 existed before, but the earlier rooms go first.
    EXPECT_TRUE(BatchAddRooms(db(), session, prompter, b).outcome.ok);
    // 901 is gone too, and the old A001 did not count as already taken because the deletion runs
    // before that check can matter.
    EXPECT_EQ(codes(), QStringList({QStringLiteral("A001"), QStringLiteral("A002"), QStringLiteral("A003")}));
    // Only the completed batch is logged, not the blocked or the declined one.
    EXPECT_EQ(logCount(), 1);
}

TEST_P(RoomBatchTest, AFailingInsertUndoesTheWholeBatchAndTheDeletion) {
    QTemporaryDir logFolder;
    // The temporary folder disappears when the test ends, so the log setting is replaced again
    // before the file is read.
    ConfigureFailureLog(logFolder.path());
    insertRoom(QStringLiteral("901"));
    test::RefuseInserts(db(), QStringLiteral("BFH"), QStringLiteral("BF_bm"));
    // A005 sits in the middle of 1 to 8, so four inserts have already gone through when the
    // failure comes and have to be rolled back.
    test::Refuse(db(), QStringLiteral("A005"));
    for (bool deleteEarlier : {false, true}) {
        RoomBatch b = batch(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("8"));
        b.deleteEarlier = deleteEarlier;
        prompter.answer(true);
        const RoomBatchResult result = BatchAddRooms(db(), session, prompter, b);
        EXPECT_EQ(result.outcome.message, QStringLiteral("操作失败！"));
        // In the second pass 901 had already been deleted inside the batch, so finding it here
        // shows that the deletion was rolled back as well.
        EXPECT_EQ(codes(), QStringList({QStringLiteral("901")})) << deleteEarlier;
    }
    EXPECT_EQ(logCount(), 0);
    // The operator sees one message; support finds the reason.
    ConfigureFailureLog({});
    QFile log(logFolder.filePath(QStringLiteral("qarvo.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    // One entry for each pass of the loop, with and without the deletion.
    EXPECT_EQ(logged.count(QStringLiteral("BatchAddRooms")), 2);
    EXPECT_TRUE(logged.contains(QStringLiteral("refused by the test")));
}

TEST_P(RoomBatchTest, TypeAreaAndRightAreRequired) {
    RoomBatch noType = batch(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("2"));
    noType.typeCode.clear();
    EXPECT_EQ(BatchAddRooms(db(), session, prompter, noType).outcome.message, QStringLiteral("客房类型不能为空！"));
    RoomBatch noArea = batch(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("2"));
    noArea.areaCode.clear();
    EXPECT_EQ(BatchAddRooms(db(), session, prompter, noArea).outcome.message, QStringLiteral("收银区域不能为空！"));
    // A newly created session has been granted no rights, so a batch that is otherwise valid is
    // refused.
    Session clerk;
    EXPECT_EQ(BatchAddRooms(db(), clerk, prompter, batch(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("2")))
                  .outcome.message,
              QStringLiteral("没有可操作的权限！"));
    EXPECT_TRUE(codes().isEmpty());
}

TEST_P(RoomBatchTest, CodesThatStationMessagesWouldChangeAreRefused) {
    struct Case { const char* letter; const char* start; const char* end; const char* message; BatchField focus; };
    // The letter is part of the code, so a bad one is reported at the first field whose code
    // fails. In the last case the code for 999 is 48 bytes long and passes, while the one for 1000
    // reaches 49 and fails, which moves the focus to the end field.
    const Case cases[] = {
        {"|", "1", "3", "起始房号不是合法的数字！", BatchField::Start},
        {"A\xF0\x9F\x98\x80", "1", "3", "起始房号不是合法的数字！", BatchField::Start},
        {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "999", "1000", "终止房号不是合法的数字！", BatchField::End},  // 49 bytes at the end
    };
    for (const Case& c : cases) {
        const RoomBatchResult result =
            BatchAddRooms(db(), session, prompter, batch(QString::fromUtf8(c.letter), QString::fromUtf8(c.start), QString::fromUtf8(c.end)));
        EXPECT_FALSE(result.outcome.ok);
        EXPECT_EQ(result.outcome.message, QString::fromUtf8(c.message)) << c.letter;
        EXPECT_EQ(result.focus, c.focus) << c.letter;
    }
    EXPECT_TRUE(codes().isEmpty());
    EXPECT_EQ(logCount(), 0);
}

INSTANTIATE_ENGINES(RoomBatchTest);
