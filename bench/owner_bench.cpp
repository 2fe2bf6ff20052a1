// The owner's 今日概况 over a year of data whose last day is today: the server's own work for one
// answer (the figures and their JSON) on a read-only connection, as a worker of the server has
// it; then 50 clients for a minute over HTTPS with a session cookie (`wrk`, installed by hand;
// QARVO_OWNER_WRK_SECONDS changes the minute), with its requests per second, errors and p99.
#include "owner/owner_reports.h"
#include "owner_fixture.h"
#include "year_generator.h"

#include <QDate>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace qarvo;

namespace {

bench::YearShape todayYear() {
    bench::YearShape shape;
    shape.firstDay = QDate::currentDate().addDays(-365);
    shape.days = 366;
    return shape;
}

// The cached year with the owner's operator in it, then opened read-only.
const ConnectionSettings& yearSettings() {
    static const ConnectionSettings settings = [] {
        ConnectionSettings s;
        {
            const std::unique_ptr<Database> db = bench::OpenCachedYear(todayYear());
            s = db->settings();
            if (!db->exists(QStringLiteral("SELECT 1 FROM users WHERE user_bh = ?"), {test::kOwnerNo}))
                test::AddOwnerOperator(*db, test::kOwnerNo, test::kOwnerPassword, test::OwnerRights());
        }
        s.readOnly = true;
        return s;
    }();
    return settings;
}

Session owner() {
    Session s;
    s.operatorNo = test::kOwnerNo;
    for (const QString& right : test::OwnerRights())
        s.permissions.grant(right);
    return s;
}

// Argument 0: now (today so far); 1: today at 23:59:59, the whole day's bills.
void BM_TodayServerTime(benchmark::State& state) {
    static Database* db = Database::open(yearSettings()).release();  // kept: closed after the application it would crash
    if (state.range(0) == 1)
        db->pinClock(QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
    else
        db->unpinClock();
    const Session session = owner();
    int bills = 0;
    for (auto _ : state) {
        const TodayOverview today = LoadTodayOverview(*db, session);
        benchmark::DoNotOptimize(TodayOverviewJson(today));
        bills = today.bills;
    }
    state.counters["bills_today"] = bills;
}
BENCHMARK(BM_TodayServerTime)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

double milliseconds(const QString& text) {
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("([0-9.]+)(us|ms|s)")).match(text);
    if (!m.hasMatch())
        return -1;
    const double value = m.captured(1).toDouble();
    return m.captured(2) == QLatin1String("us") ? value / 1000 : m.captured(2) == QLatin1String("s") ? value * 1000 : value;
}

void BM_FiftyClientsOverHttps(benchmark::State& state) {
    const QString wrk = QStandardPaths::findExecutable(QStringLiteral("wrk"));
    if (wrk.isEmpty()) {
        state.SkipWithError("wrk is not installed (apt-get install wrk)");
        return;
    }
    const int seconds = qEnvironmentVariableIsSet("QARVO_OWNER_WRK_SECONDS") ? qEnvironmentVariableIntValue("QARVO_OWNER_WRK_SECONDS") : 60;
    test::OwnerServerRun server(yearSettings(), 64);
    test::OwnerClient browser(server.port());
    if (!browser.login(test::kOwnerNo, test::kOwnerPassword) || browser.cookies.empty()) {
        state.SkipWithError("could not log in");
        return;
    }
    const QString cookie = QStringLiteral("Cookie: __Host-qarvo_owner=") + QString::fromStdString(browser.cookies["__Host-qarvo_owner"]);
    QString output;
    for (auto _ : state) {
        QProcess run;
        run.start(wrk, {QStringLiteral("-t4"), QStringLiteral("-c50"), QStringLiteral("-d%1s").arg(seconds), QStringLiteral("--latency"),
                        QStringLiteral("-H"), cookie, QStringLiteral("https://127.0.0.1:%1/api/today").arg(server.port())});
        run.waitForFinished((seconds + 30) * 1000);
        output = QString::fromLocal8Bit(run.readAllStandardOutput());
    }
    std::printf("%s\n", output.replace(QString::fromStdString(browser.cookies["__Host-qarvo_owner"]), QStringLiteral("…")).toLocal8Bit().constData());
    const QRegularExpressionMatch p99 = QRegularExpression(QStringLiteral("\\n\\s*99%\\s+(\\S+)")).match(output);
    const QRegularExpressionMatch rate = QRegularExpression(QStringLiteral("Requests/sec:\\s+([0-9.]+)")).match(output);
    const QRegularExpressionMatch bad = QRegularExpression(QStringLiteral("Non-2xx or 3xx responses:\\s+([0-9]+)")).match(output);
    const QRegularExpressionMatch socket = QRegularExpression(QStringLiteral("Socket errors: connect (\\d+), read (\\d+), write (\\d+), timeout (\\d+)")).match(output);
    state.counters["p99_ms"] = p99.hasMatch() ? milliseconds(p99.captured(1)) : -1;
    state.counters["requests_per_s"] = rate.hasMatch() ? rate.captured(1).toDouble() : -1;
    int errors = bad.hasMatch() ? bad.captured(1).toInt() : 0;
    for (int i = 1; socket.hasMatch() && i <= 4; ++i)
        errors += socket.captured(i).toInt();
    state.counters["errors"] = errors;
}
BENCHMARK(BM_FiftyClientsOverHttps)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
