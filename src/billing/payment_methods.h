#pragma once
// Payment methods (Fkfs): the four built-in ones with fixed checkout places, and the shop's own
// methods, the first five of which get the checkout's configurable places.

#include "data/result.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qarvo {

class Database;
class Prompter;
struct Session;

inline const QString kPaymentMethodRight = QStringLiteral("fkfssz");

inline const QString kPaymentMethodHelpText = QStringLiteral(
    "说明：可以定义多种付款方式，但前台收银只显示前五种付款方式；系统内置的付款方式不能删除；"
    "不再使用的付款方式建议停用，而不要删除。");

inline const QString kEnabledState = QStringLiteral("启用");
inline const QString kDisabledState = QStringLiteral("禁用");

struct PaymentMethod {
    QString code;               // FKbm
    QString name;               // Fkfsmc, written into the payment lines
    int order = 0;              // fkfspl
    bool builtIn = false;       // Status: name and state are fixed, never deleted
    QString state = kEnabledState;  // Fkfsqy
    bool noCommission = false;  // Fkjstc "不参与技师提成"; stored and shown only
    int recharge = 0;           // FkCzxz: index into RechargeChoices(), 0 = usable for recharge
};

// "禁用", "启用": the entry dialog's state choices.
const QStringList& PaymentMethodStates();
// "是", "否": the entry dialog's recharge choices, by FkCzxz.
const QStringList& RechargeChoices();

// Ordered by fkfspl.
std::vector<PaymentMethod> LoadPaymentMethods(Database& db);
std::optional<PaymentMethod> FindPaymentMethod(Database& db, const QString& code);

// The next free code ("00" pattern); empty when the largest code does not end in digits.
QString ProposePaymentMethodCode(Database& db);

enum class PaymentMethodField { None, Code, Name };

struct PaymentMethodSaved {
    OpResult result;
    PaymentMethodField field = PaymentMethodField::None;  // where the focus goes back on a refusal
};

// "添加": a new method goes last (highest fkfspl + 1) and is never built in.
PaymentMethodSaved AddPaymentMethod(Database& db, const Session& session, const PaymentMethod& method);

// "修改" of the method with method.code: name, state, commission flag and recharge choice. A built-in
// method keeps its name and state whatever is passed. The name may not be another method's.
PaymentMethodSaved ModifyPaymentMethod(Database& db, const Session& session, const PaymentMethod& method);

// "删除": refused for a built-in method; asks first. Payment lines keep the name they were written with.
OpResult DeletePaymentMethod(Database& db, const Session& session, Prompter& prompter, const QString& code);

// The names of the checkout's five configurable places: the first five methods that are not built
// in, by fkfspl, whatever their state. Fewer when fewer exist.
QStringList CheckoutPaymentPlaces(Database& db);

// The methods a member recharge may be paid with: enabled and usable for recharge, by fkfspl.
QStringList RechargePaymentMethods(Database& db);

}  // namespace qarvo
