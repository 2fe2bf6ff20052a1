#pragma once
// This workstation's end of station messaging: one UDP socket that sends the four message kinds
// and turns the messages of other workstations into signals. It also keeps the login answer of
// the duplicate-login check.

#include "admin/station_message.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <functional>

class QTimer;
class QUdpSocket;

namespace qarvo {

class SettingsFile;

// This computer's IPv4 address: the first non-loopback IPv4 address of an interface that is up,
// else "127.0.0.1".
QString LocalIPv4Address();

// The netmask of the interface that holds |ipv4|; 255.255.255.0 (the reach of our broadcast)
// when no interface holds it.
QHostAddress NetmaskFor(const QString& ipv4);

struct StationLinkConfig {
    QString ownAddress;                              // empty: LocalIPv4Address(), looked up each time
    QHostAddress netmask;                            // null: NetmaskFor(ownAddress)
    QHostAddress bindAddress = QHostAddress::AnyIPv4;
    quint16 port = kStationPort;
    QList<QHostAddress> destinations;                // empty: the broadcast address of ownAddress
    int rebuildIntervalMs = 500;                     // at most one technician rebuild this often; 0: each
};

// System.ini [Network] BindAddress: the address this workstation binds its socket to and
// announces as its own, for computers with several networks. Empty: any address for listening
// and this computer's first address announced. A text that is no IPv4 address leaves the bind
// address null, so listening fails and says so.
inline const QString kNetworkSection = QStringLiteral("Network");
inline const QString kBindAddressKey = QStringLiteral("BindAddress");
StationLinkConfig StationLinkConfigFor(const SettingsFile& system);

class StationLink : public QObject {
    Q_OBJECT
public:
    explicit StationLink(StationLinkConfig config = {}, QObject* parent = nullptr);
    ~StationLink() override;

    // Starts listening, sharing the port with other programs on this computer; false when the
    // port cannot be bound (sending still works) and listenFailure() says so.
    bool start();
    bool isListening() const;
    QString listenFailure() const { return listenFailure_; }

    // Whom this workstation answers duplicate-login checks for: the operator staff number.
    void setOperatorSource(std::function<QString()> source) { operatorSource_ = std::move(source); }

    QString ownAddress() const;

    // Each sends one message to every destination; false when any send failed. Callers ignore a
    // failure: a workstation that misses a message catches up at its next refresh.
    bool send(const QString& kind, const QString& text);
    bool sendLoginCheck(const QString& text) { return send(kLoginCheck, text); }
    bool sendRoomsBusy(const QString& rooms) { return send(kRoomsBusy, rooms); }
    bool sendRoomsChanged(const QString& rooms) { return send(kRoomsChanged, rooms); }
    bool sendTechniciansChanged(const QString& staff) { return send(kTechniciansChanged, staff); }

    QString loginAnswer() const { return loginAnswer_; }
    void clearLoginAnswer() { loginAnswer_.clear(); }

    // The duplicate-login check: asks the other workstations whether |staffNo| is their operator
    // and waits |waitMs| while handling messages. True when one answered. While asking, this
    // workstation answers for |staffNo| itself, so two simultaneous logins refuse each other.
    bool StaffInUseElsewhere(const QString& staffNo, int waitMs = 2000);

    // Handles one datagram that came from |source| (the socket calls this; tests may too).
    void receive(const QByteArray& datagram, const QHostAddress& source);

    // Datagrams for which |drop| is true are thrown away as they arrive, as a lossy network
    // would; tests use it to make a workstation miss a message.
    void setIncomingDrop(std::function<bool(const QByteArray&)> drop) { incomingDrop_ = std::move(drop); }

Q_SIGNALS:
    void roomsBusy(const QStringList& rooms);            // "00": mark these tiles busy
    void roomsChanged(const QStringList& rooms);         // "01": re-read these tiles
    // "02": rebuild the technician tiles; a burst gives one signal at once and one, naming
    // nobody, when the interval is over.
    void techniciansChanged(const QStringList& staff);

private:
    void readPending(QUdpSocket* socket);
    QString currentOperator() const;
    QList<QHostAddress> destinations() const;
    QHostAddress netmask() const;
    void techniciansMessage(const QStringList& staff);
    void rebuildCooldownOver();

    StationLinkConfig config_;
    QUdpSocket* socket_;
    // Bound to the broadcast address when the main socket is bound to one address: where that
    // is allowed (Linux), a socket bound to a unicast address hears no broadcasts.
    QUdpSocket* broadcastSocket_;
    std::function<bool(const QByteArray&)> incomingDrop_;
    std::function<QString()> operatorSource_;
    QString asking_;       // staff number being checked right now, answered for like our own
    bool askedAnswered_ = false;  // someone answered for asking_; later questions do not undo it
    QString loginAnswer_;
    QString listenFailure_;
    QTimer* rebuildCooldown_;
    bool rebuildPending_ = false;
};

}  // namespace qarvo
