/*
 * Loads, tests and stores the choice between an embedded SQLite file and a PostgreSQL server, and
 * opens the connections made from it. Settings come either from the ini file, through
 * LoadConnectionSettings, or from command-line options, through DatabaseOptions::chosen, and end
 * up in OpenWorkstationDatabase. The settings window goes through LoadServerForm and
 * ConnectAndStoreServer, which tests a server before anything is written. Loading and saving must
 * build the same password context, or a stored password no longer opens. OpenMemberLink stands
 * apart and takes its server as arguments.
 */
#include "data/connection_config.h"

#include "data/failure_log.h"
#include "data/owner_only_files.h"
#include "data/schema.h"
#include "data/secret_store.h"
#include "data/settings_file.h"
#include "data/two_phase_commit.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMap>

namespace qarvo {

namespace {
const QString kSection = QStringLiteral("Database");

// The server password opens only for the server, port, user and database it was stored for: a
// settings file edited to point elsewhere gets no password.
QString passwordContext(const ConnectionSettings& s) {
    // Host sa-free example: host " shop ", port 5432, user "sa" and database "QAr" give
    // "postgres|shop|5432|sa|QAr". Changing this format, or the trimming, would stop every
    // password already sealed with it from opening.
    return QStringLiteral("postgres|%1|%2|%3|%4").arg(s.host.trimmed()).arg(s.port).arg(s.user.trimmed(), s.databaseName.trimmed());
}
}  // namespace

// The embedded file's path is filled in first, so it is present whichever engine is chosen. A
// missing Driver entry, or any value but "postgres" (case and outer spaces ignored), returns
// before a server key or the password is read.
ConnectionSettings LoadConnectionSettings(ProgramFolder& folder, const SecretStore& secrets) {
    SettingsFile& ini = folder.system();
    ConnectionSettings s;
    s.sqliteFile = folder.databaseFile();
    if (ini.text(kSection, QStringLiteral("Driver")).trimmed().compare(QStringLiteral("postgres"), Qt::CaseInsensitive) != 0)
        return s;
    s.engine = Engine::PostgreSQL;
    s.host = ini.text(kSection, QStringLiteral("Host"), QStringLiteral("127.0.0.1")).trimmed();
    s.port = ini.integer(kSection, QStringLiteral("Port"), 5432);
    s.databaseName = ini.text(kSection, QStringLiteral("Name"), QStringLiteral("QAr")).trimmed();
    s.user = ini.text(kSection, QStringLiteral("User"), QStringLiteral("sa")).trimmed();
    const QString sealed = ini.text(kSection, QStringLiteral("Password"));
    bool legacy = false;
    // The context is built from the host, port, user and database read above, so those must be set
    // first. A seal that does not open gives an empty password instead of an error, and the
    // connection attempt is left to report it.
    s.password = sealed.isEmpty() ? QString() : secrets.open(sealed, passwordContext(s), &legacy).value_or(QString());
    if (legacy) {
        // Stored before seals named their server: bound now to the server it is used for.
        try {
            ini.setText(kSection, QStringLiteral("Password"), secrets.seal(s.password, passwordContext(s)));
        } catch (const std::exception& e) {
            // A failed reseal is only logged: the password has already been opened, so the
            // settings returned still work.
            LogFailure(QStringLiteral("保存数据库配置"), e);
        }
    }
    return s;
}

// Each write stands to the left of "&& ok", so one failure does not skip the writes after it but
// still makes the result false. Choosing the embedded file changes only Driver and leaves the
// server entries for a later switch back.
bool SaveConnectionSettings(ProgramFolder& folder, const SecretStore& secrets, const ConnectionSettings& s) {
    SettingsFile& ini = folder.system();
    const bool server = s.engine == Engine::PostgreSQL;
    bool ok = ini.setText(kSection, QStringLiteral("Driver"), server ? QStringLiteral("postgres") : QStringLiteral("sqlite"));
    if (server) {
        ok = ini.setText(kSection, QStringLiteral("Host"), s.host.trimmed()) && ok;
        ok = ini.setInteger(kSection, QStringLiteral("Port"), s.port) && ok;
        ok = ini.setText(kSection, QStringLiteral("Name"), s.databaseName.trimmed()) && ok;
        ok = ini.setText(kSection, QStringLiteral("User"), s.user.trimmed()) && ok;
        QString sealed;
        try {
            // An empty password is stored as an empty entry, not as a seal, which is how loading
            // recognises that there is none.
            sealed = s.password.isEmpty() ? QString() : secrets.seal(s.password, passwordContext(s));
        } catch (const std::exception& e) {
            LogFailure(QStringLiteral("保存数据库配置"), e);
            return false;
        }
        ok = ini.setText(kSection, QStringLiteral("Password"), sealed) && ok;
    }
    return ok;
}

OpResult TestConnection(const ConnectionSettings& settings) {
    try {
        auto db = Database::open(settings);
        // A round trip shows that the server answers queries; the connection closes when db goes
        // out of scope.
        db->scalar(QStringLiteral("SELECT 1"));
        return OpResult::success();
    } catch (const DbError& e) {
        return OpResult::failure(QStringLiteral("服务器连接出错，请重新启动软件重试！\n") + e.text());
    }
}

ServerForm LoadServerForm(ProgramFolder& folder, const SecretStore& secrets) {
    ServerForm form;
    form.settings = LoadConnectionSettings(folder, secrets);
    // Taken before the password is cleared. It is also false when a seal exists but does not open
    // for the server now in the settings.
    form.passwordStored = !form.settings.password.isEmpty();
    form.settings.password.clear();
    return form;
}

namespace {

// Compares the same trimmed fields that passwordContext binds a seal to; keep the two in step.
// Host case counts, so "Shop" and "shop" are different servers here and the password must be typed
// again.
bool sameServer(const ConnectionSettings& a, const ConnectionSettings& b) {
    return a.engine == b.engine && a.host.trimmed() == b.host.trimmed() && a.port == b.port &&
           a.user.trimmed() == b.user.trimmed() && a.databaseName.trimmed() == b.databaseName.trimmed();
}

}  // namespace

OpResult ConnectAndStoreServer(ProgramFolder& folder, const SecretStore& secrets, ConnectionSettings entered) {
    if (entered.engine == Engine::PostgreSQL) {
        if (entered.password.isEmpty()) {
            // The stored password is copied into the local settings, so it serves for the test and
            // is sealed again by the save; without this, leaving the field blank would erase it.
            const ConnectionSettings stored = LoadConnectionSettings(folder, secrets);
            if (stored.engine == Engine::PostgreSQL && sameServer(stored, entered))
                entered.password = stored.password;
        }
        if (const OpResult tested = TestConnection(entered); !tested)
            return tested;
    }
    // Reached only after a successful test, or untested for the embedded file, so a server that
    // cannot be reached leaves the stored settings as they were.
    if (!SaveConnectionSettings(folder, secrets, entered))
        return OpResult::failure(QStringLiteral("保存失败！"));
    return OpResult::success();
}

ConnectionSettings ServerSettingsFromWords(const QString& words, const QString& schema) {
    QMap<QString, QString> p;
    // Each word splits at its first "=", so "password=a=b" gives "a=b"; words without a name
    // before "=" are skipped, and a repeated name keeps its last value. Spaces always separate
    // words, so a value cannot contain one.
    for (const QString& pair : words.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (const int eq = pair.indexOf(QLatin1Char('=')); eq > 0)
            p.insert(pair.left(eq), pair.mid(eq + 1));
    ConnectionSettings s;
    s.engine = Engine::PostgreSQL;
    s.host = p.value(QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    s.port = p.value(QStringLiteral("port"), QStringLiteral("5432")).toInt();
    s.databaseName = p.value(QStringLiteral("dbname"), QStringLiteral("QAr"));
    s.user = p.value(QStringLiteral("user"), QStringLiteral("sa"));
    // PGPASSWORD counts only when no password word is given; "password=" means an empty password.
    s.password = p.value(QStringLiteral("password"), QString::fromLocal8Bit(qgetenv("PGPASSWORD")));
    s.searchPath = schema;
    return s;
}

QString DatabaseOptions::programFolder(const QCommandLineParser& parser) const {
    return parser.isSet(folder) ? parser.value(folder) : QCoreApplication::applicationDirPath();
}

ConnectionSettings DatabaseOptions::chosen(const QCommandLineParser& parser) const {
    // --pg wins over --sqlite, and both win over the program folder's settings; --schema has an
    // effect only together with --pg.
    if (parser.isSet(pg))
        return ServerSettingsFromWords(parser.value(pg), parser.value(schema));
    if (parser.isSet(sqlite)) {
        ConnectionSettings settings;
        settings.sqliteFile = parser.value(sqlite);
        return settings;
    }
    ProgramFolder folder(programFolder(parser));
    const SecretStore secrets(folder.filePath(QStringLiteral("secret.key")));
    return LoadConnectionSettings(folder, secrets);
}

// The folder is restricted before opening, because SQLite may create the file in it; the files are
// restricted last, once opening and schema creation have had the chance to create them.
std::unique_ptr<Database> OpenWorkstationDatabase(const ConnectionSettings& settings) {
    if (settings.engine == Engine::SQLite) {
        // The program folder's own database/ is kept private, and so is a folder made here; a
        // folder that exists already and is not ours (a file named with --sqlite in /tmp, say)
        // keeps its mode, or every other user of it would be locked out.
        const QFileInfo folder(QFileInfo(settings.sqliteFile).absolutePath());
        if (!folder.exists() || folder.fileName() == QLatin1String("database"))
            MakeOwnerOnlyFolder(folder.absoluteFilePath());
    }
    auto db = Database::open(settings);
    Schema::createIfEmpty(*db);
    if (settings.engine == Engine::SQLite) {
        // The file holds the reset-code key and the password hashes; its journal copies pages.
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            MakeOwnerOnlyFile(settings.sqliteFile + suffix);
    }
    return db;
}

MemberLink OpenMemberLink(const QString& server, const QString& database, const QString& password, const QString& user) {
    ConnectionSettings s;
    s.engine = Engine::PostgreSQL;
    // "shop:6432" gives host "shop" and port 6432; without a colon the port is 5432. The last
    // colon is the one that splits.
    const int colon = server.lastIndexOf(QLatin1Char(':'));
    s.host = colon > 0 ? server.left(colon).trimmed() : server.trimmed();
    s.port = colon > 0 ? server.mid(colon + 1).toInt() : 5432;
    s.databaseName = database.trimmed();
    s.user = user;
    s.password = password;
    MemberLink link;
    try {
        link.db = Database::open(s);
        // Writes shared with the shop are prepared here first: without prepared transactions the
        // server cannot take them, and the station keeps its members off rather than risk them.
        if (const QString problem = MemberServerProblem(*link.db); !problem.isEmpty()) {
            // Closes the refused connection before any table is created on that server.
            link.db.reset();
            LogFailure(QStringLiteral("远程会员数据库连接"), problem);
            link.result = OpResult::failure(problem);
            return link;
        }
        Schema::createIfEmpty(*link.db);
        // A member row held by another shop's unfinished write fails the operation (nothing done)
        // instead of freezing the desk.
        link.db->exec(QStringLiteral("SET lock_timeout = '15s'"));
        // Success is set only after every step has passed, so callers should go by result, not by
        // whether db is set.
        link.result = OpResult::success();
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("远程会员数据库连接"), e);
        link.result = OpResult::failure(QStringLiteral("远程会员数据库连接失败！"));
    }
    return link;
}

}  // namespace qarvo
