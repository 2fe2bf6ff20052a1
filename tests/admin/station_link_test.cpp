// Two workstations on loopback only: each bound to its own 127.0.0.x address on a test port, each
// sending to the other and to itself (as a broadcast comes back to its sender).
#include "admin/station_link.h"

#include <QSignalSpy>
#include <QTimer>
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
        link.receive(fromSender(c.sender, c.kind, QStringLiteral("|101|")));
        EXPECT_EQ(busy.count(), c.busy) << c.sender.toStdString() << " " << c.kind.toStdString();
        EXPECT_EQ(changed.count(), c.changed) << c.sender.toStdString() << " " << c.kind.toStdString();
        EXPECT_EQ(technicians.count(), c.technicians) << c.sender.toStdString() << " " << c.kind.toStdString();
        EXPECT_EQ(link.loginAnswer(), c.answer) << c.sender.toStdString() << " " << c.kind.toStdString();
    }
    link.receive(fromSender(kB, QStringLiteral("03"), QStringLiteral("|101|")));
    link.receive(QByteArray(219, '\0'));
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
    QTimer::singleShot(0, b.get(), [this] { b->receive(fromSender(kA, kLoginCheck, QStringLiteral("S1"))); });
    b->StaffInUseElsewhere(QStringLiteral("S1"), 300);
    EXPECT_EQ(a->loginAnswer(), QStringLiteral("S1||"));  // A's own wait would now refuse S1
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
