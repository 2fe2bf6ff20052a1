/*
 * Settles a group's bill: books the payments and moves the group's pending records to the archive
 * in one write over the main and the member database. Settle first refuses what can be judged
 * without a lock. Inside the transaction the group is locked and compared with the bill shown, and
 * a Context with the bill number and one time stamp then passes through the steps. Their order
 * matters, since later steps delete rows that earlier ones read. A refusal in there is thrown, and
 * Settle turns it into an outcome with a message and a focus.
 */
#include "billing/settlement.h"

#include "admin/parameters.h"
#include "admin/permission_check.h"
#include "admin/session.h"
#include "billing/agreements.h"
#include "billing/settlement_commissions.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/lock_pause.h"
#include "data/numbering.h"
#include "data/pinyin.h"
#include "data/schema_tables.h"
#include "data/server_time.h"
#include "data/shift_lock.h"
#include "data/text_cut.h"
#include "data/two_phase_commit.h"
#include "data/write_transaction.h"
#include "members/card_ledger.h"
#include "members/member_notice.h"
#include "frontdesk/group_lock.h"
#include "frontdesk/room_board.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace qarvo {

namespace {

// The group changed under the bill shown; nothing of it may be settled.
class BillChanged : public std::runtime_error {
public:
    BillChanged() : std::runtime_error("the group changed since the bill was computed") {}
};

// A refusal found inside the transaction, with the operator's message.
class Refused : public std::runtime_error {
public:
    // The QString is kept beside what() because Settle shows it to the operator and compares it
    // with known messages to choose the focus.
    explicit Refused(const QString& message) : std::runtime_error(message.toStdString()), text(message) {}
    QString text;
};

SettlementOutcome refused(const QString& message, SettlementFocus focus = SettlementFocus::None) {
    SettlementOutcome outcome;
    outcome.result = OpResult::failure(message);
    outcome.focus = focus;
    return outcome;
}

// The member side of a settlement may or may not have landed; the resolver decides it.
SettlementOutcome unknownOutcome() {
    SettlementOutcome outcome = refused(kOutcomeUnknownText);
    // Sets this case apart from a plain refusal, because the bill may in fact have been settled.
    outcome.outcomeUnknown = true;
    return outcome;
}

// A code of * counts as no customer, like an empty or blank one.
bool hasCustomer(const SettlementRequest& request) {
    const QString code = request.customerCode.trimmed();
    return !code.isEmpty() && code != QLatin1String("*");
}

// Sums rather than searches, because a request may list a method more than once; an absent method
// gives zero.
Money amountOf(const SettlementRequest& request, const QString& method) {
    Money sum;
    for (const PaymentAmount& p : request.payments)
        if (p.method == method)
            sum += p.amount;
    return sum;
}

Money nonCashOf(const SettlementRequest& request) {
    Money sum;
    for (const PaymentAmount& p : request.payments)
        if (p.method != kCashMethod)
            sum += p.amount;
    return sum;
}

// Cash, card, account, voucher first, then the configurable methods in their order. Cash is
// written as what stays in the drawer: the due less the other payments; the rest is change.
std::vector<PaymentAmount> paymentLines(const SettlementRequest& request, Money due) {
    std::vector<PaymentAmount> out;
    const QStringList fixed{kCashMethod, kCardMethod, kAccountMethod, kVoucherMethod};
    for (const QString& name : fixed) {
        // With a due of 100, card 30 and cash tendered 100, the cash row is 100 - 30 = 70 and the
        // other 30 is change. Settle has refused non-cash payments above the due, so the cash row
        // cannot be negative.
        const Money amount = name == kCashMethod ? due - nonCashOf(request) : amountOf(request, name);
        if (amount != Money())
            out.push_back({name, amount});
    }
    // Configurable methods are copied entry by entry, so one listed twice gives two rows, whereas
    // card, account and voucher are summed.
    for (const PaymentAmount& p : request.payments)
        if (!fixed.contains(p.method) && p.amount != Money())
            out.push_back(p);
    return out;
}

// The column list of a pending table for its archive, without the row key.
QStringList archivedColumns(const char* table) {
    QStringList columns;
    // The list comes from the schema definition, so a column added there is copied as well; the
    // archive table must have a column of the same name.
    for (const ColumnDef& c : findTable(table)->columns)
        if (QString::fromUtf8(c.name) != QLatin1String(kRowKey))
            columns << QString::fromUtf8(c.name);
    return columns;
}

// The member as read before the transaction. The balance serves only the early check in Settle;
// the debit itself goes through the card ledger.
struct PayingMember {
    QString id, name;
    Money balance;
    bool mayOverdraw = false;
    bool earnsPoints = false;
    double ratio = 1;
    QString level;
};

std::optional<PayingMember> readMember(Database& memberDb, const QString& id) {
    // The inner join means that a member whose level has no zkfs row is treated like an unknown
    // id.
    const auto row = memberDb.queryOne(QStringLiteral("SELECT h.Id, h.hyxm, h.czje, h.Ktz, h.kjf, h.hydj, z.zkbl FROM hy h "
                                                      "JOIN zkfs z ON z.zkfsbm = h.hydj WHERE h.Id = ?"),
                                       {id});
    if (!row)
        return std::nullopt;
    PayingMember m;
    m.id = row->text(QStringLiteral("Id"));
    m.name = row->text(QStringLiteral("hyxm"));
    m.balance = row->money(QStringLiteral("czje"));
    m.mayOverdraw = row->flag(QStringLiteral("Ktz"));
    m.earnsPoints = row->flag(QStringLiteral("kjf"));
    m.level = row->text(QStringLiteral("hydj"));
    // A level without a rate counts as 1; otherwise the rate is kept to two decimals, for example
    // 0.883 as 0.88. It ends up on the cash and card payment rows.
    m.ratio = roundHalfAway(row->isNull(QStringLiteral("zkbl")) ? 1.0 : row->number(QStringLiteral("zkbl")), 2);
    return m;
}

// Locks the group and checks that its rooms and pending lines are the ones on the bill.
void verifyGroup(Database& db, const Session& session, const CheckoutState& bill) {
    const Dialect& d = db.dialect();
    // The group lock every room operation takes; the rooms are read again after it.
    LockRoomGroups(db, {bill.group}, {bill.group});
    // Only occupied rooms of this workstation's area count. They are read after the lock, so that
    // another operation taking the same lock cannot change them in between.
    QSet<QString> rooms;
    for (const Row& row : db.query(QStringLiteral("SELECT BF_bm FROM BFH WHERE BF_zsp = ? AND BF_Status = ? AND BF_syd = ?"),
                                   {bill.group, kRoomOccupied, session.workstation.areaCode}))
        rooms.insert(row.text(QStringLiteral("BF_bm")));
    QSet<QString> shownRooms;
    for (const RelatedRoom& r : bill.rooms)
        shownRooms.insert(r.code);
    // Compared as sets, so order does not matter: a bill for 101 and 102 fails when 103 has joined
    // the group or 102 has left it. An empty group has nothing left to settle.
    if (rooms.isEmpty() || rooms != shownRooms)
        throw BillChanged();

    // The pending lines are locked (SQLite: by the transaction's file lock), then read and priced
    // again by the bill's own discount.
    if (!d.forUpdate().isEmpty())
        db.query(QStringLiteral("SELECT row_key FROM Tlbxf WHERE xfhb = ?") + d.forUpdate(), {bill.group});
    if (!PendingLinesMatchBill(db, bill))
        throw BillChanged();
}

// What the steps share inside the transaction. The reference members point at Settle's arguments
// and locals, so a Context must not outlive that call.
struct Context {
    Database& db;
    Database& memberDb;
    const Session& session;
    const CheckoutState& bill;
    const SettlementRequest& request;
    const std::optional<PayingMember>& member;
    QString billNumber;
    QDateTime at;
    QString customerName;  // on the lines and the bill: the member shown, "无" without one
    int points = 0;
};

// Takes the card amount off the balance and then books the points earned. It goes on when the card
// pays nothing, because points are counted on the whole amount due, however it is paid.
void debitMember(Context& c, Money card, const ParameterRow& points) {
    if (!c.member)
        return;
    // Through the card ledger: a payment made meanwhile on another workstation cannot overdraw,
    // and a card reported lost since the swipe cannot pay.
    BalanceChange debit{c.member->id, -card, OverdraftRule::CardDecides, c.at, c.request.memberCardNo};
    // Any outcome but Applied throws and so abandons the whole settlement.
    switch (ChangeCardBalance(c.memberDb, debit)) {
    case BalanceOutcome::Applied: break;
    case BalanceOutcome::CardStopped: throw Refused(QStringLiteral("该卡已停用！"));
    case BalanceOutcome::NoMember: throw Refused(QStringLiteral("会员不存在！"));
    case BalanceOutcome::Insufficient: throw Refused(QStringLiteral("会员卡金额不足！"));
    }
    if (card != Money())
        QueueMemberNotice(c.db, c.session.workstation, c.member->id, -card, 0, &c.memberDb);
    if (!points.flag || !c.member->earnsPoints)
        return;
    // One point for each full intValue of the due, the rest dropped: with intValue 10, a due of
    // 258.00 is 25800 cents, and 25800 / 1000 gives 25. Settle has already refused an intValue of
    // 0 or less for a member who earns points, so the divisor is positive.
    c.points = static_cast<int>(c.bill.totals.due.cents() / (100LL * points.intValue));
    if (c.points == 0)
        return;
    // The running total and the JFmx row must change together. COALESCE lets a member without a
    // total start from 0, and ReprintSettledBill later reads the points back from JFmx.
    c.memberDb.exec(QStringLiteral("UPDATE hy SET dqjf = COALESCE(dqjf, 0) + ? WHERE Id = ?"), {c.points, c.member->id});
    c.memberDb.exec(QStringLiteral("INSERT INTO JFmx (jfzdh, Hyid, zdjf, Users, jfsj, jfsyd, jfbm, jfrj, jfjb, jfjbbc) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '*')"),
                    {c.billNumber, c.member->id, c.points, c.session.operatorNo, c.at, c.session.workstation.stationCode,
                     QStringLiteral("结账积分"), c.at, c.at});
    QueueMemberNotice(c.db, c.session.workstation, c.member->id, Money(), c.points, &c.memberDb);
}

void writeBill(Context& c) {
    const BillTotals& t = c.bill.totals;
    // A discount given under another operator's authority names him on the bill.
    QString note = c.bill.discountNote;
    if (note.isEmpty() && c.bill.authority.operatorNo != c.session.operatorNo && !c.bill.authority.operatorNo.isEmpty())
        note = AuthorityChangeNote(c.bill.authority.operatorNo);
    // The semicolon is written even when the note is empty, because ReprintSettledBill cuts the
    // text there: no note and the remark 靠窗 are stored as ;靠窗.
    const QString remark = note + QLatin1Char(';') + c.request.remark;
    const QString station = c.session.workstation.stationCode;
    // Some columns are given as 0 or '*' in the statement itself, so the values below must be
    // counted against the question marks, not against the column names. The due goes into both
    // ysje and syje, the time into jzsj and jbsj, the station into jzd and Sybm.
    c.db.exec(QStringLiteral("INSERT INTO Jzzd (Zdh, zdkhbh, zdkhxm, zdxmjp, zdfth, xfje, yhje, zsje, mlje, ysje, ssje, syje, mdje, "
                             "lqje, yjje, djq, jzbz, jzsj, jzd, Users, ZKms, Sybm, jbsj, jbbc, zsp, lhsp, Jzfp) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, 0, 0, 0, 0, ?, ?, ?, ?, ?, ?, ?, '*', ?, ?, ?)"),
              {c.billNumber, c.member ? c.member->id : QString(), c.customerName, PinyinSearchKey(c.customerName),
               c.bill.room, t.consumption.toDouble(), t.discount.toDouble(), t.complimentary.toDouble(),
               t.roundingOff.toDouble(), t.due.toDouble(), t.due.toDouble(), LeftWholeCharacters(remark, 255), c.at, station,
               c.session.operatorNo, c.bill.schemeCaption, station, c.at, c.bill.group, LeftWholeCharacters(c.bill.relatedRoomsText(), 255),
               c.request.invoice});
}

void writePayments(Context& c) {
    const double ratio = c.member ? c.member->ratio : 1.0;
    const QString station = c.session.workstation.stationCode;
    for (const PaymentAmount& p : paymentLines(c.request, c.bill.totals.due)) {
        // The member's rate is stored on cash and card rows, 1 when there is no member; rows of
        // other methods get NULL. The customer charged is named on the account row alone.
        const bool stored = p.method == kCashMethod || p.method == kCardMethod;
        const bool account = p.method == kAccountMethod;
        c.db.exec(QStringLiteral("INSERT INTO Fkmx (fkZdh, fkcode, fkmc, fkje, Fkkhbh, Fkkhxm, Fkxmjp, Created, Users, syd, "
                                 "symxbm, jbsj, jbbc, FkDd, FkDdmc, Fkzs, gzCode, gzxm) "
                                 "VALUES (?, '', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '*', ?, ?, ?, ?, ?)"),
                  {c.billNumber, p.method, p.amount.toDouble(), c.member ? c.member->id : QString(), c.customerName,
                   PinyinSearchKey(c.customerName), c.at, c.session.operatorNo, station, station, c.at,
                   c.session.workstation.areaCode, c.session.workstation.areaName, stored ? QVariant(ratio) : QVariant(),
                   account ? QVariant(c.request.customerCode.trimmed()) : QVariant(),
                   account ? QVariant(c.request.customerName) : QVariant()});
    }
}

// A refusal is thrown rather than returned, because the bill and its payments are already written
// in this transaction and must not be kept.
void chargeAccount(Context& c, Money amount) {
    const OpResult charged = ChargeAgreement(c.db, {c.request.customerCode, c.request.customerName, amount, c.billNumber, c.at,
                                                    c.session.operatorNo});
    if (!charged)
        throw Refused(charged.message);
}

void archiveLines(Context& c) {
    // The bill's prices go onto the pending lines that it changed, then the group's lines (the
    // ones verified under the lock) move to the archive with the bill's stamps.
    for (const BillLine& line : c.bill.lines)
        if (line.repriced)
            c.db.exec(QStringLiteral("UPDATE Tlbxf SET dzbl = ?, dqdj = ?, xfje = ? WHERE row_key = ?"),
                      {line.rate, line.price, line.amount.toDouble(), line.rowKey});
    const QStringList columns = archivedColumns("Tlbxf");
    const QStringList stamped{QStringLiteral("JZdh"), QStringLiteral("jzsj"), QStringLiteral("jbbc"), QStringLiteral("jbsj"),
                              QStringLiteral("khbh"), QStringLiteral("khxm"), QStringLiteral("xmjp")};
    QStringList selected;
    Params params;
    const QString memberKey = c.member ? c.member->id : QString();
    // The select list and its values grow in the same pass, so the marks and the bound values
    // match. For the columns fth, JZdh, xmmc the select reads fth, ?, xmmc, and the bill number is
    // bound to the mark.
    for (const QString& column : columns) {
        if (!stamped.contains(column)) {
            selected << column;
            continue;
        }
        selected << QStringLiteral("?");
        if (column == QLatin1String("JZdh")) params << c.billNumber;
        else if (column == QLatin1String("jzsj") || column == QLatin1String("jbsj")) params << c.at;
        else if (column == QLatin1String("jbbc")) params << QStringLiteral("*");
        else if (column == QLatin1String("khbh")) params << memberKey;
        else if (column == QLatin1String("khxm")) params << c.customerName;
        else params << PinyinSearchKey(c.customerName);
    }
    // The group is bound last, as its mark stands in the WHERE clause after the select list.
    params << c.bill.group;
    c.db.exec(QStringLiteral("INSERT INTO lbxf (%1) SELECT %2 FROM Tlbxf WHERE xfhb = ?")
                  .arg(columns.join(QStringLiteral(", ")), selected.join(QStringLiteral(", "))),
              params);
    // Deletes by the same condition as the copy, and only after it.
    c.db.exec(QStringLiteral("DELETE FROM Tlbxf WHERE xfhb = ?"), {c.bill.group});
}

// Must run before archiveLines, which deletes the Tlbxf rows matched here. releaseOrKeepRooms and
// copyTechnicianTurns later find the turns by the number stamped now.
void archiveTechnicianTurns(Context& c) {
    // The turns of the bill's lines: same line number, room and item.
    c.db.exec(QStringLiteral("UPDATE TJSxf SET zdh = ? WHERE EXISTS (SELECT 1 FROM Tlbxf l WHERE l.xfhb = ? AND "
                             "l.Pkid = TJSxf.xfid AND l.fth = TJSxf.Fjh AND l.xmbm = TJSxf.Fwbm)"),
              {c.billNumber, c.bill.group});
}

// Moves the stamped turns to JSxf. It comes after releaseOrKeepRooms, whose rotation rule still
// looks them up in TJSxf.
void copyTechnicianTurns(Context& c) {
    const QStringList columns{QStringLiteral("xfid"), QStringLiteral("jsgh"), QStringLiteral("jsxm"), QStringLiteral("jsjp"),
                              QStringLiteral("Fjh"),  QStringLiteral("Fwbm"), QStringLiteral("Fwmc"), QStringLiteral("fwjp"),
                              QStringLiteral("Fwzt"), QStringLiteral("fwxfsj"), QStringLiteral("fwxzsj"), QStringLiteral("fwtxsj"),
                              QStringLiteral("Jstc"), QStringLiteral("Fwdc")};
    const QString list = columns.join(QStringLiteral(", "));
    c.db.exec(QStringLiteral("INSERT INTO JSxf (zdh, jsjzsj, %1) SELECT zdh, ?, %1 FROM TJSxf WHERE zdh = ?").arg(list),
              {c.at, c.billNumber});
    c.db.exec(QStringLiteral("DELETE FROM TJSxf WHERE zdh = ?"), {c.billNumber});
}

// "?, ?, ?" for |values|, which are bound as they are.
QString placeholders(const QStringList& values) {
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// Joins the values in the order their marks appear in the statement: those before the list, the
// list, those after it.
Params bound(const Params& first, const QStringList& values, const Params& last = {}) {
    Params params = first;
    for (const QString& v : values)
        params << v;
    return params + last;
}

// Archives the kept rooms along with the others. It must precede releaseOrKeepRooms, which resets
// the BFH rows and deletes or renumbers the occupation records.
void archiveRooms(Context& c) {
    QStringList bfh;
    for (const ColumnDef& column : bfhColumns())
        bfh << QString::fromUtf8(column.name);
    const QString list = bfh.join(QStringLiteral(", "));
    c.db.exec(QStringLiteral("INSERT INTO JzBFH (Bf_zdh, %1) SELECT ?, %1 FROM BFH WHERE BF_zsp = ?").arg(list),
              {c.billNumber, c.bill.group});
    // Every room of the group, merged ones too, whatever their record's group mark says.
    QStringList rooms;
    for (const RelatedRoom& room : c.bill.rooms)
        rooms << room.code;
    const QString in = placeholders(rooms);
    // Stamped before the copy below, so that the archived record carries the bill number.
    c.db.exec(QStringLiteral("UPDATE TBFXf SET BFzdh = ? WHERE BFbm IN (%1)").arg(in), bound({c.billNumber}, rooms));
    c.db.exec(QStringLiteral("INSERT INTO BFXf (%1) SELECT %1 FROM TBFXf WHERE BFbm IN (%2)")
                  .arg(archivedColumns("TBFXf").join(QStringLiteral(", ")), in),
              bound({}, rooms));
}

// Frees the rooms not marked keep and opens a new occupation for the others. For a group of 101,
// 102 and 103 with the last two kept, 101 is freed and 102 and 103 stay together under 102.
void releaseOrKeepRooms(Context& c, int cleaningMinutes, const QDateTime& queueStart) {
    QString keptGroup;
    QStringList released;
    for (const RelatedRoom& room : c.bill.rooms) {
        if (!room.keep) {
            released << room.code;
            continue;
        }
        // Kept rooms form a group of their own under the first of them.
        if (keptGroup.isEmpty())
            keptGroup = room.code;
        // A check-in's occupation number is the one after the number it reserved and is not
        // recorded itself, so the next reservation may be an open room's: those are passed over.
        QString number;
        do
            number = ReserveConsumptionNumber(c.db);
        while (c.db.exists(QStringLiteral("SELECT 1 FROM TBFXf WHERE BFid = ?"), {number}));
        // The new number and the emptied BFzdh make this an open occupation again; the copy in
        // BFXf keeps the old number and the bill's.
        c.db.exec(QStringLiteral("UPDATE TBFXf SET BFid = ?, Bfsph = ?, BFzdh = '' WHERE BFbm = ?"), {number, keptGroup, room.code});
        c.db.exec(QStringLiteral("UPDATE BFH SET BF_zsp = ? WHERE BF_bm = ?"), {keptGroup, room.code});
    }
    // When all rooms are kept there is nothing to free, and an empty IN list would not be standard
    // SQL.
    if (released.isEmpty())
        return;
    const QString in = placeholders(released);
    const QString idle = QStringLiteral("闲");
    c.db.exec(QStringLiteral("DELETE FROM TBFXf WHERE BFbm IN (%1)").arg(in), bound({}, released));
    // Only zero or not matters here: any other value puts the rooms into cleaning from the bill's
    // time, while zero makes them free at once without a start time. Either way each room becomes
    // its own group again.
    if (cleaningMinutes != 0)
        c.db.exec(QStringLiteral("UPDATE BFH SET BF_zsp = BF_bm, BF_ktr = '', Bf_Remark = '', BF_Status = ?, BF_Start = ? "
                                 "WHERE BF_bm IN (%1)").arg(in),
                  bound({kRoomCleaning, c.at}, released));
    else
        c.db.exec(QStringLiteral("UPDATE BFH SET BF_zsp = BF_bm, BF_ktr = '', Bf_Remark = '', BF_Status = ?, BF_Start = NULL "
                                 "WHERE BF_bm IN (%1)").arg(in),
                  bound({kRoomFree}, released));
    // Technicians of the released rooms, in one statement: a bought turn ends now; else a rotation
    // service sends a busy one to the end of the queue; the rest simply become idle.
    const QString bought = QStringLiteral("Ygfwlb = ?");
    // Relies on the bill number that archiveTechnicianTurns put on the turns, so TJSxf must not be
    // emptied before this.
    const QString rotation = QStringLiteral("yggh IN (SELECT t.jsgh FROM TJSxf t JOIN Xfxm x ON x.Xmbm = t.Fwbm "
                                            "WHERE x.Xmlz = TRUE AND t.zdh = ?)");
    const QString boughtTurn = QStringLiteral("买");
    // The CASE conditions see the row as it was before the update, so clearing Ygfwlb here does
    // not disturb them; a second statement could no longer tell which turns were bought. The
    // conditions are pasted in several times, and each copy needs its value bound again in order
    // of appearance.
    c.db.exec(QStringLiteral("UPDATE ygzl SET ygpxid = CASE WHEN %1 OR %2 THEN 0 ELSE ygpxid END, "
                             "ygsj = CASE WHEN %1 THEN ? WHEN %2 THEN ? ELSE ygsj END, ygStatus = ?, bfbm = '', Ygfwlb = '' "
                             "WHERE (%1 OR ygStatus <> ?) AND bfbm IN (%3)")
                  .arg(bought, rotation, in),
              bound({boughtTurn, c.billNumber, boughtTurn, c.at, c.billNumber, queueStart, idle, boughtTurn, idle}, released));
}

}  // namespace

// The first check that fails decides the message and the focus. What another workstation can still
// change, such as the card balance or the rooms of the group, is decided again inside the
// transaction.
SettlementOutcome Settle(Database& db, const Session& session, const CheckoutState& bill, const SettlementRequest& request) {
    if (const OpResult right = RequirePermission(session, kCheckoutRight); !right)
        return refused(right.message);
    Money paid;
    for (const PaymentAmount& p : request.payments) {
        if (p.amount < Money())
            return refused(kNegativePaymentText, SettlementFocus::Tendered);
        paid += p.amount;
    }
    if (bill.totals.due > paid)
        return refused(QStringLiteral("付款金额不足！"), SettlementFocus::Tendered);
    // Only cash gives change: card, account and voucher never take more than the bill.
    if (nonCashOf(request) > bill.totals.due)
        return refused(kNonCashAboveDueText, SettlementFocus::Tendered);
    // Caps the change, so a tendered amount far above the due is refused instead of being booked.
    if (paid > bill.totals.due + Money::fromCents(kMostChangeCents))
        return refused(kTenderedTooHighText, SettlementFocus::Tendered);
    Database& memberDb = request.memberDb ? *request.memberDb : MemberDatabase(db, session);
    std::optional<PayingMember> member;
    const Money card = amountOf(request, kCardMethod);
    // The member is read even when the card pays nothing, since his level, rate and points count
    // too. A card payment without a member is refused.
    if (!request.memberId.trimmed().isEmpty()) {
        member = readMember(memberDb, request.memberId.trimmed());
        if (!member)
            return refused(QStringLiteral("会员不存在！"), SettlementFocus::Tendered);
        // An early look that reports a short balance before anything is locked: balance 50 with
        // card 80 is refused unless the member may overdraw. The ledger decides again in
        // debitMember.
        if (!member->mayOverdraw && card > member->balance && card > Money())
            return refused(QStringLiteral("会员卡金额不足！"), SettlementFocus::Tendered);
    } else if (card != Money()) {
        return refused(QStringLiteral("会员不存在！"), SettlementFocus::Tendered);
    }
    const Money account = amountOf(request, kAccountMethod);
    if (account != Money() && !hasCustomer(request))
        return refused(kChooseCustomerText, SettlementFocus::Account);
    DiscountChoice discount = bill.choice;
    // Judged by the authority carried in the bill, which may belong to an operator other than the
    // one signed in.
    if (const OpResult allowed = AllowDiscount(db, session, bill.authority, {}, member ? member->level : QString(), discount); !allowed)
        return refused(allowed.message);
    const auto parameters = ReadAllParameters(db);
    const auto parameter = [&parameters](const char* code) {
        const auto it = parameters.find(QString::fromLatin1(code));
        // A code missing from the table gives a default-built row instead of an error.
        return it == parameters.end() ? ParameterRow{} : it->second;
    };
    const ParameterRow points = parameter("HYJFBZ");
    // Protects the division in debitMember: a standard of 0 would divide by zero, and a negative
    // one would turn the points negative.
    if (member && member->earnsPoints && points.flag && points.intValue <= 0)
        return refused(QStringLiteral("会员积分标准设置错误,不能结账！"), SettlementFocus::Tendered);
    const int cleaningMinutes = parameter("SYZF").intValue;
    const bool typedCommission = parameter("AJSTC").flag;

    // Filled inside the lambda but returned only when the write went through; the catch blocks
    // build outcomes of their own, so values from a failed attempt do not get out.
    SettlementOutcome outcome;
    try {
        OperationToken token(QStringLiteral("结算"));
        RunTwoDatabaseWrite(
            db, memberDb, {session.workstation.stationCode, QStringLiteral("bill")}, [&] {
            // The shift lock is taken before the group lock in verifyGroup. Keep that order,
            // because writers that take the same locks in opposite orders can block each other.
            TakeShiftLockShared(db);
            verifyGroup(db, session, bill);
            PauseAfterLock("Settle");
            // Number and time are fetched once, after the group is verified, so that the bill, its
            // payments and the archived rows agree on both.
            Context c{db, memberDb, session, bill, request, member, NextDayNumber(db, QStringLiteral("Zdh"), QStringLiteral("Jzzd")),
                      ServerTime(db), member ? member->name : QStringLiteral("无")};
            const QDateTime earliest = db.scalar(QStringLiteral("SELECT MIN(ygsj) FROM ygzl WHERE dqzt = ?"), {QStringLiteral("正常")})
                                           .toDateTime();
            // One day before the earliest ygsj among staff marked 正常, and so earlier than all of
            // theirs: 10:00 today gives 10:00 yesterday. Without such a time, the bill's own time
            // less a day is used.
            const QDateTime queueStart = (earliest.isValid() ? earliest : c.at).addDays(-1);

            debitMember(c, card, points);
            writeBill(c);
            writePayments(c);
            chargeAccount(c, account);
            // From here the order is fixed: turns are stamped while the pending lines still exist,
            // lines and rooms are archived before the rooms are released, and the stamped turns
            // are moved last.
            archiveTechnicianTurns(c);
            WriteBillCommissions(db, bill, {c.billNumber, c.at, session.workstation.areaCode, bill.customerClass,
                                            typedCommission});
            archiveLines(c);
            archiveRooms(c);
            releaseOrKeepRooms(c, cleaningMinutes, queueStart);
            copyTechnicianTurns(c);
            outcome.billNumber = c.billNumber;
            outcome.settledAt = c.at;
            outcome.points = c.points;
            // The checks above keep non-cash payments within the due, so this excess comes from
            // cash.
            outcome.change = paid - bill.totals.due;
            return c.billNumber;
            },
            &token);
    } catch (const OutcomeUnknown& error) {
        LogFailure(QStringLiteral("Settle"), error);
        return unknownOutcome();
    } catch (const BillChanged& error) {
        LogFailure(QStringLiteral("Settle"), error);
        SettlementOutcome changed = refused(kSettlementFailedText);
        // Tells the caller that the bill shown is out of date, so that this can be told from other
        // failures with the same message.
        changed.billChanged = true;
        return changed;
    } catch (const Refused& error) {
        LogFailure(QStringLiteral("Settle"), error);
        // The focus is chosen by comparing texts, so a refusal about the account is recognised
        // only when it uses exactly one of these constants; other refusals lead to the tendered
        // field.
        const bool account = error.text == kChooseCustomerText || error.text == kCreditLimitText;
        return refused(error.text, account ? SettlementFocus::Account : SettlementFocus::Tendered);
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("Settle"), error);
        return refused(OperationFailureText(kSettlementFailedText, error));
    }
    outcome.result = OpResult::success();
    return outcome;
}

}  // namespace qarvo
