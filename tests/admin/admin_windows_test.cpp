/*
 * Drives the login, screen lock and operator entry windows with simulated keys and clicks against
 * an SQLite database that holds operator 001. A test builds its window on the stack, shows it
 * through showActive, finds the widgets by object name and acts on them. The outcome is then read
 * from the window, the shared Session, the scripted prompter or the database. A window must be
 * active before keys are sent, because the focus checks depend on it.
 */
#include "admin/admin_fixture.h"
#include "admin/login_window.h"
#include "admin/operator_entry_window.h"
#include "admin/screen_lock_window.h"
#include "data/settings_file.h"
#include "support/scripted_prompter.h"
#include "support/test_db.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace qarvo;
using test::AddOperator;

namespace {

class AdminWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        database = std::make_unique<test::TestDatabase>(Engine::SQLite);
        db().pinClock(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        AddOperator(db(), QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("pw"), {QStringLiteral("sfjz")});
    }
    Database& db() { return database->db(); }

    template <typename W>
    void showActive(W& window) {
        window.show();
        QApplication::setActiveWindow(&window);
        // A failed ASSERT returns from this helper alone: the test is marked as failed, but its
        // remaining lines still run. The macro also needs a function that returns void.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    std::unique_ptr<test::TestDatabase> database;
    Session session;
    test::ScriptedPrompter prompter;
};

TEST_F(AdminWindowsTest, LoginWindowKeysLeadToALogin) {
    ProgramFolder folder(database->folder());
    QStringList asked;
    // The callback stands for the duplicate-login check. It notes the number it was asked about,
    // and false means that nobody else is using it.
    TFlogin window(db(), session, folder, [&asked](const QString& no) { asked << no; return false; }, &prompter);
    showActive(window);
    auto* staffNo = window.findChild<QComboBox*>(QStringLiteral("staffNo"));
    auto* name = window.findChild<QLineEdit*>(QStringLiteral("name"));
    auto* password = window.findChild<QLineEdit*>(QStringLiteral("password"));
    EXPECT_EQ(staffNo->currentText(), QStringLiteral("Admin"));
    EXPECT_EQ(name->text(), QStringLiteral("超级用户"));

    staffNo->setCurrentIndex(staffNo->findText(QStringLiteral("001")));
    EXPECT_EQ(name->text(), QStringLiteral("张三"));
    staffNo->setFocus();
    QTest::keyClick(staffNo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), password);

    QTest::keyClicks(password, QStringLiteral("bad"));
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_EQ(prompter.shown, QStringList{QStringLiteral("用户密码错误！")});
    EXPECT_TRUE(window.isVisible());
    // The rejected text stays selected, so typing "pw" next replaces it. Without the selection the
    // box would hold "badpw" and the second attempt would fail too.
    EXPECT_EQ(password->selectedText(), QStringLiteral("bad"));

    QTest::keyClicks(password, QStringLiteral("pw"));
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(session.loggedIn);
    // Two entries for two attempts: the wrong password also got as far as the duplicate-login
    // check, so that check does not wait for a correct password.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("001"), QStringLiteral("001")}));
}

TEST_F(AdminWindowsTest, EscapeAtTheLoginWindowEndsTheProgram) {
    ProgramFolder folder(database->folder());
    TFlogin window(db(), session, folder, [](const QString&) { return false; }, &prompter);
    showActive(window);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(session.loggedIn);
}

TEST_F(AdminWindowsTest, TheLockedScreenOpensOnlyToThePassword) {
    session.operatorNo = QStringLiteral("001");
    session.loggedIn = true;
    TFxtsp window(db(), session, &prompter);
    showActive(window);
    QTest::keyClick(&window, Qt::Key_Escape);
    // Neither Escape nor a close request may hide the locked window; both are tried before the one
    // visibility check.
    window.close();
    EXPECT_TRUE(window.isVisible());

    auto* password = window.findChild<QLineEdit*>(QStringLiteral("password"));
    QTest::keyClicks(password, QStringLiteral("nope"));
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_EQ(prompter.last(), QStringLiteral("用户密码错误！"));
    EXPECT_TRUE(window.isVisible());

    // setText replaces whatever the box holds, so this attempt does not depend on "nope" having
    // been selected.
    password->setText(QStringLiteral("pw"));
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_TRUE(window.unlocked());
    EXPECT_FALSE(window.isVisible());
}

TEST_F(AdminWindowsTest, TheEntryWindowSavesItsBoxesAndKeepsTheHiddenOne) {
    // This record grants xfcx, while SetUp stored a row with sfjz alone. The difference lets the
    // last check tell a written value from one that was merely left in the table.
    OperatorRecord existing{QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("可用"),
                            {{QStringLiteral("sfjz"), true}, {QStringLiteral("xfcx"), true}}};
    session.permissions.grant(kOperatorSetupRight);
    TFczyxx window(db(), session, &existing, &prompter);
    showActive(window);
    EXPECT_FALSE(window.findChild<QCheckBox*>(QStringLiteral("bdqxd")));
    EXPECT_FALSE(window.findChild<QCheckBox*>(QStringLiteral("dysz")));
    // The box exists but is not shown; it carries the right from the record through to the save.
    auto* hidden = window.findChild<QCheckBox*>(QStringLiteral("xfcx"));
    ASSERT_TRUE(hidden);
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_TRUE(window.findChild<QLineEdit*>(QStringLiteral("staffNo"))->isReadOnly());

    window.findChild<QCheckBox*>(QStringLiteral("sfjz"))->setChecked(false);
    window.findChild<QCheckBox*>(QStringLiteral("hy_cz"))->setChecked(true);
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("save")), Qt::LeftButton);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // Expected changes: sfjz goes from true to false, hy_cz becomes true by the tick, and xfcx is
    // true because the hidden box was saved along with the visible ones.
    const auto row = db().queryOne(QStringLiteral("SELECT sfjz, hy_cz, xfcx FROM UserQx WHERE Usercode = '001'"));
    EXPECT_FALSE(row->flag(QStringLiteral("sfjz")));
    EXPECT_TRUE(row->flag(QStringLiteral("hy_cz")));
    EXPECT_TRUE(row->flag(QStringLiteral("xfcx")));
}

}  // namespace
