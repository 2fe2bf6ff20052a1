// Cost of settling a 10-line, 2-room bill, beside two hand-written floors: the settlement's own
// statements as plain SQL (settlement_floor.h) and the final writes alone; and of recomputing a
// 50-line bill. Argument 0: SQLite, 1: PostgreSQL in a schema of its own on the server
// QARVO_TEST_PG names.
#include "admin/session.h"
#include "billing/checkout.h"
#include "billing/settlement.h"
#include "data/database.h"
#include "data/schema.h"
#include "bench_engines.h"
#include "bench_shop.h"
#include "settlement_floor.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace qarvo;

namespace {

using bench::Shop;

// The shop of the engine the bench's argument names; null (the bench skipped) without a server.
struct EngineShop {
    std::unique_ptr<test::TestDatabase> server;
    std::unique_ptr<Shop> shop;
};

EngineShop shopFor(benchmark::State& state) {
    EngineShop out;
    const Engine engine = bench::EngineArgument(state);
    if (!bench::EngineReady(state, engine))
        return out;
    if (engine == Engine::PostgreSQL)
        out.server = std::make_unique<test::TestDatabase>(engine);
    out.shop = std::make_unique<Shop>(out.server ? &out.server->db() : nullptr);
    state.SetLabel(engine == Engine::PostgreSQL ? "PostgreSQL" : "SQLite");
    return out;
}

void BM_SettleTenLineTwoRoomBill(benchmark::State& state) {
    EngineShop engineShop = shopFor(state);
    if (!engineShop.shop)
        return;
    Shop& shop = *engineShop.shop;
    for (auto _ : state) {
        state.PauseTiming();
        CheckoutState bill = OpenCheckout(*shop.db, shop.session, shop.openGroup(10));
        RecomputeBill(*shop.db, shop.session, bill, DiscountChoice::none());
        SettlementRequest request;
        request.payments = {{kCashMethod, bill.totals.due}};
        state.ResumeTiming();
        if (!Settle(*shop.db, shop.session, bill, request).result.ok)
            state.SkipWithError("settlement refused");
    }
    state.counters["bills_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SettleTenLineTwoRoomBill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bill ready to settle: computed as the cashier sees it, paid in cash.
struct ReadyBill {
    CheckoutState bill;
    SettlementRequest request;
};

ReadyBill readyBill(Shop& shop) {
    ReadyBill ready{OpenCheckout(*shop.db, shop.session, shop.openGroup(10)), {}};
    RecomputeBill(*shop.db, shop.session, ready.bill, DiscountChoice::none());
    ready.request.payments = {{kCashMethod, ready.bill.totals.due}};
    return ready;
}

// A floor that settled nothing would be no floor: every pending line must have gone to the archive.
void requireAllSettled(benchmark::State& state, Database& db) {
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Tlbxf")).toInt() != 0)
        state.SkipWithError("pending lines left unsettled");
}

void BM_SettleFloorSameStatements(benchmark::State& state) {
    EngineShop engineShop = shopFor(state);
    if (!engineShop.shop)
        return;
    Shop& shop = *engineShop.shop;
    bench::SameStatementFloor floor(*shop.db);
    for (auto _ : state) {
        state.PauseTiming();
        const QString group = shop.openGroup(10);
        state.ResumeTiming();
        floor.settle(group, group + QStringLiteral("b"), 150);
    }
    requireAllSettled(state, *shop.db);
    state.counters["bills_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SettleFloorSameStatements)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The settlement and its same-statement floor taken in turns, on one shop, so both see the same
// machine and the same growing tables: the time is the settlement's, ratio_to_floor the quotient.
void BM_SettleBesideSameStatementFloor(benchmark::State& state) {
    EngineShop engineShop = shopFor(state);
    if (!engineShop.shop)
        return;
    Shop& shop = *engineShop.shop;
    bench::SameStatementFloor floor(*shop.db);
    using Clock = std::chrono::steady_clock;
    Clock::duration settling{}, flooring{};
    for (auto _ : state) {
        ReadyBill ready = readyBill(shop);
        const QString group = shop.openGroup(10);
        const Clock::time_point start = Clock::now();
        if (!Settle(*shop.db, shop.session, ready.bill, ready.request).result.ok)
            state.SkipWithError("settlement refused");
        const Clock::time_point settled = Clock::now();
        floor.settle(group, group + QStringLiteral("b"), 150);
        flooring += Clock::now() - settled;
        settling += settled - start;
        state.SetIterationTime(std::chrono::duration<double>(settled - start).count());
    }
    requireAllSettled(state, *shop.db);
    const auto ms = [&state](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count() / state.iterations(); };
    state.counters["settle_ms"] = ms(settling);
    state.counters["floor_ms"] = ms(flooring);
    state.counters["ratio_to_floor"] = ms(settling) / ms(flooring);
}
BENCHMARK(BM_SettleBesideSameStatementFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();

// The final writes alone: the same tables written with the fewest plain statements.
void BM_SettleFloorPlainSql(benchmark::State& state) {
    EngineShop engineShop = shopFor(state);
    if (!engineShop.shop)
        return;
    Shop& shop = *engineShop.shop;
    int bill = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString group = shop.openGroup(10);
        const QString number = QStringLiteral("F%1").arg(++bill);
        state.ResumeTiming();
        Database& db = *shop.db;
        Transaction t(db);
        db.exec(QStringLiteral("INSERT INTO Jzzd (Zdh, xfje, ysje, zsp) VALUES (?, 150, 150, ?)"), {number, group});
        db.exec(QStringLiteral("INSERT INTO Fkmx (fkZdh, fkmc, fkje) VALUES (?, '现金', 150)"), {number});
        db.exec(QStringLiteral("INSERT INTO lbxf (Pkid, fth, xfhb, JZdh, xmbm, xmmc, xsdj, dqdj, dzbl, xssl, xfje, xfzs, Users, jbbc) "
                               "SELECT Pkid, fth, xfhb, ?, xmbm, xmmc, xsdj, dqdj, dzbl, xssl, xfje, xfzs, Users, jbbc FROM Tlbxf WHERE xfhb = ?"),
                {number, group});
        db.exec(QStringLiteral("DELETE FROM Tlbxf WHERE xfhb = ?"), {group});
        db.exec(QStringLiteral("INSERT INTO JzBFH (Bf_zdh, BF_bm, BF_zsp) SELECT ?, BF_bm, BF_zsp FROM BFH WHERE BF_zsp = ?"), {number, group});
        db.exec(QStringLiteral("INSERT INTO BFXf (BFid, BFbm, Bfsph, BFzdh) SELECT BFid, BFbm, Bfsph, ? FROM TBFXf WHERE Bfsph = ?"),
                {number, group});
        db.exec(QStringLiteral("DELETE FROM TBFXf WHERE Bfsph = ?"), {group});
        db.exec(QStringLiteral("UPDATE BFH SET BF_Status = 0, BF_zsp = BF_bm, BF_Start = NULL WHERE BF_zsp = ?"), {group});
        db.exec(QStringLiteral("UPDATE ygzl SET ygStatus = '闲' WHERE bfbm = ?"), {group});
        t.commit();
    }
    state.counters["bills_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SettleFloorPlainSql)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RecomputeFiftyLineBill(benchmark::State& state) {
    Shop shop;
    const QString group = shop.openGroup(50);
    // Opened once, outside the loop; the iterations recompute this same state with the same
    // discount choice.
    CheckoutState bill = OpenCheckout(*shop.db, shop.session, group);
    for (auto _ : state) {
        RecomputeBill(*shop.db, shop.session, bill, DiscountChoice::wholeBill(0.85));
        // Uses the computed total, so the compiler cannot treat it as unneeded.
        benchmark::DoNotOptimize(bill.totals.due);
    }
}
BENCHMARK(BM_RecomputeFiftyLineBill)->Unit(benchmark::kMillisecond);

}  // namespace
