#pragma once
// Which database this workstation uses: System.ini section [Database]. The server password is
// kept sealed (SecretStore), never in clear.

#include "data/database.h"
#include "data/result.h"

namespace qarvo {

class ProgramFolder;
class SecretStore;

// The embedded file database/Qar.dat unless [Database] Driver is "postgres".
ConnectionSettings LoadConnectionSettings(ProgramFolder& folder, const SecretStore& secrets);
bool SaveConnectionSettings(ProgramFolder& folder, const SecretStore& secrets, const ConnectionSettings& settings);

// Opens a throwaway connection to check the settings; the running connection is not touched.
OpResult TestConnection(const ConnectionSettings& settings);

// Opens the workstation's database, creating the schema in a new embedded file or empty server
// database. Throws DbError when it cannot.
std::unique_ptr<Database> OpenWorkstationDatabase(const ConnectionSettings& settings);

// The remote member database of a linked station: a second PostgreSQL connection.
// Failure: "远程会员数据库连接失败！".
struct MemberLink {
    std::unique_ptr<Database> db;
    OpResult result;
};
MemberLink OpenMemberLink(const QString& server, const QString& database, const QString& password,
                          const QString& user = QStringLiteral("sa"));

}  // namespace qarvo
