// Update: brings a database to the schema version of Qarvo. Without options it upgrades the
// database of its own folder, as Qarvo opens it.
#include "data/connection_config.h"
#include "data/failure_log.h"
#include "data/install_layout.h"
#include "data/secret_store.h"
#include "data/server_time.h"
#include "data/settings_file.h"
#include "upgrade/upgrade_progress_window.h"
#include "upgrade/upgrade_runner.h"
#include "ui/guarded_application.h"
#include "ui/qt_translation.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QThread>
#include <cstdio>
#include <memory>

using namespace qarvo;
using namespace qarvo::upgrade;

namespace {

// An empty sqliteFile or pgSchema means the option was not given; parse() accepts at most one of
// the two.
struct Options {
    QString folder;
    QString sqliteFile;
    QString pgSchema;
    bool quiet = false;
    int paceMs = 0;
};

// Returns false, which main answers with the usage line and exit code 1, for arguments the parser
// rejects, a schema name that is no plain identifier, or --sqlite together with --pg-schema.
bool parse(QCoreApplication& app, Options& options) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("升级程序"));
    parser.addHelpOption();
    const QCommandLineOption folder(QStringLiteral("folder"), QStringLiteral("Program folder (settings and database/)."),
                                    QStringLiteral("DIR"));
    const QCommandLineOption sqlite(QStringLiteral("sqlite"), QStringLiteral("Upgrade this SQLite file."), QStringLiteral("FILE"));
    const QCommandLineOption pgSchema(QStringLiteral("pg-schema"),
                                      QStringLiteral("Upgrade this schema of the folder's PostgreSQL database."),
                                      QStringLiteral("NAME"));
    const QCommandLineOption quiet(QStringLiteral("quiet"), QStringLiteral("No window; the message goes to stderr."));
    const QCommandLineOption pace(QStringLiteral("pace"), QStringLiteral("Wait this long after each step (demonstrations)."),
                                  QStringLiteral("MS"));
    parser.addOptions({folder, sqlite, pgSchema, quiet, pace});
    // parse() only reports a bad option, where process() would end the program itself, so main
    // keeps hold of the message and the exit code.
    if (!parser.parse(app.arguments()))
        return false;
    // The schema name goes into the connection's search path: a plain identifier only.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // "shop_2" passes; "2shop", "a,b" and an empty name are refused before any settings are read.
    if (parser.isSet(pgSchema) && !identifier.match(parser.value(pgSchema)).hasMatch())
        return false;
    // Qarvo's folder, found the same way; Update only reads it.
    options.folder = parser.isSet(folder) ? QDir(parser.value(folder)).absolutePath()
                                          : DefaultProgramFolder(QCoreApplication::applicationDirPath(), UserProgramFolder());
    options.sqliteFile = parser.value(sqlite);
    options.pgSchema = parser.value(pgSchema);
    options.quiet = parser.isSet(quiet);
    options.paceMs = parser.value(pace).toInt();
    return !(parser.isSet(sqlite) && parser.isSet(pgSchema));
}

// Which database to open; nullopt when the folder's settings do not fit the options.
std::optional<ConnectionSettings> chooseDatabase(const Options& options) {
    // A file named on the command line bypasses the folder's settings and key; a relative path
    // counts from the current directory.
    if (!options.sqliteFile.isEmpty()) {
        ConnectionSettings settings;
        settings.engine = Engine::SQLite;
        settings.sqliteFile = QFileInfo(options.sqliteFile).absoluteFilePath();
        return settings;
    }
    ProgramFolder folder(options.folder);
    SecretStore secrets(folder.filePath(QStringLiteral("secret.key")));
    ConnectionSettings settings = LoadConnectionSettings(folder, secrets);
    // Only the search path is replaced, the rest stays as the folder's settings have it. With
    // another engine there is no such schema to upgrade, so the caller gets nullopt.
    if (!options.pgSchema.isEmpty()) {
        if (settings.engine != Engine::PostgreSQL)
            return std::nullopt;
        settings.searchPath = options.pgSchema;
    }
    return settings;
}

// Opening an SQLite file that is not there would make an empty one.
std::unique_ptr<Database> openExisting(const ConnectionSettings& settings) {
    if (settings.engine == Engine::SQLite && !QFileInfo::exists(settings.sqliteFile))
        throw DbError(QStringLiteral("没有找到数据库文件：") + settings.sqliteFile);
    return Database::open(settings);
}

// A failed connection is logged and returned as an outcome with no version and no steps, so both
// callers treat it like any other result.
UpgradeOutcome upgrade(const ConnectionSettings& settings, const ProgressFn& progress, int paceMs) {
    std::unique_ptr<Database> db;
    try {
        db = openExisting(settings);
    } catch (const std::exception& e) {
        LogFailure(QStringLiteral("升级连接数据库"), e);
        return {UpgradeStatus::ConnectionFailed, QStringLiteral("数据库连接失败！"), {}, 0, QString::fromStdString(e.what())};
    }
    return RunUpgrade(*db, [&](int k, int n, const QString& target) {
        // |progress| is empty in the quiet run, and calling an empty std::function throws. The
        // runner calls this before a step, so the wait sits between announcing the step and
        // running it.
        if (progress)
            progress(k, n, target);
        if (paceMs > 0)
            QThread::msleep(paceMs);
    });
}

// The exit code is the status itself, 0 for Done. Missing settings become ConnectionFailed (2)
// without a connection being tried.
int runQuiet(const std::optional<ConnectionSettings>& settings, const Options& options) {
    const UpgradeOutcome outcome = settings ? upgrade(*settings, {}, options.paceMs)
                                            : UpgradeOutcome{UpgradeStatus::ConnectionFailed, QStringLiteral("数据库连接失败！")};
    std::fprintf(stderr, "%s\n", qPrintable(outcome.message));
    if (!outcome.detail.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(outcome.detail));
    return int(outcome.status);
}

// The upgrade runs on a worker thread while this one keeps the window alive in app.exec(). The
// lambdas hold the locals by reference, so the worker must have ended before this returns.
int runWithWindow(QApplication& app, const std::optional<ConnectionSettings>& settings, const Options& options) {
    InstallQtChineseTranslation(app);
    UpgradeProgressWindow window;
    window.show();
    // This starting value is what the operator sees when there are no settings, since the worker
    // then returns without touching it.
    UpgradeOutcome outcome{UpgradeStatus::ConnectionFailed, QStringLiteral("数据库连接失败！")};
    // The connection lives in the worker thread that uses it; the window only hears the steps.
    QThread* worker = QThread::create([&] {
        if (!settings)
            return;
        // Widgets belong to the main thread, so the step is queued to it; k, n and target are
        // copied because the queued call may run after this callback has returned.
        outcome = upgrade(*settings, [&](int k, int n, const QString& target) {
            QMetaObject::invokeMethod(&window, [&window, k, n, target] { window.showStep(k, n, target); }, Qt::QueuedConnection);
        }, options.paceMs);
    });
    // With &app as context this runs on the main thread, after the worker's last write to
    // |outcome|, so no lock is needed. The exit waits until the message box is closed.
    QObject::connect(worker, &QThread::finished, &app, [&] {
        window.hide();
        QMessageBox::information(nullptr, QStringLiteral("提示信息"), outcome.message);
        app.exit(int(outcome.status));
    });
    worker->start();
    const int code = app.exec();
    // finished is emitted just before the thread really ends, and destroying a QThread that still
    // runs aborts the program.
    worker->wait();
    delete worker;
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    qarvo::ReadLocalTimeZoneOnce();
    // The parser needs an application object, and which kind to build depends on --quiet, so this
    // one option is looked for in argv first.
    bool quiet = false;
    for (int i = 1; i < argc; ++i)
        quiet = quiet || QByteArray(argv[i]) == "--quiet";
    std::unique_ptr<QCoreApplication> app = quiet ? std::make_unique<QCoreApplication>(argc, argv)
                                                  : std::make_unique<qarvo::GuardedApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Update"));
    Options options;
    if (!parse(*app, options)) {
        std::fprintf(stderr, "Update [--folder DIR] [--sqlite FILE | --pg-schema NAME] [--quiet]\n");
        return int(UpgradeStatus::BadArguments);
    }
    ConfigureFailureLog(QDir(options.folder).filePath(QStringLiteral("log")));
    // Stays empty when reading the settings fails; the run then still ends with a message and
    // ConnectionFailed.
    std::optional<ConnectionSettings> settings;
    try {
        settings = chooseDatabase(options);
    } catch (const std::exception& e) {
        LogFailure(QStringLiteral("升级读取设置"), e);
    }
    if (options.quiet)
        return runQuiet(settings, options);
    return runWithWindow(static_cast<QApplication&>(*app), settings, options);
}
