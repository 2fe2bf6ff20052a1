/*
 * Plays a front-desk day by drawing weighted random operations and running them through the
 * program's own billing, room, member and shift functions. An operation reads its candidates from
 * the database, picks among them, calls the matching function and reports one numbered line with
 * the answer. When there is nothing to act on, most operations pass on to another one, for example
 * a check-in without a free room becomes a settlement. All of them share one session, one random
 * generator and one operation counter, so an extra draw anywhere shifts everything after it.
 */
#include "workday.h"

#include "billing/agreements.h"
#include "billing/checkout.h"
#include "billing/settlement.h"
#include "billing/settlement_cancellation.h"
#include "consumption/consumption_booking.h"
#include "data/database.h"
#include "frontdesk/check_in.h"
#include "frontdesk/room_board.h"
#include "frontdesk/room_groups.h"
#include "frontdesk/room_merge.h"
#include "members/recharge.h"
#include "shifts/handover.h"

#include <QElapsedTimer>
#include <QStringList>

namespace qarvo {

namespace {

const QString kArea = QStringLiteral("0000");
const QString kWeChat = QStringLiteral("微信支付");

QString paymentsText(const std::vector<PaymentAmount>& payments) {
    QStringList parts;
    for (const PaymentAmount& p : payments)
        parts << p.method + QLatin1Char(':') + p.amount.toString();
    return parts.join(QLatin1Char(','));
}

// Returns the first column of each row, trimmed so that padded codes print and compare alike. A
// NULL becomes an empty string, which callers of pick() would take for "nothing found".
QStringList column(Database& db, const QString& sql, const Params& params = {}) {
    QStringList values;
    for (const Row& row : db.query(sql, params))
        values << row.record().value(0).toString().trimmed();
    return values;
}

}  // namespace

Session SimSession(int station) {
    Session session;
    // Pads the station to two digits: 1 gives "901" and 12 gives "912". Two is a minimum width, so
    // 100 gives "9100".
    session.operatorNo = QStringLiteral("9%1").arg(station, 2, 10, QLatin1Char('0'));
    session.loggedIn = true;
    session.workstation.stationCode = QStringLiteral("0000");
    session.workstation.areaCode = kArea;
    session.workstation.areaName = QStringLiteral("一楼大厅");
    session.workstation.mayHandOver = true;
    // Granted directly, as there is no login to load them. An operation added to the day that
    // checks another right needs that right in this list.
    for (const QString& right : {kCheckInRight, kCheckoutRight, kMergeRoomsRight, kRoomChangeRight, kCancelSettlementRight,
                                 kRechargeRight, kAgreementPaymentRight, QStringLiteral("czy_jb")})
        session.permissions.grant(right);
    return session;
}

Workday::Workday(Database& db, int station, quint32 seed, QTextStream& out, Database* memberDb)
    : db_(db), session_(SimSession(station)), random_(seed), out_(out) {
    // The pointer and the memberServerLink flag are both set from the same argument, so they
    // cannot disagree.
    session_.memberDb = memberDb;
    session_.workstation.memberServerLink = memberDb != nullptr;
}

void Workday::runDay(int operations, int seconds) {
    QElapsedTimer timer;
    timer.start();
    // A positive seconds value wins over the operation count. The time is checked between
    // operations, so the last one may run past the limit. 1000LL makes the product 64-bit, so a
    // long duration cannot overflow an int.
    for (int i = 0; seconds > 0 ? timer.elapsed() < 1000LL * seconds : i < operations; ++i)
        randomOperation(false);
    // The one handover of a day: the draw gives it weight 0 when settleMostly is false. It also
    // runs when the loop played no operation.
    handOver();
}

void Workday::runLoop() {
    // Bills are favoured but not exclusive: settling has weight 30 of 93, and a handover comes up
    // with 1 of 93, so shifts still change during a long loop.
    for (;;)
        randomOperation(true);
}

void Workday::randomOperation(bool settleMostly) {
    // Weights: check-in, book, merge, change room, settle, recharge, cancel, agreement payment, handover.
    const int weights[] = {14, 30, 4, 4, settleMostly ? 30 : 16, 5, 3, 2, settleMostly ? 1 : 0};
    int total = 0;
    for (int w : weights)
        total += w;
    // The remainder is below total, 78 in a day and 93 in the loop, which is what keeps the walk
    // below inside the array.
    int roll = static_cast<int>(random_() % static_cast<quint32>(total));
    int choice = 0;
    // Takes off one weight after another until the rest falls within one. In a day, roll 50 goes
    // to 36, 6 and 2; 2 is below the fourth weight, so choice is 3, a room change. A weight of 0
    // can never be chosen.
    while (roll >= weights[choice])
        roll -= weights[choice++];
    // An operation must answer with its message; anything escaping it is a fault to report.
    try {
        // The case numbers are positions in weights, so the two must be reordered together. The
        // default stands for the last position, 8.
        switch (choice) {
        case 0: checkIn(); break;
        case 1: book(); break;
        case 2: merge(); break;
        case 3: changeRoom(); break;
        case 4: settle(); break;
        case 5: recharge(); break;
        case 6: cancelBill(); break;
        case 7: payAgreement(); break;
        default: handOver(); break;
        }
    } catch (const std::exception& e) {
        // The exception skipped report(), so the operation is counted here to keep the numbering
        // going. simplified() folds line breaks to keep the error on one line, and the day then
        // continues.
        ++operations_;
        out_ << operations_ << " operation " << choice << " -> error " << QString::fromUtf8(e.what()).simplified() << '\n';
        out_.flush();
    }
}

// An empty list gives an empty string, which callers test for, and draws no random number.
QString Workday::pick(const QStringList& choices) {
    if (choices.isEmpty())
        return {};
    return choices[static_cast<qsizetype>(random_() % static_cast<quint32>(choices.size()))];
}

QStringList Workday::rooms(int state) {
    // The fixed order matters: the same seed picks the same room only if the same rooms come back
    // in the same sequence.
    return column(db_, QStringLiteral("SELECT BF_bm FROM BFH WHERE BF_syd = ? AND BF_Status = ? ORDER BY BF_bm"), {kArea, state});
}

void Workday::report(const QString& operation, const QString& detail, bool ok, const QString& message) {
    ++operations_;
    out_ << operations_ << ' ' << operation << ' ' << detail << " -> " << (ok ? QStringLiteral("ok") : QStringLiteral("refused"));
    if (!message.isEmpty())
        out_ << ' ' << message;
    out_ << '\n';
    // Flushed after each line, so that what was reported is already out when the process is killed
    // in the middle of a later operation.
    out_.flush();
}

void Workday::checkIn() {
    const QString room = pick(rooms(kRoomFree));
    if (room.isEmpty())
        return settle();
    CheckInRequest request;
    request.room = room;
    request.persons = 1 + static_cast<int>(random_() % 3);
    const CheckInOutcome outcome = CheckIn(db_, session_, yes_, request);
    report(QStringLiteral("checkin"), QStringLiteral("room=") + room, outcome.result.ok, outcome.result.message);
}

void Workday::book() {
    const QString room = pick(rooms(kRoomOccupied));
    if (room.isEmpty())
        return checkIn();
    // Half of the bookings try for a service with a technician who is marked idle.
    const bool service = random_() % 2 == 0;
    QString technician;
    if (service)
        technician = pick(column(db_, QStringLiteral("SELECT yggh FROM ygzl WHERE ygzw LIKE ? AND ygStatus = ? ORDER BY yggh"),
                                 {QStringLiteral("%JS%"), QStringLiteral("闲")}));
    // Without an idle technician a service draw turns into an ordinary item, so the booking still
    // goes ahead.
    const bool withTechnician = service && !technician.isEmpty();
    // Xmlong separates the two kinds of item: above 0 for a technician's work, 0 or NULL for the
    // rest. Stopped items and those without a price are left out.
    const QString item = pick(column(db_, QStringLiteral("SELECT Xmbm FROM Xfxm WHERE xmStop = FALSE AND xmxsj > 0 AND ")
                                              + (withTechnician ? QStringLiteral("Xmlong > 0") : QStringLiteral("COALESCE(Xmlong, 0) = 0"))
                                              + QStringLiteral(" ORDER BY Xmbm")));
    if (item.isEmpty())
        return;
    BookingRequest request;
    request.room = room;
    request.itemCode = item;
    request.price = QStringLiteral("0");
    request.quantity = QString::number(1 + random_() % 3);
    // The random quantity of 1 to 3 applies to ordinary items; a technician's service is booked
    // once.
    if (withTechnician) {
        request.quantity = QStringLiteral("1");
        request.technicians = technician;
    }
    const BookingOutcome outcome = BookConsumption(db_, session_, yes_, request);
    QString detail = QStringLiteral("room=%1 item=%2 qty=%3").arg(room, item, request.quantity);
    if (withTechnician)
        detail += QStringLiteral(" tech=") + technician;
    if (outcome.result.ok)
        detail += QStringLiteral(" pkid=") + outcome.consumptionNumber;
    report(QStringLiteral("book"), detail, outcome.result.ok, outcome.result.message);
}

void Workday::merge() {
    const QStringList open = rooms(kRoomOccupied);
    // Both picks come from the same list, so they can be the same room, and with one occupied room
    // they must be. The test below turns that into a booking.
    const QString first = pick(open);
    const QString second = pick(open);
    if (first.isEmpty() || first == second)
        return book();
    MergeTree tree;
    QString message;
    bool ok = false;
    // The tree is built up in two calls: the first room becomes its root, then the second joins
    // it. The first refusal ends the attempt, and its message is the one reported.
    const TreeChange root = AddToMergeTree(db_, session_, yes_, tree, first);
    if (!root.result.ok) {
        message = root.result.message;
    } else if (const TreeChange added = AddToMergeTree(db_, session_, yes_, tree, second); !added.result.ok) {
        message = added.result.message;
    } else {
        const MergeOutcome merged = MergeRooms(db_, session_, yes_, tree);
        ok = merged.result.ok;
        message = merged.result.message;
    }
    report(QStringLiteral("merge"), QStringLiteral("root=%1 room=%2").arg(first, second), ok, message);
}

void Workday::changeRoom() {
    const QString from = pick(rooms(kRoomOccupied));
    const QString to = pick(rooms(kRoomFree));
    if (from.isEmpty() || to.isEmpty())
        return book();
    const RoomChangeOutcome outcome = ChangeRoom(db_, session_, from, to);
    report(QStringLiteral("change"), QStringLiteral("from=%1 to=%2").arg(from, to), outcome.result.ok, outcome.result.message);
}

void Workday::settle() {
    const QString room = pick(rooms(kRoomOccupied));
    if (room.isEmpty())
        return checkIn();
    CheckoutState bill = OpenCheckout(db_, session_, room);
    // Has to run before totals.due is read below, because the payments are made up from that
    // amount.
    RecomputeBill(db_, session_, bill, DiscountChoice::none());
    // About one in four bills that cover several rooms keeps its last room. A bill of one room
    // skips the random draw as well.
    if (bill.rooms.size() > 1 && random_() % 4 == 0)
        bill.rooms.back().keep = true;
    const Money due = bill.totals.due;
    // Integer division drops an odd cent, so the other part is always taken as due - half. For
    // 1001 cents the parts are 500 and 501, and the sum matches the bill exactly.
    const Money half = Money::fromCents(due.cents() / 2);
    SettlementRequest request;
    const int way = static_cast<int>(random_() % 5);
    // Picks one of the first five members with status KY, by an offset of 0 to 4. When there are
    // fewer members than the offset, the request keeps its empty member fields and is still sent
    // to Settle().
    const auto member = [&] {
        Database& members = MemberDatabase(db_, session_);
        const auto row = members.queryOne(QStringLiteral("SELECT Id, hybh, hyxm FROM hy WHERE Status = ? ORDER BY Id") +
                                              members.dialect().limit(1) + QStringLiteral(" OFFSET ?"),
                                      {QStringLiteral("KY"), static_cast<int>(random_() % 5)});
        if (!row)
            return;
        request.memberId = row->text(QStringLiteral("Id"));
        request.memberCardNo = row->text(QStringLiteral("hybh"));
        request.memberName = row->text(QStringLiteral("hyxm"));
    };
    const auto customer = [&] {
        request.customerCode = pick({QStringLiteral("SIM01"), QStringLiteral("SIM02")});
        // Rebuilds the name PrepareSimShop() gave the customer, "SIM02" becoming "模拟协议2", so the
        // two places must change together.
        request.customerName = QStringLiteral("模拟协议") + request.customerCode.right(1);
    };
    // Five ways with equal chances: all cash, all card, all on account, card with WeChat, and
    // account with cash.
    switch (way) {
    case 0: request.payments = {{kCashMethod, due}}; break;
    case 1: member(); request.payments = {{kCardMethod, due}}; break;
    case 2: customer(); request.payments = {{kAccountMethod, due}}; break;
    case 3: member(); request.payments = {{kCardMethod, half}, {kWeChat, due - half}}; break;
    default: customer(); request.payments = {{kAccountMethod, half}, {kCashMethod, due - half}}; break;
    }
    const SettlementOutcome outcome = Settle(db_, session_, bill, request);
    QString detail = QStringLiteral("room=%1 group=%2 rooms=%3 lines=%4 due=%5 pay=%6")
                         .arg(room, bill.group).arg(bill.rooms.size()).arg(bill.lines.size())
                         .arg(due.toString(), paymentsText(request.payments));
    if (outcome.result.ok)
        detail += QStringLiteral(" bill=") + outcome.billNumber;
    report(QStringLiteral("settle"), detail, outcome.result.ok, outcome.result.message);
}

void Workday::recharge() {
    // Members are read through MemberDatabase(), not db_, so the id belongs to the database the
    // session uses for members.
    const QString member =
        pick(column(MemberDatabase(db_, session_), QStringLiteral("SELECT Id FROM hy WHERE Status = ? ORDER BY Id"), {QStringLiteral("KY")}));
    if (member.isEmpty())
        return;
    RechargeRequest request;
    request.memberId = member;
    // A round 100 to 500, credited in the same amount, so no bonus is involved.
    request.cashText = QString::number(100 * (1 + random_() % 5));
    request.creditText = request.cashText;
    request.method = kCashMethod;
    const RechargeOutcome outcome = Recharge(db_, session_, yes_, request);
    report(QStringLiteral("recharge"), QStringLiteral("member=%1 cash=%2").arg(member, request.cashText), outcome.result.ok,
           outcome.result.message);
}

bool Workday::rechargeCard(const QString& cardNo, const QString& cash) {
    // Upper and lower case are treated alike. An unknown card gives an empty id; unlike
    // recharge(), this goes on to call Recharge(), so there is always a reported answer to return.
    const QString member = MemberDatabase(db_, session_)
                               .scalar(QStringLiteral("SELECT Id FROM hy WHERE LOWER(hybh) = LOWER(?)"), {cardNo.trimmed()})
                               .toString()
                               .trimmed();
    RechargeRequest request;
    request.memberId = member;
    request.cashText = cash;
    request.creditText = cash;
    request.method = kCashMethod;
    const RechargeOutcome outcome = Recharge(db_, session_, yes_, request);
    report(QStringLiteral("recharge"), QStringLiteral("card=%1 cash=%2").arg(cardNo, cash), outcome.result.ok, outcome.result.message);
    return outcome.result.ok;
}

void Workday::cancelBill() {
    // One of this operator's bills of the open shift that was not cancelled yet.
    const QString bill = pick(column(db_, QStringLiteral("SELECT Zdh FROM Jzzd WHERE Users = ? AND jbbc = '*' AND "
                                                         "COALESCE(xgms, '') = '' ORDER BY Zdh"),
                                     {session_.operatorNo}));
    if (bill.isEmpty())
        return settle();
    const OpResult result = CancelSettlement(db_, session_, bill);
    report(QStringLiteral("cancel"), QStringLiteral("bill=") + bill, result.ok, result.message);
}

void Workday::payAgreement() {
    // The lowest code comes first, so SIM02 is paid only while SIM01 owes nothing.
    const auto owing = db_.queryOne(QStringLiteral("SELECT CusCode, cusje FROM Cus_Gz WHERE CusCode IN ('SIM01', 'SIM02') AND cusje > 0 "
                                                   "ORDER BY CusCode") + db_.dialect().limit(1));
    if (!owing)
        return settle();
    AgreementPayment payment;
    payment.code = owing->text(QStringLiteral("CusCode"));
    payment.shownOutstanding = owing->money(QStringLiteral("cusje"));
    // Pays half of the debt, rounded down but at least one cent: 99 cents gives 49, and 1 cent
    // gives 1 instead of 0. The debt therefore shrinks step by step and can still reach zero.
    const Money amount = Money::fromCents(std::max<qint64>(1, payment.shownOutstanding.cents() / 2));
    payment.receivedText = amount.toString();
    payment.creditedText = amount.toString();
    const AgreementPaymentOutcome outcome = PayAgreement(db_, session_, yes_, payment);
    report(QStringLiteral("repay"), QStringLiteral("customer=%1 amount=%2").arg(payment.code, amount.toString()), outcome.result.ok,
           outcome.result.message);
}

void Workday::handOver() {
    const HandoverOpening opening = OpenHandover(db_, session_);
    // Without an opening there is no period to hand over, so the refusal is reported and
    // HandOver() is not called.
    if (!opening.result.ok) {
        report(QStringLiteral("handover"), QString(), false, opening.result.message);
        return;
    }
    const HandoverOutcome outcome = HandOver(db_, session_, yes_, opening.period, QString(), {});
    // Success is taken from handedOver, not from result.ok as in the other operations; the message
    // still comes from result.
    report(QStringLiteral("handover"), QStringLiteral("shift=") + outcome.shiftId, outcome.handedOver, outcome.result.message);
}

}  // namespace qarvo
