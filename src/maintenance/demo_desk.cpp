#include "maintenance/demo_desk.h"

#include "admin/operators.h"
#include "admin/permission_check.h"
#include "billing/discount_schemes.h"
#include "billing/payment_methods.h"
#include "billing/settlement.h"
#include "consumption/items.h"
#include "consumption/technician_board.h"
#include "consumption/technician_status.h"
#include "data/database.h"
#include "frontdesk/check_in.h"
#include "frontdesk/rooms.h"
#include "members/recharge.h"
#include "members/vip_levels.h"
#include "shifts/handover.h"
#include "shifts/handover_report.h"
#include "staff/areas.h"
#include "staff/commission_plans.h"
#include "staff/employees.h"
#include "staff/staff_common.h"

#include <stdexcept>

namespace qarvo {

void RequireDemoStep(const OpResult& result, const char* what) {
    if (!result)
        throw std::runtime_error(std::string(what) + ": " + result.message.toStdString());
}

Session DemoSession() {
    Session session;
    session.operatorNo = kSuperUser;
    session.loggedIn = true;
    session.workstation.stationCode = QStringLiteral("0000");
    session.workstation.areaCode = QStringLiteral("0000");
    session.workstation.areaName = QStringLiteral("一楼大厅");
    session.workstation.mayHandOver = true;
    for (const QString& right : {kAreaRight, kRoomSetupRight, kItemSetupRight, kEmployeeRight, kPaymentMethodRight, kDiscountSetupRight,
                                 kCommissionRight, kCheckInRight, kConsumptionRight, kCheckoutRight, kRechargeRight, kCardIssueRight,
                                 QStringLiteral("czy_jb")})
        session.permissions.grant(right);
    return session;
}

DemoDesk::DemoDesk(Database& db) : db_(db), session_(DemoSession()), clockBefore_(db.pinnedClock()) {}

DemoDesk::~DemoDesk() {
    if (clockBefore_)
        db_.pinClock(*clockBefore_);
    else
        db_.unpinClock();
}

void DemoDesk::at(const QDateTime& moment) { db_.pinClock(moment); }

void DemoDesk::checkIn(const QString& room, int persons) {
    CheckInRequest request;
    request.room = room;
    request.persons = persons;
    RequireDemoStep(CheckIn(db_, session_, yes_, request).result, "check-in");
}

void DemoDesk::book(const QString& room, const DemoBooking& booking) {
    BookingRequest request;
    request.room = room;
    request.itemCode = booking.item;
    request.price = QStringLiteral("0");
    request.quantity = booking.quantity;
    request.technicians = booking.technicians;
    request.turn = booking.turn;
    request.salesperson = booking.salesperson;
    RequireDemoStep(BookConsumption(db_, session_, yes_, request).result, "booking");
}

void DemoDesk::rate(const QString& room, const std::map<QString, QString>& ratings) {
    QStringList technicians;
    for (const auto& [staffNo, rating] : ratings)
        technicians << staffNo;
    RequireDemoStep(RateTechnicians(db_, OpenCheckout(db_, session_, room).group, technicians, ratings), "rating");
}

DemoBill DemoDesk::openBill(const QString& room, const QString& memberCard) {
    ClockOffDueTurns(db_);
    DemoBill bill{OpenCheckout(db_, session_, room), std::nullopt};
    DiscountChoice choice = DiscountChoice::none();
    if (!memberCard.isEmpty()) {
        const SwipeLookup found = FindSwipeMember(db_, memberCard);
        RequireDemoStep(found.result, "member swipe");
        bill.member = HandOverMember(db_, *found.member);
        bill.state.customerClass = bill.member->levelCode;
        if (!bill.member->schemeCode.isEmpty()) {
            bill.state.schemeCode = bill.member->schemeCode;
            bill.state.schemeCaption = bill.member->schemeName;
            choice = DiscountChoice::byScheme(bill.member->schemeCode, {});
        }
    }
    RequireDemoStep(RecomputeBill(db_, session_, bill.state, choice), "checkout");
    return bill;
}

QString DemoDesk::settle(const DemoBill& bill, const std::vector<PaymentAmount>& payments) {
    SettlementRequest request;
    request.payments = payments;
    request.memberName = QStringLiteral("无");
    if (bill.member) {
        request.memberId = bill.member->memberId;
        request.memberCardNo = bill.member->cardNo;
        request.memberName = bill.member->name;
    }
    const SettlementOutcome outcome = Settle(db_, session_, bill.state, request);
    RequireDemoStep(outcome.result, "settlement");
    return outcome.billNumber;
}

QString DemoDesk::issueCard(const MemberDraft& draft) {
    const MemberEntryOutcome outcome = SaveMemberCard(db_, session_, MemberEntryMode::Add, draft);
    RequireDemoStep(outcome.result, "card issue");
    return outcome.memberId;
}

void DemoDesk::recharge(const QString& memberId, Money cash, const QString& method, const QString& introducer) {
    RechargeRequest request;
    request.memberId = memberId;
    request.cashText = cash.toString();
    request.method = method;
    request.introducer = introducer;
    RequireDemoStep(Recharge(db_, session_, yes_, request).result, "recharge");
}

QString DemoDesk::handOver() {
    const HandoverOpening opening = OpenHandover(db_, session_);
    RequireDemoStep(opening.result, "handover");
    const Money counted = ShiftCashDue(db_, ShiftScope::open(opening.period));
    const HandoverOutcome outcome = RecordHandover(db_, session_, opening.period, counted.toString());
    RequireDemoStep(outcome.result, "handover");
    return outcome.shiftId;
}

}  // namespace qarvo
