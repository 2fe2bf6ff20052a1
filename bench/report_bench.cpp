// The business summary and the rankings over a year of bills, a month and the whole year: through
// the archive sums, beside the floor (hand-written SQL of the same datasets from the same tables)
// and the plain aggregation over the lines; the other time bases; PostgreSQL when QARVO_BENCH_PG
// names a server.
#include "admin/session.h"
#include "reports/business_summary.h"
#include "reports/rankings.h"
#include "year_generator.h"

#include <benchmark/benchmark.h>

using namespace qarvo;

namespace {

// Opened once and kept to the end of the process: a connection closed after the application
// object is gone would crash on the way out.
Database* yearOn(Engine engine) {
    static Database* lite = nullptr;
    static Database* server = nullptr;
    static bool serverTried = false;
    if (engine == Engine::SQLite) {
        if (!lite)
            lite = bench::OpenCachedYear(bench::YearShape{}).release();
        return lite;
    }
    if (!serverTried) {
        serverTried = true;
        server = bench::OpenCachedYearOnServer(bench::YearShape{}).release();
    }
    return server;
}

const Session& reader() {
    static const Session session = [] {
        Session s;
        s.operatorNo = QStringLiteral("001");
        for (const char* right : {"yyzhtj", "spphtj", "xmfltj", "hyphtj"})
            s.permissions.grant(QString::fromLatin1(right));
        return s;
    }();
    return session;
}

// Argument 0: June; 1: the whole year. Argument 1: 0 SQLite, 1 PostgreSQL.
ReportPeriod periodOf(int64_t which) {
    if (which == 0)
        return {QDateTime(QDate(2024, 6, 1), QTime(0, 0)), QDateTime(QDate(2024, 6, 30), QTime(23, 59, 59))};
    return {QDateTime(QDate(2024, 1, 1), QTime(0, 0)), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))};
}

// The first days of the period's first and last months: the keys of the month sums it covers.
Params firstMonthsOf(const ReportPeriod& period) {
    return {QDateTime(QDate(period.from.date().year(), period.from.date().month(), 1), QTime(0, 0)),
            QDateTime(QDate(period.to.date().year(), period.to.date().month(), 1), QTime(0, 0))};
}

Database* databaseOf(benchmark::State& state) {
    Database* db = yearOn(state.range(1) == 0 ? Engine::SQLite : Engine::PostgreSQL);
    if (!db)
        state.SkipWithError("QARVO_BENCH_PG is not set");
    return db;
}

void summary(benchmark::State& state, SummaryTimeKind kind) {
    Database* db = databaseOf(state);
    if (!db)
        return;
    const ReportPeriod period = periodOf(state.range(0));
    for (auto _ : state) {
        const BusinessSummary s = QueryBusinessSummary(*db, reader(), period, kind);
        if (!s.result)
            state.SkipWithError("no summary");
        benchmark::DoNotOptimize(s.items.size());
    }
}

void BM_SummarySettled(benchmark::State& state) { summary(state, SummaryTimeKind::Settled); }
void BM_SummaryHandedOver(benchmark::State& state) { summary(state, SummaryTimeKind::HandedOver); }
void BM_SummaryBooked(benchmark::State& state) { summary(state, SummaryTimeKind::Booked); }

// Every value of every row read out as a report takes it: amounts to cents, the rest as text.
size_t readOut(const std::vector<Row>& rows) {
    size_t values = 0;
    for (const Row& row : rows)
        for (int i = 0; i < row.record().count(); ++i) {
            const QVariant v = row.record().value(i);
            if (v.typeId() == QMetaType::Double)
                values += static_cast<size_t>(Money::fromDouble(v.toDouble()).cents() != 0);
            else
                values += static_cast<size_t>(!v.toString().isEmpty());
        }
    return values;
}

// The floor: the same four datasets, the card count and the recharge sums, written by hand over
// the same month sums (both periods are whole months) and the same member and recharge tables,
// each value read out as the summary reads it.
void BM_SummaryFloor(benchmark::State& state) {
    Database* db = databaseOf(state);
    if (!db)
        return;
    const ReportPeriod period = periodOf(state.range(0));
    const Params months = firstMonthsOf(period);
    const Params times{period.from, period.to};
    for (auto _ : state) {
        size_t rows = readOut(db->query(QStringLiteral("SELECT xmbm, xmmc, dqdj, xsdj, xsdw, xfbz, lbbm, lbmc, SUM(sl) AS sl, SUM(hqxf) AS hqxf, "
                                               "SUM(hhxf) AS hhxf FROM lbxf_month_sums WHERE period_start >= ? AND period_start <= ? "
                                               "GROUP BY xmbm, xmmc, dqdj, xsdj, xsdw, xfbz, lbbm, lbmc, null_keys ORDER BY lbbm, lbmc, xmbm, dqdj"),
                                months));
        rows += readOut(db->query(QStringLiteral("SELECT fkmc, SUM(je) AS je FROM fkmx_month_sums WHERE period_start >= ? AND period_start <= ? "
                                                 "GROUP BY fkmc ORDER BY fkmc"),
                                  months));
        rows += db->scalar(QStringLiteral("SELECT COUNT(*) FROM hy WHERE Created >= ? AND Created <= ?"), times).toInt();
        rows += readOut(db->query(QStringLiteral("SELECT CZfs, SUM(Czczje) AS kncz, SUM(Czssje) AS ss FROM hycz WHERE CzCreated >= ? "
                                                 "AND CzCreated <= ? GROUP BY CZfs ORDER BY CZfs"),
                                  times));
        rows += readOut(db->query(QStringLiteral("SELECT SUM(Czczje) AS kncz, SUM(Czssje) AS ss FROM hycz WHERE CzCreated >= ? AND CzCreated <= ?"),
                                  times));
        rows += readOut(db->query(QStringLiteral("SELECT fkmc, SUM(je) AS je FROM (SELECT fkmc, je FROM fkmx_month_sums WHERE period_start >= ? "
                                                 "AND period_start <= ? UNION ALL SELECT CZfs, Czssje FROM hycz WHERE CzCreated >= ? AND "
                                                 "CzCreated <= ?) m GROUP BY fkmc ORDER BY fkmc"),
                                  months + times));
        benchmark::DoNotOptimize(rows);
    }
}

// The plain aggregation over the lines, as the summary read them before the sums.
void BM_SummaryPlainLines(benchmark::State& state) {
    Database* db = databaseOf(state);
    if (!db)
        return;
    const ReportPeriod period = periodOf(state.range(0));
    for (auto _ : state) {
        const auto rows = db->query(QStringLiteral("SELECT xmbm, xmmc, dqdj, xsdj, xsdw, xfbz, lbbm, lbmc, SUM(xssl) AS sl, SUM(xssl * xsdj) AS hqxf, "
                                                   "SUM(xssl * dqdj) AS hhxf FROM lbxf WHERE jzsj >= ? AND jzsj <= ? "
                                                   "GROUP BY xmbm, xmmc, dqdj, xsdj, xsdw, xfbz, lbbm, lbmc ORDER BY lbbm, lbmc, xmbm, dqdj"),
                                    {period.from, period.to});
        benchmark::DoNotOptimize(rows.size());
    }
}

void ranking(benchmark::State& state, int which) {
    Database* db = databaseOf(state);
    if (!db)
        return;
    RankingFilter filter;
    filter.period = periodOf(state.range(0));
    for (auto _ : state) {
        size_t rows = 0;
        if (which == 0)
            rows = QueryItemRanking(*db, reader(), filter).rows.size();
        else if (which == 1)
            rows = QueryCategoryRanking(*db, reader(), filter).rows.size();
        else
            rows = QueryMemberRanking(*db, reader(), filter.period, RankingTimeKind::Settled, {}).rows.size();
        if (rows == 0)
            state.SkipWithError("empty ranking");
        benchmark::DoNotOptimize(rows);
    }
}

void BM_ItemRanking(benchmark::State& state) { ranking(state, 0); }
void BM_CategoryRanking(benchmark::State& state) { ranking(state, 1); }
void BM_MemberRanking(benchmark::State& state) { ranking(state, 2); }

// The member ranking's floor: the same rows written by hand over the same month sums of the bills
// (both periods are whole months), each value read out as the ranking reads it.
void BM_MemberRankingFloor(benchmark::State& state) {
    Database* db = databaseOf(state);
    if (!db)
        return;
    const ReportPeriod period = periodOf(state.range(0));
    const Params months = firstMonthsOf(period);
    for (auto _ : state)
        benchmark::DoNotOptimize(readOut(db->query(
            QStringLiteral("SELECT zdkhbh, zdkhxm, SUM(xf) AS xf, SUM(yh) AS yh, SUM(ys) AS ys, SUM(zs) AS zs, SUM(md) AS md, "
                           "SUM(ml) AS ml FROM jzzd_month_sums WHERE period_start >= ? AND period_start <= ? AND zdkhxm <> '无' "
                           "GROUP BY zdkhbh, zdkhxm ORDER BY xf DESC, zdkhbh"),
            months)));
}

// The plain aggregation over the bills, as the member ranking read them before the sums.
void BM_MemberRankingPlainBills(benchmark::State& state) {
    Database* db = databaseOf(state);
    if (!db)
        return;
    const ReportPeriod period = periodOf(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(readOut(db->query(
            QStringLiteral("SELECT zdkhbh, zdkhxm, SUM(xfje) AS xf, SUM(yhje) AS yh, SUM(ysje) AS ys, SUM(zsje) AS zs, "
                           "SUM(mdje) AS md, SUM(mlje) AS ml FROM Jzzd WHERE zdkhxm <> '无' AND jzsj >= ? AND jzsj <= ? "
                           "GROUP BY zdkhbh, zdkhxm ORDER BY xf DESC, zdkhbh"),
            {period.from, period.to})));
}

// The item ranking with a guest text: only the lines know the guest.
void BM_ItemRankingByGuest(benchmark::State& state) {
    Database* db = databaseOf(state);
    if (!db)
        return;
    RankingFilter filter;
    filter.period = periodOf(state.range(0));
    filter.guest = QStringLiteral("会员1");
    for (auto _ : state)
        benchmark::DoNotOptimize(QueryItemRanking(*db, reader(), filter).rows.size());
}

void periods(benchmark::internal::Benchmark* b) {
    b->ArgNames({"year", "pg"});
    for (int64_t engine : {0, 1})
        for (int64_t which : {0, 1})
            b->Args({which, engine});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_SummarySettled)->Apply(periods);
BENCHMARK(BM_SummaryFloor)->Apply(periods);
BENCHMARK(BM_SummaryPlainLines)->Apply(periods);
BENCHMARK(BM_SummaryHandedOver)->Apply(periods);
BENCHMARK(BM_SummaryBooked)->Apply(periods);
BENCHMARK(BM_ItemRanking)->Apply(periods);
BENCHMARK(BM_CategoryRanking)->Apply(periods);
BENCHMARK(BM_MemberRanking)->Apply(periods);
BENCHMARK(BM_MemberRankingFloor)->Apply(periods);
BENCHMARK(BM_MemberRankingPlainBills)->Apply(periods);
BENCHMARK(BM_ItemRankingByGuest)->Apply(periods);

}  // namespace
