/*
 * Tests the room board: which tiles it lists, the counts per state, the type tabs, and the timed
 * changes that free cleaned rooms and expire reservations. The fixture fills a small area of rooms
 * under a pinned clock, and the tests shift start and arrival times around that moment to hit the
 * exact minute limits. Matching a code in a list of rooms is checked separately, without a
 * database.
 */
#include "frontdesk/room_board.h"
#include "support/field_list.h"
#include "support/test_db.h"

using namespace qarvo;

namespace {

const QDateTime kBoardNow(QDate(2024, 3, 5), QTime(14, 0, 0));

}  // namespace

// Sets up four rooms in area 0000 and one in 0001, which must stay out of the results for the
// first area. Room 202 is stored with state -1, which the board treats as free.
class RoomBoardTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        if (IsSkipped())
            return;
        db().pinClock(kBoardNow);
        db().exec(QStringLiteral("INSERT INTO BFLB (BFLb_id, BFLB_mc) VALUES ('001', '足浴房'), ('002', '贵宾房')"));
        addRoom(QStringLiteral("101"), QStringLiteral("001"), kRoomFree, QStringLiteral("0000"), 1);
        addRoom(QStringLiteral("A102"), QStringLiteral("001"), kRoomOccupied, QStringLiteral("0000"), 2);
        addRoom(QStringLiteral("201"), QStringLiteral("002"), kRoomCleaning, QStringLiteral("0000"), 3);
        addRoom(QStringLiteral("202"), QStringLiteral("002"), -1, QStringLiteral("0000"), 4);
        addRoom(QStringLiteral("301"), QStringLiteral("002"), kRoomFree, QStringLiteral("0001"), 5);  // other area
    }
    // The order becomes seconds added to the creation time, so the tiles sort in the order the
    // rooms are added here. The code doubles as the name, and each room has 2 beds.
    void addRoom(const QString& code, const QString& type, int state, const QString& area, int order) {
        db().exec(QStringLiteral("INSERT INTO BFH (BF_bm, bf_mc, Bf_lx, BF_Status, BF_syd, BF_Bed, BF_CJ) VALUES (?, ?, ?, ?, ?, '2', ?)"),
                  {code, code, type, state, area, kBoardNow.addSecs(order)});
    }
    // An empty start time is stored as null, which the reservation test uses for rooms without a
    // start.
    void setState(const QString& room, int state, const QDateTime& start) {
        db().exec(QStringLiteral("UPDATE BFH SET BF_Status = ?, BF_Start = ? WHERE BF_bm = ?"), {state, start, room});
    }
    // Creates a pending reservation for one room. The hold minutes run from the arrival time until
    // it expires; the wake minutes count back from the arrival to when the reminder begins.
    void reserve(const QString& id, const QString& room, const QDateTime& arrival, int holdMinutes, int wakeMinutes) {
        db().exec(QStringLiteral("INSERT INTO BFYD (YDid, YDReach, YDUndo, YDwake, YDStatus) VALUES (?, ?, ?, ?, 0)"),
                  {id, arrival, holdMinutes, wakeMinutes});
        db().exec(QStringLiteral("INSERT INTO BFYDRoom (BFYDRid, BFYDRbm) VALUES (?, ?)"), {id, room});
    }
    QStringList codes(const std::vector<RoomTile>& tiles) { return test::FieldList(tiles, &RoomTile::code); }
};

TEST_P(RoomBoardTest, TilesFollowAreaTypeAndStateInOrderOfCreation) {
    // As a filter -1 means every state, unlike the -1 stored for room 202.
    EXPECT_EQ(codes(LoadRoomTiles(db(), QStringLiteral("0000"), kAllRoomTypes, -1)),
              QStringList({QStringLiteral("101"), QStringLiteral("A102"), QStringLiteral("201"), QStringLiteral("202")}));
    EXPECT_EQ(codes(LoadRoomTiles(db(), QStringLiteral("0000"), QStringLiteral("002"), -1)),
              QStringList({QStringLiteral("201"), QStringLiteral("202")}));
    EXPECT_EQ(codes(LoadRoomTiles(db(), QStringLiteral("0000"), kAllRoomTypes, kRoomFree)),
              QStringList({QStringLiteral("101"), QStringLiteral("202")}));  // -1 counts as free
    EXPECT_EQ(codes(LoadRoomTiles(db(), QStringLiteral("0000"), kAllRoomTypes, kRoomCleaning)), QStringList({QStringLiteral("201")}));
    EXPECT_TRUE(LoadRoomTiles(db(), QStringLiteral("9999"), kAllRoomTypes, -1).empty());
    const RoomTile first = LoadRoomTiles(db(), QStringLiteral("0000"), kAllRoomTypes, -1).front();
    EXPECT_EQ(first.lines(), QStringLiteral("101\n足浴房\n2人房"));
}

TEST_P(RoomBoardTest, CountsCoverTheWholeArea) {
    // The counts take no type or state filter. The total of 4 is made up of 2 free, 101 and 202,
    // plus 1 occupied and 1 being cleaned; room 301 belongs to the other area.
    const RoomCounts counts = LoadRoomCounts(db(), QStringLiteral("0000"));
    QStringList labels;
    for (const StateFilter& filter : StateFilters())
        labels << counts.label(filter);
    EXPECT_EQ(labels, QStringList({QStringLiteral("所有(4)"), QStringLiteral("空闲(2)"), QStringLiteral("占用(1)"),
                                   QStringLiteral("维修(0)"), QStringLiteral("特殊(0)"), QStringLiteral("脏房(1)"),
                                   QStringLiteral("预订(0)")}));
    EXPECT_EQ(LoadRoomCounts(db(), QStringLiteral("9999")).label(StateFilters().front()), QStringLiteral("所有(0)"));
}

TEST_P(RoomBoardTest, TabsStartWithAllRooms) {
    // Two room types are stored, and the tab for all rooms comes in front of them, which makes
    // three.
    const auto tabs = RoomTypeTabs(db());
    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_EQ(tabs[0].caption, QStringLiteral("所有房间[F3]"));
    EXPECT_EQ(tabs[0].code, kAllRoomTypes);
    EXPECT_EQ(tabs[2].caption, QStringLiteral("贵宾房[F3]"));
}

TEST_P(RoomBoardTest, CleaningRoomsTurnFreeAfterTheConfiguredMinutes) {
    // Cleaning began at 13:45, so at 14:00 exactly 15 minutes have passed and the limit counts as
    // reached. Room 203 began at 13:46 and has to wait one more minute.
    setState(QStringLiteral("201"), kRoomCleaning, kBoardNow.addSecs(-15 * 60));
    addRoom(QStringLiteral("203"), QStringLiteral("002"), kRoomCleaning, QStringLiteral("0000"), 6);
    setState(QStringLiteral("203"), kRoomCleaning, kBoardNow.addSecs(-14 * 60));  // 13:46:00: 14 minute boundaries
    EXPECT_TRUE(FreeCleanedRooms(db(), 0).isEmpty());  // 0: never by itself
    EXPECT_EQ(FreeCleanedRooms(db(), 15), QStringList({QStringLiteral("201")}));
    const auto rows = ReloadRooms(db(), {QStringLiteral("201"), QStringLiteral("203")});
    for (const RoomTile& tile : rows)
        EXPECT_EQ(tile.state, tile.code == QStringLiteral("201") ? kRoomFree : kRoomCleaning) << tile.code.toStdString();
    // Freeing the room also clears its start time, so no time from the cleaning remains on a free
    // room.
    EXPECT_TRUE(db().queryOne(QStringLiteral("SELECT BF_Start FROM BFH WHERE BF_bm = '201'"))->isNull(QStringLiteral("BF_Start")));
}

TEST_P(RoomBoardTest, ExpiredReservationsFreeTheirRoomsAndRemindersBlinkBeforeArrival) {
    setState(QStringLiteral("101"), kRoomReserved, {});
    setState(QStringLiteral("202"), kRoomReserved, {});
    // Arrival was at 13:30 and the hold is 30 minutes, so it ends exactly at 14:00 and already
    // counts as expired.
    reserve(QStringLiteral("240305"), QStringLiteral("101"), kBoardNow.addSecs(-30 * 60), 30, 0);   // hold ends now
    // Arrival is at 14:10 with 10 minutes of notice, so the reminder begins exactly now. The next
    // one, due at 14:11, begins at 14:01.
    reserve(QStringLiteral("240306"), QStringLiteral("202"), kBoardNow.addSecs(10 * 60), 30, 10);   // due in 10, wake 10
    reserve(QStringLiteral("240307"), QStringLiteral("201"), kBoardNow.addSecs(11 * 60), 30, 10);   // not yet
    // Read before anything expires, because room 101 is still pending at this point and therefore
    // still listed.
    EXPECT_EQ(RoomsAwaitingArrival(db(), QStringLiteral("0000")), (QSet<QString>{QStringLiteral("101"), QStringLiteral("202")}));

    EXPECT_EQ(ExpireReservations(db()), QStringList({QStringLiteral("101")}));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT YDStatus FROM BFYD WHERE YDid = '240305'")).toInt(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT BF_Status FROM BFH WHERE BF_bm = '101'")).toInt(), kRoomFree);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT BF_Status FROM BFH WHERE BF_bm = '202'")).toInt(), kRoomReserved);
    // A second run finds nothing, since the expired reservation now has status 1 and is no longer
    // pending.
    EXPECT_TRUE(ExpireReservations(db()).isEmpty());
}

TEST(RoomList, MatchesWholeCodesIgnoringCase) {
    // Codes stand between bars and must match as a whole; a plain text search would find 101
    // inside 1010.
    EXPECT_TRUE(RoomListContains(QStringLiteral("|A101||102|"), QStringLiteral("a101")));
    EXPECT_FALSE(RoomListContains(QStringLiteral("|1010|"), QStringLiteral("101")));
    EXPECT_FALSE(RoomListContains(QString(), QStringLiteral("101")));
}

INSTANTIATE_ENGINES(RoomBoardTest);
