/*
 * Finds settled bills whose shift mark is still "*", loads the lines and payments of one of them,
 * and cancels a settlement after asking. Searching and loading both begin with OpenProblemBills,
 * so the right is checked on each call and not just when the window opens; cancelling needs a
 * right of its own. Database errors are logged and come back as a failed result, so the callers
 * shown here need no exception handling for these reads.
 */
#include "billing/problem_bills.h"

#include "admin/permission_check.h"
#include "admin/session.h"
#include "billing/settlement_cancellation.h"
#include "data/contains_search.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "data/prompter.h"

namespace qarvo {

namespace {

// Leaves stationName empty, because Jzzd holds just the station's code; SearchProblemBills fills
// it in afterwards.
ProblemBill billFrom(const Row& row) {
    ProblemBill b;
    b.number = row.text(QStringLiteral("Zdh"));
    b.guest = row.text(QStringLiteral("zdkhxm"));
    b.room = row.text(QStringLiteral("zdfth"));
    b.consumption = row.money(QStringLiteral("xfje"));
    b.discount = row.money(QStringLiteral("yhje"));
    b.complimentary = row.money(QStringLiteral("zsje"));
    b.roundingOff = row.money(QStringLiteral("mlje"));
    b.due = row.money(QStringLiteral("ysje"));
    b.settledAt = row.dateTime(QStringLiteral("jzsj"));
    b.operatorNo = row.text(QStringLiteral("Users"));
    b.discountNote = row.text(QStringLiteral("ZKms"));
    b.station = row.text(QStringLiteral("jzd"));
    b.relatedRooms = row.text(QStringLiteral("lhsp"));
    return b;
}


}  // namespace

namespace {

// Cashiers know their stations by name; codes are what the rows keep.
QMap<QString, QString> stationNames(Database& db) {
    QMap<QString, QString> names;
    // Stations with a blank name are left out on purpose: a lookup with the code as default then
    // shows the code instead of an empty cell.
    for (const Row& row : db.query(QStringLiteral("SELECT Sydbm, sydmc FROM Syd")))
        if (!row.text(QStringLiteral("sydmc")).trimmed().isEmpty())
            names.insert(row.text(QStringLiteral("Sydbm")), row.text(QStringLiteral("sydmc")));
    return names;
}

}  // namespace

// Either right is enough. The second one is tested through RequirePermission so that a user with
// neither gets its refusal.
OpResult OpenProblemBills(const Session& session) {
    if (session.permissions.has(kBillHandlingRight))
        return OpResult::success();
    return RequirePermission(session, kReprintBillRight);
}

ProblemBillsResult SearchProblemBills(Database& db, const Session& session, const ProblemBillFilter& filter) {
    if (OpResult right = OpenProblemBills(session); !right)
        return {right, {}};
    const Dialect& d = db.dialect();
    QString sql = QStringLiteral("SELECT * FROM Jzzd WHERE jzsj <= ? AND jzsj >= ? AND jbbc = '*'");
    // The values must follow the order of the question marks, the upper bound before the lower.
    // The contains conditions extend the text and the values together, and ORDER BY can be added
    // only after them.
    Params params{filter.to, filter.from};
    AddContainsAny(d, filter.room, {QStringLiteral("zdfth"), QStringLiteral("lhsp")}, sql, params);
    AddContainsAny(d, filter.billNumber, {QStringLiteral("Zdh")}, sql, params);
    sql += QStringLiteral(" ORDER BY jzsj, Zdh");
    ProblemBillsResult out;
    try {
        // Loaded once before the loop, which saves a query for each bill.
        const QMap<QString, QString> names = stationNames(db);
        for (const Row& row : db.query(sql, params)) {
            out.bills.push_back(billFrom(row));
            out.bills.back().stationName = names.value(out.bills.back().station, out.bills.back().station);
        }
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("SearchProblemBills"), e);
        // Bills read before the error are dropped, so a partial list is not mistaken for the full
        // one.
        return {OpResult::failure(kOperationFailedText), {}};
    }
    return out;
}

ProblemBillDetail LoadProblemBill(Database& db, const Session& session, const QString& bill) {
    if (OpResult right = OpenProblemBills(session); !right)
        return {right, {}, {}};
    ProblemBillDetail out;
    try {
        for (const Row& row : db.query(QStringLiteral("SELECT * FROM lbxf WHERE JZdh = ? ORDER BY row_key"), {bill}))
            out.lines.push_back(ProblemBillLineFrom(row));
        for (const Row& row : db.query(QStringLiteral("SELECT * FROM Fkmx WHERE fkZdh = ? ORDER BY row_key"), {bill}))
            out.payments.push_back(PaymentLineFrom(row));
        // The payments keep their station codes; the names travel beside them for the caller to
        // put in.
        out.stationNames = stationNames(db);
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("LoadProblemBill"), e);
        return {OpResult::failure(kOperationFailedText), {}, {}};
    }
    return out;
}

QString ProblemBillLinesCaption(const QString& bill) {
    return QStringLiteral("以下显示 [") + bill + QStringLiteral("] 账单的消费明细");
}

QString ProblemBillPaymentsCaption(const QString& bill) {
    return QStringLiteral("以下显示 [") + bill + QStringLiteral("] 账单的付款明细");
}

// Goes through the right, the bill number, the question and the room list before it cancels. Up to
// and including the question each way out leaves asked false; after a Yes it is true, whether or
// not the cancellation succeeds.
ProblemBillCancellation CancelProblemBill(Database& db, const Session& session, Prompter& prompter, const QString& bill,
                                          Database* memberDb) {
    if (OpResult right = RequirePermission(session, kCancelSettlementRight); !right)
        return {right, {}, false};
    if (bill.trimmed().isEmpty())
        return {OpResult::failure(kNoBillToCancelText), {}, false};
    if (!prompter.question(QStringLiteral("真的要撤销账单") + bill + QStringLiteral("吗？")))
        return {OpResult::failure(QString()), {}, false};
    ProblemBillCancellation out;
    out.asked = true;
    try {
        // Read before the cancellation deletes them.
        for (const Row& row : db.query(QStringLiteral("SELECT DISTINCT BF_bm FROM JzBFH WHERE Bf_zdh = ? ORDER BY BF_bm"), {bill}))
            out.rooms << row.text(QStringLiteral("BF_bm"));
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("CancelProblemBill"), e);
        // Without the room list the cancellation is not started, so the bill stays settled.
        out.result = OpResult::failure(kCancellationFailedText);
        return out;
    }
    out.result = CancelSettlement(db, session, bill, memberDb);
    // A bill that is still settled has no changed rooms to announce.
    if (!out.result)
        out.rooms.clear();
    return out;
}

}  // namespace qarvo
