// The libfprint reader through the library's virtual devices: presses are commands written to the
// device's socket ("SCAN <finger>", "RETRY <code>"). Skipped when built without libfprint.
#include "members/fingerprint_matcher.h"

#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace qarvo;

namespace {

using Kind = FingerprintEvent::Kind;

class LibFprintReader : public ::testing::Test {
protected:
    void SetUp() override {
        if (!LibFprintBuiltIn())
            GTEST_SKIP() << "built without libfprint";
    }
    void TearDown() override {
        matcher.reset();
        for (const char* name : {"FP_VIRTUAL_DEVICE", "FP_VIRTUAL_DEVICE_STORAGE"})
            qunsetenv(name);
    }

    // A reader on the virtual device named by |variable|; its socket is made when it opens.
    FingerprintStartCode startOn(const char* variable) {
        socket_ = dir.filePath(QStringLiteral("reader.sock"));
        qputenv(variable, socket_.toLocal8Bit());
        matcher = MakeLibFprintMatcher();
        matcher->setListener([this](const FingerprintEvent& e) { events.push_back(e); });
        return matcher->start();
    }

    // One command; the device reads it on the event loop and then hangs up.
    void send(const QString& command) {
        QLocalSocket socket;
        socket.connectToServer(socket_);
        ASSERT_TRUE(QTest::qWaitFor([&] { return socket.state() == QLocalSocket::ConnectedState; }, 5000)) << command.toStdString();
        socket.write(command.toUtf8());
        socket.flush();
        ASSERT_TRUE(QTest::qWaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 5000)) << command.toStdString();
    }

    // Waits for the next event of one of the final kinds and returns it.
    FingerprintEvent awaitResult(std::initializer_list<Kind> kinds) {
        const auto found = [&] {
            for (std::size_t i = seen_; i < events.size(); ++i)
                for (Kind k : kinds)
                    if (events[i].kind == k)
                        return static_cast<int>(i);
            return -1;
        };
        if (!QTest::qWaitFor([&] { return found() >= 0; }, 10000))
            return {};
        const int at = found();
        seen_ = static_cast<std::size_t>(at) + 1;
        return events[static_cast<std::size_t>(at)];
    }

    QTemporaryDir dir;
    std::unique_ptr<FingerprintMatcher> matcher;
    std::vector<FingerprintEvent> events;

private:
    QString socket_;
    std::size_t seen_ = 0;
};

TEST_F(LibFprintReader, AReaderWithoutIdentificationDoesNotStart) {
    EXPECT_EQ(startOn("FP_VIRTUAL_DEVICE"), FingerprintStartCode::NotPresent);
}

TEST_F(LibFprintReader, NoReaderIsNotConnected) {
    matcher = MakeLibFprintMatcher();
    EXPECT_EQ(matcher->start(), FingerprintStartCode::NotConnected);
}

TEST_F(LibFprintReader, EnrolThenIdentifyByTextKeys) {
    ASSERT_EQ(startOn("FP_VIRTUAL_DEVICE_STORAGE"), FingerprintStartCode::Ready);
    send(QStringLiteral("SET_ENROLL_STAGES 3"));
    EXPECT_EQ(matcher->stages(), 3);

    // The virtual reader gives up after half a second without a command: the presses are queued
    // before the enrolment starts.
    for (const char* command : {"SCAN thumb", "RETRY 0", "SCAN thumb", "SCAN thumb"})
        send(QString::fromLatin1(command));
    ASSERT_TRUE(matcher->beginEnrolment());
    const FingerprintEvent enrolled = awaitResult({Kind::Enrolled, Kind::EnrolFailed});
    ASSERT_EQ(enrolled.kind, Kind::Enrolled);
    const QByteArray thumb = enrolled.templateBytes;
    std::vector<std::pair<int, bool>> presses;
    for (const FingerprintEvent& e : events)
        if (e.kind == Kind::Press)
            presses.push_back({e.press, e.goodQuality});
    EXPECT_EQ(presses, (std::vector<std::pair<int, bool>>{{1, true}, {2, false}, {2, true}, {3, true}}));

    for (int i = 0; i < 3; ++i)
        send(QStringLiteral("SCAN index"));
    ASSERT_TRUE(matcher->beginEnrolment());
    const FingerprintEvent index = awaitResult({Kind::Enrolled, Kind::EnrolFailed});
    ASSERT_EQ(index.kind, Kind::Enrolled);

    matcher->replace(QStringLiteral("0912310001"), thumb);
    matcher->replace(QStringLiteral("2203150001"), index.templateBytes);
    ASSERT_TRUE(matcher->beginIdentification());
    send(QStringLiteral("SCAN thumb"));
    EXPECT_EQ(awaitResult({Kind::Matched, Kind::NoMatch, Kind::Unusable}).memberKey, QStringLiteral("0912310001"));
    send(QStringLiteral("SCAN index"));
    EXPECT_EQ(awaitResult({Kind::Matched, Kind::NoMatch, Kind::Unusable}).memberKey, QStringLiteral("2203150001"));
    send(QStringLiteral("RETRY 0"));
    EXPECT_EQ(awaitResult({Kind::Matched, Kind::NoMatch, Kind::Unusable}).kind, Kind::Unusable);
    matcher->cancel();
}

}  // namespace
