/*
 * Fills report jobs for the cashier station and hands them to the station printing layer. A
 * checkout receipt travels as one plain record, built from the bill on screen, from a bill just
 * settled or from the archive tables, and one routine turns it into datasets and variables. The
 * reads sit inside a try block and the job is printed after it, so a failed read ends the call
 * before paper or drawer is touched. The drawer is opened only after the print attempt.
 */
#include "billing/receipts.h"

#include "admin/permission_check.h"
#include "admin/session.h"
#include "billing/checkout_desk.h"
#include "billing/checkout.h"
#include "billing/problem_bills.h"
#include "billing/settlement.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/report_job.h"
#include "devices/cash_drawer.h"

#include <map>
#include <optional>
#include <tuple>

namespace qarvo {

namespace {

const QString kLinesSet = QStringLiteral("frxDBDtt1");
const QString kPaymentsSet = QStringLiteral("frxDBDtt2");
// Two decimals are fixed: 1.5 prints as 1.50 and 3 as 3.00.
QString quantityText(double quantity) { return QString::number(quantity, 'f', 2); }

// Lines of one room and item at one pair of prices make one printed line.
ReportDataset lineDataset(const std::vector<BillLine>& lines) {
    using Key = std::tuple<QString, QString, QString, QString, qint64, qint64>;  // fth, zdsp, item, unit, dqdj, xsdj
    // The key compares prices as whole cents, so 38.0 and 38.001 both count as 3800 and share a
    // row. The source room is in the key but not among the printed columns, so two rows of one
    // room can carry the same item and prices.
    struct Sum {
        QString room, item, unit;
        Money price, listPrice, charged, listed;
        double quantity = 0;
    };
    std::map<Key, Sum> sums;
    for (const BillLine& l : lines) {
        const Money price = Money::fromDouble(l.price);
        // The first line of a key creates a Sum at zero and later ones add to it. The texts and
        // prices set below are equal for all lines of a key, so setting them again changes
        // nothing.
        Sum& s = sums[{l.room, l.sourceRoom, l.itemName, l.unit, price.cents(), l.listPrice.cents()}];
        s.room = l.room;
        s.item = l.itemName;
        s.unit = l.unit;
        s.price = price;
        s.listPrice = l.listPrice;
        s.quantity += l.quantity;
        // Each line is turned into money before it is added. A quantity of 2 at list price 48 and
        // price 38 adds 96.00 to listed and 76.00 to charged; a return of -2 brings both back to
        // zero.
        s.listed += Money::fromDouble(l.quantity * l.listPrice.toDouble());
        s.charged += Money::fromDouble(l.quantity * l.price);
    }
    ReportDataset set;
    set.columns = {QStringLiteral("sph"), QStringLiteral("xmmc"), QStringLiteral("xsdw"), QStringLiteral("sl"), QStringLiteral("ys"),
                   QStringLiteral("sf"), QStringLiteral("dqdj"), QStringLiteral("xsdj")};
    // The map runs in key order, so the paper is sorted by room, source room, item, unit and the
    // two prices, not by order of entry.
    for (const auto& [key, s] : sums) {
        // A line fully returned (or a cancelled bill's pair) prints nothing.
        if (qAbs(s.quantity) < 0.00001 && s.listed == Money() && s.charged == Money())
            continue;
        // The cells must follow the order of set.columns: ys is the total at list price, sf the
        // total charged, dqdj the price charged and xsdj the list price.
        set.rows.push_back({s.room, s.item, s.unit, quantityText(s.quantity), s.listed.toString(), s.charged.toString(),
                            s.price.toString(), s.listPrice.toString()});
    }
    return set;
}

// Several payments by one method become one row with their sum, and the methods come in the order
// of their lowest row_key. The rows put the amount first to match the columns, though the query
// selects the name first.
ReportDataset paymentDataset(Database& db, const QString& billNumber) {
    ReportDataset set;
    set.columns = {QStringLiteral("je"), QStringLiteral("fkmc")};
    for (const Row& p : db.query(QStringLiteral("SELECT fkmc, SUM(fkje) AS je FROM Fkmx WHERE fkZdh = ? GROUP BY fkmc ORDER BY MIN(row_key)"),
                                 {billNumber}))
        set.rows.push_back({p.money(QStringLiteral("je")).toString(), p.text(QStringLiteral("fkmc"))});
    return set;
}

// Declared ahead because PrintCheckoutReceipt calls it before its definition in the second unnamed
// namespace block; both blocks are the same namespace within one source file.
OpResult printCheckout(Database& db, const Session& session, const CheckoutReceipt& receipt, Database* memberDb,
                       bool mayOpenDrawer);

}  // namespace

// Tendered, change, deposit, points and the member key stay at their defaults. The kind set here
// is what later keeps the payment query and the drawer out of the print.
CheckoutReceipt PreBillReceipt(const CheckoutState& bill, const QDateTime& now) {
    CheckoutReceipt r;
    r.billNumber = QStringLiteral("无");
    r.room = bill.room;
    r.discount = bill.totals.discount;
    r.complimentary = bill.totals.complimentary;
    r.kind = kPreBillKind;
    r.schemeCaption = bill.schemeCaption;
    r.amountToPay = bill.totals.due;
    r.timeText = now.toString(kReceiptTimeFormat);
    r.lines = bill.lines;
    return r;
}

// Amounts and lines come from the bill, the typed invoice mark, remark and member from the
// request, and number, time and points from the outcome. Tendered and change must be handed in,
// because the cash row that Settle stores is already less the change.
CheckoutReceipt SettledBillReceipt(const CheckoutState& bill, const SettlementRequest& request,
                                   const SettlementOutcome& outcome, Money tendered, Money change) {
    CheckoutReceipt r;
    r.billNumber = outcome.billNumber;
    r.room = bill.room;
    r.invoice = request.invoice;
    r.remark = request.remark;
    r.points = outcome.points;
    r.discount = bill.totals.discount;
    r.complimentary = bill.totals.complimentary;
    r.kind = kCheckoutReceiptKind;
    r.schemeCaption = bill.schemeCaption;
    r.change = change;
    r.tendered = tendered;
    r.amountToPay = bill.totals.due;
    r.timeText = outcome.settledAt.toString(kReceiptTimeFormat);
    r.memberKey = request.memberId;
    r.lines = bill.lines;
    return r;
}

OpResult PrintCheckoutReceipt(Database& db, const Session& session, const CheckoutReceipt& receipt, Database* memberDb) {
    // The kind printed on the paper also decides the drawer: with any text other than 结账单 it stays
    // shut.
    return printCheckout(db, session, receipt, memberDb, receipt.kind == kCheckoutReceiptKind);
}

namespace {

OpResult printCheckout(Database& db, const Session& session, const CheckoutReceipt& receipt, Database* memberDb,
                       bool mayOpenDrawer) {
    // Both are declared outside the try because printing and the drawer come after it, once the
    // reads have succeeded.
    ReportJob job;
    bool drawer = false;
    try {
        // Without a station row or with sy_dyj off the call ends here in success, so a missing
        // printer is not reported as a failure. The drawer stays shut as well, since its flag is
        // read further down.
        const auto station = StationRow(db, session.workstation.stationCode);
        if (!station || !station->flag(QStringLiteral("sy_dyj")))
            return OpResult::success();
        job = StationReceiptJob(QStringLiteral("结帐单"), QStringLiteral("sy_Paper"), *station);
        job.copies = StationCopies(*station, QStringLiteral("Sy_fs"));
        job.printerName = session.workstation.receiptPrinter;
        const bool preBill = receipt.kind == kPreBillKind;
        // The caller's consent and the station's sy_Box must both hold; a reprint passes false and
        // so overrules the station setting.
        drawer = mayOpenDrawer && station->flag(QStringLiteral("sy_Box"));
        ReportData& d = job.data;
        d.datasets[kLinesSet] = lineDataset(receipt.lines);
        // A pre-bill has no stored payments, so it gets an empty set that still names the two
        // columns in the order paymentDataset uses.
        d.datasets[kPaymentsSet] = preBill ? ReportDataset{{QStringLiteral("je"), QStringLiteral("fkmc")}, {}}
                                           : paymentDataset(db, receipt.billNumber);
        d.datasets[kReceiptMemberSet] = ReceiptMemberDataset(memberDb ? *memberDb : MemberDatabase(db, session), receipt.memberKey);
        d.variables = {
            {QStringLiteral("收银员"), session.operatorNo},
            {QStringLiteral("时间"), receipt.timeText},
            {QStringLiteral("手牌号"), receipt.room},
            {QStringLiteral("账单号"), receipt.billNumber + (receipt.invoice ? QStringLiteral("[开票]") : QString())},
            {QStringLiteral("应付"), receipt.amountToPay.toString()},
            {QStringLiteral("押金"), receipt.deposit.toString()},
            {QStringLiteral("付款"), receipt.tendered.toString()},
            {QStringLiteral("找零"), receipt.change.toString()},
            {QStringLiteral("协议"), receipt.schemeCaption},
            {QStringLiteral("类型"), receipt.kind},
            {QStringLiteral("本积分"), QString::number(receipt.points)},
            {QStringLiteral("赠送"), receipt.complimentary.toString()},
            {QStringLiteral("优惠"), receipt.discount.toString()},
            {QStringLiteral("备注"), receipt.remark},
        };
    } catch (const std::exception& error) {
        return ReceiptDatabaseFailure(QStringLiteral("PrintCheckoutReceipt"), error);
    }
    // A failed print does not stop the drawer. If only the drawer fails, its result replaces the
    // success; if both fail, the two messages are joined on separate lines; if only the print
    // fails, that result stands.
    OpResult result = PrintStationJob(QStringLiteral("PrintCheckoutReceipt"), job);
    // The money is in the guest's hand whether or not the paper came out.
    if (drawer)
        if (const OpResult opened = OpenCashDrawerAfterReceipt(db, session); !opened)
            result = result ? opened : OpResult::failure(result.message + QLatin1Char('\n') + opened.message);
    return result;
}

}  // namespace

// The area comes from the caller, while the station comes from the session. The printer is the one
// named in the station row, whereas the checkout receipt takes it from the session's workstation.
OpResult PrintOpenBills(Database& db, const Session& session, const QString& area) {
    ReportJob job;
    try {
        const auto station = StationRow(db, session.workstation.stationCode);
        if (!station || !station->flag(QStringLiteral("sy_dyj")))
            return OpResult::success();
        job = StationReceiptJob(QStringLiteral("未结单"), QStringLiteral("sy_Paper"), *station);
        job.printerName = station->text(QStringLiteral("sy_dyjmc"));
        ReportDataset set;
        set.columns = {QStringLiteral("sph"), QStringLiteral("xmmc"), QStringLiteral("xsdw"), QStringLiteral("sl"),
                       QStringLiteral("ys"), QStringLiteral("BF_zsp")};
        // Pending lines are summed by group, room, item and unit at list price: entries of 1 and 2
        // units at 30 give one row with quantity 3.00 and amount 90.00. The inner join and the
        // status test drop the lines of rooms that are not occupied.
        for (const Row& r : db.query(QStringLiteral("SELECT h.BF_zsp, t.fth, t.xmmc, t.xsdw, SUM(t.xssl) AS sl, SUM(t.xssl * t.xsdj) AS ys "
                                                    "FROM Tlbxf t JOIN BFH h ON h.BF_bm = t.fth "
                                                    "WHERE h.BF_Status = 1 AND h.BF_syd = ? "
                                                    "GROUP BY h.BF_zsp, t.fth, t.xmmc, t.xsdw ORDER BY t.fth, t.xmmc"),
                                     {area}))
            set.rows.push_back({r.text(QStringLiteral("fth")), r.text(QStringLiteral("xmmc")), r.text(QStringLiteral("xsdw")),
                                quantityText(r.number(QStringLiteral("sl"))), r.money(QStringLiteral("ys")).toString(),
                                r.text(QStringLiteral("BF_zsp"))});
        job.data.datasets[kLinesSet] = set;
    } catch (const std::exception& error) {
        return ReceiptDatabaseFailure(QStringLiteral("PrintOpenBills"), error);
    }
    return PrintStationJob(QStringLiteral("PrintOpenBills"), job);
}

// The ticket does not ask sy_dyj, unlike the receipts, and takes its own paper, copies, printer
// and preview settings from the station row.
OpResult PrintCheckInTicket(Database& db, const Session& session, const QString& room) {
    ReportJob job;
    try {
        const auto station = StationRow(db, session.workstation.stationCode);
        if (!station)
            return OpResult::success();
        // The left join keeps the ticket when the room's type has no BFLB row; only the type name
        // is then missing.
        const auto record = db.queryOne(QStringLiteral("SELECT f.BFid, f.BFCzy, f.KFsj, f.Bfsph, f.BFbm, f.BFFwGh, l.BFLB_mc "
                                                       "FROM TBFXf f LEFT JOIN BFLB l ON l.BFLb_id = f.Bflx WHERE f.BFbm = ?"),
                                        {room});
        if (!record)
            return OpResult::success();
        job = StationReceiptJob(QStringLiteral("开房单"), QStringLiteral("KF_Paper"), *station);
        job.copies = StationCopies(*station, QStringLiteral("KF_fs"));
        job.printerName = station->text(QStringLiteral("KF_dyjmc"));
        job.preview = station->flag(QStringLiteral("BF_Print"));
        job.data.variables = {
            {QStringLiteral("单号"), record->text(QStringLiteral("BFid"))},
            {QStringLiteral("收银员"), record->text(QStringLiteral("BFCzy"))},
            {QStringLiteral("时间"), record->dateTime(QStringLiteral("KFsj")).toString(kReceiptTimeFormat)},
            {QStringLiteral("手牌号"), record->text(QStringLiteral("Bfsph"))},
            {QStringLiteral("包房号码"), record->text(QStringLiteral("BFbm"))},
            {QStringLiteral("包房类型"), record->text(QStringLiteral("BFLB_mc"))},
            {QStringLiteral("服务员"), record->text(QStringLiteral("BFFwGh"))},
        };
    } catch (const std::exception& error) {
        return ReceiptDatabaseFailure(QStringLiteral("PrintCheckInTicket"), error);
    }
    return PrintStationJob(QStringLiteral("PrintCheckInTicket"), job);
}

// A workstation that wants no ticket gets success, so the caller of a check-in sees a failure only
// when a print was really tried.
OpResult PrintCheckInTicketAfterCheckIn(Database& db, const Session& session, const QString& room) {
    return session.workstation.checkInTicket ? PrintCheckInTicket(db, session, room) : OpResult::success();
}

// Rebuilds the receipt record from the archive and sends it through the same routine as a fresh
// one. That routine reads the payments itself by bill number, so only the header, points and lines
// are loaded here.
OpResult ReprintSettledBill(Database& db, const Session& session, const QString& billNumber, Database* memberDb) {
    if (OpResult right = RequirePermission(session, kReprintBillRight); !right)
        return right;
    CheckoutReceipt r;
    try {
        const auto bill = db.queryOne(QStringLiteral("SELECT * FROM Jzzd WHERE Zdh = ?"), {billNumber.trimmed()});
        if (!bill)
            return OpResult::failure(QStringLiteral("没有可操作的信息！"));
        // The stored number, not the typed text, is used from here on for the points, the lines
        // and the payments.
        r.billNumber = bill->text(QStringLiteral("Zdh"));
        r.room = bill->text(QStringLiteral("zdfth"));
        r.invoice = bill->flag(QStringLiteral("Jzfp"));
        // The stored remark is the discount note, ";", then what the cashier typed.
        const QString remark = bill->text(QStringLiteral("jzbz"));
        // All text after the first semicolon is kept, later semicolons included: 九折;靠窗;加水 gives
        // 靠窗;加水. A remark without one is printed whole.
        r.remark = remark.contains(QLatin1Char(';')) ? remark.section(QLatin1Char(';'), 1) : remark;
        Database& members = memberDb ? *memberDb : MemberDatabase(db, session);
        // Points are booked in the member database, so they are summed there by bill, member and
        // station; the sum is 0 when nothing was booked.
        r.points = static_cast<int>(members.scalar(QStringLiteral("SELECT COALESCE(SUM(zdjf), 0) FROM JFmx WHERE jfzdh = ? "
                                                                  "AND Hyid = ? AND jfsyd = ?"),
                                                   {r.billNumber, bill->text(QStringLiteral("zdkhbh")), bill->text(QStringLiteral("jzd"))})
                                        .toDouble());
        r.discount = bill->money(QStringLiteral("yhje"));
        r.complimentary = bill->money(QStringLiteral("zsje"));
        r.schemeCaption = bill->text(QStringLiteral("ZKms"));
        r.tendered = bill->money(QStringLiteral("ssje"));
        r.amountToPay = bill->money(QStringLiteral("syje"));
        r.deposit = bill->money(QStringLiteral("yjje"));
        r.timeText = bill->dateTime(QStringLiteral("jzsj")).toString(kReceiptTimeFormat);
        r.memberKey = bill->text(QStringLiteral("zdkhbh"));
        // The rows are taken as archived; lineDataset merges equal ones later and drops those that
        // cancel out.
        for (const Row& l : db.query(QStringLiteral("SELECT fth, zdsp, xmmc, xsdw, dqdj, xsdj, xssl FROM lbxf WHERE JZdh = ? "
                                                    "ORDER BY fth, row_key"),
                                     {r.billNumber})) {
            BillLine line;
            line.room = l.text(QStringLiteral("fth"));
            line.sourceRoom = l.text(QStringLiteral("zdsp"));
            line.itemName = l.text(QStringLiteral("xmmc"));
            line.unit = l.text(QStringLiteral("xsdw"));
            line.price = l.number(QStringLiteral("dqdj"));
            line.listPrice = l.money(QStringLiteral("xsdj"));
            line.quantity = l.number(QStringLiteral("xssl"));
            r.lines.push_back(line);
        }
    } catch (const std::exception& error) {
        return ReceiptDatabaseFailure(QStringLiteral("ReprintSettledBill"), error);
    }
    // Printed as a plain receipt: the drawer opens only when money changes hands.
    r.kind = kCheckoutReceiptKind;
    return printCheckout(db, session, r, memberDb, false);
}

}  // namespace qarvo
