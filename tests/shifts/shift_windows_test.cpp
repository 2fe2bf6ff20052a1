// The handover and history windows driven by keys and clicks: the cash count follows what is typed,
// F2 hands over, and a clicked shift shows its report.

#include "data/messages.h"
#include "shifts/handover_window.h"
#include "shifts/shift_history_window.h"
#include "shift_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>

using namespace qarvo;

namespace {

class ShiftWindowsTest : public test::ShiftTest {};

TEST_P(ShiftWindowsTest, TheHandoverWindowCountsCashAndHandsOverOnF2) {
    addShiftOf001();
    // The text message checked at the end depends on this row: its number is the one the message
    // is sent to, and 【店】 closes the text.
    db().exec(QStringLiteral("INSERT INTO xtcs (code, BooValue, Zmvalue, Zmvalue1) VALUES ('HT_MESSAGE', TRUE, '【店】', '13900000000')"));
    TFczyjb window(db(), session, prompter, QStringLiteral("前台"));
    ASSERT_TRUE(window.start());
    const auto* due = window.findChild<QLabel*>(QStringLiteral("cashDue"));
    const auto* difference = window.findChild<QLabel*>(QStringLiteral("difference"));
    EXPECT_EQ(due->text(), QStringLiteral("248.00"));
    QTest::keyClicks(window.cashCountedField(), QStringLiteral("250"));
    // The difference is counted minus due, 250 - 248.00 = 2.00, and follows the typing without
    // Return being pressed.
    EXPECT_EQ(difference->text(), QStringLiteral("2.00"));
    EXPECT_TRUE(window.findChild<QTextBrowser*>(QStringLiteral("preview"))->toPlainText().contains(QStringLiteral("278.00")));

    // The keys are appended to the 250 already in the field. Three decimals are refused on Return,
    // and the Backspace below drops the last digit, leaving 250.12, the amount that is handed over
    // and printed.
    QTest::keyClicks(window.cashCountedField(), QStringLiteral(".125"));  // 250.125
    QTest::keyClick(window.cashCountedField(), Qt::Key_Return);
    EXPECT_EQ(prompter.last(), kCashCountedInvalidText);
    QTest::keyClick(window.cashCountedField(), Qt::Key_Backspace);

    QTest::keyClick(&window, Qt::Key_F2);
    EXPECT_TRUE(window.handedOver());
    // An ASSERT, because the next lines index the first job.
    ASSERT_EQ(output.jobs.size(), 1u);
    EXPECT_EQ(output.jobs[0].printerName, QStringLiteral("前台"));
    EXPECT_EQ(output.jobs[0].data.variables.at(QStringLiteral("实交现金")), QStringLiteral("250.12"));
    // The total is the sum of the four parts: 100.00 + 57.37 + 78.00 + 50.00 = 285.37.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SendContent FROM TSendMes WHERE SendTel = '13900000000'")).toString(),
              QStringLiteral("001今日交班=储值卡:100.00挂账:57.37现金:78.00银行卡:50.00=合计285.37【店】"));
}

TEST_P(ShiftWindowsTest, TheHistoryShowsAClickedShiftAndRefusesWithoutTheRight) {
    addShiftOf001();
    // The history needs a finished shift, so one is handed over first. This also prints, which is
    // why the window's own print is the second job below.
    ASSERT_TRUE(handOver(QStringLiteral("250")).handedOver);
    db().pinClock(QDateTime(test::kShiftEnd.date(), QTime(23, 0)));
    TFjblscx window(db(), session, prompter, QString());
    ASSERT_TRUE(window.start());
    auto* grid = window.findChild<QTableView*>(QStringLiteral("shifts"));
    ASSERT_EQ(grid->model()->rowCount(), 1);
    window.showShift(0);
    EXPECT_EQ(window.shownShift(), QStringLiteral("2024030000"));
    const QString shown = window.findChild<QTextBrowser*>(QStringLiteral("preview"))->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("历史001")));
    EXPECT_TRUE(shown.contains(QStringLiteral("341.50")));
    EXPECT_FALSE(grid->isEnabled());  // until the progress bar has run
    window.print();
    ASSERT_EQ(output.jobs.size(), 2u);
    EXPECT_EQ(output.jobs[1].data.variables.at(QStringLiteral("状态")), QStringLiteral("历史001"));

    // A copy loses its rights, so the fixture's session stays as it was. The refusal comes from
    // start(), not from the constructor, and its text goes to the prompter.
    Session noRight = session;
    noRight.permissions.clear();
    TFjblscx refused(db(), noRight, prompter, QString());
    EXPECT_FALSE(refused.start());
    EXPECT_EQ(prompter.last(), kNoRightText);
}

INSTANTIATE_ENGINES(ShiftWindowsTest);

}  // namespace
