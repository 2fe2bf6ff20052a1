/*
 * Drives the check-in dialog through key presses and focus changes, and compares the messages
 * shown with the record that ends up in TBFXf. The central distinction is between leaving the
 * attendant field, which looks the number up at once, and pressing F7, which confirms with the
 * looser employee check. The window must be active before keys are sent, and it has to be
 * destroyed before the database and the other objects it was built on.
 */
#include "admin/session.h"
#include "frontdesk/check_in.h"
#include "frontdesk/check_in_window.h"
#include "support/scripted_prompter.h"
#include "support/test_db.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace qarvo;

namespace {

// The check-in window as the operator drives it: keys, focus changes, the station's rules.
class CheckInWindowTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        // Without this return a skipped test would go on to build a window on an unprepared
        // database.
        if (IsSkipped())
            return;
        session.operatorNo = QStringLiteral("Admin");
        session.permissions.grant(kCheckInRight);
        session.workstation.stationCode = QStringLiteral("0000");
        db().exec(QStringLiteral("INSERT INTO BFH (BF_bm, Bf_lx, BF_Status, BF_syd) VALUES ('101', '001', 0, '0000')"));
        db().exec(QStringLiteral("INSERT INTO ygzl (yggh, ygxm, ygzw) VALUES ('801', '小王', 'FW01'), ('901', '小李', 'JS01')"));
        db().exec(QStringLiteral("UPDATE Syd SET sy_Bfgh = TRUE WHERE Sydbm = '0000'"));
        window = std::make_unique<TFkfdj>(db(), session, prompter, QStringLiteral("101"), QStringLiteral("足浴房"));
        window->show();
        QApplication::setActiveWindow(window.get());
        // Qt delivers focus changes only within the active window; without this wait, the Tab and
        // hasFocus steps could fail at random. A failed ASSERT here also keeps the test body from
        // running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // The three widgets belong to the window, so these pointers are valid only until TearDown
        // resets it.
        ticket = window->findChild<QLineEdit*>(QStringLiteral("ticket"));
        attendant = window->findChild<QLineEdit*>(QStringLiteral("attendant"));
        attendantName = window->findChild<QLabel*>(QStringLiteral("attendantName"));
        ASSERT_TRUE(ticket && attendant && attendantName);
    }
    void TearDown() override {
        window.reset();
        test::EngineTest::TearDown();
    }
    void typeAttendant(const QString& staffNo) {
        attendant->setFocus();
        // Selecting the old text makes the typed number replace it instead of being appended,
        // which matters when a test types twice.
        attendant->selectAll();
        QTest::keyClicks(attendant, staffNo);
    }
    // Returns an empty optional while room 101 has no check-in, so it also serves as the test for
    // "nothing was saved".
    std::optional<Row> record() { return db().queryOne(QStringLiteral("SELECT BFFwGh, BFFwxm FROM TBFXf WHERE BFbm = '101'")); }

    Session session;
    test::ScriptedPrompter prompter;
    std::unique_ptr<TFkfdj> window;
    QLineEdit* ticket = nullptr;
    QLineEdit* attendant = nullptr;
    QLabel* attendantName = nullptr;
};

TEST_P(CheckInWindowTest, LeavingTheFieldLooksUpAttendantsButConfirmAcceptsAnyEmployee) {
    typeAttendant(QStringLiteral("901"));
    QTest::keyClick(attendant, Qt::Key_Tab);
    EXPECT_EQ(prompter.shown, QStringList{"工号不存在！"});  // a technician is no attendant
    EXPECT_TRUE(attendantName->text().isEmpty());

    // Empties the list so that the next check sees only what F7 itself shows.
    prompter.shown.clear();
    QTest::keyClick(window.get(), Qt::Key_F7);
    EXPECT_EQ(prompter.shown, QStringList{});
    EXPECT_EQ(window->result(), QDialog::Accepted);
    const auto saved = record();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->text(QStringLiteral("BFFwGh")), QStringLiteral("901"));
}

TEST_P(CheckInWindowTest, ConfirmRunsTheStationRulesInTheirOrder) {
    // The window already exists at this point, so the expected ticket message also shows that the
    // station rules are read on confirm, not when the window is built.
    db().exec(QStringLiteral("UPDATE Syd SET sy_Bfdh = TRUE WHERE Sydbm = '0000'"));
    typeAttendant(QStringLiteral("901"));
    QTest::keyClick(attendant, Qt::Key_F7);  // still in the field: no lookup
    // The exact list matters: a lookup of 901 would have added a second message, even when the
    // focus moves on to the ticket field.
    EXPECT_EQ(prompter.shown, QStringList{"单据编号不能为空,请输入！"});
    EXPECT_TRUE(ticket->hasFocus());
    EXPECT_FALSE(record());
}

TEST_P(CheckInWindowTest, ANameLookedUpForAnEarlierNumberIsNotSavedWithANewOne) {
    typeAttendant(QStringLiteral("801"));
    QTest::keyClick(attendant, Qt::Key_Tab);
    EXPECT_EQ(attendantName->text(), QStringLiteral("小王"));
    typeAttendant(QStringLiteral("901"));
    QTest::keyClick(attendant, Qt::Key_F7);
    EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.shown.join(QLatin1Char('|')).toStdString();
    const auto saved = record();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->text(QStringLiteral("BFFwGh")), QStringLiteral("901"));
    // F7 was pressed before any lookup of 901, so the name must be saved empty; keeping 小王 would
    // pair one employee's number with another's name.
    EXPECT_EQ(saved->text(QStringLiteral("BFFwxm")), QString());
}

INSTANTIATE_ENGINES(CheckInWindowTest);

}  // namespace
