/*
 * Shows amounts on a serial customer display and keeps the display's port setting. CustomerDisplay
 * reads the switch and port from the settings on each call, builds two short messages and sends
 * them through a DisplayPort, either the real line or a recording one. The amount goes first and
 * the lamp follows only if that succeeded. Failures are logged and returned with a text naming the
 * port, so the caller decides whether to offer a retry.
 */
#include "devices/customer_display.h"

#include "data/failure_log.h"
#include "data/settings_file.h"

#include <QSerialPort>
#include <QSerialPortInfo>

namespace qarvo {

namespace {

constexpr char kEsc = 0x1B;
constexpr char kCr = 0x0D;
constexpr int kWriteWaitMs = 2000;
// Borrowed and not deleted here; it is null until a display is installed, so users of
// InstalledCustomerDisplay must test it.
CustomerDisplay* installed = nullptr;

QString portFailure(const QString& port, const QString& detail) {
    const QString shown = port.isEmpty() ? QStringLiteral("(未设置)") : port;
    QString text = QStringLiteral("顾客显示屏端口%1无法使用！").arg(shown);
    if (!detail.isEmpty())
        text += QLatin1Char('\n') + detail;
    return text;
}

}  // namespace

// "12.50" becomes nine bytes: ESC, Q, A, the five characters and CR.
QByteArray DisplayAmountBytes(const QString& amount) {
    return QByteArray(1, kEsc) + "QA" + amount.toLatin1() + QByteArray(1, kCr);
}

QByteArray DisplayModeBytes(char mode) { return QByteArray(1, kEsc) + 's' + mode; }

// Opens and closes the line for each message. The line settings are applied after opening, and the
// first one refused stops the rest and the write.
OpResult SerialDisplayPort::send(const QString& port, const QByteArray& bytes) {
    if (port.trimmed().isEmpty())
        return OpResult::failure(portFailure(port, QString()));
    QSerialPort serial(port.trimmed());
    if (!serial.open(QIODevice::WriteOnly))
        return OpResult::failure(portFailure(port, serial.errorString()));
    const bool configured = serial.setBaudRate(QSerialPort::Baud2400) && serial.setDataBits(QSerialPort::Data8) &&
                            serial.setParity(QSerialPort::NoParity) && serial.setStopBits(QSerialPort::OneStop) &&
                            serial.setFlowControl(QSerialPort::NoFlowControl);
    bool written = configured && serial.write(bytes) == bytes.size();
    // write() only queues the bytes, so the loop waits until the queue is empty. The limit applies
    // to each wait, not the whole message; nine bytes at 2400 baud with ten bits each need about
    // 38 ms.
    while (written && serial.bytesToWrite() > 0)
        written = serial.waitForBytesWritten(kWriteWaitMs);
    // Read before close(), which resets the error string.
    const QString detail = serial.errorString();
    serial.close();
    if (!written)
        return OpResult::failure(portFailure(port, detail));
    return OpResult::success();
}

// A failing send is not recorded, so the list holds only messages reported as successful.
OpResult RecordingDisplayPort::send(const QString& port, const QByteArray& bytes) {
    if (failing)
        return OpResult::failure(portFailure(port, QString()));
    sent.push_back({port, bytes});
    return OpResult::success();
}

// These are short names such as ttyUSB0, which QSerialPort accepts directly, so an entry can be
// passed to usePort as it is.
QStringList AvailableDisplayPorts() {
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names << info.portName();
    return names;
}

bool CustomerDisplay::enabled() const { return system_.flag(kCustomerDisplaySection, QStringLiteral("Enabled"), false); }

QString CustomerDisplay::portName() const {
    return system_.text(kCustomerDisplaySection, QStringLiteral("Port")).trimmed();
}

// If the lamp message fails, the amount has already been sent and the result is still a failure;
// calling again repeats both messages.
OpResult CustomerDisplay::show(const QString& amount, char mode) {
    if (!enabled())
        return OpResult::success();
    const QString port = portName();
    // Two openings, as the display expects: the amount, then the lamp.
    OpResult result = port_.send(port, DisplayAmountBytes(amount));
    if (result)
        result = port_.send(port, DisplayModeBytes(mode));
    if (!result)
        LogFailure(QStringLiteral("CustomerDisplay"), result.message);
    return result;
}

OpResult CustomerDisplay::showAmountDue(const QString& amount) { return show(amount, '2'); }
OpResult CustomerDisplay::showChange(const QString& change) { return show(change, '4'); }

// Stores the port without opening it, so a wrong name shows up only at the next send. The Enabled
// switch is left alone.
OpResult CustomerDisplay::usePort(const QString& port) {
    if (!system_.setText(kCustomerDisplaySection, QStringLiteral("Port"), port.trimmed()))
        return OpResult::failure(QStringLiteral("保存失败！"));
    return OpResult::success();
}

void InstallCustomerDisplay(CustomerDisplay* display) { installed = display; }
CustomerDisplay* InstalledCustomerDisplay() { return installed; }

}  // namespace qarvo
