/*
 * Opens the cash drawer by sending its pulse through the one device installed for the process. The
 * three public calls end in the same kick step, and the operator's own call checks the right
 * before it. kick looks up the station row, hands the pulse to the device and turns a failure into
 * a log entry plus one fixed text. RawPrinterDrawer writes to a device file or runs lp, and blocks
 * its caller meanwhile.
 */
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
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qarvo {

namespace {

// Not owned: whoever installs a device keeps it alive until another one or nullptr replaces it.
std::atomic<CashDrawerDevice*> installedDevice{nullptr};

// Applied once to the start and once to the finish, so a stuck lp can hold the caller for about 20
// s.
constexpr int kSpoolerWaitMs = 10000;

OpResult kick(Database& db, const Session& session) {
    try {
        // No station row is a success with nothing sent, so success does not prove that a pulse
        // went out.
        if (!db.exists(QStringLiteral("SELECT 1 FROM Syd WHERE Sydbm = ?"), {session.workstation.stationCode}))
            return OpResult::success();
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("OpenCashDrawer"), e);
        return OpResult::failure(kCashDrawerFailedText);
    }
    // Read once, so the null test and the call see the same pointer even if it is swapped in
    // between.
    CashDrawerDevice* device = installedDevice;
    if (!device || !device->sendRaw(session.workstation.receiptPrinter, CashDrawerPulse())) {
        LogFailure(QStringLiteral("OpenCashDrawer"), QStringLiteral("printer ") + session.workstation.receiptPrinter);
        return OpResult::failure(kCashDrawerFailedText);
    }
    return OpResult::success();
}

// A drawer port named by its path: only a character device takes the pulse. A mistyped path to a
// regular file is neither created nor truncated nor written.
bool writeToCharacterDevice(const QString& path, const QByteArray& bytes) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISCHR(info.st_mode);
    qsizetype written = 0;
    // write may take part of the bytes: if 3 of 5 go, the next round sends the remaining 2. An
    // interrupted call is repeated; zero or another error ends the loop as a failure.
    while (ok && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            written += n;
    }
    ::close(fd);
    return ok;
}

}  // namespace

QByteArray CashDrawerPulse() { return QByteArray::fromHex("1b70003cff"); }

bool RawPrinterDrawer::sendRaw(const QString& printer, const QByteArray& bytes) {
    if (QFileInfo(printer).isAbsolute())
        return writeToCharacterDevice(printer, bytes);
    QStringList arguments{QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("raw"), QStringLiteral("-t"),
                          QStringLiteral("pos print")};
    if (!printer.isEmpty())
        arguments << QStringLiteral("-d") << printer;
    QProcess spooler;
    spooler.start(QStringLiteral("lp"), arguments);
    if (!spooler.waitForStarted(kSpoolerWaitMs))
        return false;
    spooler.write(bytes);
    // lp reads its input to the end; without this close it would keep waiting and the finish would
    // time out.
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
