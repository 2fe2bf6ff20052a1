#include "staff/areas.h"

#include "admin/permission_check.h"
#include "admin/session.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "data/numbering.h"
#include "data/operation_log.h"
#include "data/prompter.h"
#include "data/refusable_write.h"
#include "data/row_delete.h"

namespace qarvo {

namespace {

Area areaFrom(const Row& row) {
    Area a;
    a.code = row.text(QStringLiteral("PartCode"));
    a.name = row.text(QStringLiteral("Partname"));
    a.head = row.text(QStringLiteral("partfzr"));
    a.builtIn = row.flag(QStringLiteral("partSys"));
    a.state = int(row.integer(QStringLiteral("partstatus")));
    return a;
}

}  // namespace

const QStringList& AreaStates() {
    static const QStringList states{QStringLiteral("禁用"), QStringLiteral("启用")};
    return states;
}

QString AreaStateText(int state) {
    // An unknown state gives an empty text, so an odd stored value cannot index past the list.
    return state >= 0 && state < AreaStates().size() ? AreaStates().at(state) : QString();
}

std::vector<Area> LoadAreas(Database& db) {
    std::vector<Area> out;
    for (const Row& row : db.query(QStringLiteral("SELECT * FROM bmgl ORDER BY PartCode")))
        out.push_back(areaFrom(row));
    return out;
}

std::optional<Area> FindArea(Database& db, const QString& code) {
    const auto row = db.queryOne(QStringLiteral("SELECT * FROM bmgl WHERE PartCode = ?"), {code});
    if (!row)
        return std::nullopt;
    return areaFrom(*row);
}

// Nothing is reserved by proposing: a code can be taken before it is saved, which is why SaveArea
// looks again.
QString ProposeAreaCode(Database& db) {
    try {
        return NextCode(db, QStringLiteral("PartCode"), QStringLiteral("bmgl"), QString(), QStringLiteral("00"));
    } catch (const NumberingError&) {
        return QString();
    }
}

AreaSaved SaveArea(Database& db, const Session& session, EntryMode mode, const Area& input) {
    if (OpResult right = RequirePermission(session, kAreaRight); !right)
        return {right};
    Area a = input;
    a.code = a.code.trimmed();
    a.name = a.name.trimmed();
    a.head = a.head.trimmed();
    if (a.code.isEmpty())
        return {OpResult::failure(QStringLiteral("编号不能为空！")), AreaField::Code};
    if (a.name.isEmpty())
        return {OpResult::failure(QStringLiteral("区域名称不能为空！")), AreaField::Name};
    if (a.state < 0 || a.state >= AreaStates().size())
        a.state = 1;
    try {
        const auto refusal = RunRefusableWrite<AreaSaved>(db, [&]() -> std::optional<AreaSaved> {
            const std::optional<Area> before = FindArea(db, a.code);
            if (mode == EntryMode::Add) {
                if (before)
                    return AreaSaved{OpResult::failure(QStringLiteral("编号已经存在！")), AreaField::Code};
                db.exec(QStringLiteral("INSERT INTO bmgl (PartCode, Partname, partfzr, partSys, partstatus) VALUES (?, ?, ?, ?, ?)"),
                        {a.code, a.name, a.head, false, a.state});
            } else {
                if (!before)  // deleted meanwhile at another workstation
                    return AreaSaved{OpResult::failure(kOperationFailedText)};
                db.exec(QStringLiteral("UPDATE bmgl SET Partname = ?, partfzr = ?, partSys = ?, partstatus = ? WHERE PartCode = ?"),
                        {a.name, a.head, before->builtIn, a.state, a.code});
            }
            WriteLog(db, session.operatorNo,
                     QStringLiteral("修改区域 ") + (mode == EntryMode::Edit ? before->name : QString()) + QStringLiteral("为") + a.name,
                     QStringLiteral("SCXG"));
            return std::nullopt;
        });
        if (refusal)
            return *refusal;
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("SaveArea"), e);
        return {OpResult::failure(kOperationFailedText)};
    }
    return {OpResult::success()};
}

OpResult DeleteArea(Database& db, const Session& session, const QString& code, Prompter& prompter) {
    if (code.trimmed().isEmpty())
        return OpResult::failure(kNoRowText);
    if (OpResult right = RequirePermission(session, kAreaRight); !right)
        return right;
    const std::optional<Area> area = FindArea(db, code.trimmed());
    if (!area)
        return OpResult::failure(kNoRowText);
    if (area->builtIn)
        return OpResult::failure(QStringLiteral("系统内置，不能删除！"));
    return DeleteConfirmedRow(db, prompter.question(QStringLiteral("删除此区域可能会造成部分数据的丢失,系统建议使用禁用功能,真的要删除吗？")),
                              QStringLiteral("DELETE FROM bmgl WHERE PartCode = ?"), area->code, QStringLiteral("DeleteArea"));
}

}  // namespace qarvo
