// Start-up with a year of data: the real Qarvo, offscreen, in a program folder whose database is a
// copy of the generated year (300,000 bills, 880 MB), timed by its start-up probe from process
// start to the login window drawn and from "登录" to the room board drawn, beside the same program
// on an empty shop (the floor: what start-up costs without data). Then the resident memory of a
// logged-in process before and after every report of the query hub has searched the whole year
// and been closed.
#include "admin/login.h"
#include "admin/session.h"
#include "admin/station_link.h"
#include "bench_prompter.h"
#include "billing/payment_lines_window.h"
#include "consumption/sales_detail_window.h"
#include "app/main_window.h"
#include "data/memory_release.h"
#include "data/prompter.h"
#include "data/report_job.h"
#include "data/settings_file.h"
#include "reports/business_summary_window.h"
#include "reports/member_ranking_window.h"
#include "reports/ranking_window.h"
#include "reports/returns_query_window.h"
#include "reports/settled_bills_window.h"
#include "resident_memory.h"
#include "shifts/shift_history_window.h"
#include "staff/commission_statistics_window.h"
#include "year_generator.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <map>

using namespace qarvo;

namespace {

const QDate kFirstDay(2024, 1, 1);
const QDate kLastDay(2024, 12, 31);

// A program folder made once per run and removed at its end; the year is a copy, so the cache
// stays as generated.
QString programFolder(bool withYear) {
    static QTemporaryDir yearFolder, emptyFolder;
    static std::map<bool, bool> made;
    QTemporaryDir& dir = withYear ? yearFolder : emptyFolder;
    if (!made[withYear]) {
        if (withYear) {
            QString file;
            {
                const std::unique_ptr<Database> year = bench::OpenCachedYear(bench::YearShape{});
                file = year->handle().databaseName();
            }
            QDir(dir.path()).mkpath(QStringLiteral("database"));
            QFile::copy(file, dir.filePath(QStringLiteral("database/Qar.dat")));
        }
        // Station messages stay on this machine.
        ProgramFolder(dir.path()).system().setText(kNetworkSection, kBindAddressKey, QStringLiteral("127.0.0.1"));
        made[withYear] = true;
    }
    return dir.path();
}

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct StartTimes {
    QString error;  // empty when every mark came
    double loginWindowMs = 0;  // process start to the login window drawn
    double loginMs = 0;        // "登录" to the login's success: mostly its wait for other workstations
    double boardMs = 0;        // the login's success to the room board drawn
    double rssMb = 0;          // at the board drawn
};

// One start of the program, logged in as Admin by the probe.
StartTimes startOnce(const QString& folder) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QARVO_STARTUP_PROBE"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    const double started = nowMs();
    program.start(QStringLiteral(QARVO_PROGRAM), {QStringLiteral("--folder"), folder});
    StartTimes times;
    if (!program.waitForFinished(120000)) {
        program.kill();
        program.waitForFinished();
        times.error = QStringLiteral("Qarvo did not end");
        return times;
    }
    std::map<QString, std::pair<double, double>> marks;  // mark -> (ms, MB)
    for (const QByteArray& line : program.readAllStandardError().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 4 && words[0] == "startup-probe")
            marks[QString::fromLatin1(words[1])] = {words[2].toDouble() / 1000.0, words[3].mid(7).toDouble() / 1024.0};
    }
    for (const char* mark : {"login-window", "login-pressed", "login-accepted", "board-drawn"})
        if (!marks.count(QString::fromLatin1(mark))) {
            times.error = QStringLiteral("no mark ") + QString::fromLatin1(mark);
            return times;
        }
    times.loginWindowMs = marks[QStringLiteral("login-window")].first - started;
    times.loginMs = marks[QStringLiteral("login-accepted")].first - marks[QStringLiteral("login-pressed")].first;
    times.boardMs = marks[QStringLiteral("board-drawn")].first - marks[QStringLiteral("login-accepted")].first;
    times.rssMb = marks[QStringLiteral("board-drawn")].second;
    return times;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Iteration time is the start to the login window; the counters are medians over the runs.
void measureStarts(benchmark::State& state, bool withYear) {
    const QString folder = programFolder(withYear);
    startOnce(folder);  // not timed: the empty shop's first start creates its database
    std::vector<double> window, login, board, rss;
    for (auto _ : state) {
        const StartTimes times = startOnce(folder);
        if (!times.error.isEmpty()) {
            state.SkipWithError(times.error.toStdString().c_str());
            return;
        }
        state.SetIterationTime(times.loginWindowMs / 1000.0);
        window.push_back(times.loginWindowMs);
        login.push_back(times.loginMs);
        board.push_back(times.boardMs);
        rss.push_back(times.rssMb);
    }
    state.counters["login_window_ms"] = median(window);
    state.counters["login_check_ms"] = median(login);
    state.counters["board_drawn_ms"] = median(board);
    state.counters["rss_mb"] = median(rss);
}

void BM_StartUpWithAYear(benchmark::State& state) { measureStarts(state, true); }
BENCHMARK(BM_StartUpWithAYear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

void BM_StartUpEmptyShopFloor(benchmark::State& state) { measureStarts(state, false); }
BENCHMARK(BM_StartUpEmptyShopFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

// The reports: no box blocks, no paper is printed.
class DiscardedOutput : public ReportOutput {
public:
    OpResult print(const ReportJob&) override { return OpResult::success(); }
};

// Each period of |window| from the first day of the year to the last: on one line the leftmost
// date is where the period starts.
void coverTheYear(QWidget& window) {
    std::map<std::pair<const QWidget*, int>, std::vector<QDateEdit*>> lines;
    for (QDateEdit* date : window.findChildren<QDateEdit*>())
        lines[{date->parentWidget(), date->y()}].push_back(date);
    for (auto& [line, dates] : lines) {
        std::sort(dates.begin(), dates.end(), [](QDateEdit* a, QDateEdit* b) { return a->x() < b->x(); });
        dates.back()->setDate(kLastDay);
        dates.front()->setDate(kFirstDay);
    }
}

void waitUntil(const std::function<bool()>& done) {
    while (!done())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

struct ReportRun {
    std::string name;
    std::function<std::unique_ptr<QDialog>()> open;
    std::function<void(QDialog&)> search;
    std::function<bool(QDialog&)> searching;
};

// |Window| made with |args|, the prompter and |parent|; |searching| is empty when its search
// runs on the window's own thread.
template <typename Window, typename... Args>
ReportRun report(std::string name, std::function<void(Window&)> search, std::function<bool(const Window&)> searching,
                 QWidget* parent, Prompter& prompter, Args&... args) {
    return {std::move(name),
            [parent, &prompter, &args...] { return std::unique_ptr<QDialog>(new Window(args..., prompter, parent)); },
            [search](QDialog& w) { search(static_cast<Window&>(w)); },
            [searching](QDialog& w) { return searching && searching(static_cast<const Window&>(w)); }};
}

// Every page of the commission statistics.
void searchCommissions(TFygtctj& window) {
    window.searchSummary();
    window.searchDetail();
    window.searchCards();
    window.searchEmployees();
    window.searchRatings();
}

// The shift history as the hub makes it, printing to the print dialog's choice.
class ShiftHistory : public TFjblscx {
public:
    ShiftHistory(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
        : TFjblscx(db, session, prompter, QString(), parent) {}
};

// Every window of the query hub, searched over the year as the operator would, and closed; the
// counters: the process's memory before, at its peak and after, and what each window left behind.
void BM_ReportsOverTheYearClosed(benchmark::State& state) {
    const QString folderPath = programFolder(true);
    ConnectionSettings settings;
    settings.sqliteFile = QDir(folderPath).filePath(QStringLiteral("database/Qar.dat"));
    const std::unique_ptr<Database> db = Database::open(settings);
    Session session;
    if (Login(*db, session, QStringLiteral("Admin"), QString(), [](const QString&) { return false; }).step != LoginStep::Done) {
        state.SkipWithError("Admin could not log in");
        return;
    }
    ProgramFolder folder(folderPath);
    bench::AnsweringPrompter prompter{false};
    DiscardedOutput output;
    InstallReportOutput(&output);
    Database& d = *db;
    // The logged-in program's main window, its board drawn, is where the reports open from.
    TFmain main(d, folder, session);
    main.applyRights();
    main.show();
    main.startBoards(nullptr);
    QApplication::processEvents();
    const std::vector<ReportRun> reports = {
        report<TFxfmxcx>("sales_detail", &TFxfmxcx::search, nullptr, &main, prompter, d, session),
        report<TFfkfsmx>("payment_detail", &TFfkfsmx::search, nullptr, &main, prompter, d, session),
        report<TFygtctj>("commissions", searchCommissions, nullptr, &main, prompter, d, session, folder),
        report<TFjzdtj>("settled_bills", &TFjzdtj::search, &TFjzdtj::searching, &main, prompter, d, session),
        report<ShiftHistory>("shift_history", &ShiftHistory::search, nullptr, &main, prompter, d, session),
        report<TFhyxfph>("member_ranking", &TFhyxfph::search, &TFhyxfph::searching, &main, prompter, d, session),
        report<TFspxfphtj>("item_ranking", &TFspxfphtj::search, &TFspxfphtj::searching, &main, prompter, d, session, folder),
        report<TFxmlxphtj>("category_ranking", &TFxmlxphtj::search, &TFxmlxphtj::searching, &main, prompter, d, session, folder),
        report<TFyyzhtj>("business_summary", &TFyyzhtj::query, &TFyyzhtj::searching, &main, prompter, d, session, folder),
        report<TFxftdcx>("returns", &TFxftdcx::search, nullptr, &main, prompter, d, session),
    };
    const double before = bench::ResidentMb();
    double peak = before;
    double last = before;
    double slowestRelease = 0;  // ms, the pause a closing window adds
    std::map<std::string, double> grown;  // what each window left behind, MB
    std::map<std::string, double> searched;  // what each window held with the year shown, MB
    for (auto _ : state) {
        for (const ReportRun& report : reports) {
            std::unique_ptr<QDialog> window = report.open();
            window->show();
            waitUntil([&] { return !report.searching(*window); });  // some search today when made
            coverTheYear(*window);
            report.search(*window);
            waitUntil([&] { return !report.searching(*window); });
            const double shown = bench::ResidentMb();
            peak = std::max(peak, shown);
            searched.emplace(report.name, shown - last);
            window->close();
            window.reset();
            const double releasing = nowMs();
            ReleaseFreedMemory(d);  // as the program's openers do
            slowestRelease = std::max(slowestRelease, nowMs() - releasing);
            const double after = bench::ResidentMb();
            grown.emplace(report.name, after - last);  // the first round's
            last = after;
        }
        QApplication::processEvents();
    }
    InstallReportOutput(nullptr);
    state.counters["rss_before_mb"] = before;
    state.counters["rss_peak_mb"] = peak;
    state.counters["rss_after_mb"] = bench::ResidentMb();
    state.counters["slowest_release_ms"] = slowestRelease;
    for (const auto& [name, mb] : grown)
        state.counters[name + "_left_mb"] = mb;
    for (const auto& [name, mb] : searched)
        state.counters[name + "_shown_mb"] = mb;
}
BENCHMARK(BM_ReportsOverTheYearClosed)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
