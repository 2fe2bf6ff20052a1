#include "admin/rights.h"

#include "data/database.h"
#include "data/schema_tables.h"

namespace qarvo {

namespace {

std::optional<Row> parameterRow(Database& db, const QString& code) {
    return db.queryOne(QStringLiteral("SELECT Intvalue, BooValue FROM xtcs WHERE code = ?"), {code});
}

int intValue(const std::optional<Row>& row) { return row ? static_cast<int>(row->integer(QStringLiteral("Intvalue"))) : 0; }
bool booValue(const std::optional<Row>& row) { return row && row->flag(QStringLiteral("BooValue")); }

}  // namespace

void LoadLoginParameters(Database& db, CachedParameters& parameters) {
    parameters.cleaningMinutes = intValue(parameterRow(db, QStringLiteral("SYZF")));
    const auto points = parameterRow(db, QStringLiteral("HYJFBZ"));
    parameters.memberPoints = booValue(points);
    parameters.yuanPerPoint = intValue(points);
    parameters.fingerprint = booValue(parameterRow(db, QStringLiteral("AFINGER")));
    parameters.typedCommission = booValue(parameterRow(db, QStringLiteral("AJSTC")));
}

OpResult LoadRights(Database& db, Session& session, const QString& staffNo) {
    LoadLoginParameters(db, session.parameters);
    session.permissions.clear();
    const auto rows = db.query(QStringLiteral("SELECT * FROM UserQx WHERE Usercode = ?"), {staffNo});
    if (rows.size() != 1)
        return OpResult::failure(QStringLiteral("加载参数失败,请与系统管理员联系！"));
    const Row& row = rows.front();
    // Every column of the row: switches become flags, the discount limits numbers.
    for (const ColumnDef& column : findTable("UserQx")->columns) {
        const QString name = QString::fromUtf8(column.name);
        if (column.type == ColumnType::Flag) {
            if (row.flag(name))
                session.permissions.grant(name);
        } else if (column.type == ColumnType::Number) {
            session.permissions.setNumber(name, row.number(name));
        }
    }
    return OpResult::success();
}

}  // namespace qarvo
