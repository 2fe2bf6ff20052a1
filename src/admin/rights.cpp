/*
 * Fills a session with what the program needs to know about an operator: a few business parameters
 * and his permissions. LoadRights does both, parameters first, and its result is that of the
 * permission load alone. The permission columns are taken from the schema table, so a flag or
 * number column added to UserQx there is loaded without a change here.
 */
#include "admin/rights.h"

#include "admin/parameters.h"
#include "data/database.h"
#include "data/schema_tables.h"

namespace qarvo {

void LoadLoginParameters(Database& db, CachedParameters& parameters) {
    parameters.cleaningMinutes = ReadParameter(db, QStringLiteral("SYZF")).intValue;
    const ParameterRow points = ReadParameter(db, QStringLiteral("HYJFBZ"));
    parameters.memberPoints = points.flag;
    parameters.yuanPerPoint = points.intValue;
    parameters.fingerprint = ReadParameter(db, QStringLiteral("AFINGER")).flag;
    parameters.typedCommission = ReadParameter(db, QStringLiteral("AJSTC")).flag;
}

OpResult LoadRights(Database& db, Session& session, const QString& staffNo) {
    LoadLoginParameters(db, session.parameters);
    return LoadPermissions(db, session.permissions, staffNo);
}

OpResult LoadPermissions(Database& db, Permissions& permissions, const QString& staffNo) {
    // Cleared before the query, so a refusal leaves no rights of an earlier operator behind.
    permissions.clear();
    const auto rows = db.query(QStringLiteral("SELECT * FROM UserQx WHERE Usercode = ?"), {staffNo});
    // No row and several rows are refused alike, since neither says which rights hold.
    if (rows.size() != 1)
        return OpResult::failure(QStringLiteral("加载参数失败,请与系统管理员联系！"));
    const Row& row = rows.front();
    // Every column of the row: switches become flags, the discount limits numbers.
    for (const ColumnDef& column : findTable("UserQx")->columns) {
        const QString name = QString::fromUtf8(column.name);
        if (column.type == ColumnType::Flag) {
            if (row.flag(name))
                permissions.grant(name);
        } else if (column.type == ColumnType::Number) {
            // Columns of other types are skipped. A number that was not loaded reads as 0 from
            // Permissions::number.
            permissions.setNumber(name, row.number(name));
        }
    }
    return OpResult::success();
}

}  // namespace qarvo
