/*
 * Takes the window that follows a failed customer display send through one failing and one
 * successful retry, with a recording port whose failing flag decides the outcome. The display
 * starts on the port stored in the settings, and the port picked in the window must reach the
 * display before the retry callback sends again.
 */
#include "data/settings_file.h"
#include "devices/customer_display.h"
#include "devices/display_repair_window.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTemporaryDir>

using namespace qarvo;

TEST(DisplayRepairWindow, RetriesOnTheChosenPortAndKeepsIt) {
    QTemporaryDir dir;
    SettingsFile system(dir.filePath(QStringLiteral("System.ini")));
    system.setFlag(kCustomerDisplaySection, QStringLiteral("Enabled"), true);
    system.setText(kCustomerDisplaySection, QStringLiteral("Port"), QStringLiteral("ttyS0"));
    RecordingDisplayPort port;
    port.failing = true;
    CustomerDisplay display(system, port);
    const OpResult failed = display.showAmountDue(QStringLiteral("88"));
    ASSERT_FALSE(failed.ok);

    TFkxywbz window(display, failed.message, [&display] { return display.showAmountDue(QStringLiteral("88")); },
                    {QStringLiteral("ttyS0"), QStringLiteral("ttyUSB1")});
    EXPECT_TRUE(window.failureText().contains(QStringLiteral("ttyS0")));
    EXPECT_EQ(window.ports()->currentText(), QStringLiteral("ttyS0"));

    window.ports()->setCurrentText(QStringLiteral("ttyUSB1"));
    window.retry();  // still failing: the window stays and names the new port
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_TRUE(window.failureText().contains(QStringLiteral("ttyUSB1")));

    port.failing = false;
    window.retry();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(display.portName(), QStringLiteral("ttyUSB1"));
    // Three sends were tried, but two entries are expected and the first already names ttyUSB1, so
    // the failed ttyS0 attempt left none. The size is asserted first because front() on an empty
    // container is undefined.
    ASSERT_EQ(port.sent.size(), 2u);
    EXPECT_EQ(port.sent.front().bytes, DisplayAmountBytes(QStringLiteral("88")));
    EXPECT_EQ(port.sent.front().port, QStringLiteral("ttyUSB1"));
}
