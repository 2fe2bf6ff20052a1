#pragma once
// Which database this workstation uses: System.ini section [Database]. The server password is
// kept sealed (SecretStore), never in clear.

#include "data/database.h"
#include "data/result.h"

#include <QCommandLineOption>

class QCommandLineParser;

namespace qarvo {

class ProgramFolder;
class SecretStore;

// The embedded file database/Qar.dat unless [Database] Driver is "postgres".
ConnectionSettings LoadConnectionSettings(ProgramFolder& folder, const SecretStore& secrets);
bool SaveConnectionSettings(ProgramFolder& folder, const SecretStore& secrets, const ConnectionSettings& settings);

// A server named on a command line: libpq-style words "host=... port=... dbname=... user=...
// password=..." (the password otherwise from PGPASSWORD) and the schema to work in.
ConnectionSettings ServerSettingsFromWords(const QString& words, const QString& schema);

// The command-line choice of a database shared by the headless programs: --folder DIR (its
// System.ini), --sqlite FILE, or --pg CONNINFO with --schema NAME.
struct DatabaseOptions {
    QCommandLineOption folder{QStringLiteral("folder"), QStringLiteral("Program folder: its System.ini picks the database."),
                              QStringLiteral("DIR")};
    QCommandLineOption sqlite{QStringLiteral("sqlite"), QStringLiteral("Embedded database file."), QStringLiteral("FILE")};
    QCommandLineOption pg{QStringLiteral("pg"), QStringLiteral("PostgreSQL server: \"host=... port=... dbname=... user=...\"."),
                          QStringLiteral("CONNINFO")};
    QCommandLineOption schema{QStringLiteral("schema"), QStringLiteral("PostgreSQL schema to work in."), QStringLiteral("NAME")};

    QList<QCommandLineOption> all() const { return {folder, sqlite, pg, schema}; }
    // The program folder named (else the program's own); its settings pick the database unless
    // --pg or --sqlite names one.
    QString programFolder(const QCommandLineParser& parser) const;
    ConnectionSettings chosen(const QCommandLineParser& parser) const;
};

// Opens a throwaway connection to check the settings; the running connection is not touched.
OpResult TestConnection(const ConnectionSettings& settings);

// What the server-settings window shows: the stored settings with the password left out (it
// never leaves logic), and whether one is stored.
struct ServerForm {
    ConnectionSettings settings;
    bool passwordStored = false;
};
ServerForm LoadServerForm(ProgramFolder& folder, const SecretStore& secrets);

// "连接[F2]" of the server-settings window: tests the entered server, then stores the settings.
// An empty password in |entered| stands for the stored one only while server, port, user and
// database are those it was stored with; for any other server the operator types it, so the
// stored password never goes to a host it was not meant for.
OpResult ConnectAndStoreServer(ProgramFolder& folder, const SecretStore& secrets, ConnectionSettings entered);

// Opens the workstation's database, creating the schema in a new embedded file or empty server
// database. Throws DbError when it cannot.
std::unique_ptr<Database> OpenWorkstationDatabase(const ConnectionSettings& settings);

// The remote member database of a linked station: a second PostgreSQL connection, its tables
// made on first connection. Failure: "远程会员数据库连接失败！", or the server set-up's problem
// when it has no prepared transactions (MemberServerProblem).
struct MemberLink {
    std::unique_ptr<Database> db;
    OpResult result;
};
MemberLink OpenMemberLink(const QString& server, const QString& database, const QString& password,
                          const QString& user = QStringLiteral("sa"));

}  // namespace qarvo
