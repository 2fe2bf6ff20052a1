// The front desk board with 500 rooms and 200 technicians in one area: cost of each timer tick
// (constant number of queries whatever the number of tiles), of the naive one-query-per-tile
// reminder check it replaces, and of rebuilding the board.
#include "admin/session.h"
#include "app/room_board_view.h"
#include "consumption/technician_board.h"
#include "data/database.h"
#include "data/schema.h"
#include "frontdesk/room_board.h"

#include <QTemporaryDir>
#include <QApplication>
#include <benchmark/benchmark.h>

using namespace qarvo;

namespace {

// Four benchmarks share one shop that is built on first use and kept for the rest of the run. Its
// rows are laid out around one pinned moment, so the queries meet the same due and not-yet-due
// rows however long the run lasts. The tick benchmark goes through the set-based calls in turn,
// while the naive one loads the tiles first and then asks the database about each room by itself.
// The last two measure the tile query alone and then a visible board widget that is rebuilt, so
// the cost of the widgets can be told from that of the query.
constexpr int kRooms = 500;
constexpr int kTechnicians = 200;
const QDateTime kNow(QDate(2024, 3, 5), QTime(15, 0));

struct Shop {
    // Declared before db so that it is destroyed after it: the database closes before its
    // directory is removed.
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    Shop() {
        ConnectionSettings settings;
        settings.sqliteFile = dir.filePath(QStringLiteral("Qar.dat"));
        db = Database::open(settings);
        Schema::create(*db);
        db->pinClock(kNow);
        // One transaction for the whole fill, since SQLite would otherwise commit each insert
        // separately.
        Transaction t(*db);
        db->exec(QStringLiteral("INSERT INTO BFLB (BFLb_id, BFLB_mc) VALUES ('001', '足浴房')"));
        for (int i = 0; i < kRooms; ++i) {
            const QString room = QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0'));
            // The first matching test wins: room 70 is cleaning though it also divides by 7, and
            // room 21 is reserved though it divides by 3. Over 500 rooms this gives 50 cleaning,
            // 64 reserved, 129 occupied and 257 free.
            const int state = i % 10 == 0 ? kRoomCleaning : i % 7 == 0 ? kRoomReserved : i % 3 == 0 ? kRoomOccupied : kRoomFree;
            db->exec(QStringLiteral("INSERT INTO BFH (BF_bm, bf_mc, Bf_lx, BF_syd, BF_Bed, BF_Status, BF_Start, BF_CJ) "
                                    "VALUES (?, ?, '001', '0000', '2', ?, ?, ?)"),
                     {room, room, state, kNow.addSecs(-60), kNow.addSecs(i)});
            // The arrival is at 16:00 and YDwake is 10, so the reminder query below starts to
            // match at 15:50. At the pinned 15:00 it finds no row for any room.
            if (state == kRoomReserved) {
                db->exec(QStringLiteral("INSERT INTO BFYD (YDid, YDReach, YDUndo, YDwake, YDStatus) VALUES (?, ?, 30, 10, 0)"),
                         {room, kNow.addSecs(3600)});
                db->exec(QStringLiteral("INSERT INTO BFYDRoom (BFYDRid, BFYDRbm) VALUES (?, ?)"), {room, room});
            }
        }
        for (int i = 0; i < kTechnicians; ++i) {
            const QString no = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
            db->exec(QStringLiteral("INSERT INTO ygzl (yggh, ygxm, ygzw, ygxb, ygStatus, dqzt, ygsj) VALUES (?, ?, 'JS01', '女', '忙', '正常', ?)"),
                     {no, no, kNow.addSecs(-i)});
            // The end times are a minute apart, from 15:05 for the first technician to 18:24 for
            // the last, so no turn has ended at the pinned time.
            db->exec(QStringLiteral("INSERT INTO TJSxf (xfid, jsgh, jsxm, Fjh, Fwbm, Fwmc, Fwzt, fwxfsj, fwxzsj) "
                                    "VALUES (?, ?, ?, 'R001', '0001', '足疗', '计时', ?, ?)"),
                     {no, no, no, kNow.addSecs(-600), kNow.addSecs(60 * (5 + i))});
        }
        t.commit();
    }
};

Shop& shop() {
    static Shop instance;
    return instance;
}

// Timer3 and Timer1 as the main window runs them: a fixed number of set-based queries.
void BM_TimerTick(benchmark::State& state) {
    // Taken before the loop, so that building the shop is not timed.
    Database& db = *shop().db;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ExpireReservations(db));
        benchmark::DoNotOptimize(RoomsAwaitingArrival(db, QStringLiteral("0000")));
        benchmark::DoNotOptimize(ClockOffDueTurns(db));
        benchmark::DoNotOptimize(AnyTurnInWindow(db, 2));
        benchmark::DoNotOptimize(FreeCleanedRooms(db, 15));
    }
    state.counters["rooms"] = kRooms;
    state.counters["technicians"] = kTechnicians;
}
BENCHMARK(BM_TimerTick)->Unit(benchmark::kMillisecond);

// The reminder check done one query per tile every second, for comparison.
void BM_NaiveReminderPerTile(benchmark::State& state) {
    Database& db = *shop().db;
    const auto tiles = LoadRoomTiles(db, QStringLiteral("0000"), kAllRoomTypes, -1);
    // The dialect writes the date arithmetic for its engine. The minus sign before YDwake turns
    // the addition into a subtraction.
    const QString sql = QStringLiteral("SELECT YDid FROM BFYD JOIN BFYDRoom ON BFYDRid = YDid WHERE YDStatus = 0 AND BFYDRbm = ? AND %1 <= ? LIMIT 1")
                            .arg(db.dialect().addMinutes(QStringLiteral("YDReach"), QStringLiteral("-YDwake")));
    for (auto _ : state) {
        for (const RoomTile& tile : tiles)
            benchmark::DoNotOptimize(db.exists(sql, {tile.code, kNow}));
    }
    // The flags give elapsed time divided by tiles times iterations: a pass of 10 ms over 500
    // tiles shows as 20 microseconds.
    state.counters["per_tile_us"] = benchmark::Counter(static_cast<double>(tiles.size()),
                                                       benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NaiveReminderPerTile)->Unit(benchmark::kMillisecond);

void BM_LoadRoomTiles(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadRoomTiles(*shop().db, QStringLiteral("0000"), kAllRoomTypes, -1));
}
BENCHMARK(BM_LoadRoomTiles)->Unit(benchmark::kMillisecond);

// Rebuilding the board: query, 500 tile widgets, layout and counts.
void BM_RebuildRoomBoard(benchmark::State& state) {
    Session session;
    session.workstation.areaCode = QStringLiteral("0000");
    RoomBoardView view(*shop().db, session);
    view.resize(1280, 700);
    view.show();
    for (auto _ : state) {
        view.rebuild();
        // Runs the layout and paint events that the rebuild has queued, so that their cost falls
        // within the same iteration.
        QApplication::processEvents();
    }
    state.counters["tiles"] = view.tileCount();
}
BENCHMARK(BM_RebuildRoomBoard)->Unit(benchmark::kMillisecond);

}  // namespace
