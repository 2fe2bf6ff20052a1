/*
 * Checks the register of rooms and room types: adding, changing, deleting, listing and proposing
 * codes, including who may do it and what is logged. The fixture pins the clock and adds two room
 * types, room() builds a record that passes the checks, and addRoom saves it through SaveRoom and
 * then forces its state by SQL. The tests compare the message, the field to focus and the rows
 * left in the tables. Deletions ask through the prompter, so the questions it has shown tell
 * whether a refusal came before or after asking.
 */
#include "frontdesk/room_types.h"
#include "frontdesk/rooms.h"
#include "support/refused_writes.h"
#include "support/signed_in_test.h"

#include <QThread>
#include <atomic>
#include <thread>

using namespace qarvo;

class RoomSetupTest : public test::SignedInTest {
protected:
    RoomSetupTest() : SignedInTest({QStringLiteral("spsz")}) {}

    void SetUp() override {
        SignedInTest::SetUp();
        if (IsSkipped())
            return;
        db().pinClock(at);
        db().exec(QStringLiteral("INSERT INTO BFLB (BFLb_id, BFLB_mc) VALUES ('001', '标准间'), ('002', '豪华间')"));
    }

    // A record that can be saved as it is: type 001 comes from SetUp, and 0000 is the default
    // area. Tests start from it and spoil the fields they are about.
    RoomRecord room(const QString& code, const QString& name = QStringLiteral("牡丹厅")) {
        RoomRecord r;
        r.code = code;
        r.name = name;
        r.typeCode = QStringLiteral("001");
        r.areaCode = QStringLiteral("0000");
        return r;
    }

    // Saving stores state 0, so the wanted state is written afterwards by SQL. Returns the BF_id
    // by which rooms are checked and deleted. The code must have no outer blanks, as it is looked
    // up as given while SaveRoom stores it trimmed. EXPECT is used because GoogleTest's ASSERT
    // macros need a function returning void.
    qint64 addRoom(const QString& code, int status = 0, const QString& name = QStringLiteral("牡丹厅")) {
        EXPECT_TRUE(SaveRoom(db(), session, RoomSetupMode::Add, room(code, name)).outcome.ok);
        db().exec(QStringLiteral("UPDATE BFH SET BF_Status = ? WHERE BF_bm = ?"), {status, code});
        return db().scalar(QStringLiteral("SELECT BF_id FROM BFH WHERE BF_bm = ?"), {code}).toLongLong();
    }

    int count(const QString& sql, const Params& params = {}) { return db().scalar(sql, params).toInt(); }

    // Entries come as category and text, such as SCXG:删除客房房100, sorted by text and not by time, so
    // expected lists have to be in that order.
    QStringList logs() {
        QStringList texts;
        for (const Row& row : db().query(QStringLiteral("SELECT xtrz_nr, xtrz_lb FROM xtrz ORDER BY xtrz_nr")))
            texts << row.text(QStringLiteral("xtrz_lb")) + QLatin1Char(':') + row.text(QStringLiteral("xtrz_nr"));
        return texts;
    }

    const QDateTime at{QDate(2024, 3, 5), QTime(10, 15, 30)};
};

TEST_P(RoomSetupTest, RoomFormRefusesMissingFieldsInOrder) {
    struct Case { RoomRecord r; const char* message; RoomField focus; };
    RoomRecord noCode = room(QStringLiteral("  "));
    RoomRecord noType = room(QStringLiteral("101"));
    // The area is missing too, so this record also shows that the type is checked before the area.
    noType.typeCode = QStringLiteral(" ");
    noType.areaCode.clear();
    RoomRecord noArea = room(QStringLiteral("101"));
    noArea.areaCode.clear();
    // Codes that cannot be used share the message of an empty one: a code with a bar, one with a
    // character outside the basic Unicode plane, which QString holds as two units, and one of 49
    // characters.
    const Case cases[] = {
        {noCode, "客房编号不能为空！", RoomField::Code},
        {noType, "客房类型不能为空！", RoomField::Type},
        {noArea, "收银区域不能为空！", RoomField::Area},
        // Codes that station messages would change: other workstations could not refresh the tile.
        {room(QStringLiteral("1|2")), "客房编号不能为空！", RoomField::Code},
        {room(QStringLiteral("A") + QString::fromUtf8("\xF0\x9F\x98\x80")), "客房编号不能为空！", RoomField::Code},
        {room(QString(49, QLatin1Char('1'))), "客房编号不能为空！", RoomField::Code},
    };
    for (const Case& c : cases) {
        const RoomSaveResult result = SaveRoom(db(), session, RoomSetupMode::Add, c.r);
        EXPECT_FALSE(result.outcome.ok);
        EXPECT_EQ(result.outcome.message, QString::fromUtf8(c.message));
        EXPECT_EQ(result.focus, c.focus) << c.message;
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BFH")), 0);
}

TEST_P(RoomSetupTest, AddStoresTrimmedFieldsAndRefusesADuplicateCode) {
    RoomRecord r = room(QStringLiteral(" 101 "), QStringLiteral(" 牡丹厅 "));
    r.tel = QStringLiteral(" 8001 ");
    r.lockNo = QStringLiteral("L1");
    r.building = QStringLiteral("1");
    r.floor = QStringLiteral("2");
    r.beds = QStringLiteral("3");
    r.roomPrinter = QStringLiteral("包房打印机");
    r.deskPrinter = QStringLiteral("钟房打印机");
    r.remark = QStringLiteral("靠窗");
    r.doorLock = true;
    ASSERT_TRUE(SaveRoom(db(), session, RoomSetupMode::Add, r).outcome.ok);

    const auto row = db().queryOne(QStringLiteral("SELECT * FROM BFH"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value(QStringLiteral("BF_bm")).toString(), QStringLiteral("101"));
    EXPECT_EQ(row->value(QStringLiteral("bf_mc")).toString(), QStringLiteral("牡丹厅"));
    EXPECT_EQ(row->value(QStringLiteral("BF_Tel")).toString(), QStringLiteral("8001"));
    EXPECT_EQ(row->text(QStringLiteral("BF_Bed")), QStringLiteral("3"));
    EXPECT_EQ(row->text(QStringLiteral("BF_Bf")), QStringLiteral("包房打印机"));
    EXPECT_EQ(row->text(QStringLiteral("BF_ZF")), QStringLiteral("钟房打印机"));
    EXPECT_TRUE(row->flag(QStringLiteral("Bf_Mk")));
    // A new room starts in state 0. Creation time and operator come from the pinned clock and the
    // session, not from the record.
    EXPECT_EQ(row->integer(QStringLiteral("BF_Status")), 0);
    EXPECT_EQ(row->dateTime(QStringLiteral("BF_CJ")), at);
    EXPECT_EQ(row->text(QStringLiteral("BF_Czy")), QStringLiteral("001"));

    // Blanks around the code do not make it a new one.
    const RoomSaveResult again = SaveRoom(db(), session, RoomSetupMode::Add, room(QStringLiteral("101 ")));
    EXPECT_EQ(again.outcome.message, QStringLiteral("客房编号已存在！"));
    EXPECT_EQ(again.focus, RoomField::Code);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BFH")), 1);
}

TEST_P(RoomSetupTest, ModifyRewritesTheRegisterButNotTheStateOrCreation) {
    addRoom(QStringLiteral("101"), 3);
    RoomRecord changed = room(QStringLiteral("101"), QStringLiteral("玫瑰厅"));
    changed.typeCode = QStringLiteral("002");
    // An hour later and under another operator, so that the kept creation time BF_CJ can be told
    // from the new change time BF_xg, and the operator column is seen to follow the last change.
    const QDateTime later = at.addSecs(3600);
    db().pinClock(later);
    session.operatorNo = QStringLiteral("002");
    ASSERT_TRUE(SaveRoom(db(), session, RoomSetupMode::Modify, changed).outcome.ok);
    const auto row = db().queryOne(QStringLiteral("SELECT * FROM BFH WHERE BF_bm = '101'"));
    EXPECT_EQ(row->text(QStringLiteral("bf_mc")), QStringLiteral("玫瑰厅"));
    EXPECT_EQ(row->text(QStringLiteral("Bf_lx")), QStringLiteral("002"));
    EXPECT_EQ(row->integer(QStringLiteral("BF_Status")), 3);
    EXPECT_EQ(row->dateTime(QStringLiteral("BF_CJ")), at);
    EXPECT_EQ(row->dateTime(QStringLiteral("BF_xg")), later);
    EXPECT_EQ(row->text(QStringLiteral("BF_Czy")), QStringLiteral("002"));

    // Opened meanwhile on another workstation, or deleted there: nothing is written.
    db().exec(QStringLiteral("UPDATE BFH SET BF_Status = 1"));
    // The state is checked again at saving, as it can change while the form is open. A code that
    // is no longer there gives the general failure text.
    EXPECT_EQ(SaveRoom(db(), session, RoomSetupMode::Modify, room(QStringLiteral("101"), QStringLiteral("x"))).outcome.message,
              QStringLiteral("该客房正在被使用，不能进行修改！"));
    EXPECT_EQ(SaveRoom(db(), session, RoomSetupMode::Modify, room(QStringLiteral("999"))).outcome.message,
              QStringLiteral("操作失败！"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BFH WHERE bf_mc = '玫瑰厅'")), 1);
}

TEST_P(RoomSetupTest, OnlyAnOccupiedRoomCannotBeModifiedButOnlyAFreeOneDeleted) {
    struct Case { int status; bool mayModify; bool mayDelete; };
    // States 0 and -1 allow both, 1 allows neither, and 3, 4 and 5 allow a change but no deletion.
    const Case cases[] = {{0, true, true}, {-1, true, true}, {1, false, false},
                         {3, true, false}, {4, true, false}, {5, true, false}};
    int n = 0;
    for (const Case& c : cases) {
        const QString code = QString::number(100 + n++);
        const qint64 id = addRoom(code, c.status, QStringLiteral("房") + code);
        EXPECT_EQ(CheckModifyRoom(db(), session, id).ok, c.mayModify) << c.status;
        prompter.answer(true);
        const OpResult deleted = DeleteRoom(db(), session, prompter, id);
        EXPECT_EQ(deleted.ok, c.mayDelete) << c.status;
        if (!c.mayDelete) {
            // A refused deletion uses the same text as a refused change.
            EXPECT_EQ(deleted.message, QStringLiteral("该客房正在被使用，不能进行修改！"));
        }
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BFH WHERE BF_bm = ?"), {code}), c.mayDelete ? 0 : 1);
    }
    EXPECT_EQ(CheckModifyRoom(db(), session, std::nullopt).message, QStringLiteral("没有可修改的客房信息"));
    EXPECT_EQ(DeleteRoom(db(), session, prompter, std::nullopt).message, QStringLiteral("没有可删除的客房信息"));
    // Only the rooms in states 0 and -1 were deleted, so 100 and 101 are the only entries; refused
    // deletions leave none.
    EXPECT_EQ(logs(), QStringList({QStringLiteral("SCXG:删除客房房100"), QStringLiteral("SCXG:删除客房房101")}));
}

TEST_P(RoomSetupTest, DeleteAsksFirstAndAnswerNoKeepsTheRoom) {
    const qint64 id = addRoom(QStringLiteral("101"));
    prompter.answer(false);
    const OpResult kept = DeleteRoom(db(), session, prompter, id);
    EXPECT_FALSE(kept.ok);
    // Answering no counts as a failure without a text, so a caller has nothing more to show.
    EXPECT_TRUE(kept.message.isEmpty());
    EXPECT_EQ(prompter.shown, QStringList({QStringLiteral("真的要删除吗？")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BFH")), 1);
    EXPECT_TRUE(logs().isEmpty());
}

TEST_P(RoomSetupTest, GridListsOnlyRoomsWithAKnownTypeAndArea) {
    addRoom(QStringLiteral("101"), 1);
    addRoom(QStringLiteral("102"));
    addRoom(QStringLiteral("103"));
    // Room 102 gets a type and 103 an area that is not registered. Both are then left out of the
    // list, so one row of three remains.
    db().exec(QStringLiteral("UPDATE BFH SET Bf_lx = '999' WHERE BF_bm = '102'"));
    db().exec(QStringLiteral("UPDATE BFH SET BF_syd = '9999' WHERE BF_bm = '103'"));
    const auto rows = LoadRoomList(db());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].room.code, QStringLiteral("101"));
    EXPECT_EQ(rows[0].typeName, QStringLiteral("标准间"));
    EXPECT_EQ(rows[0].areaName, QStringLiteral("默认部门"));
    EXPECT_EQ(RoomStateRgb(rows[0].status), (std::array<int, 3>{240, 70, 142}));
    EXPECT_EQ(RoomStateRgb(-1), (std::array<int, 3>{134, 170, 255}));
}

TEST_P(RoomSetupTest, CodesAreProposedFromTheLargestSoFar) {
    // An empty table gives 000. After that the proposal is the largest code plus one, padded to
    // the same width: 000 gives 001 and 099 gives 100.
    EXPECT_EQ(SuggestRoomCode(db()), QStringLiteral("000"));
    addRoom(QStringLiteral("000"));
    EXPECT_EQ(SuggestRoomCode(db()), QStringLiteral("001"));
    addRoom(QStringLiteral("099"));
    EXPECT_EQ(SuggestRoomCode(db()), QStringLiteral("100"));
    addRoom(QStringLiteral("A12"));  // no number at the end of the largest: no proposal
    EXPECT_EQ(SuggestRoomCode(db()), QString());
    EXPECT_EQ(SuggestRoomTypeCode(db()), QStringLiteral("003"));
    db().exec(QStringLiteral("DELETE FROM BFLB"));
    EXPECT_EQ(SuggestRoomTypeCode(db()), QStringLiteral("000"));
}

TEST_P(RoomSetupTest, AFailingSaveWritesNothing) {
    // Makes the database itself turn down the insert of 101, so the failure comes at the write,
    // with a record that is otherwise valid.
    test::RefuseInserts(db(), QStringLiteral("BFH"), QStringLiteral("BF_bm"));
    test::Refuse(db(), QStringLiteral("101"));
    const RoomSaveResult result = SaveRoom(db(), session, RoomSetupMode::Add, room(QStringLiteral("101")));
    EXPECT_EQ(result.outcome.message, QStringLiteral("操作失败！"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BFH")), 0);
}

// Two workstations save room 101 at once: the second one's check runs before the first commits.
TEST_P(RoomSetupTest, TwoWorkstationsSavingOneCodeKeepOneRoom) {
    auto first = testDatabase().connectAnother();
    // The first save is imitated by a bare insert in an open transaction, which other connections
    // cannot see until it commits.
    Transaction firstSave(*first);
    first->exec(QStringLiteral("INSERT INTO BFH (BF_bm, Bf_lx, BF_syd, BF_Status) VALUES ('101', '001', '0000', 0)"));

    // -1 means that the thread has no connection yet. It then holds the backend number, or 0 on
    // SQLite, and either value ends the wait below.
    std::atomic<qint64> secondPid{-1};
    RoomSaveResult secondResult;
    // Settings and session are copied before the thread starts, and the thread opens its own
    // connection, so the two sides share neither.
    const ConnectionSettings settings = testDatabase().settings();
    const Session secondSession = session;
    std::thread second([&] {
        auto db2 = Database::open(settings);
        secondPid = db2->engine() == Engine::PostgreSQL ? db2->scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong()
                                                        : 0;
        secondResult = SaveRoom(*db2, secondSession, RoomSetupMode::Add, room(QStringLiteral("101"), QStringLiteral("第二台")));
    });
    while (secondPid < 0)
        QThread::yieldCurrentThread();
    // At most 3000 polls of 10 ms, about 30 seconds. SQLite gets no such wait, so there the commit
    // may come before or after the second save begins, and the outcome must be the same.
    if (GetParam() == Engine::PostgreSQL) {
        // Wait until the second save is held up by the first one's uncommitted row.
        for (int i = 0; i < 3000 && !db().exists(QStringLiteral("SELECT 1 FROM pg_locks WHERE pid = ? AND NOT granted"),
                                                 {qint64(secondPid)});
             ++i)
            QThread::msleep(10);
    }
    firstSave.commit();
    second.join();

    EXPECT_FALSE(secondResult.outcome.ok);
    // A duplicate that appears only while saving gets the same text as one that was there
    // beforehand.
    EXPECT_EQ(secondResult.outcome.message, QStringLiteral("客房编号已存在！"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BFH")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BFH WHERE bf_mc = '第二台'")), 0);
}

TEST_P(RoomSetupTest, RoomTypeFormChecksAndLogsAddAndRename) {
    struct Case { const char* code; const char* name; const char* message; RoomTypeField focus; };
    const Case cases[] = {
        {" ", "桑拿房", "编号不能为空！", RoomTypeField::Code},
        {"003", " ", "类别名称不能为空！", RoomTypeField::Name},
        {"001", "桑拿房", "编号已经存在！", RoomTypeField::Code},
    };
    for (const Case& c : cases) {
        const RoomTypeSaveResult r = SaveRoomType(db(), session, RoomSetupMode::Add, QString::fromUtf8(c.code),
                                                  QString::fromUtf8(c.name));
        EXPECT_EQ(r.outcome.message, QString::fromUtf8(c.message));
        EXPECT_EQ(r.focus, c.focus) << c.message;
    }
    ASSERT_TRUE(SaveRoomType(db(), session, RoomSetupMode::Add, QStringLiteral("003"), QStringLiteral(" 桑拿房 ")).outcome.ok);
    // The code stays the same in a change, so 003 being there already is no duplicate here.
    ASSERT_TRUE(SaveRoomType(db(), session, RoomSetupMode::Modify, QStringLiteral("003"), QStringLiteral("汗蒸房")).outcome.ok);
    const auto row = db().queryOne(QStringLiteral("SELECT * FROM BFLB WHERE BFLb_id = '003'"));
    EXPECT_EQ(row->text(QStringLiteral("BFLB_mc")), QStringLiteral("汗蒸房"));
    EXPECT_EQ(row->dateTime(QStringLiteral("BFLB_Cj")), at);
    EXPECT_EQ(row->dateTime(QStringLiteral("BFLB_xg")), at);
    // Adding is logged as a rename from an empty name, hence the gap before 为; the real rename
    // then gives the old and the new name.
    EXPECT_EQ(logs(), QStringList({QStringLiteral("SCXG:修改客房 为桑拿房"), QStringLiteral("SCXG:修改客房 桑拿房为汗蒸房")}));
}

TEST_P(RoomSetupTest, ARoomTypeInUseIsNeitherRenamedWhileOccupiedNorDeleted) {
    addRoom(QStringLiteral("101"));
    const std::optional<QString> type(QStringLiteral("001"));
    // A type that is given to a free room may still be renamed. One occupied room is enough to
    // block it, in the check and again in the save.
    EXPECT_TRUE(CheckModifyRoomType(db(), session, type).ok);
    db().exec(QStringLiteral("UPDATE BFH SET BF_Status = 1"));
    EXPECT_EQ(CheckModifyRoomType(db(), session, type).message, QStringLiteral("该类型有客房在使用，不能进行修改！"));
    EXPECT_EQ(SaveRoomType(db(), session, RoomSetupMode::Modify, *type, QStringLiteral("x")).outcome.message,
              QStringLiteral("该类型有客房在使用，不能进行修改！"));
    db().exec(QStringLiteral("UPDATE BFH SET BF_Status = 0"));
    // The prompter is set to agree, so a refusal can only come from the type being in use. The
    // empty list of shown questions proves that it comes before asking.
    prompter.fallback = true;
    EXPECT_EQ(DeleteRoomType(db(), session, prompter, type).message, QStringLiteral("该类型有客房在使用，不能进行删除！"));
    EXPECT_TRUE(prompter.shown.isEmpty());

    EXPECT_EQ(CheckModifyRoomType(db(), session, std::nullopt).message, QStringLiteral("没有可修改的客房信息"));
    EXPECT_EQ(DeleteRoomType(db(), session, prompter, std::nullopt).message, QStringLiteral("没有可删除的客房类型！"));

    // No room has type 002, so it can be deleted, and this deletion is the only entry in the log.
    EXPECT_TRUE(DeleteRoomType(db(), session, prompter, QStringLiteral("002")).ok);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BFLB")), 1);
    EXPECT_EQ(logs(), QStringList({QStringLiteral("SCXG:删除客房类别豪华间")}));
}

TEST_P(RoomSetupTest, WithoutTheRoomSetupRightNothingIsWritten) {
    const qint64 id = addRoom(QStringLiteral("101"));
    // This session was granted nothing. Each operation has to refuse it by itself, whatever the
    // windows in front of it allow.
    Session clerk;
    clerk.operatorNo = QStringLiteral("009");
    prompter.fallback = true;
    const QString refused = QStringLiteral("没有可操作的权限！");
    EXPECT_FALSE(RoomSetupAllowed(clerk));
    EXPECT_EQ(SaveRoom(db(), clerk, RoomSetupMode::Add, room(QStringLiteral("102"))).outcome.message, refused);
    EXPECT_EQ(SaveRoom(db(), clerk, RoomSetupMode::Modify, room(QStringLiteral("101"), QStringLiteral("x"))).outcome.message,
              refused);
    EXPECT_EQ(CheckModifyRoom(db(), clerk, id).message, refused);
    EXPECT_EQ(DeleteRoom(db(), clerk, prompter, id).message, refused);
    EXPECT_EQ(SaveRoomType(db(), clerk, RoomSetupMode::Add, QStringLiteral("009"), QStringLiteral("x")).outcome.message, refused);
    EXPECT_EQ(DeleteRoomType(db(), clerk, prompter, QStringLiteral("002")).message, refused);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BFH WHERE bf_mc = '牡丹厅'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BFLB")), 2);
    // The right is checked before the deletions ask anything, so no question may have been shown.
    EXPECT_TRUE(prompter.shown.isEmpty());
}

INSTANTIATE_ENGINES(RoomSetupTest);
