// qarvo-sim: a headless workstation that plays a seeded front-desk day on a shop's database.
#include "sim_shop.h"
#include "workday.h"

#include "data/connection_config.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/report_job.h"
#include "data/secret_store.h"
#include "data/server_time.h"
#include "data/settings_file.h"
#include "data/two_phase_commit.h"
#include "data/write_transaction.h"
#include "maintenance/exit_choice.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QMap>
#include <csignal>
#include <cstdio>

namespace {

using namespace qarvo;

// The simulated desk has no printer: every print is taken as done.
class NoPrinter : public ReportOutput {
public:
    OpResult print(const ReportJob&) override { return OpResult::success(); }
};

// --kill-step: the program kills itself (SIGKILL, no clean-up) the |after|th time a write to both
// databases reaches |stepName|.
void installKill(const QString& stepName, int after) {
    // The names are the ones the --kill-step help text lists, so a step added here needs its name
    // there too.
    static const QMap<QString, TwoPhaseStep> steps{{QStringLiteral("before-prepare"), TwoPhaseStep::BeforePrepare},
                                                   {QStringLiteral("prepared"), TwoPhaseStep::MemberPrepared},
                                                   {QStringLiteral("shop-committed"), TwoPhaseStep::ShopCommitted}};
    // Checked before value(), which would quietly return a default step for a name the map lacks.
    // The exception ends in main()'s catch, before a day is played.
    if (!steps.contains(stepName))
        throw std::runtime_error("unknown --kill-step");
    const TwoPhaseStep wanted = steps.value(stepName);
    // The countdown lives in the lambda's own copy of left, hence mutable. Steps other than the
    // wanted one leave it alone, because && stops before --left. With --kill-after 3 it runs 2, 1,
    // 0 and the third arrival kills. A value of 0, a negative one or text that is no number
    // (toInt() gives 0) is raised to 1, the first arrival.
    SetTwoPhaseFaultHook([wanted, left = std::max(1, after)](TwoPhaseStep step) mutable {
        if (step == wanted && --left == 0)
            std::raise(SIGKILL);
    });
}

}  // namespace

// Runs one mode per call: prepare, exit backup, a single recharge, the endless loop or a day. The
// exit code is 0 when the mode finished, 1 when it was refused or threw, and 2 when a database is
// not a simulated shop. Refusals within a day do not change the code; they only show in its output
// lines.
int main(int argc, char** argv) {
    qarvo::ReadLocalTimeZoneOnce();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qarvo-sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plays a seeded front-desk day through the desk's own operations."));
    parser.addHelpOption();
    // Holds the options that name the shop database; chosen() and programFolder() read them back
    // from the parser later.
    const DatabaseOptions database;
    const QCommandLineOption prepare(QStringLiteral("prepare"), QStringLiteral("Load the demo shop and the simulated customers, then stop."));
    const QCommandLineOption station(QStringLiteral("station"), QStringLiteral("Workstation number (its operator is 9NN)."),
                                     QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Random seed."), QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption operations(QStringLiteral("operations"), QStringLiteral("Operations of the day before the handover."),
                                        QStringLiteral("N"), QStringLiteral("200"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("Play the day for this long instead of a number of operations."),
                                     QStringLiteral("S"), QStringLiteral("0"));
    const QCommandLineOption log(QStringLiteral("log"), QStringLiteral("Folder for qarvo.log, the reasons of failed operations."),
                                 QStringLiteral("DIR"));
    const QCommandLineOption loop(QStringLiteral("loop"), QStringLiteral("Settle bills until killed."));
    const QCommandLineOption memberDb(QStringLiteral("member-db"),
                                      QStringLiteral("The shared member database (PostgreSQL): \"host=... port=... dbname=... user=...\"."),
                                      QStringLiteral("CONNINFO"));
    const QCommandLineOption memberSchema(QStringLiteral("member-schema"), QStringLiteral("Schema of the member database."),
                                          QStringLiteral("NAME"));
    const QCommandLineOption killStep(QStringLiteral("kill-step"),
                                      QStringLiteral("Kill this process at a step of a two-database write: before-prepare, prepared, "
                                                     "shop-committed."),
                                      QStringLiteral("STEP"));
    const QCommandLineOption killAfter(QStringLiteral("kill-after"), QStringLiteral("... the N-th time that step is reached."),
                                       QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption rechargeCard(QStringLiteral("recharge-card"), QStringLiteral("Recharge this card once, then stop."),
                                          QStringLiteral("CARDNO"));
    const QCommandLineOption rechargeCash(QStringLiteral("recharge-cash"), QStringLiteral("Cash of that recharge."), QStringLiteral("YUAN"),
                                          QStringLiteral("1000"));
    const QCommandLineOption exitBackup(QStringLiteral("exit-backup"),
                                        QStringLiteral("Back the database up as \"备份退出\" does (into --folder's backup folder), then stop."));
    // Every option has to be registered before process(), which ends the program itself on --help
    // or on an option it does not know.
    parser.addOptions(database.all() + QList<QCommandLineOption>{prepare, station, seed, operations, seconds, log, loop, memberDb, memberSchema,
                       killStep, killAfter, rechargeCard, rechargeCash, exitBackup});
    parser.process(app);

    // Workday writes to this same stream, so its operation lines and the summary come out in
    // order.
    QTextStream out(stdout);
    // Set before the first database is opened, so that failures from the opening onwards can
    // already go to the chosen folder.
    if (parser.isSet(log))
        ConfigureFailureLog(parser.value(log));
    try {
        const ConnectionSettings settings = database.chosen(parser);
        const std::unique_ptr<Database> db = OpenWorkstationDatabase(settings);
        // Stays null without --member-db; the code below tests the pointer to tell one database
        // from two.
        std::unique_ptr<Database> members;
        if (parser.isSet(memberDb)) {
            members = OpenWorkstationDatabase(ServerSettingsFromWords(parser.value(memberDb), parser.value(memberSchema)));
            // An empty text means the member database can be used; any other text becomes the
            // error message and stops the run.
            if (const QString problem = MemberServerProblem(*members); !problem.isEmpty())
                throw std::runtime_error(problem.toStdString());
        }
        // Has to come before the IsSimShop() check, since preparing is what puts the mark into an
        // empty database.
        if (parser.isSet(prepare)) {
            OpResult prepared = PrepareSimShop(*db);
            // The members, their levels and cards come from a simulated shop of their own.
            if (prepared.ok && members)
                prepared = PrepareSimShop(*members);
            out << "prepare -> " << (prepared.ok ? "ok" : "refused ") << prepared.message << '\n';
            return prepared.ok ? 0 : 1;
        }
        // Also ahead of the IsSimShop() check, so a backup does not depend on the mark. The
        // station only supplies the operator number here: station 1 exits as operator 901.
        if (parser.isSet(exitBackup)) {
            ProgramFolder programFolder(database.programFolder(parser));
            const BackupOutcome backup = RecordExit(*db, programFolder, SimSession(parser.value(station).toInt()).operatorNo,
                                                    ExitChoice::Backup, true, QDateTime::currentDateTime())
                                             .backup;
            const bool done = backup.code == kBackupDone;
            // A failure detail can span several lines; only its first is printed, which keeps the
            // result on one line.
            out << "backup -> " << (done ? "ok " + backup.target : "failed " + backup.detail.section(QLatin1Char('\n'), 0, 0)) << '\n';
            return done ? 0 : 1;
        }
        // The member database needs the mark as well, because recharges and card payments of the
        // day go there.
        if (!IsSimShop(*db) || (members && !IsSimShop(*members))) {
            std::fprintf(stderr, "qarvo-sim: %s\n", kNotASimShopText.toLocal8Bit().constData());
            return 2;
        }
        NoPrinter printer;
        // Only the pointer is handed over, so printer must stay alive while operations run.
        InstallReportOutput(&printer);
        if (parser.isSet(killStep))
            installKill(parser.value(killStep), parser.value(killAfter).toInt());
        // A write of an earlier run left undecided is finished first, as the program's start does.
        if (members)
            ResolveMemberCommits(*db, *members);
        // The day keeps references to the database and the stream, and takes a null member pointer
        // as "no separate member database". A seed that is no number counts as 0.
        Workday day(*db, parser.value(station).toInt(), parser.value(seed).toUInt(), out, members.get());
        // The exit code carries the answer of the one recharge, so a calling script need not read
        // the output.
        if (parser.isSet(rechargeCard))
            return day.rechargeCard(parser.value(rechargeCard), parser.value(rechargeCash)) ? 0 : 1;
        // runLoop() has no end of its own, so the summary further down belongs to runDay().
        if (parser.isSet(loop))
            day.runLoop();
        else
            day.runDay(parser.value(operations).toInt(), parser.value(seconds).toInt());
        // Withdraws the pointer before printer goes out of scope at the end of the try block.
        InstallReportOutput(nullptr);
        const WriteRetryCounts retries = WriteRetryCounters();
        // Losses and reconnections are those of the shop connection; the member connection's are
        // not added in.
        out << "done operations=" << day.operations() << " losses=" << db->losses() << " reconnections=" << db->reconnections()
            << " reruns=" << retries.rerunAfterLoss << " found=" << retries.outcomesFound << " notlanded=" << retries.outcomesNotLanded
            << " unresolved=" << retries.outcomesUnresolved << '\n';
    } catch (const std::exception& e) {
        // Pushes out the buffered operation lines first, so that they come before the error when
        // both streams go to one place.
        out.flush();
        std::fprintf(stderr, "qarvo-sim: %s\n", e.what());
        return 1;
    }
    return 0;
}
