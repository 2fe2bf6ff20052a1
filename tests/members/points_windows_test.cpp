// The points list, the card password change and the two member-list filters on the demo shop.
#include "data/messages.h"
#include "data/password_hash.h"
#include "demo_shop_windows.h"
#include "members/card_password_window.h"
#include "members/member_range_window.h"
#include "members/points.h"
#include "members/points_list_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using namespace qarvo;
using test::DemoShopWindows;

namespace {

// The database's own id of the member holding |card|, because a points change is given both the
// card number and this id.
QString memberId(Database& db, const char* card) {
    return db.scalar(QStringLiteral("SELECT Id FROM hy WHERE hybh = ?"), {QString::fromLatin1(card)}).toString();
}

}  // namespace

TEST_F(DemoShopWindows, ThePointsListShowsTheDaysLinesByKindWithTheirSum) {
    Database& db = database.db();
    struct Change { const char* card; const char* amount; const char* remark; };
    // Two changes up and one down on two members: 120 + 80 - 30 = 170, the sum expected in the
    // footer. The remarks are Chinese and need fromUtf8, while card and amount are plain ASCII.
    for (const Change& c : {Change{"8001", "120", "开业活动"}, {"8002", "80", "生日赠送"}, {"8001", "-30", "兑换毛巾"}})
        ASSERT_TRUE(AdjustPoints(db, session, prompter, {QString::fromLatin1(c.card), memberId(db, c.card),
                                                         QString::fromLatin1(c.amount), QString::fromUtf8(c.remark)})
                        .ok);
    TFjfmxtj window(db, session, prompter);
    window.show();
    window.search();  // both ends default to today
    EXPECT_EQ(window.grid()->model()->rowCount(), 3);
    EXPECT_EQ(window.footer(), QStringLiteral("合计：3笔　积分 170.00"));
    // Member 8001 also has the -30 line, so the name alone would not show which change stands in
    // row 0; the 120.00 beside it does.
    EXPECT_EQ(window.grid()->model()->index(0, 3).data().toString(), QStringLiteral("张伟"));
    EXPECT_EQ(window.grid()->model()->index(0, 4).data().toString(), QStringLiteral("120.00"));
    // Lets pending layout and paint events run first, so that the saved picture shows the filled
    // grid.
    QApplication::processEvents();
    save(window.grab(), QStringLiteral("points-list-window.png"));
    expectButtonsShown(window);

    // A new kind takes effect with the next search(). Of the three lines only the -30 is a
    // deduction.
    window.kind()->setCurrentText(QStringLiteral("扣减积分"));
    window.search();
    EXPECT_EQ(window.footer(), QStringLiteral("合计：1笔　积分 -30.00"));
    // Back to all kinds before typing: 8002 has no deduction, so with the old choice the initials
    // would find nothing.
    window.kind()->setCurrentText(QStringLiteral("所有类别"));
    QTest::keyClicks(window.searchField(), QStringLiteral("wf"));  // initials
    QTest::keyClick(window.searchField(), Qt::Key_Return);
    EXPECT_EQ(window.footer(), QStringLiteral("合计：1笔　积分 80.00"));

    Session clerk = session;
    clerk.permissions.clear();
    // That exec() returns at all is part of the check, since a window that opened would wait here
    // for a user. The refusal comes from the cleared permissions in the copied session.
    TFjfmxtj refused(db, clerk, prompter);
    EXPECT_EQ(refused.exec(), QDialog::Rejected);
    EXPECT_EQ(prompter.last(), kNoRightText);
}

TEST_F(DemoShopWindows, TheCardPasswordChangeAsksTheOldOneFirst) {
    TFhykmm window(database.db(), session, folder, prompter);
    window.show();
    // The fields can take and lose focus only in an active window, and the member is looked up on
    // leaving the card field.
    QApplication::setActiveWindow(&window);
    QTest::keyClicks(window.cardField(), QStringLiteral("8003"));
    QTest::keyClick(window.cardField(), Qt::Key_Return);  // leaving the field finds the member
    EXPECT_EQ(window.name(), QStringLiteral("刘强"));
    QTest::keyClicks(window.oldPasswordField(), QStringLiteral("1"));
    QTest::keyClicks(window.newPasswordField(), QStringLiteral("2468"));
    QTest::keyClicks(window.confirmationField(), QStringLiteral("2468"));
    QApplication::processEvents();
    save(window.grab(), QStringLiteral("card-password-window.png"));
    expectButtonsShown(window);
    // Return in the last field confirms the window, as the direct call to confirm() does further
    // down.
    QTest::keyClick(window.confirmationField(), Qt::Key_Return);
    EXPECT_EQ(prompter.last(), QStringLiteral("密码不正确,请重新输入！"));  // the demo cards have none
    EXPECT_EQ(window.oldPasswordField()->text(), QString());
    EXPECT_TRUE(window.isVisible());
    // The refusal emptied the old password, and empty is the right answer for a card without one.
    // The new password and its confirmation were kept, so the second try succeeds without
    // retyping.
    window.confirm();
    EXPECT_EQ(prompter.last(), QStringLiteral("密码修改成功！"));
    EXPECT_FALSE(window.isVisible());
    // Compared through PasswordMatches and not as text, so the test does not depend on the form in
    // which hymm is stored.
    EXPECT_TRUE(PasswordMatches(database.db().scalar(QStringLiteral("SELECT hymm FROM hy WHERE hybh = '8003'")).toString(),
                                QStringLiteral("2468")));
}

TEST_F(DemoShopWindows, TheRangeFiltersFillTheMemberListWithTheirMembers) {
    // Balances of their own: the demo history moves the demo ones.
    for (const auto& [card, amount] : {std::pair{"8001", 500}, {"8002", 1200}, {"8003", 3000}, {"8004", 260}, {"8005", 880}})
        database.db().exec(QStringLiteral("UPDATE hy SET czje = ? WHERE hybh = ?"), {amount, QString::fromLatin1(card)});
    TFzdye balance(database.db(), session, prompter);
    // Both ends belong to the range: 8004 has exactly 260 and 8005 exactly 880, 8001 lies between
    // them with 500, and 1200 and 3000 fall outside.
    balance.fromValue()->setValue(260);
    balance.toValue()->setValue(880);
    balance.confirm();
    EXPECT_EQ(balance.result(), QDialog::Accepted);
    QStringList cards;
    for (const Member& m : balance.members())
        cards << m.cardNo;
    EXPECT_EQ(cards, (QStringList{QStringLiteral("8001"), QStringLiteral("8004"), QStringLiteral("8005")}));

    TFzdjf points(database.db(), session, prompter);
    // Deductions can take points below zero, so the field has to accept negative bounds.
    EXPECT_EQ(points.fromValue()->minimum(), -100000000);
    // Without a lower end the range is everything up to -1.
    points.fromBox()->setChecked(false);
    points.toValue()->setValue(-1);
    points.confirm();
    EXPECT_TRUE(points.members().empty());  // the demo members earned points, none is below zero
}
