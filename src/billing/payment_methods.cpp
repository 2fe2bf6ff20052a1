/*
 * Keeps the payment methods in the Fkfs table and derives the name lists for checkout and member
 * recharge from it. Adding and modifying take the same path: cleaned() normalises the input,
 * refusal() checks the right and the required fields without the database, and the checks against
 * stored rows run in the same callback as the write and its log entry. A database error during a
 * write is logged and answered with a refusal; add and modify first look again for a duplicate, so
 * that the focus can return to the right field.
 */
#include "billing/payment_methods.h"

#include "admin/permission_check.h"
#include "admin/session.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "data/numbering.h"
#include "data/operation_log.h"
#include "data/prompter.h"
#include "data/refusable_write.h"
#include "data/server_time.h"
#include "data/write_transaction.h"

namespace qarvo {

namespace {

const QString kDuplicateCodeText = QStringLiteral("该编码已经存在！");
const QString kDuplicateNameText = QStringLiteral("该付款方式已经存在！");
const QString kLogKind = QStringLiteral("SC");
constexpr int kCheckoutPlaces = 5;

// Needs a row with all seven columns, hence the SELECT * in its callers. The queries that fetch
// just Fkfsmc read the name directly instead.
PaymentMethod methodFrom(const Row& row) {
    PaymentMethod m;
    m.code = row.text(QStringLiteral("FKbm"));
    m.name = row.text(QStringLiteral("Fkfsmc"));
    m.order = int(row.integer(QStringLiteral("fkfspl")));
    m.builtIn = row.flag(QStringLiteral("Status"));
    m.state = row.text(QStringLiteral("Fkfsqy"));
    m.noCommission = row.flag(QStringLiteral("Fkjstc"));
    m.recharge = int(row.integer(QStringLiteral("FkCzxz")));
    return m;
}

// The typed values, trimmed, with the choices kept inside their lists.
PaymentMethod cleaned(const PaymentMethod& input) {
    PaymentMethod m = input;
    m.code = m.code.trimmed();
    m.name = m.name.trimmed();
    // A state outside the two known texts is saved as enabled. Kept as typed, it would match
    // neither state, and RechargePaymentMethods would leave the method out.
    if (!PaymentMethodStates().contains(m.state))
        m.state = kEnabledState;
    // Valid values are the indexes 0 and 1. A -1 from a combo box without a selection, or a 2,
    // becomes 0, which means usable for recharge.
    if (m.recharge < 0 || m.recharge >= RechargeChoices().size())
        m.recharge = 0;
    return m;
}

// An empty optional means the input may go on to the database checks. Expects input from
// cleaned(): without the trimming, a code of blanks would pass isEmpty(). The right comes first,
// so a user without it gets that answer whatever was typed.
std::optional<PaymentMethodSaved> refusal(const Session& session, const PaymentMethod& m) {
    if (OpResult right = RequirePermission(session, kPaymentMethodRight); !right)
        return PaymentMethodSaved{right};
    if (m.code.isEmpty())
        return PaymentMethodSaved{OpResult::failure(QStringLiteral("编码不能为空！")), PaymentMethodField::Code};
    if (m.name.isEmpty())
        return PaymentMethodSaved{OpResult::failure(QStringLiteral("付款方式不能为空！")), PaymentMethodField::Name};
    return std::nullopt;
}

// Leaving out the method's own code allows it to be saved again under an unchanged name.
bool nameUsedByAnother(Database& db, const QString& name, const QString& code) {
    return db.exists(QStringLiteral("SELECT 1 FROM Fkfs WHERE Fkfsmc = ? AND FKbm <> ?"), {name, code});
}

}  // namespace

const QStringList& PaymentMethodStates() {
    static const QStringList states{kDisabledState, kEnabledState};
    return states;
}

// The position in this list is the value stored in FkCzxz, 0 for "是" and 1 for "否". Reordering the
// texts would change the meaning of the rows already saved.
const QStringList& RechargeChoices() {
    static const QStringList choices{QStringLiteral("是"), QStringLiteral("否")};
    return choices;
}

// The code breaks ties between equal fkfspl values, so the order does not vary from one load to
// the next.
std::vector<PaymentMethod> LoadPaymentMethods(Database& db) {
    std::vector<PaymentMethod> out;
    for (const Row& row : db.query(QStringLiteral("SELECT * FROM Fkfs ORDER BY fkfspl, FKbm")))
        out.push_back(methodFrom(row));
    return out;
}

std::optional<PaymentMethod> FindPaymentMethod(Database& db, const QString& code) {
    const auto row = db.queryOne(QStringLiteral("SELECT * FROM Fkfs WHERE FKbm = ?"), {code.trimmed()});
    if (!row)
        return std::nullopt;
    return methodFrom(*row);
}

QString ProposePaymentMethodCode(Database& db) {
    try {
        return NextCode(db, QStringLiteral("FKbm"), QStringLiteral("Fkfs"), QString(), QStringLiteral("00"));
    } catch (const NumberingError&) {
        // Failing to derive a code is no error for the caller: it gets an empty text, and
        // AddPaymentMethod refuses an empty code if none is typed.
        return QString();
    }
}

PaymentMethodSaved AddPaymentMethod(Database& db, const Session& session, const PaymentMethod& input) {
    const PaymentMethod m = cleaned(input);
    if (auto refused = refusal(session, m))
        return *refused;
    try {
        // The callback answers with a refusal, or with nullopt once the row is written. Code and
        // name are checked here, right before the insert, and a refusal returns before anything is
        // changed.
        const auto refusedUnderLock = RunRefusableWrite<PaymentMethodSaved>(db, [&]() -> std::optional<PaymentMethodSaved> {
            if (db.exists(QStringLiteral("SELECT 1 FROM Fkfs WHERE FKbm = ?"), {m.code}))
                return PaymentMethodSaved{OpResult::failure(kDuplicateCodeText), PaymentMethodField::Code};
            if (db.exists(QStringLiteral("SELECT 1 FROM Fkfs WHERE Fkfsmc = ?"), {m.name}))
                return PaymentMethodSaved{OpResult::failure(kDuplicateNameText), PaymentMethodField::Name};
            // COALESCE turns the NULL of an empty table into 0, so the first method gets place 1;
            // with a highest place of 7 the new one gets 8.
            const int order = db.scalar(QStringLiteral("SELECT COALESCE(MAX(fkfspl), 0) FROM Fkfs")).toInt() + 1;
            // jstcbl 100 like every method the upgrade carried over.
            db.exec(QStringLiteral("INSERT INTO Fkfs (FKbm, Fkfsmc, fkfspl, Status, Fkfsqy, Fkjstc, FkCzxz, cjr, cjsj, jstcbl) "
                                   "VALUES (?, ?, ?, FALSE, ?, ?, ?, ?, ?, 100)"),
                    {m.code, m.name, order, m.state, m.noCommission, m.recharge, session.operatorNo, ServerTime(db)});
            WriteLog(db, session.operatorNo, QStringLiteral("添加付款方式") + m.name, kLogKind);
            return std::nullopt;
        });
        if (refusedUnderLock)
            return *refusedUnderLock;
    } catch (const DbError& e) {
        // The exception is not examined for which value collided; both are looked up again in the
        // order used above, code before name. If neither exists, the failure had another cause and
        // the general text is returned.
        LogFailure(QStringLiteral("AddPaymentMethod"), e);
        // Another workstation saved the same code or name first.
        if (db.existsAfterFailure(QStringLiteral("SELECT 1 FROM Fkfs WHERE FKbm = ?"), {m.code}))
            return {OpResult::failure(kDuplicateCodeText), PaymentMethodField::Code};
        if (db.existsAfterFailure(QStringLiteral("SELECT 1 FROM Fkfs WHERE Fkfsmc = ?"), {m.name}))
            return {OpResult::failure(kDuplicateNameText), PaymentMethodField::Name};
        return {OpResult::failure(kOperationFailedText)};
    }
    return {OpResult::success()};
}

PaymentMethodSaved ModifyPaymentMethod(Database& db, const Session& session, const PaymentMethod& input) {
    // Not const, because a built-in method gets its stored name and state put back below, and the
    // catch block reads the result.
    PaymentMethod m = cleaned(input);
    if (auto refused = refusal(session, m))
        return *refused;
    try {
        const auto refusedUnderLock = RunRefusableWrite<PaymentMethodSaved>(db, [&]() -> std::optional<PaymentMethodSaved> {
            // Otherwise the name and state taken from a built-in row in a failed run would still
            // be in m.
            m = cleaned(input);  // a run again starts from what was typed
            const std::optional<PaymentMethod> before = FindPaymentMethod(db, m.code);
            if (!before)  // deleted meanwhile at another workstation
                return PaymentMethodSaved{OpResult::failure(kOperationFailedText)};
            // The stored values replace the typed ones without a refusal, so the commission flag
            // and recharge choice of a built-in method can still be changed. This has to precede
            // the name check and the update, which both use m.name.
            if (before->builtIn) {
                m.name = before->name;
                m.state = before->state;
            }
            if (nameUsedByAnother(db, m.name, m.code))
                return PaymentMethodSaved{OpResult::failure(kDuplicateNameText), PaymentMethodField::Name};
            db.exec(QStringLiteral("UPDATE Fkfs SET Fkfsmc = ?, Fkfsqy = ?, xgr = ?, xgsj = ?, Fkjstc = ?, FkCzxz = ? "
                                   "WHERE FKbm = ?"),
                    {m.name, m.state, session.operatorNo, ServerTime(db), m.noCommission, m.recharge, m.code});
            WriteLog(db, session.operatorNo, QStringLiteral("修改付款方式") + before->name + QStringLiteral("为") + m.name,
                     kLogKind);
            return std::nullopt;
        });
        if (refusedUnderLock)
            return *refusedUnderLock;
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("ModifyPaymentMethod"), e);
        // m holds the values of the last run, so this looks for the name that was about to be
        // written. The method's own row does not count as a duplicate.
        if (db.existsAfterFailure(QStringLiteral("SELECT 1 FROM Fkfs WHERE Fkfsmc = ? AND FKbm <> ?"), {m.name, m.code}))
            return {OpResult::failure(kDuplicateNameText), PaymentMethodField::Name};
        return {OpResult::failure(kOperationFailedText)};
    }
    return {OpResult::success()};
}

// Checks what needs no answer from the user first: a chosen row, the right, the method's existence
// and its built-in mark. The question comes last, so nobody confirms a deletion that is then
// refused for one of these.
OpResult DeletePaymentMethod(Database& db, const Session& session, Prompter& prompter, const QString& code) {
    if (code.trimmed().isEmpty())
        return OpResult::failure(kNoRowText);
    if (OpResult right = RequirePermission(session, kPaymentMethodRight); !right)
        return right;
    try {
        const std::optional<PaymentMethod> method = FindPaymentMethod(db, code);
        if (!method)
            return OpResult::failure(kNoRowText);
        if (method->builtIn)
            return OpResult::failure(QStringLiteral("系统默认不能被删除！"));
        // Answering No is a failure with an empty message: the caller can tell that nothing was
        // deleted but has no text to show.
        if (!prompter.question(QStringLiteral("建议你停用,删除可能会造成部分数据的丢失,真的要删除吗？")))
            return OpResult::failure(QString());
        // Starts after the question is answered, so the transaction does not stay open while the
        // user decides. The delete uses the stored code, as the argument may carry blanks that
        // FindPaymentMethod trimmed.
        RunWriteTransaction(db, [&] {
            db.exec(QStringLiteral("DELETE FROM Fkfs WHERE FKbm = ?"), {method->code});
            WriteLog(db, session.operatorNo, QStringLiteral("删除付款方式:") + method->name, kLogKind);
        });
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("DeletePaymentMethod"), e);
        return OpResult::failure(kOperationFailedText);
    }
    return OpResult::success();
}

// A NULL Status counts as not built in. Of seven such methods, the five with the lowest fkfspl are
// returned, disabled ones included.
QStringList CheckoutPaymentPlaces(Database& db) {
    QStringList names;
    for (const Row& row : db.query(QStringLiteral("SELECT Fkfsmc FROM Fkfs WHERE COALESCE(Status, FALSE) = FALSE ORDER BY fkfspl, FKbm") +
                                   db.dialect().limit(kCheckoutPlaces)))
        names << row.text(QStringLiteral("Fkfsmc"));
    return names;
}

// FkCzxz = 0 is the index of "是" in RechargeChoices(). Unlike the checkout places, this list
// leaves out disabled methods and has no upper limit.
QStringList RechargePaymentMethods(Database& db) {
    QStringList names;
    for (const Row& row : db.query(QStringLiteral("SELECT Fkfsmc FROM Fkfs WHERE FkCzxz = 0 AND Fkfsqy = ? ORDER BY fkfspl, FKbm"),
                                   {kEnabledState}))
        names << row.text(QStringLiteral("Fkfsmc"));
    return names;
}

}  // namespace qarvo
