/*
 * Prepares a small shop with rooms, priced items and staff, and offers helpers that take a room
 * from check-in to a bill ready for settling. SetUp pins the clock and inserts the master data;
 * checkIn, book and giveAway then build up a room, and openBill turns it into the state that
 * Settle takes. The helpers share the fixture's database, session and prompter, and a room must be
 * checked in before anything is booked on it. Prices and flags set here feed the totals expected
 * by the tests.
 */
#pragma once
// Rooms checked in and lines booked through the desk's own operations, ready to be checked out.

#include "billing/checkout.h"
#include "billing/settlement.h"
#include "consumption/consumption_booking.h"
#include "consumption/consumption_lines.h"
#include "frontdesk/check_in.h"
#include "support/signed_in_test.h"

namespace qarvo::test {

// Pinned per connection: a test that opens another connection has to pin it there too if it
// compares times.
inline const QDateTime kSettlementTime(QDate(2024, 3, 5), QTime(20, 15, 0));

// Parses decimal text, so amounts are exact and not rounded from a double. The text must be a
// valid amount, because the parse result is dereferenced unchecked.
inline Money yuan(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

class SettlementTest : public SignedInTest {
protected:
    SettlementTest() : SignedInTest({QStringLiteral("zjxf"), QStringLiteral("sfjz"), QStringLiteral("Sfzkfa")}) {}

    void SetUp() override {
        SignedInTest::SetUp();
        // GTEST_SKIP in the base returns from the base function alone; going on would use a
        // database that may not have been set up.
        if (IsSkipped())
            return;
        // Comes before any booking, so that everything done on this connection carries the same
        // time.
        db().pinClock(kSettlementTime);
        session.workstation.stationCode = QStringLiteral("0000");
        session.workstation.areaCode = QStringLiteral("0000");
        session.workstation.areaName = QStringLiteral("一楼大厅");
        prompter.fallback = true;
        db().exec(QStringLiteral("INSERT INTO BFH (BF_bm, bf_mc, Bf_lx, BF_Status, BF_syd) VALUES "
                                 "('101', '101', '001', 0, '0000'), ('102', '102', '001', 0, '0000'), ('103', '103', '001', 0, '0000')"));
        db().exec(QStringLiteral("INSERT INTO xmlb (kinid, kindname, Parent) VALUES ('01', '足疗', 'XMFL')"));
        // The flags differ on purpose: xmzk FALSE keeps CIG out of a whole-bill discount, so 0.85
        // leaves it at 20 while TEA falls from 15 to 12.75.
        db().exec(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, Xmjp, xmlb, Xmdw, xmxsj, xmStop, xmxs, xmzs, xmzk, xmxyfw, Xmlong, Xmlz, "
                                 "NOtVisible) VALUES "
                                 "('F', '足浴', 'ZY', '01', '钟', 98, FALSE, TRUE, FALSE, TRUE, TRUE, 60, TRUE, '0'), "
                                 "('TEA', '茶', 'C', '01', '壶', 15, FALSE, TRUE, FALSE, TRUE, FALSE, 0, FALSE, '0'), "
                                 "('FRUIT', '果盘', 'GP', '01', '份', 28, FALSE, TRUE, TRUE, TRUE, FALSE, 0, FALSE, '0'), "
                                 "('CIG', '香烟', 'XY', '01', '包', 20, FALSE, TRUE, FALSE, FALSE, FALSE, 0, FALSE, '0')"));
        db().exec(QStringLiteral("INSERT INTO ygzl (yggh, ygxm, ygjp, ygzw, dqzt, ygStatus, Ygfwlb, ygsj) VALUES "
                                 "('201', '小张', 'XZ', 'JS01', '正常', '闲', '', '2024-03-05 09:00:00'), "
                                 "('801', '小王', 'XW', 'FW01', '正常', '闲', '', '2024-03-05 08:00:00')"));
    }

    void checkIn(const QString& room) {
        CheckInRequest request;
        request.room = room;
        // A failed ASSERT leaves just this helper, and the calling test carries on to its next
        // statement.
        ASSERT_TRUE(CheckIn(db(), session, prompter, request).result.ok);
    }

    // Returns the consumption number, which giveAway accepts. The check is an EXPECT because
    // ASSERT cannot be used in a function that returns a value. The price is passed as 0, yet the
    // line is billed at the item's list price.
    QString book(const QString& room, const QString& item, const char* quantity = "1", const QString& technicians = {}) {
        BookingRequest request;
        request.room = room;
        request.itemCode = item;
        request.price = QStringLiteral("0");
        request.quantity = QString::fromLatin1(quantity);
        request.technicians = technicians;
        const BookingOutcome outcome = BookConsumption(db(), session, prompter, request);
        EXPECT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();
        return outcome.consumptionNumber;
    }

    void giveAway(const QString& number) {
        // Booking hands back the Pkid, while MakeComplimentary wants the row key, so it is looked
        // up here.
        const qint64 key = db().scalar(QStringLiteral("SELECT row_key FROM Tlbxf WHERE Pkid = ?"), {number}).toLongLong();
        ASSERT_TRUE(MakeComplimentary(db(), session, prompter, key, [] { return std::optional<QString>(); }).ok);
    }

    // The first bill: foot bath, two teas, complimentary fruit and cigarettes on room 101.
    void bookFirstBill() {
        // List prices come to 98 + 30 + 28 + 20 = 176; with the fruit free, 148 is due before any
        // discount.
        checkIn(QStringLiteral("101"));
        book(QStringLiteral("101"), QStringLiteral("F"), "1", QStringLiteral("201"));
        book(QStringLiteral("101"), QStringLiteral("TEA"), "2");
        giveAway(book(QStringLiteral("101"), QStringLiteral("FRUIT"), "1"));
        book(QStringLiteral("101"), QStringLiteral("CIG"), "1");
    }

    // Scheme "S1", offered at checkout to the operator: foot bath at 0.88, tea at 12.00.
    DiscountChoice firstScheme() {
        // Lets a test ask for the scheme more than once without inserting its rows twice.
        if (!db().exists(QStringLiteral("SELECT 1 FROM zkfs WHERE zkfsbm = 'S1'"))) {
            db().exec(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, djLb, jzxz, jzmr, Visible, zkBeg, zkend) "
                                     "VALUES ('S1', '八八折', 'NORMAL', TRUE, FALSE, 1, '2024-01-01 00:00:00', '2099-12-31 00:00:00')"));
            db().exec(QStringLiteral("INSERT INTO ZKQx (ZKgh, ZKbm, zkmc) VALUES (?, 'S1', '八八折')"), {session.operatorNo});
            db().exec(QStringLiteral("INSERT INTO zkmx (zklbbm, xmcode, xmdzzt, xmbl, xmhyj) VALUES "
                                     "('S1', 'F', '折', 0.88, NULL), ('S1', 'TEA', '价', NULL, 12)"));
        }
        // Repeats the zkmx rows above in memory; the two must be changed together, or the choice
        // would no longer match the stored scheme.
        std::map<QString, SchemeLine> lines;
        lines[QStringLiteral("F")] = {SchemeLineKind::Rate, 0.88, {}};
        lines[QStringLiteral("TEA")] = {SchemeLineKind::FixedPrice, 1, yuan("12")};
        return DiscountChoice::byScheme(QStringLiteral("S1"), lines);
    }

    // The state reflects the room as it was when opened, so call this after the bookings. The
    // default choice applies no discount.
    CheckoutState openBill(const QString& room, const DiscountChoice& choice = DiscountChoice::none()) {
        CheckoutState state = OpenCheckout(db(), session, room);
        RecomputeBill(db(), session, state, choice);
        return state;
    }

    static SettlementRequest cash(Money amount) {
        SettlementRequest request;
        request.payments = {{kCashMethod, amount}};
        return request;
    }

    // Meant for COUNT queries: a value that is not a number converts to 0.
    int count(const QString& sql, const Params& params = {}) { return db().scalar(sql, params).toInt(); }
};

}  // namespace qarvo::test
