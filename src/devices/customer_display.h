#pragma once
// The customer display on a serial line (2400 8N1): the amount due while checking out and the
// change after a settlement. Its switch and port are this workstation's own, in System.ini
// [CustomerDisplay] Enabled / Port. A display failure is reported, never fatal to a checkout.

#include "data/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace qarvo {

class SettingsFile;

inline const QString kCustomerDisplaySection = QStringLiteral("CustomerDisplay");

// ESC "QA" + amount + CR: puts an amount on the display.
QByteArray DisplayAmountBytes(const QString& amount);
// ESC "s" + mode: which caption lamp is lit ("2" amount due, "4" change).
QByteArray DisplayModeBytes(char mode);

// One message to the display: open |port|, write |bytes|, close.
class DisplayPort {
public:
    virtual ~DisplayPort() = default;
    virtual OpResult send(const QString& port, const QByteArray& bytes) = 0;
};

// The real serial line, 2400 baud, no parity, 8 data bits, 1 stop bit.
class SerialDisplayPort : public DisplayPort {
public:
    OpResult send(const QString& port, const QByteArray& bytes) override;
};

// Keeps what would have been sent; fails every send while |failing| is set (tests and demos).
class RecordingDisplayPort : public DisplayPort {
public:
    struct Sent {
        QString port;
        QByteArray bytes;
    };
    OpResult send(const QString& port, const QByteArray& bytes) override;
    std::vector<Sent> sent;
    bool failing = false;
};

// The serial ports this computer has, by name.
QStringList AvailableDisplayPorts();

class CustomerDisplay {
public:
    CustomerDisplay(SettingsFile& system, DisplayPort& port) : system_(system), port_(port) {}

    bool enabled() const;
    QString portName() const;
    // Success without a word when the display is switched off; a failure names the port.
    OpResult showAmountDue(const QString& amount);  // the amount, then lamp "2"
    OpResult showChange(const QString& change);     // the change, then lamp "4"
    // Keeps |port| as this workstation's display port.
    OpResult usePort(const QString& port);

private:
    OpResult show(const QString& amount, char mode);

    SettingsFile& system_;
    DisplayPort& port_;
};

// Process-wide; the caller keeps |display| alive while installed (nullptr: no display).
void InstallCustomerDisplay(CustomerDisplay* display);
CustomerDisplay* InstalledCustomerDisplay();

}  // namespace qarvo
