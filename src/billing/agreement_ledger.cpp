// The ledger side of agreement customers: charges at settlement, their reversal, and payments.
#include "billing/agreements.h"

#include "admin/permission_check.h"
#include "admin/session.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/lock_pause.h"
#include "data/messages.h"
#include "data/numbering.h"
#include "data/prompter.h"
#include "data/server_time.h"
#include "data/write_transaction.h"

#include <stdexcept>

namespace qarvo {

namespace {

// The same text goes into both FKlsfs and FKlslx, and ReverseAgreementCharges looks for it in
// both, so changing it would leave rows already written out of reach of a reversal.
const QString kChargeWay = QStringLiteral("挂单");
const QString kPaymentWay = QStringLiteral("付款");

// The outstanding amount moves in whole cents; the conditions ride in the same statement, so
// what was checked is what was changed even with another workstation writing at once.
const QString kMoveOutstanding = QStringLiteral("UPDATE Cus_Gz SET cusje = (ROUND(COALESCE(cusje, 0) * 100) + ?) / 100.0 "
                                                "WHERE CusCode = ?");

// The SQL adds this value to a rounded number of cents, so it must be bound as a whole number and
// not as a decimal amount.
qlonglong cents(Money amount) { return static_cast<qlonglong>(amount.cents()); }

}  // namespace

OpResult ChargeAgreement(Database& db, const AgreementCharge& charge) {
    // The update of the balance and the ledger row have to stand or fall together with the bill,
    // so the function opens no transaction of its own.
    if (!db.inTransaction())
        throw DbError(QStringLiteral("an agreement charge needs the caller's transaction"));
    // A zero charge succeeds at once, without looking at the customer and without leaving a ledger
    // row.
    if (charge.amount == Money())
        return OpResult::success();
    // The update below does the checking itself. With a limit of 500.00, 450.00 outstanding and a
    // charge of 60.00, 45000 + 6000 exceeds 50000 and no row changes. Without a positive limit row
    // MAX gives NULL, COALESCE falls back to the same sum as on the left, and the comparison holds
    // for any amount. The parameters follow the order of the question marks, which is why the
    // cents appear three times.
    const QString code = charge.code.trimmed();
    // The limit is read apart from the row, so a workstation that waited for another's charge
    // compares the limit with the amount that charge left (PostgreSQL rechecks the row's own terms).
    const int moved = db.exec(kMoveOutstanding + QStringLiteral(
                                  " AND Cuszt = ? AND ROUND(COALESCE(cusje, 0) * 100) + ? <= "
                                  "COALESCE((SELECT MAX(ROUND(l.Gzed * 100)) FROM Cus_Gzed l WHERE l.CusCode = ? AND l.Gzed > 0), "
                                  "ROUND(COALESCE(cusje, 0) * 100) + ?)"),
                              {cents(charge.amount), code, kAgreementActive, cents(charge.amount), code, cents(charge.amount)});
    PauseAfterLock("ChargeAgreement");
    // No changed row can mean a missing customer, a suspended one or an exceeded limit. The second
    // query tells them apart: if an active customer exists, it must have been the limit.
    if (moved != 1) {
        const bool chosen = db.exists(QStringLiteral("SELECT 1 FROM Cus_Gz WHERE CusCode = ? AND Cuszt = ?"), {code, kAgreementActive});
        return OpResult::failure(chosen ? kCreditLimitText : kChooseCustomerText);
    }
    // A charge stores the same positive amount as credited and received, whereas payments are
    // stored negative. The bill number in FKlszdh is the key by which ReverseAgreementCharges
    // finds the row again.
    db.exec(QStringLiteral("INSERT INTO Cus_FKls (FKlsCode, FKlsxm, FKlsfzr, FKlsgdje, FKlsssje, FKlsfs, FKlslx, FKlssj, FKlsjbbc, "
                           "FKlsjbsj, FKlsrj, FKlsczy, FKlsbz, FKlszdh) VALUES (?, ?, '*', ?, ?, ?, ?, ?, '*', ?, ?, ?, '', ?)"),
            {code, charge.name, charge.amount.toDouble(), charge.amount.toDouble(), kChargeWay, kChargeWay, charge.at, charge.at,
             charge.at, charge.operatorNo, charge.billNumber});
    return OpResult::success();
}

void ReverseAgreementCharges(Database& db, const QString& billNumber) {
    if (!db.inTransaction())
        throw DbError(QStringLiteral("reversing agreement charges needs the caller's transaction"));
    // The amounts to take back come from the ledger rows, so a bill charged with 30.00 and 20.00
    // lowers the balance by 3000 and then 2000 cents. No state or limit condition is added here,
    // so a suspended customer can be reversed too. A missing customer throws, so the caller's
    // transaction does not carry on with half a reversal.
    for (const Row& row : db.query(QStringLiteral("SELECT FKlsCode, FKlsgdje FROM Cus_FKls WHERE FKlszdh = ? AND FKlsfs = ? "
                                                  "AND FKlslx = ?"),
                                   {billNumber, kChargeWay, kChargeWay}))
        if (db.exec(kMoveOutstanding, {-cents(row.money(QStringLiteral("FKlsgdje"))), row.text(QStringLiteral("FKlsCode"))}) != 1)
            throw DbError(QStringLiteral("the charged customer is missing"));
    // The rows go last because the loop above needed their amounts. Once they are gone, a second
    // call for the same bill finds nothing to subtract.
    db.exec(QStringLiteral("DELETE FROM Cus_FKls WHERE FKlszdh = ?"), {billNumber});
}

QString PaymentDiscountText(const QString& receivedText, const QString& creditedText) {
    // This serves a display while the operator is typing, so half-typed text counts as zero.
    // Credited "100" and received "95.5" give 4.50.
    const Money received = ParseAmountText(receivedText).value_or(Money());
    const Money credited = ParseAmountText(creditedText).value_or(Money());
    return (credited - received).toString();
}

AgreementPaymentOutcome PayAgreement(Database& db, const Session& session, Prompter& prompter, const AgreementPayment& payment) {
    AgreementPaymentOutcome outcome;
    // The right, both amounts and the operator's answers are settled before the transaction
    // starts, so no lock is held while a question is open.
    if (const OpResult right = RequirePermission(session, kAgreementPaymentRight); !right) {
        outcome.result = right;
        return outcome;
    }
    const std::optional<Money> received = ParseAmountText(payment.receivedText);
    if (!received) {
        outcome.result = OpResult::failure(QStringLiteral("实收付款金额有误！"));
        outcome.focus = PaymentField::Received;
        return outcome;
    }
    const std::optional<Money> credited = ParseAmountText(payment.creditedText);
    if (!credited) {
        outcome.result = OpResult::failure(QStringLiteral("挂单付款金额有误！"));
        outcome.focus = PaymentField::Credited;
        return outcome;
    }
    // The discount is what is taken off the balance beyond the money received: 100.00 credited for
    // 95.00 received gives 5.00. It can be negative when more is received than credited, and that
    // is asked about as well.
    const Money discount = *credited - *received;
    // The operator is asked up to two questions, and a No to the first skips the second. The
    // second compares with the total the dialog showed, not with a fresh read.
    const bool goOn = (discount == Money() ||
                       prompter.question(QStringLiteral("本次付款优惠") + discount.toString() + QStringLiteral(",是否继续？"))) &&
                      (*credited <= payment.shownOutstanding ||
                       prompter.question(QStringLiteral("本次付款已经超过挂账总金额,是否继续？")));
    if (!goOn) {
        // The empty message together with the declined flag lets the caller tell a No from an
        // error that has to be shown.
        outcome.result = OpResult::failure(QString());
        outcome.declined = true;
        return outcome;
    }
    const QString code = payment.code.trimmed();
    try {
        OperationToken token(QStringLiteral("挂账还款"));
        RunWriteTransaction(db, token, [&] {
            // The lock must come before NextCode, or two payments written at the same moment could
            // draw the same number.
            LockNumbering(db, QStringLiteral("Cus_FKls"));
            // One server time supplies both the day in the number's prefix and the times in the
            // row, so the two agree even around midnight.
            const QDateTime at = ServerTime(db);
            const QString number = NextCode(db, QStringLiteral("FKlszdh"), QStringLiteral("Cus_FKls"),
                                            QStringLiteral("FK") + at.toString(QStringLiteral("yyMMdd")), QStringLiteral("0000"));
            // A payment moves the balance down without a state or limit condition, so suspended
            // customers can still pay, and an amount the operator confirmed may take it below
            // zero.
            if (db.exec(kMoveOutstanding, {-cents(*credited), code}) != 1)
                throw DbError(QStringLiteral("the agreement customer is missing"));
            const QString name = db.scalar(QStringLiteral("SELECT Cusxm FROM Cus_Gz WHERE CusCode = ?"), {code}).toString();
            // Both amounts are negated: 100.00 credited and 95.00 received are stored as -100.00
            // and -95.00. FKlsgdje therefore carries the same signed amount that was applied to
            // cusje, and the discount stays visible as the difference between the columns.
            db.exec(QStringLiteral("INSERT INTO Cus_FKls (FKlsCode, FKlsxm, FKlsfzr, FKlsgdje, FKlsssje, FKlsfs, FKlslx, FKlssj, "
                                   "FKlsjbbc, FKlsjbsj, FKlsrj, FKlsczy, FKlsbz, FKlszdh) "
                                   "VALUES (?, ?, '*', ?, ?, ?, ?, ?, '*', ?, ?, ?, ?, ?)"),
                    {code, name, (-*credited).toDouble(), (-*received).toDouble(), kPaymentWay, kPaymentWay, at, at, at,
                     session.operatorNo, payment.remark.trimmed(), number});
            outcome.number = number;
            token.setWrittenKey(number);
        });
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("PayAgreement"), error);
        outcome.result = OpResult::failure(OperationFailureText(kOperationFailedText, error));
        return outcome;
    }
    outcome.result = OpResult::success();
    return outcome;
}

}  // namespace qarvo
