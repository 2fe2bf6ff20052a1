/*
 * Messages leave as UDP datagrams for the broadcast address or the configured destinations, and
 * arrive through one or two sockets that feed the same receive(). There a datagram is decoded,
 * checked against our network and, unless it is our own echo of another kind than a technician
 * change, answered or turned into a signal. StaffInUseElsewhere asks a question and runs a nested
 * event loop, so answers reach it through receive() and the shared asking_ and askedAnswered_.
 * Technician changes also pass a cooldown timer that thins out bursts.
 */
#include "admin/station_link.h"

#include "data/settings_file.h"

#include <QEventLoop>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QTimer>
#include <QUdpSocket>

namespace qarvo {

QString LocalIPv4Address() {
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback())
                return ip.toString();
        }
    }
    return QStringLiteral("127.0.0.1");
}

// Interfaces that are down are searched too. The mask's protocol is tested so that an entry
// without an IPv4 mask leads to the default rather than a null address.
QHostAddress NetmaskFor(const QString& ipv4) {
    const QHostAddress address(ipv4);
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces())
        for (const QNetworkAddressEntry& entry : iface.addressEntries())
            if (entry.ip() == address && entry.netmask().protocol() == QAbstractSocket::IPv4Protocol)
                return entry.netmask();
    return QHostAddress(QStringLiteral("255.255.255.0"));
}

StationLinkConfig StationLinkConfigFor(const SettingsFile& system) {
    StationLinkConfig config;
    const QString address = system.text(kNetworkSection, kBindAddressKey).trimmed();
    if (address.isEmpty())
        return config;
    const QHostAddress bind(address);
    if (bind.protocol() != QAbstractSocket::IPv4Protocol) {
        config.ownAddress = address;
        config.bindAddress = QHostAddress();
        return config;
    }
    config.ownAddress = bind.toString();  // the dotted form receivers compare the sender with
    config.bindAddress = bind;
    return config;
}

StationLink::StationLink(StationLinkConfig config, QObject* parent)
    : QObject(parent), config_(std::move(config)), socket_(new QUdpSocket(this)), broadcastSocket_(new QUdpSocket(this)),
      rebuildCooldown_(new QTimer(this)) {
    // With a fixed own address the mask is looked up once. With an empty one it stays null and
    // netmask() looks it up at each use, so it follows a changing address.
    if (config_.netmask.isNull() && !config_.ownAddress.isEmpty())
        config_.netmask = NetmaskFor(config_.ownAddress);
    rebuildCooldown_->setSingleShot(true);
    rebuildCooldown_->setInterval(config_.rebuildIntervalMs);
    connect(rebuildCooldown_, &QTimer::timeout, this, &StationLink::rebuildCooldownOver);
    connect(socket_, &QUdpSocket::readyRead, this, [this] { readPending(socket_); });
    connect(broadcastSocket_, &QUdpSocket::readyRead, this, [this] { readPending(broadcastSocket_); });
}

StationLink::~StationLink() = default;

// A repeated call after success changes nothing. The result depends on the main socket alone: a
// failed bind of the broadcast socket is not reported.
bool StationLink::start() {
    if (socket_->state() == QAbstractSocket::BoundState)
        return true;
    // Shared, so a second workstation on this computer can listen too.
    const auto shared = QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint;
    if (!config_.bindAddress.isNull() && socket_->bind(config_.bindAddress, config_.port, shared)) {
        listenFailure_.clear();
        // A socket bound to any address hears broadcasts already, so the second socket is needed
        // only for a fixed address.
        if (config_.bindAddress != QHostAddress(QHostAddress::AnyIPv4)) {
            // Where binding a broadcast address is refused, the main socket hears broadcasts itself.
            const QHostAddress broadcast(BroadcastAddressFor(ownAddress()));
            if (!broadcast.isNull() && broadcast != config_.bindAddress)
                broadcastSocket_->bind(broadcast, config_.port, shared);
        }
        return true;
    }
    listenFailure_ = QStringLiteral("消息端口%1无法使用，收不到其他工作站的消息！").arg(config_.port);
    return false;
}

bool StationLink::isListening() const { return socket_->state() == QAbstractSocket::BoundState; }

QString StationLink::ownAddress() const {
    return config_.ownAddress.isEmpty() ? LocalIPv4Address() : config_.ownAddress;
}

// Configured destinations replace the broadcast address. The list is empty when our own address
// has fewer than three dots, and send() then reports failure.
QList<QHostAddress> StationLink::destinations() const {
    if (!config_.destinations.isEmpty())
        return config_.destinations;
    const QString broadcast = BroadcastAddressFor(ownAddress());
    if (broadcast.isEmpty())
        return {};
    return {QHostAddress(broadcast)};
}

bool StationLink::send(const QString& kind, const QString& text) {
    const QString own = ownAddress();
    const QByteArray record = EncodeStationMessage({own, NetworkTextFor(own), kind, text});
    const QList<QHostAddress> targets = destinations();
    bool ok = !targets.isEmpty();
    // The write stands before "&& ok" so that one failed target does not keep the remaining ones
    // from being tried. A datagram written short counts as failed.
    for (const QHostAddress& target : targets)
        ok = socket_->writeDatagram(record, target, config_.port) == record.size() && ok;
    return ok;
}

QHostAddress StationLink::netmask() const {
    return config_.netmask.isNull() ? NetmaskFor(ownAddress()) : config_.netmask;
}

QString StationLink::currentOperator() const { return operatorSource_ ? operatorSource_() : QString(); }

void StationLink::readPending(QUdpSocket* socket) {
    // Reads until nothing is left: several datagrams may wait behind one readyRead, and unread
    // ones can hold back the next signal.
    while (socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket->receiveDatagram();
        if (incomingDrop_ && incomingDrop_(datagram.data()))
            continue;
        receive(datagram.data(), datagram.senderAddress());
    }
}

void StationLink::receive(const QByteArray& datagram, const QHostAddress& source) {
    const std::optional<StationMessage> message = DecodeStationMessage(datagram);
    if (!message)
        return;
    const QString own = ownAddress();
    if (!AcceptStationDatagram(source, *message, QHostAddress(own), netmask()))
        return;
    // Our own broadcasts come back to us; only the technician rebuild is wanted here too.
    if (message->kind != kTechniciansChanged && message->sender == own)
        return;
    if (message->kind == kLoginCheck) {
        // A question is the bare number and an answer is the number with a mark. With "12" being
        // asked, hearing "12|" sets askedAnswered_, and loginAnswer_ becomes "12||" because one
        // more mark is added to whatever text came.
        loginAnswer_ = message->text + QLatin1Char('|');
        if (!asking_.isEmpty() && message->text == asking_ + QLatin1Char('|'))
            askedAnswered_ = true;
        // Answers only a bare number that is our operator's or the one we are asking about. Our
        // reply carries the mark and so does not match that bare number elsewhere, which keeps two
        // workstations from answering each other endlessly.
        const QString me = currentOperator();
        if ((!me.isEmpty() && message->text == me) || (!asking_.isEmpty() && message->text == asking_))
            sendLoginCheck(message->text + QLatin1Char('|'));
    } else if (message->kind == kRoomsBusy) {
        Q_EMIT roomsBusy(SplitMarked(message->text));
    } else if (message->kind == kRoomsChanged) {
        Q_EMIT roomsChanged(SplitMarked(message->text));
    } else {
        // Decoding lets only the four known kinds through, so what remains here is a technician
        // change.
        techniciansMessage(SplitMarked(message->text));
    }
}

// A rebuild re-reads every technician; a burst of "02" needs one at its start and one after it.
void StationLink::techniciansMessage(const QStringList& staff) {
    // With an interval of 500 ms, messages at 0, 100 and 300 ms give one signal at 0 with its
    // staff list and one at 500 with an empty list. The lists of the later two are dropped.
    if (rebuildCooldown_->isActive()) {
        rebuildPending_ = true;
        return;
    }
    if (config_.rebuildIntervalMs > 0)
        rebuildCooldown_->start();
    Q_EMIT techniciansChanged(staff);
}

void StationLink::rebuildCooldownOver() {
    if (!rebuildPending_)
        return;
    rebuildPending_ = false;
    // Started again so that the next signal also keeps its distance: after the one at 500 ms, a
    // message at 600 waits until 1000.
    rebuildCooldown_->start();
    Q_EMIT techniciansChanged({});  // stands for the whole burst: names nobody in particular
}

// Blocks the caller but keeps events running, so other slots, even another check, can run before
// it returns. The previous question is saved for that case and put back at the end.
bool StationLink::StaffInUseElsewhere(const QString& staffNo, int waitMs) {
    const QString previous = asking_;
    const bool previousAnswered = askedAnswered_;
    // Set before the question goes out, so that an answer or a rival's question arriving during
    // the wait is matched against this number.
    asking_ = staffNo;
    askedAnswered_ = false;
    clearLoginAnswer();
    sendLoginCheck(staffNo);
    // The whole wait, as every workstation expects: the other side of a simultaneous login may
    // still need our answer after theirs has reached us.
    QEventLoop loop;
    // Nothing else quits the loop, so an early answer does not shorten the wait.
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    loop.exec();
    // Any answer heard during the wait counts, whatever other questions came after it.
    const bool answered = askedAnswered_;
    asking_ = previous;
    askedAnswered_ = previousAnswered;
    return answered;
}

}  // namespace qarvo
