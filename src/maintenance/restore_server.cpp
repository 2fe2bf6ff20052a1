#include "maintenance/restore_server.h"

#include "data/failure_log.h"
#include "data/schema.h"
#include "data/settings_file.h"
#include "maintenance/backup.h"
#include "maintenance/server_tools.h"
#include "upgrade/upgrade_runner.h"

#include <QProcess>
#include <QRegularExpression>
#include <stdexcept>

namespace qarvo {

namespace {

struct Failure : std::runtime_error {
    explicit Failure(const QString& reason) : std::runtime_error(reason.toStdString()) {}
};

const QString kNotADump = QStringLiteral("不是足疗数据库备份文件！");

// Schema names read from the server or a dump are spliced into statements: plain names only,
// short enough for our suffixes, and always quoted.
bool plainName(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,45}$"));
    return plain.match(name).hasMatch();
}
QString quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

QString scratchSchema(const QString& live) { return live + QStringLiteral("_restore"); }

bool schemaExists(Database& db, const QString& name) {
    return db.exists(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = ?"), {name});
}

int otherConnections(Database& db) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                    "AND pid <> pg_backend_pid() AND backend_type = 'client backend' "
                                    "AND coalesce(application_name, '') <> ?"),
                     {kRestoreToolName})
        .toInt();
}

QString liveSchemaOf(Database& db) {
    const QString schema = db.scalar(QStringLiteral("SELECT current_schema()")).toString();
    if (!plainName(schema) || !db.tableExists(QStringLiteral("ver")))
        throw Failure(QStringLiteral("数据表不在连接设置的架构中！"));
    return schema;
}

QString requireTool(const QString& name) {
    const QString tool = FindServerTool(name);
    if (tool.isEmpty())
        throw Failure(QStringLiteral("未找到 ") + name + QStringLiteral("！"));
    return tool;
}

struct DumpContents {
    QString schema;   // where the dump's tables were
    QString version;  // its ver1, trimmed
};

// The schema holding the dump's ver table; with several, the live one.
QString dumpSchema(const QString& pgRestore, const QString& file, const QString& liveSchema) {
    const ToolRun list = RunServerTool(pgRestore, {QStringLiteral("--list"), file}, QProcessEnvironment::systemEnvironment());
    if (!list.ok)
        throw Failure(kNotADump);
    static const QRegularExpression verData(QStringLiteral("^\\d+; \\d+ \\d+ TABLE DATA (\\S+) ver \\S+"),
                                            QRegularExpression::MultilineOption);
    QStringList schemas;
    for (auto match = verData.globalMatch(QString::fromUtf8(list.output)); match.hasNext();)
        schemas << match.next().captured(1);
    if (schemas.size() > 1 && schemas.contains(liveSchema))
        schemas = {liveSchema};
    if (schemas.size() != 1 || !plainName(schemas.first()))
        throw Failure(kNotADump);
    return schemas.first();
}

// ver1 of the dump's ver table, read from its data as pg_restore writes it out (COPY text).
QString dumpVersion(const QString& pgRestore, const QString& file, const QString& schema) {
    const ToolRun data = RunServerTool(pgRestore, {QStringLiteral("--data-only"), QStringLiteral("--schema"), schema,
                                                   QStringLiteral("--table"), QStringLiteral("ver"), QStringLiteral("--file"),
                                                   QStringLiteral("-"), file},
                                       QProcessEnvironment::systemEnvironment());
    if (!data.ok)
        throw Failure(kNotADump);
    const QStringList lines = QString::fromUtf8(data.output).split(QLatin1Char('\n'));
    for (int i = 0; i + 1 < lines.size(); ++i) {
        if (!lines[i].startsWith(QStringLiteral("COPY ")))
            continue;
        const qsizetype open = lines[i].indexOf(QLatin1Char('('));
        const qsizetype close = lines[i].indexOf(QLatin1Char(')'), open);
        const QStringList columns = lines[i].mid(open + 1, close - open - 1).split(QStringLiteral(", "));
        const int column = int(columns.indexOf(QStringLiteral("ver1")));
        const QStringList values = lines[i + 1].split(QLatin1Char('\t'));
        if (column < 0 || lines[i + 1] == QLatin1String("\\.") || column >= values.size() || values[column] == QLatin1String("\\N"))
            return {};
        return values[column].trimmed();
    }
    return {};
}

// The dump's schema D becomes |scratch| in one transaction of one psql: a live schema of the
// same name steps aside while the dump's objects are created under D, then takes its name back.
void restoreInto(Database& live, const QString& file, const QString& dumpSchemaName, const QString& scratch) {
    const QString pgRestore = requireTool(QStringLiteral("pg_restore"));
    const QString psql = requireTool(QStringLiteral("psql"));
    const QString d = quoted(dumpSchemaName);
    const QString hold = quoted(dumpSchemaName + QStringLiteral("_restore_hold"));
    const bool taken = schemaExists(live, dumpSchemaName);
    QString before = QStringLiteral("CREATE SCHEMA %1").arg(d);
    QString after = QStringLiteral("ALTER SCHEMA %1 RENAME TO %2").arg(d, quoted(scratch));
    if (taken) {
        before.prepend(QStringLiteral("ALTER SCHEMA %1 RENAME TO %2; ").arg(d, hold));
        after.append(QStringLiteral("; ALTER SCHEMA %1 RENAME TO %2").arg(hold, d));
    }
    const ToolRun run = RunServerToolPipe(
        pgRestore,
        {QStringLiteral("--schema"), dumpSchemaName, QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
         QStringLiteral("--file"), QStringLiteral("-"), file},
        psql,
        {QStringLiteral("--no-psqlrc"), QStringLiteral("--no-password"), QStringLiteral("--quiet"), QStringLiteral("--set"),
         QStringLiteral("ON_ERROR_STOP=1"),
         QStringLiteral("--single-transaction"), QStringLiteral("--command"), before, QStringLiteral("--file"), QStringLiteral("-"),
         QStringLiteral("--command"), after},
        ServerToolEnvironment(live.settings()));
    if (!run.ok)
        throw Failure(QStringLiteral("恢复备份失败：") + run.error);
}

void upgradeScratch(const QString& updateProgram, ProgramFolder& folder, const QString& scratch) {
    QProcess update;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGAPPNAME"), kRestoreToolName);
    update.setProcessEnvironment(environment);
    update.start(updateProgram, {QStringLiteral("--quiet"), QStringLiteral("--folder"), folder.path(), QStringLiteral("--pg-schema"),
                                 scratch});
    if (!update.waitForFinished(30 * 60 * 1000) || update.exitStatus() != QProcess::NormalExit || update.exitCode() != 0) {
        update.kill();
        throw Failure(QStringLiteral("升级失败：") + QString::fromLocal8Bit(update.readAllStandardError()).trimmed());
    }
}

void swapIn(Database& live, const QString& liveSchema, const QString& scratch, const RestorePhaseFn& phase) {
    const QString old = quoted(liveSchema + QStringLiteral("_restore_old"));
    Transaction transaction(live);
    if (otherConnections(live) > 0)
        throw Failure(kDatabaseInUseText);
    live.exec(QStringLiteral("ALTER SCHEMA %1 RENAME TO %2").arg(quoted(liveSchema), old));
    live.exec(QStringLiteral("ALTER SCHEMA %1 RENAME TO %2").arg(quoted(scratch), quoted(liveSchema)));
    phase(QStringLiteral("swap"));
    live.exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(old));
    transaction.commit();
}

void dropScratch(Database& live, const QString& scratch) {
    live.exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(quoted(scratch)));
}

}  // namespace

RestoreOutcome RestoreServerDatabase(Database& live, ProgramFolder& folder, const RestoreRequest& request,
                                     const RestorePhaseFn& phase) {
    const auto failed = [](const QString& reason) {
        return RestoreOutcome{OpResult::failure(kRestoreFailedText + QLatin1Char('\n') + reason)};
    };
    // Nothing is touched before the dump proves to be a database this program can use.
    QString liveSchema;
    DumpContents dump;
    try {
        liveSchema = liveSchemaOf(live);
        if (otherConnections(live) > 0)
            return failed(kDatabaseInUseText);
        const QString pgRestore = requireTool(QStringLiteral("pg_restore"));
        dump.schema = dumpSchema(pgRestore, request.chosenFile, liveSchema);
        dump.version = dumpVersion(pgRestore, request.chosenFile, dump.schema);
    } catch (const std::exception& e) {
        LogFailure(QStringLiteral("RestoreDatabase"), e);
        return failed(QString::fromStdString(e.what()));
    }
    if (!upgrade::KnownVersion(dump.version))
        return failed(upgrade::VersionRefusal(dump.version));
    const BackupOutcome safety = BackupDatabase(live, folder, request.localNow);
    if (safety.code != kBackupDone)
        return failed(QStringLiteral("数据库备份失败！") + safety.detail);

    const QString scratch = scratchSchema(liveSchema);
    try {
        dropScratch(live, scratch);
        phase(QStringLiteral("copy"));
        restoreInto(live, request.chosenFile, dump.schema, scratch);
        phase(QStringLiteral("upgrade"));
        upgradeScratch(request.updateProgram, folder, scratch);
        phase(QStringLiteral("verify"));
        const QString version = live.scalar(QStringLiteral("SELECT ver1 FROM %1.ver").arg(quoted(scratch))).toString().trimmed();
        if (version != kSchemaVersion)
            throw Failure(QStringLiteral("数据库版本") + version);
        swapIn(live, liveSchema, scratch, phase);
    } catch (const std::exception& e) {
        LogFailure(QStringLiteral("RestoreDatabase"), e);
        try {
            dropScratch(live, scratch);
        } catch (const std::exception& cleanup) {
            LogFailure(QStringLiteral("RestoreDatabase"), cleanup);
        }
        return failed(QString::fromStdString(e.what()));
    }
    // Statements prepared on the old tables are let go; the program ends next anyway.
    try {
        live.close();
        live.reopen();
    } catch (const std::exception& e) {
        LogFailure(QStringLiteral("RestoreDatabase"), e);
    }
    return {OpResult::success(QStringLiteral("数据恢复成功！")), true};
}

void RemoveServerRestoreLeftovers(Database& live) {
    try {
        const QString schema = live.scalar(QStringLiteral("SELECT current_schema()")).toString();
        if (plainName(schema) && otherConnections(live) == 0)
            dropScratch(live, scratchSchema(schema));
    } catch (const std::exception& e) {
        LogFailure(QStringLiteral("RemoveRestoreLeftovers"), e);
    }
}

}  // namespace qarvo
