/*
 * Runs the technician board's queries against a test database and checks tiles, running-turn
 * windows, searches and automatic clock-off. SetUp pins the database clock to kNow and stores two
 * technician kinds and three employees, so time-dependent results come out the same on each run.
 * The tests that need running turns add them through turn(), which varies the technician, the item
 * and the clock-off time. The clock-off test then moves the pinned clock forward, because a turn's
 * state depends on that clock as well as on its row.
 */
#include "consumption/technician_board.h"
#include "support/field_list.h"
#include "support/test_db.h"

using namespace qarvo;

namespace {
// The 30 seconds matter: they make elapsed minutes differ from minute boundaries. 14:05:00 is four
// and a half minutes away but counts as 5.
const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 0, 30));
}

class TechnicianBoardTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // inserts below would still run.
        if (IsSkipped())
            return;
        db().pinClock(kNow);
        db().exec(QStringLiteral("INSERT INTO Zwjb (kinid, kindname, Parent) VALUES ('JS01', '足疗技师', 'JS'), ('JS011', '高级技师', 'JS')"));
        employee(QStringLiteral("001"), QStringLiteral("JS01"), QStringLiteral("闲"), kNow.addSecs(-100));
        employee(QStringLiteral("002"), QStringLiteral("JS011"), QStringLiteral("忙"), kNow.addSecs(-50));
        // Position FW01 belongs to neither kind above, so 003 stays out of the JS01 tiles.
        employee(QStringLiteral("003"), QStringLiteral("FW01"), QStringLiteral("闲"), kNow);
    }
    void employee(const QString& no, const QString& position, const QString& state, const QDateTime& queued) {
        db().exec(QStringLiteral("INSERT INTO ygzl (yggh, ygxm, ygzw, ygxb, ygStatus, bfbm, Ygfwlb, dqzt, ygsj) "
                                 "VALUES (?, ?, ?, '女', ?, '101', '轮钟', '正常', ?)"),
                  {no, QStringLiteral("技师") + no, position, state, queued});
    }
    // A turn in state 计时 that began an hour before kNow. The initials JS and ZL are the same on
    // each row, so a search by initials finds turns of any technician or item.
    void turn(const QString& id, const QString& staffNo, const QString& item, const QDateTime& clockOff) {
        db().exec(QStringLiteral("INSERT INTO TJSxf (xfid, jsgh, jsxm, jsjp, Fjh, Fwbm, Fwmc, fwjp, Fwzt, fwxfsj, fwxzsj) "
                                 "VALUES (?, ?, ?, 'JS', '101', '0001', ?, 'ZL', '计时', ?, ?)"),
                  {id, staffNo, QStringLiteral("技师") + staffNo, item, kNow.addSecs(-3600), clockOff});
    }
    // Keeps the order the query returned, so comparing with a list checks the sorting as well as
    // the selection.
    QStringList ids(const std::vector<RunningTurn>& turns) { return test::FieldList(turns, &RunningTurn::consumptionNo); }
};

TEST_P(TechnicianBoardTest, TilesOfAKindInQueueOrder) {
    const auto tabs = TechnicianKindTabs(db());
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0].caption, QStringLiteral("足疗技师[F11]"));
    // "JS01" is contained in "JS011": both kinds show, newest queue time first.
    const auto tiles = LoadTechnicianTiles(db(), QStringLiteral("JS01"));
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[0].staffNo, QStringLiteral("002"));
    EXPECT_EQ(tiles[1].lines(), QStringLiteral("001  女\n闲 101\n轮钟 "));
    EXPECT_EQ(tiles[1].hint(), QStringLiteral("房间101"));
    // Reloading goes by staff number alone, so 003 is found although its position is outside the
    // JS kinds.
    EXPECT_EQ(ReloadTechnicians(db(), {QStringLiteral("003")}).size(), 1u);
}

TEST_P(TechnicianBoardTest, TimeWindowsCountMinuteBoundaries) {
    // Now is 14:00:30; minutes left count minute boundaries up to the clock-off time.
    turn(QStringLiteral("a"), QStringLiteral("001"), QStringLiteral("足疗"), QDateTime(QDate(2024, 3, 5), QTime(14, 5, 0)));   // 5
    turn(QStringLiteral("b"), QStringLiteral("002"), QStringLiteral("足疗"), QDateTime(QDate(2024, 3, 5), QTime(14, 4, 59)));  // 4
    turn(QStringLiteral("c"), QStringLiteral("002"), QStringLiteral("推拿"), QDateTime(QDate(2024, 3, 5), QTime(15, 1, 0)));   // 61
    turn(QStringLiteral("d"), QStringLiteral("001"), QStringLiteral("推拿"), QDateTime(QDate(2024, 3, 5), QTime(14, 6, 0)));   // 6
    struct Case { int window; QStringList expected; };
    // Window 2 takes a (5) and b (4), window 3 adds d (6), and c (61) shows up under 9. Within a
    // window the latest clock-off comes first: d at 14:06, a at 14:05, b at 14:04:59.
    const Case cases[] = {
        {0, {}}, {1, {}}, {2, {QStringLiteral("a"), QStringLiteral("b")}},  // "5分钟内下钟的" includes five
        {3, {QStringLiteral("d"), QStringLiteral("a"), QStringLiteral("b")}}, {9, {QStringLiteral("c")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(RunningTurns(db(), c.window, {}, {})), c.expected) << c.window;
    EXPECT_EQ(RunningTurns(db(), 2, {}, {}).front().minutesLeft, 5);
    EXPECT_TRUE(AnyTurnInWindow(db(), 2));
    EXPECT_FALSE(AnyTurnInWindow(db(), 0));
}

TEST_P(TechnicianBoardTest, SearchesMatchTechnicianAndItemFields) {
    turn(QStringLiteral("a"), QStringLiteral("001"), QStringLiteral("足疗"), kNow.addSecs(600));
    turn(QStringLiteral("c"), QStringLiteral("002"), QStringLiteral("推拿"), kNow.addSecs(900));
    // The third argument searches the technician, the fourth the item; an empty one does not
    // narrow the result.
    EXPECT_EQ(ids(RunningTurns(db(), 4, QStringLiteral("001"), {})), QStringList({QStringLiteral("a")}));
    EXPECT_EQ(ids(RunningTurns(db(), 4, {}, QStringLiteral("推拿"))), QStringList({QStringLiteral("c")}));
    EXPECT_EQ(ids(RunningTurns(db(), 4, QStringLiteral("js"), QStringLiteral("zl"))).size(), 2);  // initials, any case
    EXPECT_TRUE(RunningTurns(db(), 4, QStringLiteral("%"), {}).empty());  // typed wildcards are plain characters
    EXPECT_TRUE(RunningTurns(db(), 4, {}, QStringLiteral("_")).empty());
}

TEST_P(TechnicianBoardTest, TurnsClockOffWhenTheirMinuteComes) {
    // 14:00:59 is still 29 seconds ahead of the pinned clock, but in the same minute, so the turn
    // is already due.
    turn(QStringLiteral("due"), QStringLiteral("001"), QStringLiteral("足疗"), QDateTime(QDate(2024, 3, 5), QTime(14, 0, 59)));
    turn(QStringLiteral("next"), QStringLiteral("002"), QStringLiteral("足疗"), QDateTime(QDate(2024, 3, 5), QTime(14, 1, 0)));
    EXPECT_EQ(ClockOffDueTurns(db()), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Fwzt FROM TJSxf WHERE xfid = 'due'")).toString(), QStringLiteral("下钟"));
    EXPECT_EQ(ClockOffDueTurns(db()), 0);  // idempotent
    db().pinClock(QDateTime(QDate(2024, 3, 5), QTime(14, 1, 0)));
    // Counts "next" alone: "due" is already in state 下钟 and is not clocked off twice.
    EXPECT_EQ(ClockOffDueTurns(db()), 1);
}

INSTANTIATE_ENGINES(TechnicianBoardTest);
