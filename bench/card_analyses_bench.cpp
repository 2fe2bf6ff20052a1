// The card analyses over a year of history: 20,000 members, 1,000,000 rows of recharges (hycz)
// and payment lines (Fkmx), most with a member key; period the whole year. Each analysis is timed
// through its window (query and model). Prints the query plans once per engine. PostgreSQL runs
// beside SQLite when QARVO_TEST_PG names a server.
#include "admin/session.h"
#include "data/archive_sums.h"
#include "members/card_analyses.h"
#include "members/card_analyses_window.h"
#include "support/scripted_prompter.h"
#include "support/test_db.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

using namespace qarvo;

namespace {

// Each engine gets one filled database, built when a benchmark first asks for it and kept until
// the application ends. The argument of a benchmark picks the engine: 0 for SQLite, 1 for
// PostgreSQL. yearOf turns it into the shared data, or marks the run as skipped and returns null,
// which callers must check. Two benchmarks then call the analysis functions directly, and two go
// through runWindow, which searches in a real window, so the difference shows what the window
// adds.
constexpr int kMembers = 20000;
constexpr int kRecharges = 200000;
constexpr int kPayments = 800000;
// Both engines cap the values bound to one statement. The widest table here, hy with ten columns,
// binds 5,000 at a time.
constexpr int kRowsPerInsert = 500;
const QDateTime kYearStart(QDate(2025, 1, 1), QTime(0, 0));
const ReportPeriod kYear{kYearStart, QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59))};

// The wide type of i matters: 800,000 times the 31,536,000 seconds of a year does not fit an int.
// Row 400,000 of 800,000 lands 182.5 days into the year, and i below count keeps the result inside
// it.
QDateTime spreadOverYear(qint64 i, qint64 count) { return kYearStart.addSecs(i * 365 * 24 * 3600 / count); }

// Member 42 gets the key 2500000042.
QString memberKey(int i) { return QStringLiteral("25%1").arg(i, 8, 10, QLatin1Char('0')); }

// Inserts |count| rows |columns| wide, |rowsPerInsert| to a statement; |values| gives row i.
void insertRows(Database& db, const QString& table, const QString& columns, int width, int count,
                const std::function<Params(int)>& values) {
    // One row of placeholders: a width of 3 gives (?,?,?). The width must equal both the number of
    // columns and the number of values returned for a row.
    const QString one = QLatin1Char('(') + QStringList(width, QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    Transaction t(db);
    for (int first = 0; first < count; first += kRowsPerInsert) {
        // The last statement is shorter when count is not a multiple of the batch size.
        const int rows = std::min(kRowsPerInsert, count - first);
        Params params;
        // The values are appended row by row, in the order in which the placeholders will stand.
        for (int i = first; i < first + rows; ++i)
            params += values(i);
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns) + QStringList(rows, one).join(QLatin1Char(',')),
                params);
    }
    t.commit();
}

struct YearOfCards {
    test::TestDatabase database;
    Session session;
    test::ScriptedPrompter prompter;

    explicit YearOfCards(Engine engine) : database(engine) {
        Database& db = database.db();
        session.operatorNo = QStringLiteral("001");
        session.permissions.grant(kBalanceAnalysisRight);
        session.permissions.grant(kAllocationRight);
        db.exec(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, zkbl, djLb, Visible) VALUES "
                               "('0001', '银卡', 1.2, 'VIP', 1), ('0002', '金卡', 1.5, 'VIP', 1)"));
        insertRows(db, QStringLiteral("hy"), QStringLiteral("Id, hybh, hyxm, hyjp, hydj, hyfl, Status, Created, Kcsje, czje"), 10,
                   kMembers, [](int i) {
                       return Params{memberKey(i), QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')),
                                     QStringLiteral("会员%1").arg(i), QStringLiteral("HY%1").arg(i),
                                     i % 3 ? QStringLiteral("0001") : QStringLiteral("0002"), QStringLiteral("CZ"),
                                     QStringLiteral("KY"), spreadOverYear(i, kMembers), 100.0, 500.0 + i % 97};
                   });
        insertRows(db, QStringLiteral("hycz"), QStringLiteral("Czdh, CzHyId, Czssje, Czczje, CzCreated, CzUser"), 6, kRecharges,
                   [](int i) {
                       const bool withdrawal = i % 20 == 0;
                       return Params{QStringLiteral("CZ%1").arg(i, 7, 10, QLatin1Char('0')), memberKey(int(qint64(i) * 7919 % kMembers)),
                                     withdrawal ? -50.0 : 500.0, withdrawal ? -50.0 : 600.0, spreadOverYear(i, kRecharges),
                                     QStringLiteral("001")};
                   });
        insertRows(db, QStringLiteral("Fkmx"), QStringLiteral("fkZdh, fkmc, fkje, Fkkhbh, Fkzs, Created, Users"), 7, kPayments,
                   [](int i) {
                       const bool walkIn = i % 10 == 0;  // a walk-in pays with no member key
                       const bool voucher = i % 7 == 0;
                       return Params{QStringLiteral("B%1").arg(i / 2, 7, 10, QLatin1Char('0')),
                                     voucher ? QStringLiteral("代金券") : QStringLiteral("储值卡"), 38.5 + i % 50,
                                     walkIn ? QString() : memberKey(int(qint64(i) * 104729 % kMembers)),
                                     voucher ? QVariant() : QVariant(i % 3 ? 1.2 : 1.5), spreadOverYear(i, kPayments),
                                     QStringLiteral("001")};
                   });
        // The visibility map lets the plan read the index alone; the members' totals, rewritten by
        // the triggers of every insert above, lose their dead rows as autovacuum takes them.
        if (engine == Engine::PostgreSQL)
            for (const QString& table : QStringList{"hy", "hycz", "Fkmx", "zkfs"} + ArchiveSumTableNames())
                db.exec(QStringLiteral("VACUUM ANALYZE ") + table);
        printPlan(QStringLiteral("balance analysis"), BalanceAnalysisStatement(db.dialect(), kYear, {}, HistoryRead{true}));
        printPlan(QStringLiteral("allocation"), AllocationStatement(db.dialect(), kYear, kYear, {}, HistoryRead{true}));
    }

    void printPlan(const QString& what, const AnalysisStatement& statement) {
        Database& db = database.db();
        const bool lite = db.engine() == Engine::SQLite;
        std::printf("%s plan of the %s:\n", lite ? "SQLite" : "PostgreSQL", qPrintable(what));
        if (lite) {
            for (const Row& row : db.query(QStringLiteral("EXPLAIN QUERY PLAN ") + statement.sql, statement.params))
                std::printf("  %s\n", qPrintable(row.text(QStringLiteral("detail"))));
            return;
        }
        // PostgreSQL prepares no EXPLAIN; the values written in are this benchmark's own constants.
        QString sql = statement.sql;
        // Each turn replaces the first question mark left, so the values must come in the order of
        // the placeholders, and neither they nor the SQL text may hold another question mark. With
        // values 1 and 2, "a = ? AND b = ?" becomes "a = '1' AND b = '2'".
        for (const QVariant& value : statement.params) {
            const QString literal = value.typeId() == QMetaType::QDateTime ? Dialect::dateTimeText(value.toDateTime())
                                                                           : value.toString();
            sql.replace(sql.indexOf(QLatin1Char('?')), 1, QLatin1Char('\'') + literal + QLatin1Char('\''));
        }
        QSqlQuery plan(db.handle());
        // After a failure the error is printed and next() returns false, so the loop below prints
        // nothing.
        if (!plan.exec(QStringLiteral("EXPLAIN ") + sql))
            std::printf("  %s\n", qPrintable(plan.lastError().text()));
        while (plan.next())
            std::printf("  %s\n", qPrintable(plan.value(0).toString()));
    }
};

// Built once per engine and dropped when the application ends, while Qt SQL is still there to
// drop the PostgreSQL schema.
std::map<Engine, std::unique_ptr<YearOfCards>>& built() {
    // The map is allocated with new and never deleted, so no static destructor touches the
    // databases after main. The routine registered here runs from the application's destructor and
    // empties the map instead.
    static auto* years = [] {
        qAddPostRoutine([] { built().clear(); });
        return new std::map<Engine, std::unique_ptr<YearOfCards>>;
    }();
    return *years;
}

// Null when the engine is not at hand.
YearOfCards* year(Engine engine) {
    // Indexing creates an empty entry on the first call. If the engine is not available the entry
    // stays null and the next call asks again.
    auto& slot = built()[engine];
    if (!slot && test::engineAvailable(engine))
        slot = std::make_unique<YearOfCards>(engine);
    return slot.get();
}

// Declared ahead of its body because the window benchmarks call it first.
template <typename Window>
void runWindow(benchmark::State& state, const std::function<void(Window&)>& setPeriod);

YearOfCards* yearOf(benchmark::State& state) {
    YearOfCards* y = year(state.range(0) ? Engine::PostgreSQL : Engine::SQLite);
    if (!y)
        state.SkipWithError("QARVO_TEST_PG is not set");
    else
        state.SetLabel(state.range(0) ? "PostgreSQL" : "SQLite");
    return y;
}

// The logic alone: the statement and reading its rows into Money.
void BM_BalanceQueryOfAYear(benchmark::State& state) {
    // yearOf runs before the loop, so filling the database is not timed.
    if (YearOfCards* y = yearOf(state))
        for (auto _ : state)
            benchmark::DoNotOptimize(AnalyseCardBalances(y->database.db(), y->session, kYear, {}).rows.size());
}
BENCHMARK(BM_BalanceQueryOfAYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_AllocationQueryOfAYear(benchmark::State& state) {
    if (YearOfCards* y = yearOf(state))
        for (auto _ : state)
            benchmark::DoNotOptimize(AllocateCardMoney(y->database.db(), y->session, kYear, kYear, {}).rows.size());
}
BENCHMARK(BM_AllocationQueryOfAYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every value of every row read by its place, as a hand-written client reads it: texts, the
// issue time, amounts as numbers.
size_t readOut(Database& db, const QString& sql, const Params& params) {
    size_t values = 0;
    db.forEachRow(sql, params, [&](const QSqlQuery& q) {
        values += static_cast<size_t>(StoredDateTime(q.value(3)).isValid());
        for (int i = 0; i < 8; ++i)
            if (i < 3)
                values += static_cast<size_t>(!q.value(i).toString().isEmpty());
            else if (i > 3)
                values += static_cast<size_t>(q.value(i).toDouble() != 0);
    });
    return values;
}

// The floors: the same rows written by hand over the same tables (members, levels and the
// members' totals; nothing lies outside the year), without the statements' rounding to cents or
// the filters.
void BM_BalanceFloor(benchmark::State& state) {
    if (YearOfCards* y = yearOf(state))
        for (auto _ : state)
            benchmark::DoNotOptimize(readOut(
                y->database.db(),
                QStringLiteral("SELECT h.Id, h.hybh, h.hyxm, h.Created, h.Kcsje, h.czje, c.cz, f.je FROM hy h "
                               "LEFT JOIN hycz_member_total_sums c ON c.CzHyId = h.Id "
                               "LEFT JOIN (SELECT Fkkhbh, SUM(je) AS je FROM fkmx_member_total_sums GROUP BY Fkkhbh) f ON f.Fkkhbh = h.Id "
                               "WHERE h.Created >= ? AND h.Created <= ? ORDER BY h.Created, h.Id"),
                {kYear.from, kYear.to}));
}
BENCHMARK(BM_BalanceFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_AllocationFloor(benchmark::State& state) {
    if (YearOfCards* y = yearOf(state))
        for (auto _ : state)
            benchmark::DoNotOptimize(readOut(
                y->database.db(),
                QStringLiteral("SELECT h.Id, h.hybh, h.hyxm, h.Created, p.base, SUM(p.qc), SUM(p.kye), SUM(p.xfe) FROM ("
                               "SELECT b.Id AS member, z.zkbl AS base, b.Kcsje AS qc, b.czje - b.Kcsje AS kye, 0 AS xfe FROM hy b "
                               "JOIN zkfs z ON z.zkfsbm = b.hydj WHERE b.Created >= ? AND b.Created <= ? "
                               "UNION ALL SELECT Fkkhbh, Fkzs, 0, 0, je FROM fkmx_member_total_sums) p JOIN hy h ON h.Id = p.member "
                               "GROUP BY h.Id, h.hybh, h.hyxm, h.Created, p.base ORDER BY h.Created, h.Id, p.base"),
                {kYear.from, kYear.to}));
}
BENCHMARK(BM_AllocationFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BalanceAnalysisOfAYear(benchmark::State& state) {
    // The window type is spelled out because it cannot be deduced from a lambda passed as
    // std::function.
    runWindow<TFkjefx>(state, [](TFkjefx& w) { w.setPeriod(kYear); });
}
BENCHMARK(BM_BalanceAnalysisOfAYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_AllocationOfAYear(benchmark::State& state) {
    runWindow<TFkjeft>(state, [](TFkjeft& w) { w.setPeriods(kYear, kYear); });
}
BENCHMARK(BM_AllocationOfAYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The window's search: the statement, the rows and the grid (query and model).
template <typename Window>
void runWindow(benchmark::State& state, const std::function<void(Window&)>& setPeriod) {
    YearOfCards* y = yearOf(state);
    if (!y)
        return;
    // One window serves all the iterations. Creating it and setting its period stay outside the
    // timing.
    Window window(y->database.db(), y->session, y->prompter);
    setPeriod(window);
    for (auto _ : state) {
        window.search();
        benchmark::DoNotOptimize(window.grid()->model()->rowCount());
    }
    state.counters["rows"] = window.grid()->model()->rowCount();
}

}  // namespace
