/*
 * Runs qarvo-sim as child processes and turns what they print, together with the state of the
 * database afterwards, into tallies. A SimProcess collects standard output, ParseSimReport reads
 * it into counts and numbers, and LostLines and LostBills look those numbers up in the database.
 * The order matters: the child has to be over before its output is parsed and the database is
 * opened for checking. Kill rounds add to a tally the caller keeps from round to round, while
 * RunStations returns a fresh one.
 */
#include "support/sim_harness.h"

#include "data/two_phase_commit.h"
#include "support/shop_invariants.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <sys/resource.h>

namespace qarvo::test {

namespace {

QStringList databaseArguments(const ConnectionSettings& s) {
    if (s.engine == Engine::SQLite)
        return {QStringLiteral("--sqlite"), s.sqliteFile};
    // Database name and user go in through one arg call, so a name that happens to contain %4 is
    // not filled with the user. The password is left to SimProcess.
    return {QStringLiteral("--pg"),
            QStringLiteral("host=%1 port=%2 dbname=%3 user=%4").arg(s.host).arg(s.port).arg(s.databaseName, s.user),
            QStringLiteral("--schema"), s.searchPath};
}

// Gives the server form without looking at the engine, so |s| has to describe a PostgreSQL
// database. No password is included; SimProcess exports only that of the shop's settings.
QStringList memberArguments(const ConnectionSettings& s) {
    return {QStringLiteral("--member-db"),
            QStringLiteral("host=%1 port=%2 dbname=%3 user=%4").arg(s.host).arg(s.port).arg(s.databaseName, s.user),
            QStringLiteral("--member-schema"), s.searchPath};
}

// Offenders of the statements about bills: each one a bill left half-written.
int brokenBills(const QStringList& violations) {
    // Relies on the wording of the violation texts: the start picks the statement, and the numbers
    // follow the first ": ". A text ending in ": 12,15" adds 2. A bill named by two statements is
    // counted twice.
    int bills = 0;
    for (const QString& v : violations)
        if (v.startsWith(QStringLiteral("a bill's")) || v.startsWith(QStringLiteral("a cancelled bill's")) ||
            v.startsWith(QStringLiteral("every archived line")))
            bills += static_cast<int>(v.mid(v.indexOf(QStringLiteral(": ")) + 2).split(QLatin1Char(',')).size());
    return bills;
}

}  // namespace

SimReport ParseSimReport(const QByteArray& output) {
    static const QRegularExpression pkid(QStringLiteral(" pkid=(\\S+) -> ok"));
    static const QRegularExpression bill(QStringLiteral(" bill=(\\S+) -> ok"));
    // With no newline at all lastIndexOf gives -1, so left(0) keeps nothing and the report stays
    // empty.
    SimReport report;
    // A killed workstation may leave half a line: only complete lines count.
    const QString text = QString::fromUtf8(output.left(output.lastIndexOf('\n') + 1));
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.contains(QStringLiteral(" -> ")))
            continue;
        // Counted before the outcome is looked at, so refused and failed operations are included.
        ++report.operations;
        if (line.contains(QStringLiteral(" -> refused")))
            ++report.refusals;
        if (line.contains(QStringLiteral(" -> error ")))
            report.errors << line;
        // The operation's name is required as well, so a pkid that another kind of operation
        // prints is not taken for a booking.
        if (const auto m = pkid.match(line); m.hasMatch() && line.contains(QStringLiteral(" book ")))
            report.bookedLines << m.captured(1);
        if (const auto m = bill.match(line); m.hasMatch() && line.contains(QStringLiteral(" settle ")))
            report.settledBills << m.captured(1);
    }
    return report;
}

QStringList LostLines(Database& db, const SimReport& report) {
    QStringList lost;
    // A line is lost only when both tables lack it. A number reported twice and missing is listed
    // twice.
    for (const QString& number : report.bookedLines)
        if (!db.exists(QStringLiteral("SELECT 1 FROM Tlbxf WHERE Pkid = ?"), {number}) &&
            !db.exists(QStringLiteral("SELECT 1 FROM lbxf WHERE Pkid = ?"), {number}))
            lost << number;
    return lost;
}

QStringList LostBills(Database& db, const SimReport& report) {
    QStringList lost;
    for (const QString& number : report.settledBills)
        if (!db.exists(QStringLiteral("SELECT 1 FROM Jzzd WHERE Zdh = ?"), {number}))
            lost << number;
    return lost;
}

SimProcess::SimProcess(const ConnectionSettings& settings, const QStringList& arguments, qint64 fileSizeLimit)
    : process_(std::make_unique<QProcess>()) {
    // setProcessEnvironment replaces the child's whole environment, so it starts from a copy of
    // this process's own. With an empty password an inherited PGPASSWORD stays in force.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!settings.password.isEmpty())
        environment.insert(QStringLiteral("PGPASSWORD"), settings.password);
    process_->setProcessEnvironment(environment);
    if (fileSizeLimit > 0) {
        // In the child between fork and exec: both the limit and the ignored signal survive exec.
        process_->setChildProcessModifier([fileSizeLimit] {
            // Soft and hard limit are equal, so the child cannot raise its own again. Keep this to
            // plain system calls: between fork and exec, allocating or locking can hang the child.
            const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
            signal(SIGXFSZ, SIG_IGN);
        });
    }
    // The environment and the modifier take effect at start, so both must be set before this call.
    process_->start(QStringLiteral(QARVO_SIM_PROGRAM), databaseArguments(settings) + arguments);
}

SimProcess::~SimProcess() {
    // Covers a child that outlived its timeout: it must not go on writing to the database once its
    // owner is gone.
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(5000);
    }
}

bool SimProcess::waitForFirstLine(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    // Waits in slices of 20 ms so that the deadline and an early end of the child are both
    // noticed. What is read goes into output_, so output() still returns it later.
    while (!output_.contains('\n') && timer.elapsed() < milliseconds && process_->state() != QProcess::NotRunning) {
        process_->waitForReadyRead(20);
        output_ += process_->readAllStandardOutput();
    }
    return output_.contains('\n');
}

void SimProcess::kill() {
    process_->kill();
    // The kill is only a request; waiting makes sure the child is gone before the caller opens the
    // database.
    process_->waitForFinished(10000);
}

bool SimProcess::finish(int milliseconds) {
    // The result is ignored because waitForFinished also returns false for a process that had
    // already ended; state and exit status decide instead. After a timeout the child is still
    // running.
    process_->waitForFinished(milliseconds);
    return process_->state() == QProcess::NotRunning && process_->exitStatus() == QProcess::NormalExit && process_->exitCode() == 0;
}

bool SimProcess::crashes(int milliseconds) {
    process_->waitForFinished(milliseconds);
    // An ordinary exit with a non-zero code is not a crash. False can also mean still running, so
    // a caller that needs it dead follows with kill().
    return process_->state() == QProcess::NotRunning && process_->exitStatus() == QProcess::CrashExit;
}

QByteArray SimProcess::output() {
    // Accumulates, so each call returns everything since the start; errors() keeps no buffer and
    // returns only what arrived since its last call.
    output_ += process_->readAllStandardOutput();
    return output_;
}

QByteArray SimProcess::errors() { return process_->readAllStandardError(); }

QString PrepareShop(const ConnectionSettings& settings) {
    SimProcess sim(settings, {QStringLiteral("--prepare")});
    if (sim.finish(120000))
        return {};
    return QString::fromUtf8(sim.output() + sim.errors());
}

void KillAndCheck(const ConnectionSettings& settings, quint32 seed, std::mt19937& random, CrashTally& tally) {
    SimReport report;
    {
        SimProcess sim(settings, {QStringLiteral("--loop"), QStringLiteral("--seed"), QString::number(seed)});
        // Lets start-up pass, so the kill falls among the operations. The pause after it is 0 to
        // 149,999 microseconds. A timeout here is not an error: the round kills and checks all the
        // same.
        sim.waitForFirstLine(20000);
        // Anywhere in the next operations, mid-transaction or between them.
        QThread::usleep(static_cast<unsigned long>(random() % 150000));
        sim.kill();
        // Parsed after the kill so that everything printed up to the child's death is held against
        // the database.
        report = ParseSimReport(sim.output());
    }
    ++tally.kills;
    const std::unique_ptr<Database> db = Database::open(settings);  // as the restarted program would
    const QStringList violations = ShopInvariantViolations(*db);
    const QStringList lostLines = LostLines(*db, report);
    const QStringList lostBills = LostBills(*db, report);
    // Two bills named in violations and one reported bill that is missing add 3.
    tally.halfWrittenBills += brokenBills(violations) + static_cast<int>(lostBills.size());
    tally.lostLines += static_cast<int>(lostLines.size());
    const QString round = QStringLiteral("kill %1: ").arg(tally.kills);
    for (const QString& v : violations)
        tally.violations << round + v;
    if (!lostLines.isEmpty())
        tally.violations << round + QStringLiteral("lines reported booked are gone: ") + lostLines.join(QLatin1Char(','));
    if (!lostBills.isEmpty())
        tally.violations << round + QStringLiteral("bills reported settled are gone: ") + lostBills.join(QLatin1Char(','));
    for (const QString& error : report.errors)
        tally.violations << round + error;
}

QString PrepareLinkedShop(const ConnectionSettings& shop, const ConnectionSettings& members) {
    SimProcess sim(shop, memberArguments(members) + QStringList{QStringLiteral("--prepare")});
    if (sim.finish(180000))
        return {};
    return QString::fromUtf8(sim.output() + sim.errors());
}

void KillLinkedAndCheck(const ConnectionSettings& shop, const ConnectionSettings& members, quint32 seed, std::mt19937& random,
                        MemberCrashTally& tally) {
    // The index is drawn below with % 3, so adding a step means changing that number too.
    static const QStringList steps{QStringLiteral("before-prepare"), QStringLiteral("prepared"), QStringLiteral("shop-committed")};
    bool selfKilled = false;
    {
        // The braced list is evaluated left to right, so the same generator state gives the same
        // step and then the same count, 1 to 4.
        SimProcess sim(shop, memberArguments(members) +
                                 QStringList{QStringLiteral("--loop"), QStringLiteral("--seed"), QString::number(seed),
                                             QStringLiteral("--kill-step"), steps.at(static_cast<int>(random() % 3)),
                                             QStringLiteral("--kill-after"), QString::number(1 + random() % 4)});
        // It dies at its chosen step within a few writes; a loop that never gets there is killed.
        selfKilled = sim.crashes(20000);
        if (!selfKilled)
            sim.kill();
        const QByteArray errors = sim.errors();
        // tally.kills is raised only after this block, hence the + 1: messages from here and from
        // the checks below carry the same round number.
        if (!errors.isEmpty())
            tally.violations << QStringLiteral("kill %1: %2").arg(tally.kills + 1).arg(QString::fromUtf8(errors).trimmed());
        const SimReport report = ParseSimReport(sim.output());
        for (const QString& error : report.errors)
            tally.violations << QStringLiteral("kill %1: %2").arg(tally.kills + 1).arg(error);
    }
    ++tally.kills;
    if (selfKilled)
        ++tally.twoPhaseKills;
    const std::unique_ptr<Database> shopDb = Database::open(shop);
    const std::unique_ptr<Database> memberDb = Database::open(members);
    // Must run before the checks, since a member transaction the kill left prepared would
    // otherwise be reported as a violation.
    const ResolverReport resolved = ResolveMemberCommits(*shopDb, *memberDb);
    const QString round = QStringLiteral("kill %1: ").arg(tally.kills);
    if (resolved.undecided > 0)
        tally.violations << round + QStringLiteral("undecided after the resolver: %1").arg(resolved.undecided);
    for (const QString& v : SharedMemberViolations(*memberDb, {shopDb.get()}))
        tally.violations << round + v;
    for (const QString& v : ShopInvariantViolations(*shopDb, memberDb.get()))
        tally.violations << round + v;
}

StationsTally RunStations(const ConnectionSettings& settings, int stations, int operationsEach, quint32 seed, int seconds) {
    StationsTally tally;
    QElapsedTimer timer;
    timer.start();
    std::vector<std::unique_ptr<SimProcess>> sims;
    // All processes are started before any is waited for, so they overlap. Seed 7 gives station 3
    // the seed 703; up to 100 stations, neighbouring seeds share no station seed.
    for (int i = 1; i <= stations; ++i)
        sims.push_back(std::make_unique<SimProcess>(
            settings, QStringList{QStringLiteral("--station"), QString::number(i), QStringLiteral("--seed"),
                                  QString::number(seed * 100 + static_cast<quint32>(i)), QStringLiteral("--operations"),
                                  QString::number(operationsEach), QStringLiteral("--seconds"), QString::number(seconds)}));
    std::vector<SimReport> reports;
    for (auto& sim : sims) {
        if (!sim->finish(600000)) {
            ++tally.failedProcesses;
            tally.errors += QString::fromUtf8(sim->errors());
        }
        // A failed station's output is parsed too: what it reported before failing must still be
        // in the database.
        reports.push_back(ParseSimReport(sim->output()));
    }
    // Includes start-up of the processes but not the checks that follow.
    tally.seconds = static_cast<double>(timer.elapsed()) / 1000.0;
    const std::unique_ptr<Database> db = Database::open(settings);
    tally.violations = ShopInvariantViolations(*db);
    for (const SimReport& report : reports) {
        tally.operations += report.operations;
        tally.escapedErrors += report.errors;
        tally.lostLines += static_cast<int>(LostLines(*db, report).size());
        tally.lostBills += static_cast<int>(LostBills(*db, report).size());
    }
    return tally;
}

}  // namespace qarvo::test
