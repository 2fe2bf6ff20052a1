/*
 * Checks how a room is given back and how its state is set by hand. RoomReturnTest drives
 * ReturnRoom; RoomStateTest, built on it, drives SetRoomState, which may call back for an
 * authorisation when the room is occupied. Both use the group fixture to check rooms in and merge
 * them. The tests read rooms, pending lines, occupation records and the log back by SQL, and
 * compare refusals with a snapshot taken before. Permissions live in the shared session, so a test
 * that clears them must grant again what a later check-in needs.
 */
#include "admin/authorisation.h"
#include "data/messages.h"
#include "frontdesk/check_in.h"
#include "frontdesk/room_board.h"
#include "frontdesk/room_return.h"
#include "frontdesk/room_operations_fixture.h"
#include "support/db_snapshot.h"
#include "support/refused_writes.h"

using namespace qarvo;

namespace {

class RoomReturnTest : public test::RoomOperationsTest {
protected:
    // Deletes the row first, so there is at most one limit at a time. std::nullopt leaves no row
    // at all, while 0 stores a row with the value 0; both must mean that there is no limit.
    void setLimit(std::optional<int> minutes) {
        db().exec(QStringLiteral("DELETE FROM xtcs WHERE code = 'SPTD'"));
        if (minutes)
            db().exec(QStringLiteral("INSERT INTO xtcs (code, Intvalue) VALUES ('SPTD', ?)"), {*minutes});
    }
    OpResult returnRoom(const char* room) { return ReturnRoom(db(), session, QString::fromLatin1(room)); }
    int logged(const char* code) {
        return count(QStringLiteral("SELECT COUNT(*) FROM xtrz WHERE xtrz_lb = ?"), {QString::fromLatin1(code)});
    }
};

TEST_P(RoomReturnTest, ReturningAMainRoomLeavesItsOtherRoomsOneGroupUnderTheFirst) {
    openGroup({"101", "102", "104"});
    book(QStringLiteral("102"), QStringLiteral("TEA"));
    book(QStringLiteral("104"), QStringLiteral("CIG"));

    const OpResult result = returnRoom(" 101 ");
    ASSERT_TRUE(result.ok) << result.message.toStdString();

    test::ExpectGroupInvariants(db());
    EXPECT_EQ(stateOf("101"), kRoomFree);
    EXPECT_EQ(keyOf("101"), QStringLiteral("101"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBFXf WHERE BFbm = '101'")), 0);
    // Room 101 headed the group, so 102 takes over as the first room left. The key is kept in
    // three places, the room, its pending lines and its occupation record, and all three must
    // change together.
    for (const char* member : {"102", "104"}) {
        SCOPED_TRACE(member);
        EXPECT_EQ(keyOf(member), QStringLiteral("102"));
        EXPECT_EQ(lineKeys(member), QStringList{QStringLiteral("102")});
        EXPECT_EQ(recordKey(member), QStringLiteral("102"));
    }
}

TEST_P(RoomReturnTest, TheTimeLimitCountsToTheSecond) {
    struct Case {
        const char* name;
        std::optional<int> limit;
        QDateTime now;
        QString message;  // empty: returned
    };
    const QDateTime opened(QDate(2024, 3, 5), QTime(10, 0, 0));
    // With a limit of 30 minutes and a check-in at 10:00:00, a return at 10:30:00 still passes and
    // one at 10:30:01 is refused, though it is less than a full minute over.
    const Case cases[] = {
        {"at the limit", 30, opened.addSecs(30 * 60), {}},
        {"one second past", 30, opened.addSecs(30 * 60 + 1), QStringLiteral("该手牌已超过30分,不能进行退手牌！")},
        {"no limit", 0, opened.addDays(1), {}},
        {"no row", std::nullopt, opened.addDays(1), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setLimit(c.limit);
        // The clock is set to the opening time for the check-in and then moved on to the moment of
        // return, so the length of the stay is exact to the second.
        db().pinClock(opened);
        checkIn(QStringLiteral("103"));
        db().pinClock(c.now);
        const OpResult result = returnRoom("103");
        EXPECT_EQ(result.ok, c.message.isEmpty());
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(stateOf("103"), c.message.isEmpty() ? kRoomFree : kRoomOccupied);
        test::ExpectGroupInvariants(db());
        // A refused round leaves the room occupied, so it is freed by hand before the next
        // check-in.
        db().exec(QStringLiteral("DELETE FROM TBFXf"));
        db().exec(QStringLiteral("UPDATE BFH SET BF_Status = 0, BF_Start = NULL, BF_zsp = BF_bm"));
    }
}

TEST_P(RoomReturnTest, RefusalsAndAFailedWriteChangeNothing) {
    openGroup({"101", "102"});
    book(QStringLiteral("102"), QStringLiteral("TEA"));
    struct Refusal {
        const char* name;
        const char* room;
        bool right;
        QString message;
    };
    // The last row fits none of the earlier refusals: 101 is occupied and has no lines of its own,
    // as the TEA was booked on 102. It therefore gets as far as the write, which the database
    // turns down.
    const Refusal refusals[] = {
        {"no right", "101", false, kNoRightText},
        {"no room typed", "  ", true, QStringLiteral("请填写房间号！")},
        {"no such room", "999", true, QStringLiteral("该房间不存在！")},
        {"free room", "103", true, QStringLiteral("该房间还没有发,不需要退！")},
        {"pending lines", "102", true, QStringLiteral("该房间有消费信息,不能进行退房间！")},
        {"database refuses", "101", true, kOperationFailedText},
    };
    test::RefuseChanges(db(), QStringLiteral("BFH"), QStringLiteral("BF_bm"));
    test::Refuse(db(), QStringLiteral("101"));
    // Taken after the refusal is set up, so that whatever the helpers add to the database is on
    // both sides of the comparison.
    const QStringList before = test::DatabaseSnapshot(db());
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        session.permissions.clear();
        if (r.right)
            session.permissions.grant(kRoomReturnRight);
        const OpResult result = returnRoom(r.room);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, r.message);
        EXPECT_EQ(test::DatabaseSnapshot(db()), before);
    }
    test::AllowChanges(db(), QStringLiteral("BFH"));
    test::ExpectGroupInvariants(db());
}

TEST_P(RoomReturnTest, AnyStateButFreeIsReturned) {
    db().exec(QStringLiteral("UPDATE BFH SET BF_Status = ?, Bf_Remark = '坏灯' WHERE BF_bm = 'a6'"), {kRoomRepair});
    ASSERT_TRUE(returnRoom("A6").ok);  // typed in another case
    EXPECT_EQ(stateOf("a6"), kRoomFree);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Bf_Remark FROM BFH WHERE BF_bm = 'a6'")).toString(), QString());
}

class RoomStateTest : public RoomReturnTest {
protected:
    // Runs SetRoomState with a callback that counts the requests for an authorisation in asked,
    // starting again from 0 on each call. Without an authorise function the callback only counts
    // and leaves the session untouched.
    OpResult setState(const char* room, RoomStateChoice choice, const char* remark, std::function<void()> authorise = {}) {
        RoomStateRequest request;
        request.room = QString::fromLatin1(room);
        request.choice = choice;
        request.remark = QString::fromUtf8(remark);
        asked = 0;
        return SetRoomState(db(), session, request, [&] {
            ++asked;
            if (authorise)
                authorise();
        });
    }
    QString remarkOf(const char* room) {
        return db().scalar(QStringLiteral("SELECT Bf_Remark FROM BFH WHERE BF_bm = ?"), {QString::fromLatin1(room)}).toString();
    }
    int asked = 0;
};

TEST_P(RoomStateTest, AnOccupiedRoomNeedsTheRightOrAnAuthorisation) {
    struct Case {
        const char* name;
        bool holdsRight;
        bool authorised;
        QString message;
        int asked;
        int logs;
    };
    // Holding the right means no question and no log entry; an authorisation by someone else is
    // asked for once and logged once. The last row follows a granted one and still expects a
    // question, so an authorisation does not carry over to the next call.
    const Case cases[] = {
        {"holds KFQZ", true, false, {}, 0, 0},
        {"authorised", false, true, {}, 1, 1},
        {"refused", false, false, QStringLiteral("该操作员无权限操作！"), 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec(QStringLiteral("DELETE FROM TBFXf"));
        db().exec(QStringLiteral("DELETE FROM xtrz"));
        db().exec(QStringLiteral("UPDATE BFH SET BF_Status = 0, BF_Start = NULL, BF_zsp = BF_bm"));
        // The round before left the session without these rights, and openGroup needs them to
        // check in and merge.
        session.permissions.grant(kCheckInRight);
        session.permissions.grant(kMergeRoomsRight);
        openGroup({"101", "102", "104"});
        session.permissions.clear();
        if (c.holdsRight)
            session.permissions.grant(kForceRoomStateRight);
        const OpResult result = setState("101", RoomStateChoice::Dirty, "打扫", [&] {
            session.authorisingOperator = QStringLiteral("002");
            session.authorised = c.authorised;
        });
        EXPECT_EQ(result.ok, c.message.isEmpty());
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(logged("xg"), c.logs);
        test::ExpectGroupInvariants(db());
        // A forced state ends the stay as a return does: the occupation record goes, and 102
        // becomes the key for the rooms left in the group.
        if (c.message.isEmpty()) {
            EXPECT_EQ(stateOf("101"), kRoomCleaning);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBFXf WHERE BFbm = '101'")), 0);
            EXPECT_EQ(keyOf("104"), QStringLiteral("102"));
        }
    }
}

TEST_P(RoomStateTest, TheAuthorisingOperatorIsNamedInTheLog) {
    checkIn(QStringLiteral("103"));
    session.permissions.clear();
    ASSERT_TRUE(setState("103", RoomStateChoice::Free, "", [&] {
                    session.authorisingOperator = QStringLiteral("002");
                    session.authorised = true;
                }).ok);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT xtrz_nr FROM xtrz WHERE xtrz_lb = 'xg'")).toString(),
              QStringLiteral("操作员001通过002更换客房103状态"));
    EXPECT_EQ(session.authorisingOperator, QStringLiteral("002"));
}

TEST_P(RoomStateTest, OnlyFreeingKeepsTheRemark) {
    struct Case {
        RoomStateChoice choice;
        int state;
        const char* remark;
    };
    const Case cases[] = {{RoomStateChoice::Free, kRoomFree, "旧"},
                          {RoomStateChoice::Repair, kRoomRepair, "新"},
                          {RoomStateChoice::Dirty, kRoomCleaning, "新"},
                          {RoomStateChoice::Special, kRoomSpecial, "新"}};
    for (const Case& c : cases) {
        // State 5 is not an occupied one, so asked must stay 0 for each target state.
        db().exec(QStringLiteral("UPDATE BFH SET Bf_Remark = '旧', BF_Status = 5 WHERE BF_bm = '103'"));
        ASSERT_TRUE(setState("103", c.choice, "新").ok);
        EXPECT_EQ(stateOf("103"), c.state);
        EXPECT_EQ(remarkOf("103"), QString::fromUtf8(c.remark));
        EXPECT_EQ(asked, 0);
    }
    // An empty remark overwrites the old one when the room is not being freed.
    ASSERT_TRUE(setState("103", RoomStateChoice::Repair, "").ok);
    EXPECT_EQ(remarkOf("103"), QString());
    EXPECT_EQ(db().queryOne(QStringLiteral("SELECT BF_Start FROM BFH WHERE BF_bm = '103'"))->dateTime(QStringLiteral("BF_Start")),
              test::kSettlementTime);
}

TEST_P(RoomStateTest, RefusalsAndAFailedWriteChangeNothingAndLogNothing) {
    checkIn(QStringLiteral("101"));
    book(QStringLiteral("101"), QStringLiteral("TEA"));
    checkIn(QStringLiteral("102"));
    const auto authorise = [&] {
        session.authorisingOperator = QStringLiteral("002");
        session.authorised = true;
    };
    test::RefuseChanges(db(), QStringLiteral("BFH"), QStringLiteral("BF_bm"));
    test::Refuse(db(), QStringLiteral("102"));
    const QStringList before = test::DatabaseSnapshot(db());
    struct Refusal {
        const char* room;
        QString message;
    };
    // 101 is stopped by its pending line. 102 is occupied without lines and gets its
    // authorisation, so it fails only at the write. The first three texts differ from those
    // ReturnRoom gives for the same cases.
    const Refusal refusals[] = {{"", QStringLiteral("请输入房间号！")},
                                {"999", QStringLiteral("该房间号不存在！")},
                                {"101", QStringLiteral("该房间有消费信息,不能进行退房！")},
                                {"102", kOperationFailedText}};
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.room);
        const OpResult result = setState(r.room, RoomStateChoice::Free, "", authorise);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, r.message);
        EXPECT_EQ(test::DatabaseSnapshot(db()), before);
    }
    test::AllowChanges(db(), QStringLiteral("BFH"));
}

INSTANTIATE_ENGINES(RoomReturnTest);
// GoogleTest binds TEST_P cases to the fixture they name, so RoomStateTest needs its own
// instantiation and does not repeat the cases of RoomReturnTest.
INSTANTIATE_ENGINES(RoomStateTest);

}  // namespace
