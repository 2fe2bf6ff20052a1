// Room operations on a busy shop: 500 rooms, 5,000 pending lines, 20,000 reservations on SQLite.
// Merging two 10-room groups, a room change and the group invariant check stay set-based, so
// their cost does not grow with the number of lines; a reservation search scans one state.
#include "admin/session.h"
#include "bench_prompter.h"
#include "data/database.h"
#include "data/schema.h"
#include "fresh_database.h"
#include "frontdesk/reservations.h"
#include "frontdesk/room_board.h"
#include "frontdesk/room_groups.h"
#include "frontdesk/room_merge.h"
#include "support/group_invariants.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qarvo;

namespace {

constexpr int kRooms = 500;
// Rooms 0 to 399 are opened and 400 to 499 stay free. BM_ChangeRoom relies on this, since it moves
// to room 450.
constexpr int kOpenRooms = 400;
// Dealt in turn over the 400 open rooms: rooms 0 to 199 get 13 lines and rooms 200 to 399 get 12,
// so each group of ten starts with 130 lines.
constexpr int kLines = 5000;
constexpr int kReservations = 20000;
const QDateTime kNow(QDate(2024, 3, 5), QTime(15, 0));

// Pads to three digits, so 7 becomes R007 and text order equals numeric order up to R999.
QString roomCode(int i) { return QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0')); }

struct Shop : bench::FreshDatabase {
    Session session;
    bench::AnsweringPrompter yes{true};
    Shop() {
        db->pinClock(kNow);
        session.operatorNo = QStringLiteral("001");
        session.workstation.areaCode = QStringLiteral("0000");
        for (const char* right : {"spgh", "hbsp", "cfsp", "qt_rj"})
            session.permissions.grant(QString::fromLatin1(right));
        // One transaction holds all 45,901 inserts. On SQLite each would otherwise be a commit of
        // its own, and the setup would take far longer.
        Transaction t(*db);
        db->exec(QStringLiteral("INSERT INTO BFLB (BFLb_id, BFLB_mc) VALUES ('001', '足浴房')"));
        for (int i = 0; i < kRooms; ++i) {
            const QString room = roomCode(i);
            // Rooms 0-9 and 10-19 make two groups of ten, headed by their first room.
            const QString key = i < 20 ? roomCode(i - i % 10) : room;
            const bool open = i < kOpenRooms;
            db->exec(QStringLiteral("INSERT INTO BFH (BF_bm, bf_mc, Bf_lx, BF_syd, BF_Status, BF_Start, BF_zsp) "
                                    "VALUES (?, ?, '001', '0000', ?, ?, ?)"),
                     {room, room, open ? kRoomOccupied : kRoomFree, open ? QVariant(kNow.addSecs(-600)) : QVariant(), key});
            // A room record exists only for an open room and carries the same key as BF_zsp in
            // BFH.
            if (open)
                db->exec(QStringLiteral("INSERT INTO TBFXf (BFid, BFbm, KFsj, Bfsph) VALUES (?, ?, ?, ?)"), {room, room, kNow, key});
        }
        for (int i = 0; i < kLines; ++i) {
            const int room = i % kOpenRooms;
            const QString key = room < 20 ? roomCode(room - room % 10) : roomCode(room);
            db->exec(QStringLiteral("INSERT INTO Tlbxf (Pkid, fth, xfhb, xmbm, xmmc, xssl, xfje, xfsj, xfzs) "
                                    "VALUES (?, ?, ?, 'TEA', '茶', 1, 15, ?, '否')"),
                     {QStringLiteral("L%1").arg(i), roomCode(room), key, kNow});
        }
        for (int i = 0; i < kReservations; ++i) {
            const QString id = QStringLiteral("%1").arg(240000 + i);
            // The minus binds before the remainder, so -i % 300 runs from 0 down to -299:
            // reservation 301 lies one day back and none lies ahead. The phones go from
            // 13800000000 to 13800139993 in steps of 7, and the statuses 0, 1 and 2 take turns,
            // about a third each.
            db->exec(QStringLiteral("INSERT INTO BFYD (YDid, YDPhone, YDname, Ydjp, YDTel, YDRemark, YDReach, YDStatus) "
                                    "VALUES (?, ?, ?, 'WXS', '', '', ?, ?)"),
                     {id, QStringLiteral("13%1").arg(800000000 + i * 7), QStringLiteral("客人%1").arg(i), kNow.addDays(-i % 300),
                      i % 3});
            db->exec(QStringLiteral("INSERT INTO BFYDRoom (BFYDRid, BFYDRbm) VALUES (?, ?)"), {id, roomCode(i % kRooms)});
        }
        t.commit();
    }
};

Shop& shop() {
    // Built on the first call, which the benches make before their timed loop, and then shared:
    // what one bench changes is still there for the next.
    static Shop instance;
    return instance;
}

// Group R010 (ten rooms, their lines and records) into group R000; split back untimed.
void BM_MergeTwoTenRoomGroups(benchmark::State& state) {
    Shop& s = shop();
    QStringList members;
    for (int i = 10; i < 20; ++i)
        members << roomCode(i);
    for (auto _ : state) {
        MergeTree tree;
        AddToMergeTree(*s.db, s.session, s.yes, tree, roomCode(0));
        AddToMergeTree(*s.db, s.session, s.yes, tree, roomCode(10));
        if (!MergeRooms(*s.db, s.session, s.yes, tree).done)
            state.SkipWithError("merge failed");
        // Each pass has to start from two separate groups, so the merge is undone with the clock
        // stopped: the ten rooms leave R000 and are then joined to each other again.
        state.PauseTiming();
        SplitRooms(*s.db, s.session, s.yes, roomCode(0), members);
        MergeTree back;
        for (const QString& room : members)
            AddToMergeTree(*s.db, s.session, s.yes, back, room);
        MergeRooms(*s.db, s.session, s.yes, back);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MergeTwoTenRoomGroups)->Unit(benchmark::kMillisecond);

// A main room of ten moves to a free room, then back.
void BM_ChangeRoom(benchmark::State& state) {
    Shop& s = shop();
    static bool there = false;  // the shop outlives each run of the loop
    for (auto _ : state) {
        // After an odd number of moves the group stands at R450, and the next run has to start
        // from there.
        const QString from = there ? roomCode(450) : roomCode(0);
        const QString to = there ? roomCode(0) : roomCode(450);
        const RoomChangeOutcome outcome = ChangeRoom(*s.db, s.session, from, to);
        if (!outcome.result.ok) {
            state.SkipWithError(outcome.result.message.toStdString().c_str());
            break;
        }
        // Flipped only after a move that succeeded; the break above skips it, so the flag keeps
        // naming the room last reached.
        there = !there;
    }
}
BENCHMARK(BM_ChangeRoom)->Unit(benchmark::kMillisecond);

void BM_GroupInvariantCheck(benchmark::State& state) {
    // Checks the groups as the benches run before it left them, because the shop is shared.
    Shop& s = shop();
    for (auto _ : state)
        test::ExpectGroupInvariants(*s.db);
}
BENCHMARK(BM_GroupInvariantCheck)->Unit(benchmark::kMillisecond);

void BM_ReservationSearch(benchmark::State& state) {
    Shop& s = shop();
    // No generated phone begins with 1388, but some contain it further on, such as 13800138803.
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchReservations(*s.db, kReservationActive, QStringLiteral("1388")));
}
BENCHMARK(BM_ReservationSearch)->Unit(benchmark::kMillisecond);

}  // namespace
