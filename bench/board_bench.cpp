// The front desk board with 2,000 rooms and 500 technicians in one area: cost of each timer tick
// (constant number of queries whatever the number of tiles), of the naive one-query-per-tile
// reminder check it replaces, of Timer1's catch-up (every tile read again), of rebuilding the
// board, and how many tiles one room's change repaints.
#include "admin/session.h"
#include "app/room_board_view.h"
#include "app/technician_board_view.h"
#include "fresh_database.h"
#include "ui/board_tile.h"
#include "consumption/technician_board.h"
#include "data/database.h"
#include "data/schema.h"
#include "frontdesk/room_board.h"

#include <QApplication>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qarvo;

namespace {

// Fills one database on first use and measures the board's work on it, from bare queries up to
// live widgets. The query benchmarks go straight to the database; the widget ones build their own
// views, run Qt's event loop inside the timed loop and, where repaints matter, count paint events
// through an event filter. They share the database through shop(), so what one benchmark writes
// stays there for those that run after it. The pinned clock keeps the seeded times equally old
// however long a run takes.
constexpr int kRooms = 2000;
constexpr int kTechnicians = 500;
const QDateTime kNow(QDate(2024, 3, 5), QTime(15, 0));

struct Shop : bench::FreshDatabase {
    Shop() {
        // Each seeded time below is an offset from kNow, so the clock must stand at that same
        // moment.
        db->pinClock(kNow);
        // One transaction for the whole seed; otherwise thousands of inserts would each commit on
        // their own.
        Transaction t(*db);
        db->exec(QStringLiteral("INSERT INTO BFLB (BFLb_id, BFLB_mc) VALUES ('001', '足浴房')"));
        db->exec(QStringLiteral("INSERT INTO Zwjb (kinid, kindname, Parent) VALUES ('JS01', '足疗技师', 'JS')"));
        for (int i = 0; i < kRooms; ++i) {
            // Pads to at least three digits: 1 gives R001, 1234 gives R1234. BM_OneRoomChanges
            // relies on R001 being there.
            const QString room = QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0'));
            // The first match wins: room 70 is cleaning although 7 divides it, 21 is reserved
            // although 3 divides it, and 1 is free.
            const int state = i % 10 == 0 ? kRoomCleaning : i % 7 == 0 ? kRoomReserved : i % 3 == 0 ? kRoomOccupied : kRoomFree;
            db->exec(QStringLiteral("INSERT INTO BFH (BF_bm, bf_mc, Bf_lx, BF_syd, BF_Bed, BF_Status, BF_Start, BF_CJ) "
                                    "VALUES (?, ?, '001', '0000', '2', ?, ?, ?)"),
                     {room, room, state, kNow.addSecs(-60), kNow.addSecs(i)});
            if (state == kRoomReserved) {
                // Arrival is at 16:00 and the reminder 10 minutes earlier, at 15:50. At the pinned
                // 15:00 no reminder is due yet.
                db->exec(QStringLiteral("INSERT INTO BFYD (YDid, YDReach, YDUndo, YDwake, YDStatus) VALUES (?, ?, 30, 10, 0)"),
                         {room, kNow.addSecs(3600)});
                db->exec(QStringLiteral("INSERT INTO BFYDRoom (BFYDRid, BFYDRbm) VALUES (?, ?)"), {room, room});
            }
        }
        for (int i = 0; i < kTechnicians; ++i) {
            const QString no = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
            db->exec(QStringLiteral("INSERT INTO ygzl (yggh, ygxm, ygzw, ygxb, ygStatus, dqzt, ygsj) VALUES (?, ?, 'JS01', '女', '忙', '正常', ?)"),
                     {no, no, kNow.addSecs(-i)});
            // Turns run from 14:50 and end a minute apart, from 15:05 for the first technician to
            // 23:24 for the last, so none has ended at the pinned time.
            db->exec(QStringLiteral("INSERT INTO TJSxf (xfid, jsgh, jsxm, Fjh, Fwbm, Fwmc, Fwzt, fwxfsj, fwxzsj) "
                                    "VALUES (?, ?, ?, 'R001', '0001', '足疗', '计时', ?, ?)"),
                     {no, no, no, kNow.addSecs(-600), kNow.addSecs(60 * (5 + i))});
        }
        t.commit();
    }
};

// Built at the first call and kept until the program ends. The benchmark library calls a benchmark
// function several times while it looks for an iteration count, and the seeding must not be
// repeated each time.
Shop& shop() {
    static Shop instance;
    return instance;
}

// Timer3 and Timer1 as the main window runs them: a fixed number of set-based queries.
void BM_TimerTick(benchmark::State& state) {
    // Fetched before the loop, so that building the shop is not timed.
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
    // The limit saves nothing on this data: no reminder is due, so each tile's query looks through
    // its reservations and finds none.
    const QString sql = QStringLiteral("SELECT YDid FROM BFYD JOIN BFYDRoom ON BFYDRid = YDid WHERE YDStatus = 0 AND BFYDRbm = ? AND %1 <= ? LIMIT 1")
                            .arg(db.dialect().addMinutes(QStringLiteral("YDReach"), QStringLiteral("-YDwake")));
    for (auto _ : state) {
        for (const RoomTile& tile : tiles)
            benchmark::DoNotOptimize(db.exists(sql, {tile.code, kNow}));
    }
    // Time divided by tiles and iterations, in seconds: a pass of 40 ms over 2,000 tiles gives
    // 0.00002, which the console shows with a micro prefix.
    state.counters["per_tile_us"] = benchmark::Counter(static_cast<double>(tiles.size()),
                                                       benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NaiveReminderPerTile)->Unit(benchmark::kMillisecond);

// Loading the tiles without any widgets, to set against BM_RebuildRoomBoard.
void BM_LoadRoomTiles(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadRoomTiles(*shop().db, QStringLiteral("0000"), kAllRoomTypes, -1));
}
BENCHMARK(BM_LoadRoomTiles)->Unit(benchmark::kMillisecond);

// Rebuilding the board: query, 500 tile widgets, layout and counts.
void BM_RebuildRoomBoard(benchmark::State& state) {
    Session session;
    // The code the seeded rooms carry in BF_syd.
    session.workstation.areaCode = QStringLiteral("0000");
    RoomBoardView view(*shop().db, session);
    view.resize(1280, 700);
    // Qt sends no paint events to a hidden widget, so without this the painting would be missing
    // from the time.
    view.show();
    for (auto _ : state) {
        view.rebuild();
        // Layout and repaint requests are only queued by then; handling them here puts their cost
        // into the same iteration.
        QApplication::processEvents();
    }
    state.counters["tiles"] = view.tileCount();
}
BENCHMARK(BM_RebuildRoomBoard)->Unit(benchmark::kMillisecond);

// Counts the paint events of board tiles.
class PaintCounter : public QObject {
public:
    int tiles = 0;
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && qobject_cast<BoardTile*>(watched))
            ++tiles;
        // False passes the event on, so the tile still paints itself and the measured work stays
        // the same.
        return false;
    }
};

// Reaches only the tiles that exist now, at any depth. Call it after the board is built: a tile
// made later is not counted.
void watchTiles(QWidget& view, PaintCounter& counter) {
    for (BoardTile* tile : view.findChildren<BoardTile*>())
        tile->installEventFilter(&counter);
}

// Timer1's catch-up every 20 s: every room tile and the current technician tab read again and
// compared; nothing changed, so nothing is repainted.
void BM_Timer1CatchUp(benchmark::State& state) {
    Session session;
    session.workstation.areaCode = QStringLiteral("0000");
    RoomBoardView rooms(*shop().db, session);
    TechnicianBoardView technicians(*shop().db);
    rooms.resize(1280, 700);
    technicians.resize(1280, 300);
    rooms.show();
    technicians.setVisible(true);
    rooms.rebuild();
    technicians.rebuildTabs();
    // Handles the first layout and painting before the counter is attached, so that they do not
    // count as repaints.
    QApplication::processEvents();
    PaintCounter counter;
    watchTiles(rooms, counter);
    watchTiles(technicians, counter);
    for (auto _ : state) {
        rooms.refreshAllTiles();
        technicians.refreshAllTiles();
        QApplication::processEvents();
    }
    state.counters["room_tiles"] = rooms.tileCount();
    state.counters["technician_tiles"] = technicians.tileCount();
    // The sum over all iterations, not an average, so even a single repaint in a long run shows.
    state.counters["tiles_repainted"] = counter.tiles;
}
BENCHMARK(BM_Timer1CatchUp)->Unit(benchmark::kMillisecond);

// One room changes state: its tile alone is repainted.
void BM_OneRoomChanges(benchmark::State& state) {
    Session session;
    session.workstation.areaCode = QStringLiteral("0000");
    RoomBoardView rooms(*shop().db, session);
    rooms.resize(1280, 700);
    rooms.show();
    rooms.rebuild();
    QApplication::processEvents();
    PaintCounter counter;
    watchTiles(rooms, counter);
    const QString room = QStringLiteral("R001");
    int flips = 0;
    for (auto _ : state) {
        // Odd flips write occupied and even ones free, so each iteration after the first changes
        // the state left by the one before.
        shop().db->exec(QStringLiteral("UPDATE BFH SET BF_Status = ? WHERE BF_bm = ?"), {++flips % 2 ? kRoomOccupied : kRoomFree, room});
        // The update went straight to the database; the view learns of it only through this call.
        rooms.refreshRooms({room});
        QApplication::processEvents();
    }
    // Divides the total by the iterations: 500 paints in 500 changes give 1.
    state.counters["tiles_repainted_per_change"] =
        benchmark::Counter(counter.tiles, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OneRoomChanges)->Unit(benchmark::kMillisecond);

}  // namespace
