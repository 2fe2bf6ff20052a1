#pragma once
// The cash drawer behind the receipt printer: the ESC/POS pulse sent as a raw job to the printer
// through CUPS (or written to a device file such as /dev/usb/lp0 when the printer setting names one).

#include "data/result.h"

#include <QByteArray>
#include <QString>

namespace qarvo {

class Database;
struct Session;

inline const QString kCashDrawerRight = QStringLiteral("sfqx");
inline const QString kCashDrawerFailedText = QStringLiteral("不能启动打印机！");

// ESC p 0 60 255: pulse on pin 2, 120 ms on, 510 ms off.
QByteArray CashDrawerPulse();

class CashDrawerDevice {
public:
    virtual ~CashDrawerDevice() = default;
    // |printer| empty or not a printer's name: the default printer. False when the bytes could not
    // be handed over.
    virtual bool sendRaw(const QString& printer, const QByteArray& bytes) = 0;
};

// Hands the bytes to CUPS as a raw job named "pos print" (refused when the printer is stopped or
// does not take jobs), or writes them to the device file when |printer| is an absolute path.
class RawPrinterDrawer : public CashDrawerDevice {
public:
    bool sendRaw(const QString& printer, const QByteArray& bytes) override;
};

// Process-wide, like the report output; nullptr uninstalls (the drawer then cannot open).
void InstallCashDrawerDevice(CashDrawerDevice* device);

// The operator's key or button: needs "开钱箱" (sfqx). Nothing is sent when this workstation's
// station row is missing.
OpResult OpenCashDrawer(Database& db, const Session& session);
// After a settled bill's receipt, when the station has sy_Box set (no right asked: the
// settlement itself was the operator's).
OpResult OpenCashDrawerAfterReceipt(Database& db, const Session& session);
// After a member recharge took the money (no right asked, as after a receipt).
OpResult OpenCashDrawerAfterRecharge(Database& db, const Session& session);

}  // namespace qarvo
