/*
 * Plays 21 days of invented trade through DemoDesk, oldest day first. For each day DemoStory draws
 * cards, recharges and guests from a seeded generator and stores every step as a timed closure in
 * events_. It then sorts the closures, sets the desk's clock to each one's time and runs it, and
 * ends the day with a shift handover. Closures refer to entries of visits_ and look up memberIds_,
 * so the visits must stay in place until the day has run, and a card must be issued before
 * anything uses it. Rooms and technicians are queried only when an event runs, since they depend
 * on the events before it.
 */
#include "maintenance/demo_history.h"

#include "consumption/technician_status.h"
#include "data/database.h"
#include "data/server_time.h"
#include "frontdesk/room_board.h"
#include "maintenance/demo_desk.h"
#include "members/recharge.h"

#include <algorithm>
#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

namespace qarvo {

namespace {

// Must be at least the largest issuedDaysAgo in kDemoMembers. With fewer days that card would
// never be issued, yet issued() would count it as out.
constexpr int kDays = 21;
const QTime kCardDesk(10, 0);  // cards are issued before the first guests
const QTime kFirstArrival(10, 30);
constexpr int kArrivalMinutes = 600;  // the last guest arrives by 20:30
// Has to fall after the last checkout of the day. The longest case is a guest arriving at 18:59
// for two 90-minute turns, who settles at most 199 minutes later, at 22:18.
const QTime kHandover(23, 30);

const QString kWeChat = QStringLiteral("微信支付");
const QString kAlipay = QStringLiteral("支付宝");

struct DemoMember {
    // Also serves as the card's serial number, and is the key memberOfCard() searches by.
    const char* card;
    const char* name;
    const char* phone;
    const char* sex;
    // One of the level codes that addLevels() in demo_rules.cpp creates.
    const char* level;
    // Compared with the day counter of play(): 21 is the first day played, 1 is yesterday.
    int issuedDaysAgo;
    // In whole yuan; multiplied by 100 to get cents when it is booked.
    int firstCash;  // the recharge right after the issue
};

const DemoMember kDemoMembers[] = {
    {"8001", "张伟", "13900001111", "男", "0001", 21, 500}, {"8002", "王芳", "13900002222", "女", "0002", 21, 2000},
    {"8003", "刘强", "13900003333", "男", "0003", 20, 3000}, {"8004", "李静", "13900004444", "女", "0001", 16, 300},
    {"8005", "陈明", "13900005555", "男", "0002", 12, 1000},
};

// Recharges the members come in for, apart from topping up at the checkout.
struct PlannedRecharge {
    const char* card;
    // Must not be larger than the member's issuedDaysAgo, or memberIds_ has no entry yet and the
    // lookup throws.
    int daysAgo;
    int cash;
    const char* method;
};
const PlannedRecharge kRecharges[] = {{"8001", 14, 500, "微信支付"}, {"8003", 9, 1000, "现金"}, {"8002", 3, 1000, "支付宝"}};

// Staff numbers from kStaff in demo_shop.cpp. The picks below use the literal 4, so it has to
// change together with the length of this list.
const char* const kAttendants[] = {"801", "802", "803", "804"};

struct ServiceItem {
    QString code;
    QString position;  // the technicians who do it: "足疗技师" or "按摩技师"
    int minutes = 0;
};

// One guest's visit as the story plans it; the room and the technicians are chosen when it happens.
struct Visit {
    int persons = 1;
    int member = -1;  // index into kDemoMembers; -1 a walk-in guest
    // The pointers lead into services_, which is filled in the constructor and must not grow
    // afterwards.
    std::vector<const ServiceItem*> services;  // one per person
    std::vector<TurnChoice> turns;
    bool extraTurn = false;  // the first guest stays for another turn of the same service
    std::vector<QString> goods;
    bool rated = false;
    // One number drives several choices in settle(): whether a member pays by card, how large a
    // top-up is and how it is paid.
    int payment = 0;  // a roll of 100 deciding how the bill is paid
    QString room;
    std::vector<QString> technicians;  // who took each service
};

class DemoStory {
public:
    DemoStory(Database& db, const QDateTime& now) : db_(db), desk_(db), now_(now) {
        // The fixed sort order matters as much as the seed: the story picks items by index, so
        // another order would give other bills. Services of a category other than 足疗, such as 养生,
        // go to the massage technicians.
        for (const Row& row : db.query(QStringLiteral("SELECT x.Xmbm, x.Xmlong, l.kindname FROM xfxm x JOIN xmlb l ON l.kinid = x.xmlb "
                                                      "WHERE x.xmxyfw = TRUE ORDER BY x.Xmbm")))
            services_.push_back({row.text(QStringLiteral("Xmbm")),
                                 row.text(QStringLiteral("kindname")) == QStringLiteral("足疗") ? QStringLiteral("足疗技师")
                                                                                                : QStringLiteral("按摩技师"),
                                 int(row.integer(QStringLiteral("Xmlong")))});
        for (const Row& row : db.query(QStringLiteral("SELECT Xmbm FROM xfxm WHERE xmxyfw = FALSE ORDER BY Xmbm")))
            goods_ << row.text(QStringLiteral("Xmbm"));
        // next() divides by the size of these lists, so an empty one must stop the story here.
        if (services_.empty() || goods_.isEmpty())
            throw std::runtime_error("the demo items are missing");
    }

    void play() {
        // Days run from the oldest to yesterday, because later days draw on cards and balances
        // left by earlier ones.
        for (int daysAgo = kDays; daysAgo >= 1; --daysAgo)
            playDay(now_.date().addDays(-daysAgo), daysAgo);
    }

private:
    struct Event {
        QDateTime at;
        // Position in events_ when planned; it decides between events of the same second.
        int order;
        std::function<void()> run;
    };

    // Returns 0 to below - 1; below must be positive. The standard fixes the output of mt19937 but
    // not that of its distributions, so a plain remainder gives the same story with every standard
    // library.
    int next(int below) { return static_cast<int>(random_() % static_cast<unsigned>(below)); }

    // Plans the whole day before running any of it, because the visits overlap: one guest may pay
    // between another's check-in and extra turn.
    void playDay(const QDate& day, int daysAgo) {
        events_.clear();
        planCards(day, daysAgo);
        const bool weekend = day.dayOfWeek() >= Qt::Friday;  // Friday to Sunday are busier
        // Gives 5 to 7 guests from Monday to Thursday and 7 to 9 from Friday to Sunday.
        const int guests = 5 + next(3) + (weekend ? 2 : 0);
        const int slot = kArrivalMinutes / guests;
        // Sized once, before planning. The closures keep references to the elements, so adding
        // visits one at a time could move them and leave those references dangling.
        visits_.assign(size_t(guests), Visit());
        // Each guest arrives in the first two thirds of a slot of his own. With 7 guests a slot is
        // 85 minutes, so the third guest comes 170 to 225 minutes after 10:30, between 13:20 and
        // 14:15.
        for (int i = 0; i < guests; ++i)
            planVisit(visits_[size_t(i)], QDateTime(day, kFirstArrival).addSecs(60LL * (i * slot + next(slot * 2 / 3))), daysAgo);
        std::stable_sort(events_.begin(), events_.end(),
                         [](const Event& a, const Event& b) { return a.at != b.at ? a.at < b.at : a.order < b.order; });
        for (const Event& event : events_) {
            // The clock has to be set before the step runs, so that the step is booked at its
            // planned moment and not at the real time.
            desk_.at(event.at);
            event.run();
        }
        desk_.at(QDateTime(day, kHandover));
        desk_.handOver();
    }

    void later(const QDateTime& at, std::function<void()> run) {
        events_.push_back({at, int(events_.size()), std::move(run)});
    }

    // Days count backwards, so a card issued 16 days ago is usable on day 16 and on day 15, but
    // not on day 17. The issue day itself counts because cards are handed out before the first
    // guest arrives.
    bool issued(int member, int daysAgo) const { return kDemoMembers[member].issuedDaysAgo >= daysAgo; }

    // Queues the day's new cards, each with its first recharge two minutes later, and the planned
    // recharges. The closures capture by value, since the local variables are gone when they run.
    void planCards(const QDate& day, int daysAgo) {
        QDateTime at(day, kCardDesk);
        for (int m = 0; m < int(std::size(kDemoMembers)); ++m) {
            if (kDemoMembers[m].issuedDaysAgo == daysAgo) {
                const QString attendant = QString::fromLatin1(kAttendants[m % 4]);
                later(at, [this, m, attendant] { issueCard(m, attendant); });
                later(at.addSecs(120), [this, m, attendant] {
                    // The id is looked up when the event runs; at planning time the card does not
                    // exist yet.
                    desk_.recharge(memberIds_.at(m), Money::fromCents(100LL * kDemoMembers[m].firstCash), kCashMethod, attendant);
                });
                // Cards go out ten minutes apart. Two on one day are issued at 10:00 and 10:10 and
                // recharged at 10:02 and 10:12, before arrivals start at 10:30; a fourth on the
                // same day would run into them.
                at = at.addSecs(600);
            }
        }
        for (const PlannedRecharge& r : kRecharges) {
            if (r.daysAgo != daysAgo)
                continue;
            const int m = memberOfCard(r.card);
            later(QDateTime(day, QTime(15, 5)), [this, m, r] {
                desk_.recharge(memberIds_.at(m), Money::fromCents(100LL * r.cash), QString::fromUtf8(r.method), QString());
            });
        }
    }

    // Compares the text, not the pointers, and throws on an unknown number, so a typing error in
    // kRecharges stops the load.
    static int memberOfCard(const char* card) {
        for (int m = 0; m < int(std::size(kDemoMembers)); ++m)
            if (qstrcmp(kDemoMembers[m].card, card) == 0)
                return m;
        throw std::runtime_error(std::string("no demo member ") + card);
    }

    void issueCard(int m, const QString& salesperson) {
        const DemoMember& member = kDemoMembers[m];
        MemberDraft draft;
        draft.cardNo = QString::fromLatin1(member.card);
        draft.cardSerial = draft.cardNo;
        draft.name = QString::fromUtf8(member.name);
        draft.phone = QString::fromLatin1(member.phone);
        draft.sex = QString::fromUtf8(member.sex);
        draft.levelCode = QString::fromLatin1(member.level);
        draft.cardTypeCaption = kStoredValueCaption;
        draft.stateCaption = QStringLiteral("可用");
        // A new card starts at zero and gets its money from the recharge that follows, which keeps
        // the balance backed by a recharge.
        draft.balanceText = QStringLiteral("0");
        draft.pointsText = QStringLiteral("0");
        draft.salesperson = salesperson;
        draft.storedValueDiscount = true;
        draft.earnsPoints = true;
        // Recharges, top-ups and balanceOf() reach the card through this id; until it is stored
        // their lookups throw.
        memberIds_[m] = desk_.issueCard(draft);
    }

    // Draws everything about a visit and queues its steps. The order of the draws is part of the
    // story: adding or moving one changes all that follows.
    void planVisit(Visit& visit, const QDateTime& arrival, int daysAgo) {
        visit.persons = next(10) < 3 ? 2 : 1;
        // Both numbers are drawn even when the card is not out yet. On the first day two of the
        // five cards are issued, so about 18 in 100 guests are members (45% of two fifths) instead
        // of 45.
        if (const int m = next(int(std::size(kDemoMembers))); next(100) < 45 && issued(m, daysAgo))
            visit.member = m;
        int longest = 0;
        for (int p = 0; p < visit.persons; ++p) {
            visit.services.push_back(&services_[size_t(next(int(services_.size())))]);
            visit.turns.push_back(next(10) < 3 ? TurnChoice::Requested : TurnChoice::Rotation);
            longest = std::max(longest, visit.services.back()->minutes);
        }
        // Late guests get no extra turn, which keeps their checkout ahead of the handover.
        visit.extraTurn = next(100) < 12 && arrival.time() < QTime(19, 0);
        if (visit.extraTurn)
            longest = std::max(longest, 2 * visit.services.front()->minutes);
        for (int g = next(3); g > 0; --g)
            visit.goods.push_back(goods_[next(int(goods_.size()))]);
        visit.rated = next(100) < 60;
        visit.payment = next(100);

        later(arrival, [this, &visit] { checkIn(visit); });
        later(arrival.addSecs(120), [this, &visit] { bookServices(visit); });
        if (!visit.goods.empty())
            later(arrival.addSecs(600), [this, &visit] { bookGoods(visit); });
        // Starts when the first turn ends, counting the two minutes before services are booked.
        // For a 60-minute service that is 62 minutes after arrival, and checkout follows 125 to
        // 139 minutes after arrival if no other service lasts longer.
        if (visit.extraTurn)
            later(arrival.addSecs(120 + 60LL * visit.services.front()->minutes), [this, &visit] { bookExtraTurn(visit); });
        later(arrival.addSecs(60LL * (longest + 5 + next(15))), [this, &visit] { settle(visit); });
    }

    void checkIn(Visit& visit) {
        QStringList free;
        // Draws only on the ground-floor hall, area 0000, and only on rooms free at this moment of
        // the story.
        for (const Row& row : db_.query(QStringLiteral("SELECT BF_bm FROM BFH WHERE BF_syd = '0000' AND BF_Status = ? ORDER BY BF_bm"),
                                        {kRoomFree}))
            free << row.text(QStringLiteral("BF_bm"));
        if (free.isEmpty())
            throw std::runtime_error("no free demo room");
        visit.room = free[next(int(free.size()))];
        desk_.checkIn(visit.room, visit.persons);
    }

    // An idle technician of |position| (any idle one when none of it is): the one waiting longest
    // for a rotation turn, the guest's choice for a requested one.
    QString idleTechnician(const QString& position, TurnChoice turn) {
        // The code filter '%JS%' applies in both passes, so widening the name to '%' brings in
        // other technicians but nobody outside those positions. Sorting by ygsj puts the one
        // waiting longest first.
        const QString sql = QStringLiteral("SELECT t.yggh FROM ygzl t JOIN Zwjb p ON p.kinid = t.ygzw WHERE t.ygStatus = '闲' "
                                           "AND t.ygzw LIKE '%JS%' AND p.kindname LIKE ? ORDER BY t.ygsj, t.yggh");
        QStringList idle;
        for (const QString& pattern : {position, QStringLiteral("%")}) {
            for (const Row& row : db_.query(sql, {pattern}))
                idle << row.text(QStringLiteral("yggh"));
            if (!idle.isEmpty())
                break;
        }
        if (idle.isEmpty())
            return {};
        return turn == TurnChoice::Rotation ? idle.front() : idle[next(int(idle.size()))];
    }

    // Asks for a technician again for each person, after the previous booking has gone through, so
    // the second person is served from whoever is still idle.
    void bookServices(Visit& visit) {
        for (size_t i = 0; i < visit.services.size(); ++i) {
            const QString technician = idleTechnician(visit.services[i]->position, visit.turns[i]);
            if (technician.isEmpty()) {  // everyone is busy: the guest has a drink instead
                visit.goods.push_back(goods_.front());
                continue;
            }
            desk_.book(visit.room, {visit.services[i]->code, QStringLiteral("1"), technician, visit.turns[i], {}});
            visit.technicians.push_back(technician);
        }
        // Nobody could be served, so the drinks are booked at once and the visit still has
        // something on its bill.
        if (visit.technicians.empty())
            bookGoods(visit);
    }

    void bookGoods(Visit& visit) {
        for (const QString& item : visit.goods)
            desk_.book(visit.room, {item, QString::number(1 + next(2)), {}, TurnChoice::Rotation,
                                    next(2) == 0 ? QString::fromLatin1(kAttendants[next(4)]) : QString()});
        // Emptied so that a goods event still queued for this visit does not book the same items
        // twice.
        visit.goods.clear();
    }

    void bookExtraTurn(Visit& visit) {
        if (visit.technicians.empty())
            return;
        desk_.book(visit.room, {visit.services.front()->code, QStringLiteral("1"), visit.technicians.front(), TurnChoice::Extra, {}});
    }

    // Read from the card's row instead of being tracked here, because a recharge credits more than
    // the cash paid.
    Money balanceOf(int m) {
        return db_.queryOne(QStringLiteral("SELECT czje FROM hy WHERE Id = ?"), {memberIds_.at(m)})->money(QStringLiteral("czje"));
    }

    // Rates the technicians, opens the bill, chooses the payments from visit.payment and settles.
    // Walk-ins pay cash below 35, WeChat below 70, Alipay below 90 and a split from there on.
    // Members use the card below 75, so they reach only Alipay and the split.
    void settle(Visit& visit) {
        if (visit.rated && !visit.technicians.empty()) {
            std::map<QString, QString> ratings;
            for (const QString& technician : visit.technicians) {
                const int roll = next(100);
                // Out of 100 rolls, 0 to 79 give the first rating, 80 to 94 the second and 95 to
                // 99 the third. The map holds one rating per technician, so somebody who served
                // both guests keeps the last roll.
                ratings[technician] = kRatings[roll < 80 ? 0 : roll < 95 ? 1 : 2];
            }
            desk_.rate(visit.room, ratings);
        }
        const QString card = visit.member >= 0 ? QString::fromLatin1(kDemoMembers[visit.member].card) : QString();
        DemoBill bill = desk_.openBill(visit.room, card);
        const Money due = bill.due();
        std::vector<PaymentAmount> payments;
        if (visit.member >= 0 && visit.payment < 75) {
            // Short of money on the card: the guest tops it up at the desk first.
            if (const Money balance = balanceOf(visit.member); balance < due) {
                Money cash = Money::fromCents(visit.payment < 40 ? 100000 : 50000);
                // Counts only the cash and leaves out the level's bonus, so the card covers the
                // bill whatever the bonus is. With 50 yuan on the card, 600 due and a first amount
                // of 500, 550 is too little and the top-up becomes 1,000.
                while (balance + cash < due)
                    cash += Money::fromCents(50000);
                const QDateTime now = ServerTime(db_);
                desk_.recharge(memberIds_.at(visit.member), cash, visit.payment % 2 == 0 ? kCashMethod : kWeChat,
                               QString::fromLatin1(kAttendants[next(4)]));
                // The checkout happens a minute after the top-up, and the bill is opened again
                // because the first one dates from before the recharge.
                desk_.at(now.addSecs(60));
                bill = desk_.openBill(visit.room, card);
            }
            payments = {{kCardMethod, due}};
        } else if (visit.payment < 35) {
            payments = {{kCashMethod, due}};
        } else if (visit.payment < 70) {
            payments = {{kWeChat, due}};
        } else if (visit.payment < 90) {
            payments = {{kAlipay, due}};
        } else {
            // Rounds half down to a whole yuan: 177.00 due gives 88.00 in cash and 89.00 by
            // WeChat. Taking the second part as the remainder makes the two add up exactly.
            const Money half = Money::fromCents(due.cents() / 200 * 100);
            payments = {{kCashMethod, half}, {kWeChat, due - half}};
        }
        desk_.settle(bill, payments);
    }

    Database& db_;
    DemoDesk desk_;
    QDateTime now_;
    std::mt19937 random_{7};  // the same story every time
    std::vector<ServiceItem> services_;
    QStringList goods_;
    // Keyed by index into kDemoMembers; filled by issueCard() as the story reaches each card.
    std::map<int, QString> memberIds_;
    std::vector<Visit> visits_;
    std::vector<Event> events_;
};

}  // namespace

void AddDemoHistory(Database& db, const QDateTime& now) { DemoStory(db, now).play(); }

}  // namespace qarvo
