/*
 * Checks what happens to a group of rooms when one of them is exchanged for another room. The
 * fixture checks rooms in and books lines, change() runs the exchange, and the tests then read the
 * room, line and technician tables and let ExpectGroupInvariants verify that they agree. Refused
 * or undone moves are compared by whole-database snapshots taken before and after. The last test
 * turns on the invariant check itself, because the others rely on it.
 */
#include "billing/settlement_fixture.h"
#include "data/messages.h"
#include "frontdesk/room_board.h"
#include "frontdesk/room_groups.h"
#include "support/db_snapshot.h"
#include "support/group_invariants.h"

#include <gtest/gtest-spi.h>

using namespace qarvo;

namespace {

class RoomChangeTest : public test::SettlementTest {
protected:
    void SetUp() override {
        test::SettlementTest::SetUp();
        if (IsSkipped())
            return;
        // Granted here so that the tests reach the move itself; the refusal test clears it and
        // decides case by case.
        session.permissions.grant(kRoomChangeRight);
    }

    // Passes the text on as typed, blanks included, so trimming is left to ChangeRoom and can be
    // tested through it.
    RoomChangeOutcome change(const char* from, const char* to) {
        return ChangeRoom(db(), session, QString::fromLatin1(from), QString::fromLatin1(to));
    }

    // Rooms 101 and 102 open, each with a line, 102 merged into 101's group.
    void openGroup() {
        checkIn(QStringLiteral("101"));
        checkIn(QStringLiteral("102"));
        book(QStringLiteral("101"), QStringLiteral("TEA"));
        book(QStringLiteral("102"), QStringLiteral("CIG"));
        // Merging goes through the same call the checkout uses, so the group key in rooms, lines
        // and records is set by real code and not by hand-written SQL.
        ASSERT_TRUE(AddRoomToCheckout(db(), session, prompter, QStringLiteral("101"), QStringLiteral("102")).ok);
        test::ExpectGroupInvariants(db());
    }

    // Fills the single placeholder with the key and trims the result, so that padding in a text
    // column does not disturb the comparison.
    QString at(const QString& sql, const char* key) { return db().scalar(sql, {QString::fromLatin1(key)}).toString().trimmed(); }
};

// A room without partners heads its own group, so moving it changes both the room number and the
// group key: afterwards 103 has itself in BF_zsp.
TEST_P(RoomChangeTest, ALoneRoomMovesWithItsLinesAndTechnician) {
    checkIn(QStringLiteral("101"));
    book(QStringLiteral("101"), QStringLiteral("F"), "1", QStringLiteral("201"));
    book(QStringLiteral("101"), QStringLiteral("TEA"), "2");
    // Must be read before the move, which clears BF_Start on the source; the target has to take
    // over this opening time instead of starting afresh.
    const QString opened = at(QStringLiteral("SELECT BF_Start FROM BFH WHERE BF_bm = ?"), "101");
    test::ExpectGroupInvariants(db());

    const RoomChangeOutcome outcome = change(" 101 ", "103");
    ASSERT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();

    test::ExpectGroupInvariants(db());
    const auto source = db().queryOne(QStringLiteral("SELECT * FROM BFH WHERE BF_bm = '101'"));
    EXPECT_EQ(source->integer(QStringLiteral("BF_Status")), kRoomFree);
    EXPECT_TRUE(source->isNull(QStringLiteral("BF_Start")));
    const auto target = db().queryOne(QStringLiteral("SELECT * FROM BFH WHERE BF_bm = '103'"));
    EXPECT_EQ(target->integer(QStringLiteral("BF_Status")), kRoomOccupied);
    EXPECT_EQ(target->text(QStringLiteral("BF_zsp")), QStringLiteral("103"));
    EXPECT_EQ(at(QStringLiteral("SELECT BF_Start FROM BFH WHERE BF_bm = ?"), "103"), opened);
    // Both columns must follow: fth is the room of the line and xfhb its group key. The two lines
    // are those booked above.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tlbxf WHERE fth = '103' AND xfhb = '103'")), 2);
    // Only the F line was booked with a technician, so one row is expected. Here 201 is a
    // technician's number and not a room.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TJSxf WHERE Fjh = '103' AND jsgh = '201'")), 1);
    EXPECT_EQ(at(QStringLiteral("SELECT bfbm FROM ygzl WHERE yggh = ?"), "201"), QStringLiteral("103"));
    EXPECT_EQ(at(QStringLiteral("SELECT ygStatus FROM ygzl WHERE yggh = ?"), "201"), QStringLiteral("忙"));
}

// The group key of each of rooms 101, 102, 103 after the change; "" for a free room.
struct GroupChange {
    const char* name;
    const char* from;
    const char* to;
    // Indexed in step with the rooms array of the test: 101, 102, 103.
    const char* keys[3];
};

// When 101 moves to 103, the key of the untouched room 102 must change from 101 to 103 as well.
// When the member 102 moves, 103 takes over the key 101 and the main room keeps its own.
TEST_P(RoomChangeTest, TheGroupFollowsItsMainRoomAndAMemberStaysInItsGroup) {
    const GroupChange cases[] = {
        {"main room", "101", "103", {"", "103", "103"}},
        {"member", "102", "103", {"101", "", "101"}},
    };
    for (const GroupChange& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one database, so lines, technician rows and occupation records are
        // removed and every room is made free and its own head before openGroup checks rooms in
        // again.
        db().exec(QStringLiteral("DELETE FROM Tlbxf"));
        db().exec(QStringLiteral("DELETE FROM TJSxf"));
        db().exec(QStringLiteral("DELETE FROM TBFXf"));
        db().exec(QStringLiteral("UPDATE BFH SET BF_Status = 0, BF_zsp = BF_bm, BF_Start = NULL"));
        openGroup();

        const RoomChangeOutcome outcome = change(c.from, c.to);
        ASSERT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();

        test::ExpectGroupInvariants(db());
        const char* rooms[] = {"101", "102", "103"};
        for (int i = 0; i < 3; ++i) {
            const auto room = db().queryOne(QStringLiteral("SELECT BF_Status, BF_zsp FROM BFH WHERE BF_bm = ?"),
                                            {QString::fromLatin1(rooms[i])});
            const QString key = QString::fromLatin1(c.keys[i]);
            EXPECT_EQ(room->integer(QStringLiteral("BF_Status")), key.isEmpty() ? kRoomFree : kRoomOccupied) << rooms[i];
            // The group key of a free room is not compared here, only its state.
            if (!key.isEmpty())
                EXPECT_EQ(room->text(QStringLiteral("BF_zsp")), key) << rooms[i];
        }
        // openGroup books one line in each of two rooms; the move may neither lose nor copy one.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tlbxf")), 2);
    }
}

TEST_P(RoomChangeTest, RefusalsChangeNothing) {
    struct Refusal {
        const char* name;
        const char* from;
        const char* to;
        bool right;
        QString message;
        // The input the refusal points at, or None when the cause is the missing right and not
        // something typed.
        RoomChangeField focus;
    };
    // The order of the checks shows in the cases: 103 to 101 has a bad source and an occupied
    // target, and the source is reported. Moving a room onto itself has no message of its own and
    // comes out as an occupied target.
    const Refusal refusals[] = {
        {"no right", "101", "103", false, kNoRightText, RoomChangeField::None},
        {"no source", " ", "103", true, QStringLiteral("请填写原房间！"), RoomChangeField::Source},
        {"no target", "101", "", true, QStringLiteral("请填写目标房间！"), RoomChangeField::Target},
        {"source missing", "999", "103", true, QStringLiteral("原房间不存在！"), RoomChangeField::Source},
        {"source free", "103", "101", true, QStringLiteral("原房间还没有被使用！"), RoomChangeField::Source},
        {"target missing", "101", "999", true, QStringLiteral("目标房间不存在！"), RoomChangeField::Target},
        {"target occupied", "101", "102", true, QStringLiteral("目标房间正在被使用！"), RoomChangeField::Target},
        {"target to be cleaned", "102", "103", true, QStringLiteral("目标房间未打扫！"), RoomChangeField::Target},
        {"same room", "101", "101", true, QStringLiteral("目标房间正在被使用！"), RoomChangeField::Target},
    };
    openGroup();
    // Room 103 is left waiting for cleaning in all cases. As a source it is reported as not in
    // use, as a target as not cleaned.
    db().exec(QStringLiteral("UPDATE BFH SET BF_Status = ? WHERE BF_bm = '103'"), {kRoomCleaning});
    // Taken after the state of 103 is changed, so that any difference later comes from a refused
    // move.
    const QStringList before = test::DatabaseSnapshot(db());
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        session.permissions.clear();
        // Some other right is held in each case, so "no right" shows that just this one is
        // missing, not that the session has none.
        session.permissions.grant(QStringLiteral("zjxf"));
        if (r.right)
            session.permissions.grant(kRoomChangeRight);
        const RoomChangeOutcome outcome = change(r.from, r.to);
        EXPECT_FALSE(outcome.result.ok);
        EXPECT_EQ(outcome.result.message, r.message);
        EXPECT_EQ(outcome.focus, r.focus);
        EXPECT_EQ(test::DatabaseSnapshot(db()), before);
        test::ExpectGroupInvariants(db());
    }
}

// Room 102 is occupied but has 101 as its head, and 999 does not exist; neither can serve as the
// key of a group, so MoveGroup throws.
TEST_P(RoomChangeTest, MovingIntoAGroupWithoutAnOpenMainRoomIsUndone) {
    openGroup();
    checkIn(QStringLiteral("103"));
    const QStringList before = test::DatabaseSnapshot(db());
    for (const char* destination : {"102", "999"}) {  // a member, a room that is not there
        SCOPED_TRACE(destination);
        // Opened anew for each destination and not committed, so the end of the loop body rolls
        // back whatever was written before the throw. The snapshot below depends on that.
        Transaction transaction(db());
        EXPECT_THROW(MoveGroup(db(), QStringLiteral("103"), QString::fromLatin1(destination)), std::runtime_error);
    }
    EXPECT_EQ(test::DatabaseSnapshot(db()), before);
    test::ExpectGroupInvariants(db());
}

// The check itself: each kind of broken group, made inside a transaction that is rolled back.
TEST_P(RoomChangeTest, TheInvariantCheckSeesEachBrokenStatement) {
    struct Breach {
        const char* sql;
        // Part of the failure message that the broken rule must produce.
        const char* statement;
    };
    // EXPECT_NONFATAL_FAILURE wants exactly one failure, so each breach may break one rule only.
    // The first therefore writes 'X' to rooms, lines and records alike: they still agree with each
    // other, and only the missing head is left to report.
    const Breach breaches[] = {
        {"UPDATE BFH SET BF_zsp = 'X' WHERE BF_Status = 1; UPDATE Tlbxf SET xfhb = 'X'; UPDATE TBFXf SET Bfsph = 'X'",
         "heads itself"},
        {"UPDATE BFH SET BF_zsp = '101' WHERE BF_bm = '103'", "not occupied"},
        {"UPDATE Tlbxf SET xfhb = '102' WHERE fth = '102'", "pending line"},
        {"UPDATE TBFXf SET Bfsph = '102' WHERE BFbm = '102'", "occupation record"},
    };
    openGroup();
    for (const Breach& b : breaches) {
        SCOPED_TRACE(b.statement);
        Transaction transaction(db());
        // One string can hold several statements, which are run one at a time.
        for (const QString& sql : QString::fromLatin1(b.sql).split(QStringLiteral("; ")))
            db().exec(sql);
        EXPECT_NONFATAL_FAILURE(test::ExpectGroupInvariants(db()), b.statement);
    }
    // Passes only if each breach was rolled back, which also means that no case built on the
    // damage of the one before.
    test::ExpectGroupInvariants(db());
}

INSTANTIATE_ENGINES(RoomChangeTest);

}  // namespace
