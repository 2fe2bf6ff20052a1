// Two workstations on loopback only: each bound to its own 127.0.0.x address on a test port, each
// sending to the other and to itself (as a broadcast comes back to its sender).
#include "admin/station_link.h"
#include "data/settings_file.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <memory>

using namespace qarvo;

namespace {

const QString kA = QStringLiteral("127.0.0.2");
const QString kB = QStringLiteral("127.0.0.3");

std::unique_ptr<StationLink> station(const QString& own, const QString& other, quint16 port) {
    StationLinkConfig config;
    config.ownAddress = own;
    config.bindAddress = QHostAddress(own);
    config.port = port;
    config.destinations = {QHostAddress(other), QHostAddress(own)};
    return std::make_unique<StationLink>(config);
}

class StationPair : public ::testing::Test {
protected:
    // Each test its own port, so test programs run side by side never share a socket.
    void open(quint16 port) {
        a = station(kA, kB, port);
        b = station(kB, kA, port);
        ASSERT_TRUE(a->start());
        ASSERT_TRUE(b->start());
    }
    std::unique_ptr<StationLink> a;
    std::unique_ptr<StationLink> b;
};

QByteArray fromSender(const QString& sender, const QString& kind, const QString& text) {
    return EncodeStationMessage({sender, NetworkTextFor(sender), kind, text});
}

}  // namespace

TEST_F(StationPair, RoomMessagesReachTheOtherStationButNotTheSender) {
    open(47771);
    QSignalSpy aChanged(a.get(), &StationLink::roomsChanged);
    QSignalSpy aTechnicians(a.get(), &StationLink::techniciansChanged);
    QSignalSpy bChanged(b.get(), &StationLink::roomsChanged);
    QSignalSpy bBusy(b.get(), &StationLink::roomsBusy);
    QSignalSpy bTechnicians(b.get(), &StationLink::techniciansChanged);

    EXPECT_TRUE(a->sendRoomsChanged(QStringLiteral("|101||102|")));
    EXPECT_TRUE(a->sendRoomsBusy(QStringLiteral("|103|")));
    EXPECT_TRUE(a->sendTechniciansChanged(QStringLiteral("|007|")));

    // A's own "02" comes back last; everything A sent itself before it has been handled by then.
    ASSERT_TRUE(aTechnicians.count() > 0 || aTechnicians.wait(5000));
    EXPECT_EQ(aTechnicians.takeFirst().at(0).toStringList(), QStringList{"007"});
    EXPECT_EQ(aChanged.count(), 0);

    ASSERT_TRUE(bTechnicians.count() > 0 || bTechnicians.wait(5000));
    ASSERT_EQ(bChanged.count(), 1);
    EXPECT_EQ(bChanged.takeFirst().at(0).toStringList(), (QStringList{"101", "102"}));
    ASSERT_EQ(bBusy.count(), 1);
    EXPECT_EQ(bBusy.takeFirst().at(0).toStringList(), QStringList{"103"});
}

TEST(StationLink, SenderFilterByKind) {
    // The filter looks at the sender field, whatever socket the datagram came through.
    StationLinkConfig config;
    config.ownAddress = kA;
    config.rebuildIntervalMs = 0;  // every "02" rebuilds here; coalescing has its own test
    StationLink link(config);
    link.setOperatorSource([] { return QStringLiteral("S1"); });
    QSignalSpy busy(&link, &StationLink::roomsBusy);
    QSignalSpy changed(&link, &StationLink::roomsChanged);
    QSignalSpy technicians(&link, &StationLink::techniciansChanged);

    struct Case { QString sender; QString kind; int busy, changed, technicians; QString answer; };
    const Case cases[] = {
        {kA, kRoomsBusy, 0, 0, 0, {}},
        {kA, kRoomsChanged, 0, 0, 0, {}},
        {kA, kLoginCheck, 0, 0, 0, {}},
        {kA, kTechniciansChanged, 0, 0, 1, {}},
        {kB, kRoomsBusy, 1, 0, 0, {}},
        {kB, kRoomsChanged, 0, 1, 0, {}},
        {kB, kTechniciansChanged, 0, 0, 1, {}},
        {kB, kLoginCheck, 0, 0, 0, QStringLiteral("|101||")},
    };
    for (const Case& c : cases) {
        busy.clear();
        changed.clear();
        technicians.clear();
        link.clearLoginAnswer();
        link.receive(fromSender(c.sender, c.kind, QStringLiteral("|101|")), QHostAddress(c.sender));
        EXPECT_EQ(busy.count(), c.busy) << c.sender.toStdString() << " " << c.kind.toStdString();
        EXPECT_EQ(changed.count(), c.changed) << c.sender.toStdString() << " " << c.kind.toStdString();
        EXPECT_EQ(technicians.count(), c.technicians) << c.sender.toStdString() << " " << c.kind.toStdString();
        EXPECT_EQ(link.loginAnswer(), c.answer) << c.sender.toStdString() << " " << c.kind.toStdString();
    }
    link.receive(fromSender(kB, QStringLiteral("03"), QStringLiteral("|101|")), QHostAddress(kB));
    link.receive(QByteArray(219, '\0'), QHostAddress(kB));
    EXPECT_EQ(busy.count() + changed.count() + technicians.count(), 0);
}

TEST_F(StationPair, LoginRefusedWhileAnotherStationHasThatOperator) {
    open(47772);
    b->setOperatorSource([] { return QStringLiteral("S1"); });
    EXPECT_TRUE(a->StaffInUseElsewhere(QStringLiteral("S1"), 300));
    EXPECT_EQ(a->loginAnswer(), QStringLiteral("S1||"));
    EXPECT_EQ(b->loginAnswer(), QStringLiteral("S1|"));  // B heard the question; its own answer is filtered
}

TEST_F(StationPair, LoginAllowedWhenNobodyAnswers) {
    open(47773);
    b->setOperatorSource([] { return QStringLiteral("S1"); });
    EXPECT_FALSE(a->StaffInUseElsewhere(QStringLiteral("S2"), 300));
    EXPECT_EQ(b->loginAnswer(), QStringLiteral("S2|"));
    EXPECT_EQ(a->loginAnswer(), QString());
}

TEST_F(StationPair, AStationThatIsAskingAnswersForTheSameStaffNumber) {
    open(47774);
    // B is in the middle of its own login for S1 (no operator yet) when A's question arrives.
    QTimer::singleShot(0, b.get(), [this] { b->receive(fromSender(kA, kLoginCheck, QStringLiteral("S1")), QHostAddress(kA)); });
    b->StaffInUseElsewhere(QStringLiteral("S1"), 300);
    EXPECT_EQ(a->loginAnswer(), QStringLiteral("S1||"));  // A's own wait would now refuse S1
}

TEST_F(StationPair, AnAnswerHeardDuringTheWaitSurvivesALaterQuestion) {
    open(47775);
    // B answers for S1; then a third workstation asks about S2 before A's wait is over.
    const QString kC = QStringLiteral("127.0.0.4");
    QTimer::singleShot(0, a.get(), [this, kC] {
        a->receive(fromSender(kB, kLoginCheck, QStringLiteral("S1|")), QHostAddress(kB));
        a->receive(fromSender(kC, kLoginCheck, QStringLiteral("S2")), QHostAddress(kC));
    });
    EXPECT_TRUE(a->StaffInUseElsewhere(QStringLiteral("S1"), 300));
    EXPECT_FALSE(a->StaffInUseElsewhere(QStringLiteral("S1"), 50));  // a new check starts afresh
}

TEST(StationLink, DatagramsThatLieAboutTheirSenderOrComeFromBeyondTheSubnetAreDropped) {
    StationLinkConfig config;
    config.ownAddress = kB;
    config.netmask = QHostAddress(QStringLiteral("255.255.255.0"));
    config.bindAddress = QHostAddress(kB);
    config.port = 47776;
    StationLink link(config);
    ASSERT_TRUE(link.start());
    QSignalSpy busy(&link, &StationLink::roomsBusy);

    auto sendFrom = [](const QString& bound, const QString& senderField, const QString& rooms) {
        QUdpSocket socket;
        ASSERT_TRUE(socket.bind(QHostAddress(bound), 0)) << bound.toStdString();
        const QByteArray record = fromSender(senderField, kRoomsBusy, rooms);
        ASSERT_EQ(socket.writeDatagram(record, QHostAddress(kB), 47776), record.size());
    };
    sendFrom(kA, QStringLiteral("127.0.0.9"), QStringLiteral("|101|"));         // claims another sender
    sendFrom(QStringLiteral("127.0.1.2"), QStringLiteral("127.0.1.2"), QStringLiteral("|102|"));  // another subnet
    sendFrom(kA, kA, QStringLiteral("|103|"));                                   // honest, sent last
    ASSERT_TRUE(busy.count() > 0 || busy.wait(5000));
    QTest::qWait(50);
    ASSERT_EQ(busy.count(), 1);
    EXPECT_EQ(busy.takeFirst().at(0).toStringList(), QStringList{"103"});
}

TEST(StationLink, AFloodOfTechnicianMessagesRebuildsAtMostTwiceAHalfSecond) {
    StationLinkConfig config;
    config.ownAddress = kA;
    StationLink link(config);
    QSignalSpy technicians(&link, &StationLink::techniciansChanged);
    for (int i = 0; i < 100; ++i)
        link.receive(fromSender(kB, kTechniciansChanged, QStringLiteral("|%1|").arg(i % 3)), QHostAddress(kB));
    ASSERT_EQ(technicians.count(), 1);  // the first at once, the rest wait for the interval
    EXPECT_EQ(technicians.takeFirst().at(0).toStringList(), QStringList{"0"});
    ASSERT_TRUE(technicians.wait(2000));
    EXPECT_EQ(technicians.takeFirst().at(0).toStringList(), QStringList());  // the rest of the burst at once
    EXPECT_FALSE(technicians.wait(700));  // nothing more came, nothing more is rebuilt
}

TEST(StationLink, TwoWorkstationsOnOneComputerBothListen) {
    StationLinkConfig config;
    config.bindAddress = QHostAddress(kA);
    config.port = 47777;
    StationLink first(config);
    StationLink second(config);
    EXPECT_TRUE(first.start());
    EXPECT_TRUE(second.start());
    EXPECT_TRUE(second.listenFailure().isEmpty());
}

TEST(StationLink, APortHeldByAnotherProgramIsReported) {
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress(kA), 47778, QUdpSocket::DontShareAddress));
    StationLinkConfig config;
    config.bindAddress = QHostAddress(kA);
    config.port = 47778;
    StationLink link(config);
    EXPECT_FALSE(link.start());
    EXPECT_EQ(link.listenFailure(), QStringLiteral("消息端口47778无法使用，收不到其他工作站的消息！"));
}

TEST(StationLink, SendingWithoutAnywhereToSendFails) {
    StationLinkConfig config;
    config.ownAddress = QStringLiteral("nowhere");  // no broadcast address can be made of it
    StationLink link(config);
    EXPECT_FALSE(link.sendRoomsChanged(QStringLiteral("|101|")));
}

TEST(StationLink, ThisComputersAddressIsIPv4) {
    const QHostAddress address(LocalIPv4Address());
    EXPECT_EQ(address.protocol(), QAbstractSocket::IPv4Protocol);
}

TEST(StationLink, TheBindAddressSettingIsBoundAndAnnouncedOrReportedWhenItIsNoAddress) {
    QTemporaryDir dir;
    SettingsFile system(dir.filePath(QStringLiteral("System.ini")));
    const struct {
        const char* setting;
        const char* announced;  // "" when the computer's own address is looked up
        bool listens;
    } cases[] = {
        {"", "", true},
        {" 127.0.0.2 ", "127.0.0.2", true},
        {"127.1", "127.0.0.1", true},  // short forms are announced as receivers compare them
        {"shop-pc", "shop-pc", false},
        {"::1", "::1", false},
        {"300.1.2.3", "300.1.2.3", false},
    };
    for (const auto& c : cases) {
        system.setText(kNetworkSection, kBindAddressKey, QString::fromLatin1(c.setting));
        StationLinkConfig config = StationLinkConfigFor(system);
        EXPECT_EQ(config.ownAddress, QString::fromLatin1(c.announced)) << c.setting;
        config.port = 47779;
        StationLink link(config);
        EXPECT_EQ(link.start(), c.listens) << c.setting;
        EXPECT_EQ(link.listenFailure().isEmpty(), c.listens) << c.setting;
    }
}
