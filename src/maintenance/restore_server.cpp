/*
 * Restores a pg_dump archive into a PostgreSQL database through a scratch schema. The archive is
 * first read without loading it: its listing gives the schema and the entries to load, its ver
 * table the version. Under an exclusive advisory lock a safety backup is made, the chosen entries
 * are piped through psql into the scratch schema, and the result is inspected, upgraded and
 * checked for its version. Two renames then put it in the live schema's place. Helpers report
 * trouble by throwing, and RestoreServerDatabase turns that into a logged, failed outcome after
 * dropping the scratch schema if loading had begun.
 */
#include "maintenance/restore_server.h"

#include "data/archive_sums.h"
#include "data/failure_log.h"
#include "data/schema.h"
#include "data/schema_tables.h"
#include "data/write_transaction.h"
#include "data/settings_file.h"
#include "maintenance/backup.h"
#include "maintenance/server_tools.h"
#include "upgrade/upgrade_runner.h"
#include "upgrade/upgrade_steps.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <optional>
#include <stdexcept>

namespace qarvo {

namespace {

// Carries a message meant for the user: RestoreServerDatabase appends what() to the general
// failure text.
struct ServerRestoreFailure : std::runtime_error {
    explicit ServerRestoreFailure(const QString& reason) : std::runtime_error(reason.toStdString()) {}
};

const QString kNotADump = QStringLiteral("不是足疗数据库备份文件！");

// Schema names read from the server or a dump are spliced into statements: plain names only,
// short enough for our suffixes, and always quoted.
bool plainName(const QString& name) {
    // At most 46 characters pass. The longest suffix added here, _restore_hold, has 13, which
    // makes 59 and stays under PostgreSQL's usual limit of 63 bytes; a longer name would be cut
    // and could collide with another.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,45}$"));
    return plain.match(name).hasMatch();
}
// Quoting preserves upper case, which PostgreSQL would otherwise fold. Nothing is escaped here, so
// the name must have passed plainName first.
QString quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// A live schema named shop gets the scratch schema shop_restore. The name is predictable, so a
// later run can find and drop what an interrupted one left.
QString scratchSchema(const QString& live) { return live + QStringLiteral("_restore"); }

bool schemaExists(Database& db, const QString& name) {
    return db.exists(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = ?"), {name});
}

// Counts client sessions on this database other than our own. Tools that carry kRestoreToolName as
// application name belong to the restore and are left out. The coalesce matters: comparing a NULL
// name with <> yields NULL, and that session would go uncounted.
int otherConnections(Database& db) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                    "AND pid <> pg_backend_pid() "
                                    // Another role's session shows no backend type to a role that may not inspect it.
                                    "AND (backend_type = 'client backend' OR (backend_type IS NULL AND usesysid IS NOT NULL)) "
                                    "AND coalesce(application_name, '') <> ?"),
                     {kRestoreToolName})
        .toInt();
}

// current_schema() is the first existing schema on the search path and NULL if there is none; NULL
// becomes an empty string here, which plainName rejects.
QString liveSchemaOf(Database& db) {
    const QString schema = db.scalar(QStringLiteral("SELECT current_schema()")).toString();
    if (!plainName(schema) || !db.tableExists(QStringLiteral("ver")))
        throw ServerRestoreFailure(QStringLiteral("数据表不在连接设置的架构中！"));
    return schema;
}

// Callers get a usable path or an exception, so they need no check for an empty one.
QString requireTool(const QString& name) {
    const QString tool = FindServerTool(name);
    if (tool.isEmpty())
        throw ServerRestoreFailure(QStringLiteral("未找到 ") + name + QStringLiteral("！"));
    return tool;
}

struct DumpContents {
    QString schema;     // where the dump's tables were
    QString version;    // its ver1, trimmed
    QByteArray listing;  // pg_restore --list of the dump
};

// What this program makes, by kind: every table it has had (today's, the archive sums', and those
// the upgrade chain creates or drops), and the archive-sum triggers with their functions.
struct OwnObjects {
    QSet<QString> tables;
    QSet<QString> sumTriggers;
};

OwnObjects ownObjects() {
    OwnObjects own;
    // Names are lowered because chooseEntries lowers an entry's name before looking it up.
    for (const TableDef& table : schemaTables())
        own.tables.insert(QString::fromUtf8(table.name).toLower());
    for (const QString& table : ArchiveSumTableNames())
        own.tables.insert(table);
    // Older dumps may hold tables that today's schema no longer has, so tables named by upgrade
    // steps count too. Actions that name no table are passed over.
    for (const upgrade::Step& step : upgrade::Steps())
        for (const upgrade::Action& action : step.actions)
            if (action.table)
                own.tables.insert(QString::fromUtf8(action.table).toLower());
    for (const QString& name : ArchiveSumTriggerNames())
        own.sumTriggers.insert(name);
    return own;
}

struct LoadList {
    QByteArray list;  // for pg_restore -L: the entries to load
    QString refusal;  // why the file is refused; empty when it is not
};

// Only what this program makes is loaded. Tables, their data, sequences, defaults, keys and
// indexes are kept; the archive-sum triggers and functions are left out (the upgrade program
// makes them afresh, so a dump's copy of them never runs), and so are the schema and comments.
// Any other entry — a function, procedure, view, rule, other trigger, event trigger, extension,
// cast, operator, ownership or privilege — refuses the whole file.
LoadList chooseEntries(const QByteArray& listing, const QString& schema) {
    // An entry reads: dump id, semicolon, two catalog numbers, then kind, schema, name and owner.
    // From "215; 1259 16401 TABLE public ver shop" the fourth group is "TABLE public ver shop".
    static const QRegularExpression entry(QStringLiteral("^(\\d+); (\\d+) (\\d+) (.+)$"));
    // Longest first, so "TABLE DATA" is never read as "TABLE".
    static const QStringList kinds{QStringLiteral("SEQUENCE OWNED BY"), QStringLiteral("FK CONSTRAINT"), QStringLiteral("SEQUENCE SET"),
                                   QStringLiteral("TABLE DATA"),        QStringLiteral("CONSTRAINT"),    QStringLiteral("FUNCTION"),
                                   QStringLiteral("SEQUENCE"),          QStringLiteral("DEFAULT"),       QStringLiteral("COMMENT"),
                                   QStringLiteral("TRIGGER"),           QStringLiteral("SCHEMA"),        QStringLiteral("INDEX"),
                                   QStringLiteral("TABLE")};
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const OwnObjects own = ownObjects();
    LoadList out;
    for (const QString& line : QString::fromUtf8(listing).split(QLatin1Char('\n'))) {
        // Lines that start with a semicolon are comments in the listing, such as its header.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        const QRegularExpressionMatch m = entry.match(line.trimmed());
        const QString rest = m.hasMatch() ? m.captured(4) : line.trimmed();
        // Returns a copy of out with the reason filled in. Its list may already hold earlier
        // entries, so a caller has to look at refusal before using list.
        const auto refuse = [&] {
            // The entry as pg_restore names it, without its owner.
            out.refusal = QStringLiteral("备份文件含有本程序不建立的对象：") + rest.section(QLatin1Char(' '), 0, -2);
            return out;
        };
        if (!m.hasMatch())
            return refuse();
        QString kind;
        // A kind missing from the table leaves this empty and is refused below. "TABLE ATTACH
        // public x shop" does match TABLE, but then ATTACH is read as the schema and fails the
        // schema comparison.
        for (const QString& k : kinds)
            if (rest.startsWith(k + QLatin1Char(' '))) {
                kind = k;
                break;
            }
        // For "TABLE public ver shop" the words are public, ver and shop. At least three are
        // needed, so the name list taken from between schema and owner is never empty.
        const QStringList words = rest.mid(kind.size() + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (kind.isEmpty() || words.size() < 3)
            return refuse();
        const QString inSchema = words.first();
        // A table entry leaves one word here, while a trigger, default or constraint leaves two:
        // the table, then the object. An owner name with a space adds a word, fails the size
        // checks below and so refuses the file.
        const QStringList name = words.mid(1, words.size() - 2);  // without the owner
        const QString first = name.first().toLower();
        const bool ourTable = plain.match(first).hasMatch() && own.tables.contains(first);
        bool keep = false;
        // These entries are passed over, not loaded: restoreInto creates the schema itself. A dash
        // stands for an entry that belongs to no schema.
        if (kind == QLatin1String("SCHEMA") || kind == QLatin1String("COMMENT")) {
            if (inSchema != QLatin1String("-") && inSchema != schema)
                return refuse();
        } else if (inSchema != schema) {
            return refuse();
        } else if (kind == QLatin1String("TABLE") || kind == QLatin1String("TABLE DATA")) {
            if (name.size() != 1 || !ourTable)
                return refuse();
            // Covers both the definition and the rows; each is a separate entry in the listing.
            keep = true;
        } else if (kind.startsWith(QLatin1String("SEQUENCE")) || kind == QLatin1String("INDEX")) {
            if (name.size() != 1 || !plain.match(first).hasMatch())
                return refuse();
            keep = true;
        } else if (kind == QLatin1String("DEFAULT") || kind.endsWith(QLatin1String("CONSTRAINT"))) {
            if (name.size() != 2 || !ourTable)
                return refuse();
            keep = true;
        } else if (kind == QLatin1String("FUNCTION")) {
            // A trigger function takes no arguments, so its entry ends in "()". Dropping those two
            // characters gives the name to compare with the trigger names; a function with
            // parameters is refused.
            if (name.size() != 1 || !first.endsWith(QLatin1String("()")) || !own.sumTriggers.contains(first.chopped(2)))
                return refuse();
        } else if (kind == QLatin1String("TRIGGER")) {
            if (name.size() != 2 || !ourTable || !own.sumTriggers.contains(name.at(1).toLower()))
                return refuse();
        }
        // The line is kept as pg_restore printed it, in the listing's order, because pg_restore -L
        // reads the same format and restores in the order of the list.
        if (keep)
            out.list += line.toUtf8() + '\n';
    }
    return out;
}

// After the load, before anything runs on it: the scratch schema holds nothing that runs code —
// no function, trigger, rule, view or policy, no CHECK constraint, no column default that calls
// anything but a sequence.
void checkLoadedSchema(Database& live, const QString& scratch) {
    // Each UNION branch looks for one kind of object, and a single hit is enough to refuse. The
    // listing cannot replace this check: a CHECK constraint or a default can stand inside a CREATE
    // TABLE without an entry of its own. Internal triggers are exempt because PostgreSQL makes
    // them for foreign keys. Of the relations only tables, indexes and sequences pass. For
    // defaults, nextval( is removed before searching for a name followed by a parenthesis:
    // nextval('a_seq'::regclass) passes, now() is refused.
    const auto found = live.queryOne(
        QStringLiteral("WITH n AS (SELECT oid FROM pg_namespace WHERE nspname = ?) "
                       "SELECT what FROM ("
                       "SELECT 'function ' || p.proname AS what FROM pg_proc p, n WHERE p.pronamespace = n.oid "
                       "UNION ALL SELECT 'trigger ' || t.tgname FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid, n "
                       "WHERE c.relnamespace = n.oid AND NOT t.tgisinternal "
                       "UNION ALL SELECT 'rule ' || r.rulename FROM pg_rewrite r JOIN pg_class c ON c.oid = r.ev_class, n "
                       "WHERE c.relnamespace = n.oid "
                       "UNION ALL SELECT 'policy ' || pol.polname FROM pg_policy pol JOIN pg_class c ON c.oid = pol.polrelid, n "
                       "WHERE c.relnamespace = n.oid "
                       "UNION ALL SELECT 'relation ' || c.relname FROM pg_class c, n WHERE c.relnamespace = n.oid "
                       "AND c.relkind NOT IN ('r', 'i', 'S') "
                       "UNION ALL SELECT 'check ' || k.conname FROM pg_constraint k, n WHERE k.connamespace = n.oid AND k.contype = 'c' "
                       "UNION ALL SELECT 'default ' || c.relname || '.' || a.attname FROM pg_attrdef d "
                       "JOIN pg_class c ON c.oid = d.adrelid JOIN pg_attribute a ON a.attrelid = d.adrelid AND a.attnum = d.adnum, n "
                       "WHERE c.relnamespace = n.oid AND regexp_replace(pg_get_expr(d.adbin, d.adrelid), 'nextval\\(', '', 'g') ~ '[A-Za-z_]\\s*\\(' "
                       ") found LIMIT 1"),
        {scratch});
    if (found)
        throw ServerRestoreFailure(QStringLiteral("备份文件含有本程序不建立的对象：") + found->text(QStringLiteral("what")));
}

// Reads only the archive's table of contents and needs no server connection. A plain SQL script is
// no archive, so pg_restore fails on it and the user hears that the file is not a backup.
QByteArray dumpListing(const QString& pgRestore, const QString& file) {
    const ToolRun list = RunServerTool(pgRestore, {QStringLiteral("--list"), file}, QProcessEnvironment::systemEnvironment());
    if (!list.ok)
        throw ServerRestoreFailure(kNotADump);
    return list.output;
}

// The schema holding the dump's ver table; with several, the live one.
QString dumpSchema(const QByteArray& listing, const QString& liveSchema) {
    // Multiline mode lets ^ match at each line of the listing, so one pass finds every schema that
    // has data for a ver table.
    static const QRegularExpression verData(QStringLiteral("^\\d+; \\d+ \\d+ TABLE DATA (\\S+) ver \\S+"),
                                            QRegularExpression::MultilineOption);
    QStringList schemas;
    for (auto match = verData.globalMatch(QString::fromUtf8(listing)); match.hasNext();)
        schemas << match.next().captured(1);
    // With ver tables in both public and old and a live schema public, public is taken. If none of
    // several is the live one, the choice would be arbitrary and the dump is refused, as it is
    // when there is no ver table.
    if (schemas.size() > 1 && schemas.contains(liveSchema))
        schemas = {liveSchema};
    if (schemas.size() != 1 || !plainName(schemas.first()))
        throw ServerRestoreFailure(kNotADump);
    return schemas.first();
}

// ver1 of the dump's ver table, read from its data as pg_restore writes it out (COPY text).
QString dumpVersion(const QString& pgRestore, const QString& file, const QString& schema) {
    // Written to standard output instead of a database, so the version is known before the server
    // is touched.
    const ToolRun data = RunServerTool(pgRestore, {QStringLiteral("--data-only"), QStringLiteral("--schema"), schema,
                                                   QStringLiteral("--table"), QStringLiteral("ver"), QStringLiteral("--file"),
                                                   QStringLiteral("-"), file},
                                       QProcessEnvironment::systemEnvironment());
    if (!data.ok)
        throw ServerRestoreFailure(kNotADump);
    const QStringList lines = QString::fromUtf8(data.output).split(QLatin1Char('\n'));
    // The bound stops one line early because the row is read from the line after the COPY header.
    for (int i = 0; i + 1 < lines.size(); ++i) {
        if (!lines[i].startsWith(QStringLiteral("COPY ")))
            continue;
        const qsizetype open = lines[i].indexOf(QLatin1Char('('));
        const qsizetype close = lines[i].indexOf(QLatin1Char(')'), open);
        // The header "COPY public.ver (id, ver1) FROM stdin;" gives the columns id and ver1, so
        // ver1 is column 1. The next line, "1", a tab and "7", splits into two values, and value 1
        // is "7".
        const QStringList columns = lines[i].mid(open + 1, close - open - 1).split(QStringLiteral(", "));
        const int column = int(columns.indexOf(QStringLiteral("ver1")));
        const QStringList values = lines[i + 1].split(QLatin1Char('\t'));
        // A row of backslash and dot ends the data, so the table is empty; backslash N is NULL. In
        // these cases, and when ver1 is missing, the version comes back empty.
        if (column < 0 || lines[i + 1] == QLatin1String("\\.") || column >= values.size() || values[column] == QLatin1String("\\N"))
            return {};
        return values[column].trimmed();
    }
    return {};
}

// The dump's schema D becomes |scratch| in one transaction of one psql: a live schema of the
// same name steps aside while the dump's objects are created under D, then takes its name back.
void restoreInto(Database& live, const QString& file, const QString& dumpSchemaName, const QByteArray& entries,
                 const QString& scratch, const QString& workFolder) {
    const QString pgRestore = requireTool(QStringLiteral("pg_restore"));
    QTemporaryFile listFile(QDir(workFolder).filePath(QStringLiteral("restore-list-XXXXXX")));
    // Flushing is needed because pg_restore opens the file by name and would otherwise miss what
    // is still buffered. The temporary file lasts until this function returns, after both tools
    // have ended.
    if (!listFile.open() || listFile.write(entries) != entries.size() || !listFile.flush())
        throw ServerRestoreFailure(QStringLiteral("不能写入恢复清单！"));
    const QString psql = requireTool(QStringLiteral("psql"));
    const QString d = quoted(dumpSchemaName);
    const QString hold = quoted(dumpSchemaName + QStringLiteral("_restore_hold"));
    // Usually true when a backup goes back to the database it came from, since its schema is then
    // the live one.
    const bool taken = schemaExists(live, dumpSchemaName);
    // pg_restore writes statements that name the dump's own schema, so the objects have to be
    // created under that name and renamed afterwards. With public as both live and dump schema:
    // public becomes public_restore_hold, a new public is filled and renamed to public_restore,
    // then the held schema becomes public again.
    QString before = QStringLiteral("CREATE SCHEMA %1").arg(d);
    QString after = QStringLiteral("ALTER SCHEMA %1 RENAME TO %2").arg(d, quoted(scratch));
    if (taken) {
        before.prepend(QStringLiteral("ALTER SCHEMA %1 RENAME TO %2; ").arg(d, hold));
        after.append(QStringLiteral("; ALTER SCHEMA %1 RENAME TO %2").arg(hold, d));
    }
    // pg_restore only turns the archive into SQL; psql runs it between the two commands, in the
    // order given. One transaction spans all three, so a failing statement also undoes the
    // renames. ON_ERROR_STOP makes psql stop at the first error, and --no-password keeps it from
    // waiting for a prompt. Without owners and privileges the objects belong to the connecting
    // user, and roles named in the dump need not exist.
    const ToolRun run = RunServerToolPipe(
        pgRestore,
        {QStringLiteral("--schema"), dumpSchemaName, QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
         QStringLiteral("--use-list"), listFile.fileName(), QStringLiteral("--file"), QStringLiteral("-"), file},
        psql,
        {QStringLiteral("--no-psqlrc"), QStringLiteral("--no-password"), QStringLiteral("--quiet"), QStringLiteral("--set"),
         QStringLiteral("ON_ERROR_STOP=1"),
         QStringLiteral("--single-transaction"), QStringLiteral("--command"), before, QStringLiteral("--file"), QStringLiteral("-"),
         QStringLiteral("--command"), after},
        ServerToolEnvironment(live.settings()));
    if (!run.ok)
        throw ServerRestoreFailure(QStringLiteral("恢复备份失败：") + run.error);
}

void upgradeScratch(const QString& updateProgram, ProgramFolder& folder, const QString& scratch) {
    QProcess update;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // libpq takes the application name from this variable, which keeps the upgrade's own session
    // out of the count in otherConnections.
    environment.insert(QStringLiteral("PGAPPNAME"), kRestoreToolName);
    update.setProcessEnvironment(environment);
    update.start(updateProgram, {QStringLiteral("--quiet"), QStringLiteral("--folder"), folder.path(), QStringLiteral("--pg-schema"),
                                 scratch});
    // Not starting, running past 30 minutes, crashing and a nonzero exit code are treated alike.
    // The kill matters after a timeout: the caller drops the scratch schema next, and the upgrade
    // must not go on working in it.
    if (!update.waitForFinished(30 * 60 * 1000) || update.exitStatus() != QProcess::NormalExit || update.exitCode() != 0) {
        update.kill();
        throw ServerRestoreFailure(QStringLiteral("升级失败：") + ErrorFirstLine(QString::fromLocal8Bit(update.readAllStandardError())));
    }
}

// For a live schema shop: shop becomes shop_restore_old, shop_restore becomes shop, and the old
// one is dropped. PostgreSQL runs schema changes inside transactions, so other sessions see either
// the old tables or the new ones.
void swapIn(Database& live, const QString& liveSchema, const QString& scratch, const RestorePhaseFn& phase) {
    const QString old = quoted(liveSchema + QStringLiteral("_restore_old"));
    Transaction transaction(live);
    // Counted again here because loading and upgrading can take long enough for a workstation to
    // connect meanwhile.
    if (otherConnections(live) > 0)
        throw ServerRestoreFailure(kDatabaseInUseText);
    live.exec(QStringLiteral("ALTER SCHEMA %1 RENAME TO %2").arg(quoted(liveSchema), old));
    live.exec(QStringLiteral("ALTER SCHEMA %1 RENAME TO %2").arg(quoted(scratch), quoted(liveSchema)));
    // Announced after both renames and before the commit, so a hook that throws here tests that
    // the renames are undone.
    phase(QStringLiteral("swap"));
    live.exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(old));
    transaction.commit();
}

// Held exclusive for the restore; every write transaction takes it shared.
class RestoreLock {
public:
    RestoreLock(Database& live, const QString& schema) : live_(live), schema_(schema) {
        // Waits until transactions holding the lock shared have ended. The key is the lock class
        // plus a hash of the schema name, so restores of different schemas normally do not block
        // each other.
        live_.query(QStringLiteral("SELECT pg_advisory_lock(%1, hashtext(?))").arg(kRestoreLockClass), {schema_});
        live_.pinSession();  // the lock lives with this connection
    }
    ~RestoreLock() {
        // An exception leaving a destructor would end the program, so a failed unlock is only
        // logged.
        try {
            live_.query(QStringLiteral("SELECT pg_advisory_unlock(%1, hashtext(?))").arg(kRestoreLockClass), {schema_});
        } catch (const std::exception& e) {
            LogFailure(QStringLiteral("RestoreDatabase"), e);  // a closed connection let it go already
        }
        live_.unpinSession();
    }
    // A copy would release the lock a second time, and the first release would come too early.
    RestoreLock(const RestoreLock&) = delete;
    RestoreLock& operator=(const RestoreLock&) = delete;

private:
    Database& live_;
    QString schema_;
};

// IF EXISTS lets this run both before a restore, when there is usually nothing to drop, and after
// one that failed before the schema was made.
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
    // Filled step by step inside the try block and used after it, as is liveSchema.
    DumpContents dump;
    try {
        liveSchema = liveSchemaOf(live);
        if (live.scalar(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = current_user")).toBool())
            return failed(kSuperuserRestoreText);
        // Refuses early, before the tools are started on a dump that may be large. The count is
        // repeated once the lock is held and again in swapIn.
        if (otherConnections(live) > 0)
            return failed(kDatabaseInUseText);
        const QString pgRestore = requireTool(QStringLiteral("pg_restore"));
        dump.listing = dumpListing(pgRestore, request.chosenFile);
        dump.schema = dumpSchema(dump.listing, liveSchema);
        dump.version = dumpVersion(pgRestore, request.chosenFile, dump.schema);
    } catch (const std::exception& e) {
        LogFailure(QStringLiteral("RestoreDatabase"), e);
        return failed(QString::fromStdString(e.what()));
    }
    if (!upgrade::KnownVersion(dump.version))
        return failed(upgrade::VersionRefusal(dump.version));
    // Still only text work on the listing: a refusal here comes before the lock, the backup and
    // any change on the server.
    const LoadList load = chooseEntries(dump.listing, dump.schema);
    if (!load.refusal.isEmpty())
        return failed(load.refusal);
    // From the safety backup to the swap no workstation's write lands: they wait for this lock.
    std::optional<RestoreLock> lock;
    try {
        lock.emplace(live, liveSchema);
        // Catches a workstation that connected while the dump was being read or while this call
        // waited for the lock.
        if (otherConnections(live) > 0)
            return failed(kDatabaseInUseText);
    } catch (const std::exception& e) {
        LogFailure(QStringLiteral("RestoreDatabase"), e);
        return failed(QString::fromStdString(e.what()));
    }
    const BackupOutcome safety = BackupDatabase(live, folder, request.localNow);
    if (safety.code != kBackupDone)
        return failed(QStringLiteral("数据库备份失败！") + safety.detail);

    const QString scratch = scratchSchema(liveSchema);
    try {
        // An earlier restore that was cut off may have left this schema, and the rename at the end
        // of restoreInto would then fail.
        dropScratch(live, scratch);
        phase(QStringLiteral("copy"));
        restoreInto(live, request.chosenFile, dump.schema, load.list, scratch, folder.path());
        // Has to come before the upgrade, whose statements could set off a trigger or a default
        // brought in by the dump.
        checkLoadedSchema(live, scratch);
        phase(QStringLiteral("upgrade"));
        upgradeScratch(request.updateProgram, folder, scratch);
        phase(QStringLiteral("verify"));
        // Read from the scratch schema by its full name, since a plain ver would find the live
        // table. The upgrade program's exit code alone is not relied on.
        const QString version = live.scalar(QStringLiteral("SELECT ver1 FROM %1.ver").arg(quoted(scratch))).toString().trimmed();
        if (version != kSchemaVersion)
            throw ServerRestoreFailure(QStringLiteral("数据库版本") + version);
        swapIn(live, liveSchema, scratch, phase);
    } catch (const std::exception& e) {
        // The live schema still has its tables here, because the renames in swapIn count only once
        // committed. What remains to clear is the scratch schema, and trouble with that is logged
        // without hiding the first error.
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
        // The swap is already committed, so a failed reopen does not turn the restore into a
        // failure.
        LogFailure(QStringLiteral("RestoreDatabase"), e);
    }
    return {OpResult::success(QStringLiteral("数据恢复成功！")), true};
}

// Only the scratch name needs looking for: the _restore_hold and _restore_old names exist just
// inside transactions, which either finish with them gone or are rolled back. Errors are logged
// and not passed on to the caller.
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
