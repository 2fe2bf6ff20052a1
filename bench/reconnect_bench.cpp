// Workstations playing seeded days on PostgreSQL while a connection is cut every 2 s by a proxy
// of our own (idle or at a point of its transaction) and the server itself is restarted (fast
// shutdown) every 30 s. Afterwards: no bill or recharge twice, none reported done that is
// missing, the shop's invariants, and every workstation still working at the end. Prints
// operations, cuts, restarts, retries and the unknown outcomes resolved.
// QARVO_RECONNECT_SECONDS (default 300), QARVO_RECONNECT_STATIONS (8), QARVO_RECONNECT_RESTART_S
// (30); needs QARVO_TEST_PG naming the throwaway server of tools/pg-test-server.sh (its data
// folder is DIR/data beside the socket), or QARVO_PG_DATA.
#include "bench_engines.h"
#include "support/pg_cut_proxy.h"
#include "support/shop_invariants.h"
#include "support/sim_harness.h"
#include "support/test_db.h"

#include "data/server_time.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>
#include <unistd.h>

using namespace qarvo;
using namespace qarvo::test;

namespace {

// Runs simulated workstations as separate processes on one PostgreSQL shop, reached through a
// proxy, and disturbs them until the set time is over. One loop on one clock drains their output,
// cuts connections and restarts the server. Afterwards what the stations printed is summed up and
// compared with the rows in the database, read without the proxy. The numbers that shape a run
// come from the environment; unset, non-numeric, zero or negative values give the fallback.
int setting(const char* name, int fallback) {
    const int value = qEnvironmentVariableIntValue(name);
    return value > 0 ? value : fallback;
}

// pg_ctl restart -m fast of the test server, as its owner.
bool restartServer(const QString& dataFolder) {
    // Takes the last version folder by name, so 16 where 15 and 16 are installed. With no folder
    // the path is empty and there is nothing to start.
    const QString bin = [] {
        QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        return versions.isEmpty() ? QString() : QStringLiteral("/usr/lib/postgresql/%1/bin/pg_ctl").arg(versions.last());
    }();
    // With -w pg_ctl returns once the server is up again, so success means it takes connections.
    // The log goes beside the data folder.
    QStringList arguments{QStringLiteral("-D"), dataFolder, QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"),
                          QStringLiteral("-l"), dataFolder + QStringLiteral("/../server.log"), QStringLiteral("restart")};
    QProcess pgCtl;
    // pg_ctl refuses to run as root, so root hands the command to the postgres user.
    if (::getuid() == 0)
        pgCtl.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), bin} + arguments);
    else
        pgCtl.start(bin, arguments);
    // False after a minute without an end, as well as on a non-zero exit code.
    return pgCtl.waitForFinished(60000) && pgCtl.exitCode() == 0;
}

// Sums over all stations. ok and lost are counted from the operation lines; the others come from
// the closing "done" line of each station.
struct Figures {
    long operations = 0, ok = 0, lost = 0, losses = 0, reconnections = 0, reruns = 0, found = 0, notLanded = 0, unresolved = 0;
};

void BM_ReconnectPostgreSQL(benchmark::State& state) {
    if (!bench::EngineReady(state, Engine::PostgreSQL))
        return;
    const int seconds = setting("QARVO_RECONNECT_SECONDS", 300);
    const int stations = setting("QARVO_RECONNECT_STATIONS", 8);
    const int restartEvery = setting("QARVO_RECONNECT_RESTART_S", 30);
    const ConnectionSettings server = TestServerSettings();
    // Without the variable, the server's host is taken as its socket folder, with the data folder
    // inside it.
    const QString dataFolder = qEnvironmentVariableIsSet("QARVO_PG_DATA") ? qEnvironmentVariable("QARVO_PG_DATA")
                                                                          : server.host + QStringLiteral("/data");
    for (auto _ : state) {
        TestDatabase database(Engine::PostgreSQL);
        if (const QString failed = PrepareShop(database.settings()); !failed.isEmpty()) {
            state.SkipWithError(qPrintable(failed));
            return;
        }
        // Asked of the server, because the token checks compare it with times stored in the rows.
        const QDateTime started = ServerTime(database.db());  // the demo shop's own rows are older
        PgCutProxy proxy(TestServerSocket());
        ConnectionSettings throughProxy = database.settings();
        // Only this copy points at the proxy; database keeps its direct settings for the checks at
        // the end.
        throughProxy.host = QStringLiteral("127.0.0.1");
        throughProxy.port = proxy.port();
        std::vector<std::unique_ptr<SimProcess>> sims;
        // Stations count from 1 and each has its own fixed seed, 4203 for station 3. They play for
        // as long as the loop below runs.
        for (int i = 1; i <= stations; ++i)
            sims.push_back(std::make_unique<SimProcess>(
                throughProxy, QStringList{QStringLiteral("--station"), QString::number(i), QStringLiteral("--seed"),
                                          QString::number(4200 + i), QStringLiteral("--seconds"), QString::number(seconds)}));
        std::mt19937 random(7);
        int restarts = 0;
        int failedRestarts = 0;
        QElapsedTimer clock;
        clock.start();
        qint64 nextCut = 2000;
        // 1000LL keeps the product in 64 bits, like the elapsed time it is compared with.
        qint64 nextRestart = 1000LL * restartEvery;
        while (clock.elapsed() < 1000LL * seconds) {
            QThread::msleep(100);
            QCoreApplication::processEvents();  // reads their output, so no pipe fills and blocks them
            for (auto& sim : sims)
                sim->output();
            if (clock.elapsed() >= nextCut) {
                // A connection at random: while idle or busy now, or the next to reach a point of
                // its transaction (before BEGIN, inside it, with COMMIT, right after COMMIT).
                switch (random() % 6) {
                case 0: proxy.cutOne(random()); break;
                case 1: proxy.arm(CutPoint::BeforeBegin); break;
                case 2: proxy.arm(CutPoint::MidTransaction); break;
                case 3: proxy.arm(CutPoint::CommitLost); break;
                case 4: proxy.arm(CutPoint::AfterCommitSent); break;
                default: proxy.arm(CutPoint::AfterTokenCommitSent); break;  // a money operation's
                }
                // Counted from the planned time, not from now, so cuts missed during a restart are
                // made up one per pass: back at 34.5 s, those due at 32 and 34 follow in the next
                // two passes.
                nextCut += 2000;
            }
            // Holds up the whole loop until the server is back or the minute is over; the result
            // decides which of the two counters goes up.
            if (clock.elapsed() >= nextRestart) {
                (restartServer(dataFolder) ? restarts : failedRestarts)++;
                nextRestart += 1000LL * restartEvery;
            }
        }

        Figures f;
        int failedStations = 0;
        int idleAtEnd = 0;
        QStringList reportedBills, reportedRecharges, escaped;
        // Multiline, so ^ finds the closing line after all the operation lines before it.
        static const QRegularExpression done(QStringLiteral("^done operations=(\\d+) losses=(\\d+) reconnections=(\\d+) reruns=(\\d+) "
                                                            "found=(\\d+) notlanded=(\\d+) unresolved=(\\d+)"),
                                             QRegularExpression::MultilineOption);
        // Takes the number from recharges that ended in ok; others promised nothing that could be
        // missing later.
        static const QRegularExpression recharge(QStringLiteral(" recharge .* number=(\\S+) -> ok"));
        for (auto& sim : sims) {
            // Each station gets up to five minutes to end, since it may still be reconnecting when
            // the loop stops.
            if (!sim->finish(300000))
                ++failedStations;
            const QByteArray output = sim->output();
            const SimReport report = ParseSimReport(output);
            reportedBills += report.settledBills;
            escaped += report.errors;
            const QStringList lines = QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            for (const QString& line : lines) {
                // contains gives a bool, which adds 1 or 0.
                f.ok += line.contains(QStringLiteral(" -> ok"));
                f.lost += line.contains(QStringLiteral(" -> lost "));
                if (const auto m = recharge.match(line); m.hasMatch())
                    reportedRecharges << m.captured(1);
            }
            // Still working: an operation done among its last twenty.
            const QStringList tail = lines.mid(std::max<qsizetype>(0, lines.size() - 20));
            // The tail is all the lines when there are fewer than twenty. A station that got
            // through early on but no longer succeeds is caught here.
            if (tail.filter(QStringLiteral(" -> ok")).isEmpty())
                ++idleAtEnd;
            if (const auto m = done.match(QString::fromUtf8(output)); m.hasMatch()) {
                f.operations += m.captured(1).toLong();
                f.losses += m.captured(2).toLong();
                f.reconnections += m.captured(3).toLong();
                f.reruns += m.captured(4).toLong();
                f.found += m.captured(5).toLong();
                f.notLanded += m.captured(6).toLong();
                f.unresolved += m.captured(7).toLong();
            } else {
                // Without a closing line there are no totals to add, so the station counts as
                // failed.
                ++failedStations;
            }
        }

        Database& db = database.db();
        const QStringList violations = ShopInvariantViolations(db);
        // Counts keys, not rows: one key held by three tokens counts once. Tokens whose key is
        // NULL drop out too, as the comparison is not true for them.
        const int duplicateKeys = db.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT kind, written_key FROM op_tokens WHERE written_key "
                                                           "<> '' GROUP BY kind, written_key HAVING COUNT(*) > 1) d")).toInt();
        // Starts from the bills: one settled during the run must have a settlement token carrying
        // its number, or it was written without one.
        const int billsWithoutToken =
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM Jzzd j WHERE j.jzsj >= ? AND NOT EXISTS (SELECT 1 FROM op_tokens t "
                                     "WHERE t.kind = '结算' AND t.written_key = j.Zdh)"), {started}).toInt();
        const int rechargesWithoutToken =
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM hycz h WHERE h.Czdh LIKE 'CZ%' AND h.CzCreated >= ? AND NOT EXISTS "
                                     "(SELECT 1 FROM op_tokens t WHERE t.kind = '充值' AND t.written_key = h.Czdh)"), {started}).toInt();
        const int recharges =
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM hycz WHERE Czdh LIKE 'CZ%' AND CzCreated >= ?"), {started}).toInt();
        // Has no time limit, unlike the count of recharges printed beside it.
        const int rechargeTokens =
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM op_tokens WHERE kind = '充值' AND written_key IS NOT NULL")).toInt();
        // The opposite direction: starts from what stations reported as done and looks for the
        // row. Each one missing adds 1.
        int lostBills = 0;
        for (const QString& bill : reportedBills)
            lostBills += !db.exists(QStringLiteral("SELECT 1 FROM Jzzd WHERE Zdh = ?"), {bill});
        int lostRecharges = 0;
        for (const QString& number : reportedRecharges)
            lostRecharges += !db.exists(QStringLiteral("SELECT 1 FROM hycz WHERE Czdh = ?"), {number});

        // Arguments are matched to the text by position, so a figure added to one must be added at
        // the same place in the other.
        std::printf("PostgreSQL, %d workstations, %d s, proxy cut every 2 s, server restarted every %d s\n"
                    "  operations %ld (done %ld, met a lost connection outside a transaction %ld)\n"
                    "  cuts %d, restarts %d (failed %d), connections found broken %ld, reconnections %ld\n"
                    "  transactions run again after a loss before COMMIT %ld\n"
                    "  unknown outcomes resolved: found %ld, not landed %ld; unresolved %ld\n"
                    "  duplicate bills/recharges %d, bills without their token %d, recharges without their token %d "
                    "(recharges %d, tokens %d)\n"
                    "  lost operations that reported success: bills %d, recharges %d\n"
                    "  broken invariants %lld, errors escaping an operation %lld, failed workstations %d, idle at the end %d\n",
                    stations, seconds, restartEvery, f.operations, f.ok, f.lost, proxy.cuts(), restarts, failedRestarts, f.losses,
                    f.reconnections, f.reruns, f.found, f.notLanded, f.unresolved, duplicateKeys, billsWithoutToken,
                    rechargesWithoutToken, recharges, rechargeTokens, lostBills, lostRecharges,
                    static_cast<long long>(violations.size()), static_cast<long long>(escaped.size()), failedStations, idleAtEnd);
        // All broken invariants are listed, but no more than 20 of the escaped errors.
        for (const QString& v : violations + escaped.mid(0, 20))
            std::printf("  %s\n", qPrintable(v));
        state.counters["operations"] = static_cast<double>(f.operations);
        state.counters["duplicates"] = duplicateKeys;
        state.counters["lost_reported"] = lostBills + lostRecharges;
        state.counters["broken_invariants"] = static_cast<double>(violations.size());
    }
}
// Wall time, as the work happens in the stations and the server, not in this process.
BENCHMARK(BM_ReconnectPostgreSQL)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
