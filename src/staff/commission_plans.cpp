/*
 * Reads and writes the commission plans in Ygtcfa. The list functions feed the choices and the
 * grid; a save first turns the typed texts into numbers in checkEntry, then expands the scope to
 * item codes and replaces the row of each item. Category scopes are matched by code suffix in the
 * same way for the grid, the save and the delete. The save and the deletes check their input and
 * the permission before they write, and turn a database error into a log entry and a short
 * message.
 */
#include "staff/commission_plans.h"

#include "admin/permission_check.h"
#include "admin/session.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "data/operation_log.h"
#include "data/prompter.h"
#include "data/write_transaction.h"

#include <array>
#include <optional>

namespace qarvo {

namespace {

const QString kChooseNodeText = QStringLiteral("请在左边选择要设置的项目或类别！");
const QString kChooseNodeToDeleteText = QStringLiteral("清在左边选择删除的项目信息后再执行此操作！");
const QString kNotANumberText = QStringLiteral("不是一个合法的数字！");

const QString kTypeNoneCaption = QStringLiteral("无");
const QString kTypeAmountCaption = QStringLiteral("按固定金额");
const QString kTypeRateCaption = QStringLiteral("按比例提成");

// Item codes a category holds: its own items and those of every sub-category, whose codes end
// with the category's code.
QString planCategoryPattern(const QString& categoryCode) { return QStringLiteral("%") + categoryCode; }

std::optional<double> rateNumber(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

QString kindName(PlanKind kind) {
    switch (kind) {
    case PlanKind::Requested: return QStringLiteral("点钟");
    case PlanKind::Rotation: return QStringLiteral("轮钟");
    case PlanKind::Extra: return QStringLiteral("加钟");
    case PlanKind::Bought: return QStringLiteral("买钟");
    case PlanKind::Attendant: return QStringLiteral("服务");
    }
    return {};
}

// A single item is looked up in xfxm rather than taken straight from scope.code, so a code that is
// not in the table gives an empty list and SavePlan writes no row for it.
QStringList scopeItems(Database& db, const PlanScope& scope) {
    const auto rows = scope.category
        ? db.query(QStringLiteral("SELECT Xmbm FROM xfxm WHERE xmlb LIKE ? ORDER BY Xmbm"), {planCategoryPattern(scope.code)})
        : db.query(QStringLiteral("SELECT Xmbm FROM xfxm WHERE Xmbm = ?"), {scope.code});
    QStringList codes;
    for (const Row& row : rows)
        codes << row.text(QStringLiteral("Xmbm"));
    return codes;
}

// The plan values as stored: an empty value counts 0; amounts keep the columns' decimals.
struct CheckedPlan {
    std::array<double, 5> values{};
    double requestedMinimum = 0, rotationMinimum = 0, extraMinimum = 0, boughtMinimum = 0, surcharge = 0;
};

// Stops at the first text that is not a number and returns its field, and for a value its kind, so
// the dialog can put the focus back. By then out may be partly filled; SavePlan uses it only after
// success.
PlanSaveResult checkEntry(const PlanEntry& entry, CheckedPlan& out) {
    for (PlanKind kind : kPlanKinds) {
        const QString text = entry.values[int(kind)].trimmed();
        if (text.isEmpty())
            continue;
        const auto value = rateNumber(text);
        // The caption follows the chosen type: Requested with "%" is reported as "点钟比例" and with
        // another type as "点钟金额", each followed by the not-a-number text.
        if (!value)
            return {OpResult::failure(PlanValueCaption(kind, entry.types[int(kind)]) + kNotANumberText), PlanField::Value,
                    kind};
        out.values[size_t(kind)] = *value;
    }
    struct Amount {
        const QString& text;
        const char* caption;
        PlanField field;
        double& target;
        int decimals;
    };
    // The table's order is the checking order: with several bad amounts the rotation minimum is
    // reported first and the surcharge last. The target references write straight into out.
    const Amount amounts[] = {
        {entry.rotationMinimum, "轮钟保底", PlanField::RotationMinimum, out.rotationMinimum, 2},
        {entry.extraMinimum, "加钟保底", PlanField::ExtraMinimum, out.extraMinimum, 2},
        {entry.requestedMinimum, "点钟保底", PlanField::RequestedMinimum, out.requestedMinimum, 2},
        {entry.boughtMinimum, "买钟保底", PlanField::BoughtMinimum, out.boughtMinimum, 3},
        {entry.surcharge, "点钟加收", PlanField::Surcharge, out.surcharge, 2},
    };
    // Unlike the five values above, an empty amount is not skipped: rateNumber gives nullopt and
    // the entry is refused. The bought minimum keeps three decimals and the others two, so 10.1256
    // becomes 10.126 there and 10.13 elsewhere.
    for (const Amount& a : amounts) {
        const auto value = rateNumber(a.text);
        if (!value)
            return {OpResult::failure(QString::fromUtf8(a.caption) + kNotANumberText), a.field};
        a.target = roundHalfAway(*value, a.decimals);
    }
    return {OpResult::success()};
}

}  // namespace

OpResult OpenCommissionSettings(Database& db, const Session& session) {
    if (OpResult right = RequirePermission(session, kCommissionRight); !right)
        return right;
    // Reached only with the right, so a refused opening leaves no entry in the operation log.
    WriteLog(db, session.operatorNo, QStringLiteral("打开项目设置窗口"), QStringLiteral("DK"));
    return OpResult::success();
}

std::vector<CodeName> VipLevels(Database& db) {
    std::vector<CodeName> out;
    for (const Row& row : db.query(QStringLiteral("SELECT zkfsbm, zkfsmc FROM zkfs WHERE djLb = ? ORDER BY zkfsbm"),
                                   {QStringLiteral("VIP")}))
        out.push_back({row.text(QStringLiteral("zkfsbm")), row.text(QStringLiteral("zkfsmc"))});
    return out;
}

// The ordinary class goes first because the settings window selects the first entry of its list
// and so starts on it.
std::vector<CodeName> CustomerClasses(Database& db) {
    std::vector<CodeName> out{{kOrdinaryCustomerClass, kOrdinaryCustomerName}};
    for (const CodeName& level : VipLevels(db))
        out.push_back(level);
    return out;
}

// Matches the category code exactly, not by suffix, so in the tree an item appears under its own
// category and not again under the parents.
std::vector<CodeName> ItemsOfCategory(Database& db, const QString& categoryCode) {
    std::vector<CodeName> out;
    for (const Row& row : db.query(QStringLiteral("SELECT Xmbm, xmmc FROM xfxm WHERE xmlb = ? ORDER BY Xmbm"), {categoryCode}))
        out.push_back({row.text(QStringLiteral("Xmbm")), row.text(QStringLiteral("xmmc"))});
    return out;
}

// The joins are inner ones: a plan whose item is missing from xfxm, or whose category is missing
// from xmlb, is left out. The settings window uses its grid row numbers as indexes into this
// vector, so the order must reach the grid unchanged.
std::vector<PlanGridRow> LoadPlanGrid(Database& db, const QString& position, const QString& customerClass,
                                      const PlanScope& scope) {
    QString sql = QStringLiteral(
        "SELECT Ygtcfa.*, xfxm.xmmc, xfxm.xmxsj, xmlb.kindname FROM Ygtcfa, xfxm, xmlb "
        "WHERE xfxm.Xmbm = Ygtcfa.tccode AND xmlb.kinid = xfxm.xmlb AND Ygtcfa.tclbbm = ? AND Ygtcfa.TCKhLB = ?");
    // Parameters are bound by position, so the scope's value has to follow these two, just as its
    // condition follows theirs in the SQL.
    Params params{position, customerClass};
    if (!scope.code.isEmpty()) {
        sql += scope.category ? QStringLiteral(" AND xmlb.kinid LIKE ?") : QStringLiteral(" AND Ygtcfa.tccode = ?");
        params << (scope.category ? planCategoryPattern(scope.code) : scope.code);
    }
    sql += QStringLiteral(" ORDER BY Ygtcfa.tccode");
    std::vector<PlanGridRow> out;
    for (const Row& row : db.query(sql, params))
        out.push_back({CommissionPlanFromRow(row), row.text(QStringLiteral("xmmc")), row.number(QStringLiteral("xmxsj")),
                       row.text(QStringLiteral("kindname"))});
    return out;
}

QStringList PlanTypeCaptions() { return {kTypeNoneCaption, kTypeAmountCaption, kTypeRateCaption}; }

// Reverses PlanTypeCaption. A caption that is neither of the two tested here, such as an empty
// one, counts as no commission.
QString PlanTypeOfCaption(const QString& caption) {
    if (caption == kTypeAmountCaption)
        return kCommissionPerUnit;
    if (caption == kTypeRateCaption)
        return kCommissionPercent;
    return kCommissionNone;
}

QString PlanTypeCaption(const QString& storedType) {
    if (storedType == kCommissionPerUnit)
        return kTypeAmountCaption;
    if (storedType == kCommissionPercent)
        return kTypeRateCaption;
    return kTypeNoneCaption;
}

// Only the percent type reads "比例"; "无" shares "金额" with the fixed amount, so Rotation without
// commission is captioned "轮钟金额".
QString PlanValueCaption(PlanKind kind, const QString& storedType) {
    return kindName(kind) + (storedType == kCommissionPercent ? QStringLiteral("比例") : QStringLiteral("金额"));
}

QString PlanValueUnit(const QString& storedType) {
    return storedType == kCommissionPercent ? QStringLiteral("%") : QStringLiteral("元");
}

// The tree's root arrives here as a scope with an empty code, so it is refused just like no
// selection.
OpResult CheckPlanScope(const PlanScope& scope) {
    if (scope.code.isEmpty())
        return OpResult::failure(kChooseNodeText);
    return OpResult::success();
}

// The checks run from permission to scope to selection to typed values, and the first failure
// returns before the database is changed. Only a failure from checkEntry carries a field for the
// focus.
PlanSaveResult SavePlan(Database& db, const Session& session, const QString& position, const QString& customerClass,
                        const PlanScope& scope, const PlanEntry& entry) {
    if (OpResult right = RequirePermission(session, kCommissionRight); !right)
        return {right};
    if (OpResult chosen = CheckPlanScope(scope); !chosen)
        return {chosen};
    // Either code is empty when nothing is selected in its list, and a row stored that way would
    // belong to no position or class.
    if (position.isEmpty() || customerClass.isEmpty())
        return {OpResult::failure(kNoRowText)};
    CheckedPlan plan;
    if (PlanSaveResult checked = checkEntry(entry, plan); !checked.result)
        return checked;
    auto typeOf = [&](PlanKind kind) { return entry.types[int(kind)]; };
    auto valueOf = [&](PlanKind kind) { return plan.values[size_t(kind)]; };
    try {
        // The item list is read and all rows are replaced inside one transaction, so an error
        // halfway through a category does not leave some items with the new plan and others with
        // the old one.
        RunWriteTransaction(db, [&] {
            const QStringList items = scopeItems(db, scope);
            for (const QString& item : items) {
                // Deleting first keeps one row per item, position and customer class, whether or
                // not a plan existed. The insert sets no tcmxcode, so keys loaded into a grid
                // before the save may be stale and the grid must be reloaded.
                db.exec(QStringLiteral("DELETE FROM Ygtcfa WHERE tccode = ? AND tclbbm = ? AND TCKhLB = ?"),
                        {item, position, customerClass});
                // Values are bound by position, each amount before its type. The surcharge (dzJs)
                // comes ahead of the four minimums, and a priceBase other than 1 is stored as 0.
                db.exec(QStringLiteral("INSERT INTO Ygtcfa (tclbbm, tccode, TCKhLB, dztc, dztclx, lztc, lztclx, jztc, jztclx, "
                                       "mztc, mztclx, fwtc, fwtclx, tcfl, dzJs, Dzbd, LzBd, jzbd, mzbd) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {position, item, customerClass, valueOf(PlanKind::Requested), typeOf(PlanKind::Requested),
                         valueOf(PlanKind::Rotation), typeOf(PlanKind::Rotation), valueOf(PlanKind::Extra),
                         typeOf(PlanKind::Extra), valueOf(PlanKind::Bought), typeOf(PlanKind::Bought),
                         valueOf(PlanKind::Attendant), typeOf(PlanKind::Attendant), entry.priceBase == 1 ? 1 : 0,
                         plan.surcharge, plan.requestedMinimum, plan.rotationMinimum, plan.extraMinimum,
                         plan.boughtMinimum});
            }
        });
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("SavePlan"), e);
        return {OpResult::failure(kSaveFailedText)};
    }
    return {OpResult::success()};
}

// The empty grid is tested first, so 0 rows with row -1 reports that there is nothing to delete.
// With 3 rows, 0 to 2 pass while -1 and 3 count as no row chosen.
OpResult CheckGridRowChosen(size_t rows, int row) {
    if (rows == 0)
        return OpResult::failure(kNothingToDeleteText);
    if (row < 0 || row >= int(rows))
        return OpResult::failure(kNoRowText);
    return OpResult::success();
}

OpResult DeletePlanRow(Database& db, const Session& session, Prompter& prompter,
                       const std::vector<PlanGridRow>& grid, int row) {
    if (OpResult chosen = CheckGridRowChosen(grid.size(), row); !chosen)
        return chosen;
    if (OpResult right = RequirePermission(session, kCommissionRight); !right)
        return right;
    const PlanGridRow& chosen = grid[size_t(row)];
    // A declined question is a failure with an empty message, which tells the window to show
    // nothing and keep its grid.
    if (!prompter.question(QStringLiteral("真的要删除 ") + chosen.itemName + QStringLiteral(" 的提成信息吗？")))
        return OpResult::failure(QString());
    try {
        // Deletes by the row's own key, so plans of the same item for other positions or customer
        // classes stay.
        db.exec(QStringLiteral("DELETE FROM Ygtcfa WHERE tcmxcode = ?"), {qint64(chosen.plan.tcmxcode)});
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("DeletePlanRow"), e);
        return OpResult::failure(kDeleteFailedText);
    }
    return OpResult::success();
}

// The grid serves only to refuse when it shows no rows; what gets deleted is decided by position
// and scope. The customer class is not part of the condition, so the delete reaches further than
// the one class the grid displays.
OpResult DeletePlansOfScope(Database& db, const Session& session, Prompter& prompter,
                            const std::vector<PlanGridRow>& grid, const QString& position, const PlanScope& scope) {
    if (grid.empty())
        return OpResult::failure(kNothingToDeleteText);
    if (scope.code.isEmpty())
        return OpResult::failure(kChooseNodeToDeleteText);
    if (OpResult right = RequirePermission(session, kCommissionRight); !right)
        return right;
    if (!prompter.question(QStringLiteral("真的要删除类别 ") + scope.name + QStringLiteral(" 的提成信息吗？")))
        return OpResult::failure(QString());
    // Either branch is a single statement, so no separate transaction is opened as in SavePlan.
    try {
        // An item node deletes that item's plans; a category node those of everything below it.
        if (scope.category)
            db.exec(QStringLiteral("DELETE FROM Ygtcfa WHERE tclbbm = ? AND tccode IN (SELECT Xmbm FROM xfxm WHERE xmlb LIKE ?)"),
                    {position, planCategoryPattern(scope.code)});
        else
            db.exec(QStringLiteral("DELETE FROM Ygtcfa WHERE tclbbm = ? AND tccode = ?"), {position, scope.code});
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("DeletePlansOfScope"), e);
        return OpResult::failure(kDeleteFailedText);
    }
    return OpResult::success();
}

}  // namespace qarvo
