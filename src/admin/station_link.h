#pragma once
// This workstation's end of station messaging: one UDP socket that sends the four message kinds
// and turns the messages of other workstations into signals. It also keeps the login answer of
// the duplicate-login check.

#include "admin/station_message.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <functional>

class QUdpSocket;

namespace qarvo {

// This computer's IPv4 address: the first non-loopback IPv4 address of an interface that is up,
// else "127.0.0.1".
QString LocalIPv4Address();

struct StationLinkConfig {
    QString ownAddress;                              // empty: LocalIPv4Address(), looked up each time
    QHostAddress bindAddress = QHostAddress::AnyIPv4;
    quint16 port = kStationPort;
    QList<QHostAddress> destinations;                // empty: the broadcast address of ownAddress
};

class StationLink : public QObject {
    Q_OBJECT
public:
    explicit StationLink(StationLinkConfig config = {}, QObject* parent = nullptr);
    ~StationLink() override;

    // Starts listening; false when the port cannot be bound (sending still works).
    bool start();
    bool isListening() const;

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

    // Handles one received datagram (the socket calls this; tests may too).
    void receive(const QByteArray& datagram);

Q_SIGNALS:
    void roomsBusy(const QStringList& rooms);            // "00": mark these tiles busy
    void roomsChanged(const QStringList& rooms);         // "01": re-read these tiles
    void techniciansChanged(const QStringList& staff);   // "02": rebuild the technician tiles

private:
    void readPending();
    QString currentOperator() const;
    QList<QHostAddress> destinations() const;

    StationLinkConfig config_;
    QUdpSocket* socket_;
    std::function<QString()> operatorSource_;
    QString asking_;       // staff number being checked right now, answered for like our own
    QString loginAnswer_;
};

}  // namespace qarvo
