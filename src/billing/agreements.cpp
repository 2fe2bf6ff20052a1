/*
 * Looks up agreement customers and their ledger, and adds, changes and deletes them together with
 * their credit limit and verification code. Customer lookups pass through one shared query that
 * joins the limit table, and each row becomes an AgreementCustomer that tells whether a code is
 * set but does not carry it. Adding and changing first check the right, then trim and validate a
 * copy of the entry, and then write the customer and limit rows in one transaction. The
 * outstanding amount is set to zero for a new customer and otherwise only read here. Checks made
 * before a write give the operator a clear answer, while conditions in the statements or the
 * unique key decide when workstations compete.
 */
#include "billing/agreements.h"

#include "admin/permission_check.h"
#include "admin/session.h"
#include "data/contains_search.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/lock_pause.h"
#include "data/messages.h"
#include "data/numbering.h"
#include "data/operation_log.h"
#include "data/password_hash.h"
#include "data/prompter.h"
#include "data/refusable_write.h"
#include "data/server_time.h"
#include "data/write_transaction.h"

#include <QRegularExpression>

namespace qarvo {

namespace {

// The where fragments built further down rely on the aliases c and l, and customerOf reads these
// columns by name, so the list and that function have to change together.
const QString kCustomerColumns = QStringLiteral(
    "c.Cusid, c.CusCode, c.Cusxm, c.Cusfzr, c.Cusdz, c.Custel, c.Cushand, c.Cuszt, c.Cusrq, c.Cuscjr, c.Cusxg, c.Cusxgr, "
    "c.Cussafe, c.CusPass, c.Cusbz, c.cusje, l.Gzed");
// Customers without a limit have no row in Cus_Gzed, because storeLimit writes none, and an inner
// join would drop them from every list. The join gives one line per customer as long as there is
// at most one limit row for each number.
const QString kCustomerFrom = QStringLiteral(" FROM Cus_Gz c LEFT JOIN Cus_Gzed l ON l.CusCode = c.CusCode");

AgreementCustomer customerOf(const Row& row) {
    AgreementCustomer c;
    c.id = row.integer(QStringLiteral("Cusid"));
    c.code = row.text(QStringLiteral("CusCode"));
    c.name = row.text(QStringLiteral("Cusxm"));
    c.manager = row.text(QStringLiteral("Cusfzr"));
    c.address = row.text(QStringLiteral("Cusdz"));
    c.phone = row.text(QStringLiteral("Custel"));
    c.mobile = row.text(QStringLiteral("Cushand"));
    c.state = row.text(QStringLiteral("Cuszt"));
    c.signedAt = row.dateTime(QStringLiteral("Cusrq"));
    c.signedBy = row.text(QStringLiteral("Cuscjr"));
    c.changedAt = row.dateTime(QStringLiteral("Cusxg"));
    c.changedBy = row.text(QStringLiteral("Cusxgr"));
    c.safe = row.text(QStringLiteral("Cussafe"));
    c.remark = row.text(QStringLiteral("Cusbz"));
    c.outstanding = row.money(QStringLiteral("cusje"));
    c.limit = row.money(QStringLiteral("Gzed"));
    // Only the fact that something is stored leaves this function. Code that has to compare the
    // verification code reads CusPass itself.
    c.needsCode = !row.text(QStringLiteral("CusPass")).isEmpty();
    return c;
}

// The searchable columns of a customer.
void containsKeyword(const Dialect& d, const QString& typed, QString& where, Params& params) {
    // The condition text and its parameters grow side by side, and the question marks are matched
    // by position. A caller must therefore have added the parameters of its earlier conditions
    // before it calls this.
    AddContainsAny(d, typed,
                   {QStringLiteral("c.CusCode"), QStringLiteral("c.Cusxm"), QStringLiteral("c.Cusfzr"), QStringLiteral("c.Cusdz"),
                    QStringLiteral("c.Custel"), QStringLiteral("c.Cushand"), QStringLiteral("c.Cusbz")},
                   where, params);
}

std::vector<AgreementCustomer> customers(Database& db, const QString& where, const Params& params) {
    std::vector<AgreementCustomer> out;
    // The constant condition lets each fragment begin with " AND", so callers need not know
    // whether theirs is the first, and an empty fragment lists all customers.
    for (const Row& row : db.query(QStringLiteral("SELECT ") + kCustomerColumns + kCustomerFrom + QStringLiteral(" WHERE 1 = 1") +
                                       where + QStringLiteral(" ORDER BY c.CusCode"),
                                   params))
        out.push_back(customerOf(row));
    return out;
}

// Writes the limit row of a customer: none for an empty or zero limit.
void storeLimit(Database& db, const QString& code, Money limit) {
    // Deleting first keeps at most one limit row per customer, whether or not there was one
    // before. It has to run inside the caller's transaction: a failure between the two statements
    // would otherwise leave the customer with no limit row, which ChargeAgreement takes as
    // unlimited credit.
    db.exec(QStringLiteral("DELETE FROM Cus_Gzed WHERE CusCode = ?"), {code});
    if (limit > Money())
        db.exec(QStringLiteral("INSERT INTO Cus_Gzed (CusCode, Gzed) VALUES (?, ?)"), {code, limit.toDouble()});
}

// Holds the trimmed copy of the entry and its limit as an amount, so the limit text is parsed
// once. The limit stays at zero when the field was left empty.
struct CheckedEntry {
    AgreementEntry entry;
    Money limit;
};

// The refusals common to both modes (the number check of the add mode comes before the name).
std::optional<AgreementSaveOutcome> refuseEntry(Database& db, bool adding, CheckedEntry& checked) {
    // The texts are trimmed in place through this reference, so what is checked here is also what
    // the caller stores. The first failing check wins and decides which field gets the focus.
    AgreementEntry& e = checked.entry;
    for (QString* text : {&e.code, &e.name, &e.manager, &e.phone, &e.mobile, &e.state, &e.password, &e.confirmation, &e.address,
                          &e.remark, &e.limitText})
        *text = text->trimmed();
    if (e.code.isEmpty())
        return AgreementSaveOutcome{OpResult::failure(QStringLiteral("协议编号不能为空！")), AgreementField::Code};
    // This answers the common case before anything is written. Two workstations can still both
    // pass it, and AddAgreement deals with that after its insert fails.
    if (adding && db.exists(QStringLiteral("SELECT 1 FROM Cus_Gz WHERE CusCode = ?"), {e.code}))
        return AgreementSaveOutcome{OpResult::failure(QStringLiteral("协议编号已存在！")), AgreementField::Code};
    if (e.name.isEmpty())
        return AgreementSaveOutcome{OpResult::failure(QStringLiteral("客户名称不能为空！")), AgreementField::Name};
    // The change mode skips this comparison because ChangeAgreement does not write the
    // verification code.
    if (adding && e.password != e.confirmation)
        return AgreementSaveOutcome{OpResult::failure(QStringLiteral("两次输入的验证码不一致！")), AgreementField::Confirmation};
    // "500" becomes 500.00, while "-1" and "abc" are refused with the focus on the limit. Empty
    // text is no error and means no limit.
    if (!e.limitText.isEmpty()) {
        const std::optional<Money> limit = ParseAmountText(e.limitText);
        if (!limit || *limit < Money())
            return AgreementSaveOutcome{OpResult::failure(QStringLiteral("挂账额度金额有误！")), AgreementField::Limit};
        checked.limit = *limit;
    }
    // Any state other than the suspended one, even an empty text, is stored as active, so rows
    // written here hold one of the two known states.
    if (e.state != kAgreementSuspended)
        e.state = kAgreementActive;
    return std::nullopt;
}

}  // namespace

std::optional<Money> ParseAmountText(const QString& text) {
    // Accepts "12", "12.", "12.50", ".5" and "-3", and refuses empty text, a lone ".", "12.345",
    // "1,000" and "+5". More than two decimals are refused rather than rounded, so the operator
    // sees the amount that will be booked.
    static const QRegularExpression form(QStringLiteral("^-?(\\d+(\\.\\d{0,2})?|\\.\\d{1,2})$"));
    const QString trimmed = text.trimmed();
    if (!form.match(trimmed).hasMatch())
        return std::nullopt;
    return Money::parse(trimmed, kFloatAmountDigits);
}

std::vector<AgreementCustomer> SearchAgreements(Database& db, const AgreementFilter& filter) {
    QString where;
    Params params;
    // Both ends belong to the period. A customer whose signing time is NULL fails the comparison
    // and shows up only when the time filter is off.
    if (filter.byTime) {
        where += QStringLiteral(" AND c.Cusrq >= ? AND c.Cusrq <= ?");
        params << filter.from << filter.to;
    }
    const QString state = filter.state.trimmed();
    // An empty state and the entry for all states both add no condition, so suspended customers
    // are listed too.
    if (!state.isEmpty() && state != kAllAgreementStates) {
        where += QStringLiteral(" AND c.Cuszt = ?");
        params << state;
    }
    containsKeyword(db.dialect(), filter.keyword, where, params);
    return customers(db, where, params);
}

std::vector<AgreementCustomer> SelectableAgreements(Database& db, const QString& text) {
    // The state condition comes before the keyword, so its value must also be the first parameter.
    QString where = QStringLiteral(" AND c.Cuszt = ?");
    Params params{kAgreementActive};
    containsKeyword(db.dialect(), text, where, params);
    return customers(db, where, params);
}

std::optional<AgreementCustomer> FindAgreement(Database& db, const QString& code) {
    // The number has to match exactly after trimming, and the state does not matter, so a
    // suspended customer is found as well. Each call reads the database again, which gives callers
    // the current outstanding amount.
    const auto found = customers(db, QStringLiteral(" AND c.CusCode = ?"), {code.trimmed()});
    if (found.empty())
        return std::nullopt;
    return found.front();
}

std::vector<LedgerLine> AgreementLedger(Database& db, const QString& code) {
    std::vector<LedgerLine> out;
    // An empty number is replaced by "*", the same sign the window puts in the caption when
    // nothing is selected. FKlsid breaks ties, so entries with the same time keep a fixed order.
    for (const Row& row : db.query(QStringLiteral("SELECT * FROM Cus_FKls WHERE FKlsCode = ? ORDER BY FKlssj, FKlsid"),
                                   {code.trimmed().isEmpty() ? QStringLiteral("*") : code.trimmed()})) {
        LedgerLine l;
        l.code = row.text(QStringLiteral("FKlsCode"));
        l.credited = row.money(QStringLiteral("FKlsgdje"));
        l.received = row.money(QStringLiteral("FKlsssje"));
        l.way = row.text(QStringLiteral("FKlsfs"));
        l.kind = row.text(QStringLiteral("FKlslx"));
        l.at = row.dateTime(QStringLiteral("FKlssj"));
        l.shift = row.text(QStringLiteral("FKlsjbbc"));
        l.handedOver = row.dateTime(QStringLiteral("FKlsjbsj"));
        l.dailyClose = row.dateTime(QStringLiteral("FKlsrj"));
        l.operatorNo = row.text(QStringLiteral("FKlsczy"));
        l.remark = row.text(QStringLiteral("FKlsbz"));
        l.number = row.text(QStringLiteral("FKlszdh"));
        out.push_back(l);
    }
    return out;
}

QString LedgerCaption(const QString& code) {
    return QStringLiteral("以下显示 [") + code + QStringLiteral("] 的挂账、付款等历史明细");
}

OpResult VerifyAgreementCode(Database& db, const QString& code, const QString& typed) {
    const QString stored = db.scalar(QStringLiteral("SELECT CusPass FROM Cus_Gz WHERE CusCode = ?"), {code.trimmed()}).toString();
    if (!PasswordMatches(stored, typed))
        return OpResult::failure(QStringLiteral("验证码不正确！"));
    // A stored text without the argon2id prefix is still the code as it was typed, and a
    // successful match is the moment when the typed text is at hand to hash it. An empty one means
    // no code is set and is left alone.
    if (!stored.trimmed().isEmpty() && !stored.trimmed().startsWith(QLatin1String("$argon2id$"))) {
        try {
            // Comparing with the old stored text makes the update miss if another workstation has
            // changed the code since it was read, so a newer code is not overwritten.
            db.exec(QStringLiteral("UPDATE Cus_Gz SET CusPass = ? WHERE CusCode = ? AND CusPass = ?"),
                    {HashPassword(typed), code.trimmed(), stored});
        } catch (const std::exception& error) {
            LogFailure(QStringLiteral("VerifyAgreementCode"), error);  // the match stands; the hash follows next time
        }
    }
    return OpResult::success();
}

QString ProposeAgreementCode(Database& db, const QDate& workstationDate) {
    // The result is a suggestion for the entry dialog. AddAgreement still checks the number that
    // is finally submitted, whether it was proposed or typed.
    return NextCode(db, QStringLiteral("CusCode"), QStringLiteral("Cus_Gz"), QStringLiteral("XY"),
                    workstationDate.toString(QStringLiteral("yyMM")));
}

AgreementSaveOutcome AddAgreement(Database& db, const Session& session, const AgreementEntry& entry) {
    if (const OpResult right = RequirePermission(session, kSignAgreementRight); !right)
        return {right};
    // The entry is copied because refuseEntry trims its texts, and the caller's own entry stays as
    // it was.
    CheckedEntry checked{entry, Money()};
    if (auto refused = refuseEntry(db, true, checked))
        return *refused;
    const AgreementEntry& e = checked.entry;
    try {
        RunWriteTransaction(db, [&] {
            // The balance starts at an explicit zero, and the signing time comes from the server
            // rather than the workstation's clock. Hashing the confirmation is the same as hashing
            // the password, since refuseEntry has just found them equal.
            db.exec(QStringLiteral("INSERT INTO Cus_Gz (CusCode, Cusxm, Cusfzr, Custel, Cusdz, Cushand, Cuszt, Cusrq, Cuscjr, CusPass, "
                                   "Cusbz, cusje) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                    {e.code, e.name, e.manager, e.phone, e.address, e.mobile, e.state, ServerTime(db), session.operatorNo,
                     HashPassword(e.confirmation), e.remark});
            PauseAfterLock("AddAgreement");  // the number's key entry is held from here
            storeLimit(db, e.code, checked.limit);
        });
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("AddAgreement"), error);
        // Another workstation signed the same number first: its unique key refused ours.
        if (db.existsAfterFailure(QStringLiteral("SELECT 1 FROM Cus_Gz WHERE CusCode = ?"), {e.code}))
            return {OpResult::failure(QStringLiteral("协议编号已存在！")), AgreementField::Code};
        return {OpResult::failure(kOperationFailedText)};
    }
    return {OpResult::success(QStringLiteral("操作成功！"))};
}

AgreementSaveOutcome ChangeAgreement(Database& db, const Session& session, const AgreementEntry& entry) {
    if (const OpResult right = RequirePermission(session, kChangeAgreementRight); !right)
        return {right};
    CheckedEntry checked{entry, Money()};
    // Passing false leaves out the check for an existing number, which would refuse every change,
    // and the comparison of the two codes.
    if (auto refused = refuseEntry(db, false, checked))
        return *refused;
    const AgreementEntry& e = checked.entry;
    try {
        const auto refusal = RunRefusableWrite<AgreementSaveOutcome>(db, [&]() -> std::optional<AgreementSaveOutcome> {
            // The row is found by its number, so the number itself cannot be changed here. No
            // matching row means the customer was deleted while the dialog was open, and the limit
            // is then not written either.
            if (db.exec(QStringLiteral("UPDATE Cus_Gz SET Cusxm = ?, Cusfzr = ?, Custel = ?, Cusdz = ?, Cushand = ?, Cuszt = ?, "
                                       "Cusxg = ?, Cusxgr = ?, Cusbz = ? WHERE CusCode = ?"),
                        {e.name, e.manager, e.phone, e.address, e.mobile, e.state, ServerTime(db), session.operatorNo, e.remark,
                         e.code}) != 1)
                return AgreementSaveOutcome{OpResult::failure(kNoAgreementText)};
            // A new limit below the outstanding amount is accepted. It takes effect in
            // ChargeAgreement, which refuses further charges until the balance has fallen far
            // enough.
            storeLimit(db, e.code, checked.limit);
            return std::nullopt;
        });
        if (refusal)
            return *refusal;
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("ChangeAgreement"), error);
        return {OpResult::failure(kOperationFailedText)};
    }
    return {OpResult::success(QStringLiteral("操作成功！"))};
}

OpResult DeleteAgreement(Database& db, const Session& session, Prompter& prompter, const QString& code) {
    if (const OpResult right = RequirePermission(session, kDeleteAgreementRight); !right)
        return right;
    // The customer is read afresh, so the balance tested next is the current one and not what the
    // list showed.
    const std::optional<AgreementCustomer> customer = FindAgreement(db, code);
    if (!customer)
        return OpResult::failure(kNoAgreementText);
    // A negative balance blocks the deletion just as a positive one does.
    if (customer->outstanding != Money())
        return OpResult::failure(QStringLiteral("该客户不能被删除！"));
    const QString historyText = QStringLiteral("该客户有交易历史,不能被删除！");
    if (db.exists(QStringLiteral("SELECT 1 FROM Cus_FKls WHERE FKlsCode = ?"), {customer->code}))
        return OpResult::failure(historyText);
    // A No comes back as a failure with an empty message, which the customer window takes as a
    // sign to show nothing.
    if (!prompter.question(kDefaultConfirmText))
        return OpResult::failure(QString());
    try {
        const auto refusal = RunRefusableWrite<OpResult>(db, [&]() -> std::optional<OpResult> {
            // The checks again in the statement: a charge may have come in while the question was open.
            const int deleted = db.exec(QStringLiteral("DELETE FROM Cus_Gz WHERE Cusid = ? AND ROUND(COALESCE(cusje, 0) * 100) = 0 "
                                                       "AND NOT EXISTS (SELECT 1 FROM Cus_FKls f WHERE f.FKlsCode = Cus_Gz.CusCode)"),
                                        {customer->id});
            // The statement cannot say which of its conditions failed, so a new charge, a changed
            // balance and a row already gone share one text.
            if (deleted != 1)
                return OpResult::failure(historyText);
            // A limit row left behind would apply to a later customer signed under the same
            // number, because ChargeAgreement finds limits by number alone.
            db.exec(QStringLiteral("DELETE FROM Cus_Gzed WHERE CusCode = ?"), {customer->code});
            return std::nullopt;
        });
        if (refusal)
            return *refusal;
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("DeleteAgreement"), error);
        return OpResult::failure(kOperationFailedText);
    }
    return OpResult::success();
}

CodeChangeOutcome ChangeAgreementCode(Database& db, const Session& session, const QString& code, const QString& oldCode,
                                      const QString& newCode, const QString& confirmation) {
    const std::optional<AgreementCustomer> customer = FindAgreement(db, code);
    if (!customer)
        return {OpResult::failure(kNoAgreementText)};
    // The stored code needs its own query because AgreementCustomer carries no more than the flag
    // that one is set.
    const QString stored = db.scalar(QStringLiteral("SELECT CusPass FROM Cus_Gz WHERE CusCode = ?"), {customer->code}).toString();
    if (!PasswordMatches(stored, oldCode))
        return {OpResult::failure(QStringLiteral("密码不正确,请重新输入！")), CodeChangeField::Old};
    if (newCode.trimmed() != confirmation.trimmed())
        return {OpResult::failure(QStringLiteral("两次密码输入不一致,请重新输入！")), CodeChangeField::Confirmation};
    try {
        // The new code and its log entry share one transaction, so neither is kept without the
        // other.
        RunWriteTransaction(db, [&] {
            const QDateTime now = ServerTime(db);
            db.exec(QStringLiteral("UPDATE Cus_Gz SET CusPass = ? WHERE CusCode = ?"), {HashPassword(newCode), customer->code});
            WriteLog(db, session.operatorNo,
                     session.operatorNo + QStringLiteral("于") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                         QStringLiteral("收银点:") + session.workstation.stationCode + QStringLiteral("[id:") + customer->code +
                         QStringLiteral(";姓名:") + customer->name + QStringLiteral("]的密码"),
                     QStringLiteral("XG"));
        });
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("ChangeAgreementCode"), error);
        return {OpResult::failure(kOperationFailedText)};
    }
    return {OpResult::success(QStringLiteral("验证码修改成功！"))};
}

}  // namespace qarvo
