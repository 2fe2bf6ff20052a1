#pragma once
// Maintaining the service commission plan (Ygtcfa): the lists the settings window chooses from,
// the plan grid, the entry dialog's checks and save, and the deletes.

#include "consumption/commission.h"
#include "data/result.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace qarvo {

class Database;
class Prompter;
struct Session;

// "员工提成设置" and everything it saves needs this UserQx column.
inline const QString kCommissionRight = QStringLiteral("tcfa");
inline const QString kSaveFailedText = QStringLiteral("保存失败！");
inline const QString kDeleteFailedText = QStringLiteral("删除失败！");
inline const QString kNothingToDeleteText = QStringLiteral("没有可删除的信息！");

// Checks the right and writes the opening to the operation log.
OpResult OpenCommissionSettings(Database& db, const Session& session);

// Before deleting row |row| of a commission grid of |rows| rows: a grid that has rows, and a
// chosen row. The right is checked after.
OpResult CheckGridRowChosen(size_t rows, int row);

struct CodeName {
    QString code;
    QString name;
};

// The VIP levels (zkfs rows of kind "VIP"), by code.
std::vector<CodeName> VipLevels(Database& db);

// "普通客户" (code "0000") followed by the VIP levels.
std::vector<CodeName> CustomerClasses(Database& db);

// The items filed directly under a category, by code.
std::vector<CodeName> ItemsOfCategory(Database& db, const QString& categoryCode);

// What the plan is set for: one item, or every item of a category and its sub-categories. The
// root of the category tree is no scope: the built-in groups' codes do not end with its code.
struct PlanScope {
    bool category = false;
    QString code;  // category kinid or item Xmbm; empty = nothing chosen
    QString name;
};

struct PlanGridRow {
    CommissionPlan plan;
    QString itemName;      // xmmc
    double itemPrice = 0;  // xmxsj
    QString categoryName;  // kindname
};

// The plan rows of a position and customer class, narrowed to the scope (all items when empty).
std::vector<PlanGridRow> LoadPlanGrid(Database& db, const QString& position, const QString& customerClass,
                                      const PlanScope& scope);

// The turn kinds and the attendant service, in the dialog's order.
enum class PlanKind { Requested, Rotation, Extra, Bought, Attendant };
inline constexpr PlanKind kPlanKinds[] = {PlanKind::Requested, PlanKind::Rotation, PlanKind::Extra, PlanKind::Bought,
                                          PlanKind::Attendant};

// The type list of the dialog ("无", "按固定金额", "按比例提成") and the type each entry stores.
QStringList PlanTypeCaptions();
QString PlanTypeOfCaption(const QString& caption);  // "无", "元" or "%"
QString PlanTypeCaption(const QString& storedType);

// The caption of a value field: the kind and "金额" or "比例" by its type; and the unit beside it.
QString PlanValueCaption(PlanKind kind, const QString& storedType);
QString PlanValueUnit(const QString& storedType);

inline const QStringList kPriceBaseCaptions{QStringLiteral("按照惠后价提成"), QStringLiteral("按照原价提成")};

// The dialog as typed. Types are stored types ("无", "元", "%").
struct PlanEntry {
    QString types[5] = {kCommissionNone, kCommissionNone, kCommissionNone, kCommissionNone, kCommissionNone};
    QString values[5] = {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                         QStringLiteral("1")};
    QString requestedMinimum = QStringLiteral("1");
    QString rotationMinimum = QStringLiteral("1");
    QString extraMinimum = QStringLiteral("1");
    QString boughtMinimum = QStringLiteral("1");
    QString surcharge = QStringLiteral("0");
    int priceBase = 0;  // 0 the price charged, 1 the list price

    QString& type(PlanKind kind) { return types[int(kind)]; }
    QString& value(PlanKind kind) { return values[int(kind)]; }
};

// The field a refused entry puts the focus back on.
enum class PlanField { None, Value, RequestedMinimum, RotationMinimum, ExtraMinimum, BoughtMinimum, Surcharge };

struct PlanSaveResult {
    OpResult result;
    PlanField field = PlanField::None;
    PlanKind kind = PlanKind::Requested;  // with PlanField::Value
};

// "设置提成": a node below the root must be chosen.
OpResult CheckPlanScope(const PlanScope& scope);

// "确认[F2]": checks the entry, then replaces the plan of the position and class for the item, or
// for every item of the category and its sub-categories, in one transaction.
PlanSaveResult SavePlan(Database& db, const Session& session, const QString& position, const QString& customerClass,
                        const PlanScope& scope, const PlanEntry& entry);

// "移除右边": the chosen grid row, after asking.
OpResult DeletePlanRow(Database& db, const Session& session, Prompter& prompter,
                       const std::vector<PlanGridRow>& grid, int row);

// "全部删除": the position's plans of every customer class for the scope's items, after asking.
OpResult DeletePlansOfScope(Database& db, const Session& session, Prompter& prompter,
                            const std::vector<PlanGridRow>& grid, const QString& position, const PlanScope& scope);

}  // namespace qarvo
