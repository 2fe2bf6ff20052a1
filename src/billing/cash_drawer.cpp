#include "billing/cash_drawer.h"

#include "admin/permission_check.h"
#include "admin/session.h"
#include "billing/checkout_desk.h"
#include "data/database.h"
#include "data/failure_log.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <atomic>

namespace qarvo {

namespace {

std::atomic<CashDrawerDevice*> installedDevice{nullptr};

constexpr int kSpoolerWaitMs = 10000;

OpResult kick(Database& db, const Session& session) {
    try {
        if (!db.exists(QStringLiteral("SELECT 1 FROM Syd WHERE Sydbm = ?"), {session.workstation.stationCode}))
            return OpResult::success();
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("OpenCashDrawer"), e);
        return OpResult::failure(kCashDrawerFailedText);
    }
    CashDrawerDevice* device = installedDevice;
    if (!device || !device->sendRaw(session.workstation.receiptPrinter, CashDrawerPulse())) {
        LogFailure(QStringLiteral("OpenCashDrawer"), QStringLiteral("printer ") + session.workstation.receiptPrinter);
        return OpResult::failure(kCashDrawerFailedText);
    }
    return OpResult::success();
}

}  // namespace

QByteArray CashDrawerPulse() { return QByteArray::fromHex("1b70003cff"); }

bool RawPrinterDrawer::sendRaw(const QString& printer, const QByteArray& bytes) {
    if (QFileInfo(printer).isAbsolute()) {
        QFile device(printer);
        return device.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && device.write(bytes) == bytes.size();
    }
    QStringList arguments{QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("raw"), QStringLiteral("-t"),
                          QStringLiteral("pos print")};
    if (!printer.isEmpty())
        arguments << QStringLiteral("-d") << printer;
    QProcess spooler;
    spooler.start(QStringLiteral("lp"), arguments);
    if (!spooler.waitForStarted(kSpoolerWaitMs))
        return false;
    spooler.write(bytes);
    spooler.closeWriteChannel();
    return spooler.waitForFinished(kSpoolerWaitMs) && spooler.exitStatus() == QProcess::NormalExit &&
           spooler.exitCode() == 0;
}

void InstallCashDrawerDevice(CashDrawerDevice* device) { installedDevice = device; }

OpResult OpenCashDrawer(Database& db, const Session& session) {
    if (OpResult right = RequirePermission(session, kCashDrawerRight); !right)
        return right;
    return kick(db, session);
}

OpResult OpenCashDrawerAfterReceipt(Database& db, const Session& session) { return kick(db, session); }

OpResult OpenCashDrawerAfterRecharge(Database& db, const Session& session) { return kick(db, session); }

}  // namespace qarvo
