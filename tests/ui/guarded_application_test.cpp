// The safety net at the event dispatch: an exception escaping a slot, an event handler or a
// queued call ends that operation, is logged with it, is reported, and the program goes on.

#include "data/database.h"
#include "data/failure_log.h"
#include "ui/guarded_application.h"

#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace qarvo;

namespace {

// A window whose key handler throws, as a window's unguarded database read would.
class ThrowingWindow : public QDialog {
protected:
    // Only F5 throws; other keys keep the dialog's own handling.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_F5)
            throw std::runtime_error("key handler failed");
        QDialog::keyPressEvent(event);
    }
};

// Shows a window with one button whose slot throws and one that counts its clicks, so a test can
// prove that work goes on after a failure. The log is sent to a temporary folder where logText
// reads it back.
class GuardedApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The application object is the one made in main, as a process can hold only one; it
        // outlives each test, so changes to it must be undone in TearDown.
        app = GuardedApplication::instance();
        ASSERT_TRUE(app);
        ASSERT_TRUE(logDir.isValid());
        ConfigureFailureLog(logDir.path());
        window.setWindowTitle(QStringLiteral("员工提成统计"));
        failing = new QPushButton(QStringLiteral("查找"), &window);
        working = new QPushButton(QStringLiteral("导出"), &window);
        // Both buttons start at the window's top left corner; without the move one would cover the
        // other.
        working->move(0, 40);
        QObject::connect(failing, &QPushButton::clicked, [] { throw DbError(QStringLiteral("no such table: Ygtcmx")); });
        QObject::connect(working, &QPushButton::clicked, [this] { ++worked; });
        window.show();
    }
    void TearDown() override {
        // Puts back what the test stored in |previous|. A test that does not keep the result of
        // setFailureReport there would leave later tests without main's report. The check is for a
        // SetUp that found no application, as TearDown runs even then.
        if (app)
            app->setFailureReport(previous);
        // logDir is deleted with the fixture, so the log is pointed away from it first.
        ConfigureFailureLog(QString());
    }
    QString logText() {
        QFile file(logDir.filePath(QStringLiteral("qarvo.log")));
        // A log that cannot be opened reads as empty, so the test's own checks on its content
        // fail.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    GuardedApplication* app = nullptr;
    GuardedApplication::FailureReport previous;
    QTemporaryDir logDir;
    ThrowingWindow window;
    // Both buttons are children of |window|, which deletes them.
    QPushButton* failing = nullptr;
    QPushButton* working = nullptr;
    int worked = 0;
};

TEST_F(GuardedApplicationTest, AThrowingSlotHandlerOrQueuedCallEndsOnlyItsOperation) {
    std::vector<QString> reported;
    previous = app->setFailureReport(
        [&](const QString& operation, const QString& reason) { reported.push_back(operation + QLatin1Char('|') + reason); });
    QTest::mouseClick(failing, Qt::LeftButton);
    QTest::mouseClick(working, Qt::LeftButton);
    QTest::keyClick(&window, Qt::Key_F5);
    // The exception leaves no slot of a button but a queued call; with |window| as its context the
    // report is expected to start with that window's title. It runs only in processEvents below.
    QTimer::singleShot(0, &window, [] { throw std::runtime_error("queued call failed"); });
    QCoreApplication::processEvents();
    QTest::mouseClick(failing, Qt::LeftButton);  // the same operation fails again, and is told again
    QTest::mouseClick(working, Qt::LeftButton);

    EXPECT_EQ(worked, 2);
    // Four failures were provoked: click, key, queued call and the repeated click. An assertion,
    // because the lines below index into the list.
    ASSERT_EQ(reported.size(), 4u);
    // The text is window title, button text and event type, then the reason. The event is the
    // release because that is when a button emits clicked.
    EXPECT_EQ(reported[0], QStringLiteral("员工提成统计 › 查找 (MouseButtonRelease)|no such table: Ygtcmx"));
    EXPECT_TRUE(reported[1].endsWith(QStringLiteral("(KeyPress)|key handler failed"))) << reported[1].toStdString();
    EXPECT_TRUE(reported[2].startsWith(QStringLiteral("员工提成统计 › "))) << reported[2].toStdString();
    EXPECT_TRUE(reported[2].endsWith(QStringLiteral("|queued call failed"))) << reported[2].toStdString();
    EXPECT_EQ(reported[3], reported[0]);
    const QString log = logText();
    // Two entries, one for each failing click: the repeat is logged again.
    EXPECT_EQ(log.count(QStringLiteral("员工提成统计 › 查找 (MouseButtonRelease)")), 2) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("no such table: Ygtcmx")));
    EXPECT_TRUE(log.contains(QStringLiteral("key handler failed")));
}

// Without a report of its own the operator sees the one message, and the window stays usable.
TEST_F(GuardedApplicationTest, TheOperatorIsToldOperationFailed) {
    previous = app->setFailureReport({});
    QString shown;
    // Queued before the click, because the message box blocks inside mouseClick; the timer fires
    // in the box's own event loop and closes it. If no box is open, |shown| stays empty and the
    // check below fails.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->windowTitle() + QLatin1Char('|') + box->text();
            box->accept();
        }
    });
    QTest::mouseClick(failing, Qt::LeftButton);
    EXPECT_EQ(shown, QStringLiteral("系统提示|操作失败！"));
    QTest::mouseClick(working, Qt::LeftButton);
    EXPECT_EQ(worked, 1);
}

}  // namespace
