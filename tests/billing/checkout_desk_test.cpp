/*
 * Checks the rules behind the checkout window without opening one: which rooms may be checked out,
 * what the opened bill adds up to, which lines and technicians are offered for rating, and the
 * texts passed on to others. The tests change the session and the parameter table between calls,
 * so the order of the steps within each test matters.
 */
#include "billing/checkout_desk.h"
#include "data/database.h"
#include "settlement_fixture.h"

using namespace qarvo;
using test::yuan;

class CheckoutDeskTest : public test::SettlementTest {};

TEST_P(CheckoutDeskTest, OnlyAnOccupiedRoomOfThisAreaIsCheckedOut) {
    checkIn(QStringLiteral("101"));
    EXPECT_TRUE(CheckCheckoutRoom(db(), session, QStringLiteral("101")).ok);
    EXPECT_EQ(CheckCheckoutRoom(db(), session, QStringLiteral("102")).message, kNoCheckoutRoomText);
    // Room 101 is still occupied; moving the workstation to another area is enough to have it
    // refused.
    session.workstation.areaCode = QStringLiteral("0001");
    EXPECT_FALSE(CheckCheckoutRoom(db(), session, QStringLiteral("101")).ok);
}

TEST_P(CheckoutDeskTest, WhatTheWindowShowsAndHandsOn) {
    bookFirstBill();
    const CheckoutState bill = openBill(QStringLiteral("101"), DiscountChoice::wholeBill(0.9));
    // At 0.9 the foot bath is 98 × 0.9 = 88.2 and the teas 30 × 0.9 = 27, while the cigarettes
    // stay at 20.
    EXPECT_EQ(BillLinesTotal(bill), yuan("88.2") + yuan("27") + yuan("20"));  // the fruit was given away: amount 0
    // The per-item dialog lists the discountable lines only: not the cigarettes.
    QStringList listed;
    for (const ItemRateRow& row : ItemRateRowsFor(bill))
        listed << row.itemCode + QLatin1Char(' ') + row.rateText;
    // The fruit is listed but keeps 1.000, since a whole-bill rate does not touch a line given
    // away.
    EXPECT_EQ(listed, (QStringList{"F 0.900", "TEA 0.900", "FRUIT 1.000"}));

    EXPECT_TRUE(TechniciansToRate(db(), bill).isEmpty());  // ratings are off
    // exec returns the number of rows changed, so 0 means the parameter row is absent and has to
    // be inserted.
    if (db().exec(QStringLiteral("UPDATE xtcs SET BooValue = TRUE WHERE code = 'QT_TEACHER_PJ'")) == 0)
        db().exec(QStringLiteral("INSERT INTO xtcs (code, BooValue) VALUES ('QT_TEACHER_PJ', TRUE)"));
    EXPECT_EQ(TechniciansToRate(db(), bill), QStringList{QStringLiteral("201")});

    const BillLine& foot = bill.lines.front();
    EXPECT_FALSE(LineCommissionEditable(session, foot));
    session.parameters.typedCommission = true;
    EXPECT_TRUE(LineCommissionEditable(session, foot));

    EXPECT_EQ(CheckoutBusyText(QStringLiteral("101")), QStringLiteral("|101|"));
    EXPECT_EQ(CheckoutClosedText(bill), QStringLiteral("#||101||"));
    EXPECT_TRUE(RefusedInRoomEntry(QStringLiteral("~")));
    EXPECT_FALSE(RefusedInRoomEntry(QStringLiteral("A-1")));
}

INSTANTIATE_ENGINES(CheckoutDeskTest);
