#pragma once
// The demo shop's cashier: the desk's own operations (check-in, booking, checkout, recharge, card
// issue, handover) played as Admin at the first-floor station, each at the moment the demo's
// story gives it (the database clock is pinned there). A refused operation throws: the demo's one
// transaction then rolls everything back.

#include "admin/session.h"
#include "billing/checkout.h"
#include "consumption/consumption_booking.h"
#include "data/payment_split.h"
#include "data/prompter.h"
#include "data/result.h"
#include "members/card_issue.h"
#include "members/card_swipe.h"

#include <QDateTime>
#include <map>
#include <optional>
#include <vector>

namespace qarvo {

class Database;

// Throws when |result| is a refusal, naming |what| and the message.
void RequireDemoStep(const OpResult& result, const char* what);

// The super-user with the setup rights and the desk's rights, at station "0000" of area "0000".
Session DemoSession();

// The desk says yes to every question while the demo is played.
class AgreeingPrompter : public Prompter {
public:
    void info(const QString&) override {}
    bool question(const QString&) override { return true; }
    void tip(const QString&) override {}
    bool confirm(const QString&) override { return true; }
};

struct DemoBooking {
    QString item;
    QString quantity = QStringLiteral("1");
    QString technicians;   // technician items only
    TurnChoice turn = TurnChoice::Rotation;
    QString salesperson;   // the attendant who sold the line
};

// A group priced as the checkout window shows it, with the member swiped (if any).
struct DemoBill {
    CheckoutState state;
    std::optional<SwipeHandOver> member;
    Money due() const { return state.totals.due; }
};

class DemoDesk {
public:
    // Keeps the clock as it was and sets it back when done.
    explicit DemoDesk(Database& db);
    ~DemoDesk();
    DemoDesk(const DemoDesk&) = delete;
    DemoDesk& operator=(const DemoDesk&) = delete;

    void at(const QDateTime& moment);

    void checkIn(const QString& room, int persons);
    void book(const QString& room, const DemoBooking& booking);
    // The guest's ratings of the group's technicians, by staff number.
    void rate(const QString& room, const std::map<QString, QString>& ratings);
    // Turns whose time is up are clocked off, as the board's timer does, and the bill is priced
    // by the swiped member's level (|memberCard| empty: a walk-in guest).
    DemoBill openBill(const QString& room, const QString& memberCard);
    QString settle(const DemoBill& bill, const std::vector<PaymentAmount>& payments);

    QString issueCard(const MemberDraft& draft);
    void recharge(const QString& memberId, Money cash, const QString& method, const QString& introducer);
    // Hands the operator's shift over up to now, with the cash counted as due.
    QString handOver();

private:
    Database& db_;
    Session session_;
    AgreeingPrompter yes_;
    std::optional<QDateTime> clockBefore_;
};

}  // namespace qarvo
