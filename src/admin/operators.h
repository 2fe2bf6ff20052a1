#pragma once
// Operators and their permission rows: list, save, delete, and removal of discount rights. Every
// write needs the operator-setup right (yhsz).

#include "data/prompter.h"
#include "data/result.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

namespace qarvo {

class Database;
struct Session;

inline const QString kSuperUser = QStringLiteral("Admin");
inline const QString kOperatorSetupRight = QStringLiteral("yhsz");
inline const QString kAllOperatorsChoice = QStringLiteral("所有操作员");

struct OperatorRecord {
    QString staffNo;
    QString name;
    QString status;
    QMap<QString, bool> flags;  // every permission column of the catalogue, by its schema name
};

// Operators that have a permission row, with their switches, by staff number.
std::vector<OperatorRecord> ListOperators(Database& db);

// Every operator's staff number (users.user_bh) in order.
QStringList OperatorNumbers(Database& db);

struct DiscountRight {
    QString staffNo;
    QString schemeCode;
    QString schemeName;
};

std::vector<DiscountRight> ListDiscountRights(Database& db, const QString& staffNo);

// "修改" refuses the built-in operator (exactly "Admin"): "系统默认不能进行修改！".
OpResult MayModifyOperator(const QString& staffNo);

struct OperatorDraft {
    QString staffNo;
    QString name;
    QMap<QString, bool> flags;  // by column; a missing saved column is written false
};

enum class OperatorField { None, StaffNo };

struct OperatorSaveOutcome {
    OpResult result;
    OperatorField focus = OperatorField::None;
};

// Saves a new or an existing operator in one transaction: the users row with status "可用" and
// the permission row rebuilt from the check boxes. A new operator has no password.
OperatorSaveOutcome SaveOperator(Database& db, const Session& session, const OperatorDraft& draft, bool isNew);

// Deletes an operator and his permission row after "真的要删除吗？". A "No" is a failure
// without a message.
OpResult DeleteOperator(Database& db, const Session& session, Prompter& prompter, const QString& staffNo);

// Removes every discount right of |staffNo| after the question "真的要删除吗？" and logs it
// under the logged-in operator with code "XGSC".
OpResult DeleteDiscountRights(Database& db, const Session& session, Prompter& prompter, const QString& staffNo);

// The operator choice of the query windows: "所有操作员" then every operator by staff number.
QStringList OperatorChoices(Database& db);

}  // namespace qarvo
