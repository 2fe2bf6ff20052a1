#include "admin/station_link.h"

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

StationLink::StationLink(StationLinkConfig config, QObject* parent)
    : QObject(parent), config_(std::move(config)), socket_(new QUdpSocket(this)) {
    connect(socket_, &QUdpSocket::readyRead, this, &StationLink::readPending);
}

StationLink::~StationLink() = default;

bool StationLink::start() {
    if (socket_->state() == QAbstractSocket::BoundState)
        return true;
    return socket_->bind(config_.bindAddress, config_.port);
}

bool StationLink::isListening() const { return socket_->state() == QAbstractSocket::BoundState; }

QString StationLink::ownAddress() const {
    return config_.ownAddress.isEmpty() ? LocalIPv4Address() : config_.ownAddress;
}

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
    for (const QHostAddress& target : targets)
        ok = socket_->writeDatagram(record, target, config_.port) == record.size() && ok;
    return ok;
}

QString StationLink::currentOperator() const { return operatorSource_ ? operatorSource_() : QString(); }

void StationLink::readPending() {
    while (socket_->hasPendingDatagrams())
        receive(socket_->receiveDatagram().data());
}

void StationLink::receive(const QByteArray& datagram) {
    const std::optional<StationMessage> message = DecodeStationMessage(datagram);
    if (!message)
        return;
    // Our own broadcasts come back to us; only the technician rebuild is wanted here too.
    if (message->kind != kTechniciansChanged && message->sender == ownAddress())
        return;
    if (message->kind == kLoginCheck) {
        loginAnswer_ = message->text + QLatin1Char('|');
        const QString me = currentOperator();
        if ((!me.isEmpty() && message->text == me) || (!asking_.isEmpty() && message->text == asking_))
            sendLoginCheck(message->text + QLatin1Char('|'));
    } else if (message->kind == kRoomsBusy) {
        Q_EMIT roomsBusy(SplitMarked(message->text));
    } else if (message->kind == kRoomsChanged) {
        Q_EMIT roomsChanged(SplitMarked(message->text));
    } else {
        Q_EMIT techniciansChanged(SplitMarked(message->text));
    }
}

bool StationLink::StaffInUseElsewhere(const QString& staffNo, int waitMs) {
    const QString previous = asking_;
    asking_ = staffNo;
    clearLoginAnswer();
    sendLoginCheck(staffNo);
    // The whole wait, as every workstation expects: the other side of a simultaneous login may
    // still need our answer after theirs has reached us.
    QEventLoop loop;
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    loop.exec();
    asking_ = previous;
    return loginAnswer_ == staffNo + QStringLiteral("||");
}

}  // namespace qarvo
