/*
 * Drives the customer display from settings to the bytes on the line. One test sends through a
 * real serial port object to a pseudo-terminal and reads the other end; the other uses a recording
 * port to see what is sent without a device. Both change the settings through the fixture, which
 * shares one settings file object with the display under test.
 */
#include "data/settings_file.h"
#include "devices/customer_display.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

using namespace qarvo;

namespace {

// A pseudo-terminal pair: the code under test opens the slave by name as its serial port, the
// test reads what arrives at the master.
class PseudoTerminal {
public:
    // The slave can be opened only after grantpt and unlockpt have succeeded. A failure at any
    // step leaves keepOpen_ at -1, which ok() reports, so a test must ask ok() before using the
    // name.
    PseudoTerminal() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            return;
        slaveName_ = QString::fromLocal8Bit(ptsname(master_));
        // Held open so the line stays up between the display's own openings.
        keepOpen_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
    }
    ~PseudoTerminal() {
        if (keepOpen_ >= 0)
            ::close(keepOpen_);
        if (master_ >= 0)
            ::close(master_);
    }
    bool ok() const { return master_ >= 0 && keepOpen_ >= 0; }
    QString slaveName() const { return slaveName_; }

    // What has arrived, waiting for at most |expected| bytes.
    QByteArray read(int expected) {
        QByteArray got;
        pollfd p{master_, POLLIN, 0};
        // The two seconds apply to each wait, not to the whole read. On a timeout the bytes so far
        // are returned, so a missing byte shows up as a failed comparison, not as a hang.
        while (got.size() < expected && ::poll(&p, 1, 2000) > 0) {
            char buffer[256];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0)
                break;
            // One read may bring more than was asked for; the surplus is kept, so extra bytes that
            // came along also fail the comparison.
            got.append(buffer, int(n));
        }
        return got;
    }

private:
    int master_ = -1;
    int keepOpen_ = -1;
    QString slaveName_;
};

// The folder must stay declared before the settings file, whose initialiser takes its path from
// it.
class CustomerDisplayTest : public ::testing::Test {
protected:
    void configure(bool enabled, const QString& port) {
        system.setFlag(kCustomerDisplaySection, QStringLiteral("Enabled"), enabled);
        system.setText(kCustomerDisplaySection, QStringLiteral("Port"), port);
    }
    QTemporaryDir dir;
    SettingsFile system{dir.filePath(QStringLiteral("System.ini"))};
};

}  // namespace

TEST_F(CustomerDisplayTest, SendsTheAmountAndTheLampOverTheSerialLine) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    configure(true, pty.slaveName());
    SerialDisplayPort serial;
    CustomerDisplay display(system, serial);

    struct Case {
        bool change;
        QString amount;
        QByteArray bytes;
    };
    // For 148.5 the line carries ESC, QA, the amount and a carriage return, then ESC and s2: 12
    // bytes in all. A change amount ends in s4 instead. The amount goes out as the text given,
    // with no decimals added. Q and s are not hex digits, so they end the \x1b escape where
    // intended.
    const std::vector<Case> cases = {
        {false, QStringLiteral("148.5"), QByteArray("\x1bQA148.5\r\x1bs2")},
        {true, QStringLiteral("2.00"), QByteArray("\x1bQA2.00\r\x1bs4")},
        {false, QStringLiteral("0"), QByteArray("\x1bQA0\r\x1bs2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount.toStdString());
        const OpResult result = c.change ? display.showChange(c.amount) : display.showAmountDue(c.amount);
        ASSERT_TRUE(result.ok) << result.message.toStdString();
        EXPECT_EQ(pty.read(c.bytes.size()), c.bytes);
    }
}

TEST_F(CustomerDisplayTest, SwitchedOffSendsNothingAndABadPortIsNamed) {
    RecordingDisplayPort recorder;
    CustomerDisplay display(system, recorder);
    // Set after the display was built, and changed again below: the display has to follow the
    // settings at the time of each call.
    configure(false, QStringLiteral("ttyS9"));
    EXPECT_TRUE(display.showAmountDue(QStringLiteral("10")).ok);
    EXPECT_TRUE(recorder.sent.empty());

    configure(true, QStringLiteral("ttyS9"));
    ASSERT_TRUE(display.showAmountDue(QStringLiteral("10")).ok);
    ASSERT_EQ(recorder.sent.size(), 2u);  // two openings: the amount, then the lamp
    EXPECT_EQ(recorder.sent[0].port, QStringLiteral("ttyS9"));
    EXPECT_EQ(recorder.sent[1].bytes, QByteArray("\x1bs2"));

    // A path in the test's own empty folder, so that opening it fails on any machine.
    const QString missing = dir.filePath(QStringLiteral("no-such-tty"));
    configure(true, missing);
    SerialDisplayPort serial;
    CustomerDisplay real(system, serial);
    const OpResult failed = real.showChange(QStringLiteral("1.00"));
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.message.contains(missing)) << failed.message.toStdString();

    // The display that has just failed must still accept another port.
    ASSERT_TRUE(real.usePort(QStringLiteral("ttyUSB0")).ok);
    EXPECT_EQ(real.portName(), QStringLiteral("ttyUSB0"));
}
