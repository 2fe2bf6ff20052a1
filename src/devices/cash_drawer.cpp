/*
 * Opens the cash drawer by passing a fixed five-byte pulse through the receipt printer. The three
 * entry points meet in kick, which looks for the workstation's station row and hands the pulse to
 * the installed device; only OpenCashDrawer asks for a permission first. RawPrinterDrawer then
 * writes to a device file or submits a raw CUPS job, depending on the printer setting.
 * InstallCashDrawerDevice must have run before a drawer can open. Database and device failures
 * share one text for the operator, with the detail kept for the failure log.
 */
#include "devices/cash_drawer.h"

#include "admin/permission_check.h"
#include "admin/session.h"
#include "data/database.h"
#include "data/failure_log.h"

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <cups/cups.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qarvo {

namespace {

// Borrowed pointer: the atomic covers swapping the pointer, not the life of the device behind it,
// so the device must outlive its installation.
std::atomic<CashDrawerDevice*> installedDevice{nullptr};

const char* const kDrawerJobTitle = "pos print";

// A missing station row counts as success with nothing sent, so callers cannot tell from the
// result whether the drawer was pulsed.
OpResult kick(Database& db, const Session& session) {
    try {
        if (!db.exists(QStringLiteral("SELECT 1 FROM Syd WHERE Sydbm = ?"), {session.workstation.stationCode}))
            return OpResult::success();
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("OpenCashDrawer"), e);
        return OpResult::failure(kCashDrawerFailedText);
    }
    // Loaded once, so the null test and the call below use the same device even if another is
    // installed meanwhile.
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
    // Without O_CREAT or O_TRUNC a wrong path leaves the disk as it was; O_NOCTTY keeps a terminal
    // device from becoming the process's controlling terminal.
    const int fd = ::open(name.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The type is checked on the open descriptor rather than the path, so the file tested is the
    // file written.
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISCHR(info.st_mode);
    qsizetype written = 0;
    // A write may take only part of the bytes: if 3 of 5 go out, the next round sends the
    // remaining 2. An interrupted call is repeated, while a result of 0 or another error ends the
    // loop as a failure.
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

// Owns the single destination returned by cupsGetNamedDest and frees it on every return path of
// sendToSpooler; copying is disabled because a second owner would free it twice.
class DestinationGuard {
public:
    explicit DestinationGuard(cups_dest_t* dest) : dest_(dest) {}
    ~DestinationGuard() { cupsFreeDests(1, dest_); }
    DestinationGuard(const DestinationGuard&) = delete;
    DestinationGuard& operator=(const DestinationGuard&) = delete;

private:
    cups_dest_t* dest_;
};

// The printer of that name, else the default printer (empty |printer|: the default at once).
cups_dest_t* findDestination(const QString& printer) {
    const QByteArray name = printer.toUtf8();
    cups_dest_t* dest = printer.isEmpty() ? nullptr : cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    return dest ? dest : cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
}

// A stopped printer or one that refuses jobs would keep the pulse queued until long after the
// payment: the drawer must open now or say that it cannot.
bool readyForJobs(cups_dest_t* dest) {
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    constexpr int kStopped = 5;  // IPP printer-state
    // An option the destination does not carry does not count against it: only a reported state of
    // 5 or an explicit "false" refuses the job.
    return !(state && QByteArray(state).toInt() == kStopped) && !(accepting && qstrcmp(accepting, "false") == 0);
}

// The bytes as one raw job, untouched by any filter.
bool sendToSpooler(const QString& printer, const QByteArray& bytes) {
    cups_dest_t* dest = findDestination(printer);
    if (!dest)
        return false;
    const DestinationGuard release(dest);
    if (!readyForJobs(dest))
        return false;
    // Job ids start above zero; 0 means the job could not be created, so there is nothing to
    // cancel yet.
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, dest->name, kDrawerJobTitle, 0, nullptr);
    if (job == 0)
        return false;
    bool sent = cupsStartDocument(CUPS_HTTP_DEFAULT, dest->name, job, kDrawerJobTitle, CUPS_FORMAT_RAW, 1) == HTTP_STATUS_CONTINUE;
    sent = sent && cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), static_cast<size_t>(bytes.size())) == HTTP_STATUS_CONTINUE;
    // Called even after a failed start or write, to end the request; its own status must also be
    // good before the job counts as sent.
    const bool finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, dest->name) == IPP_STATUS_OK;
    // The job already exists at this point, so it is cancelled rather than left behind incomplete,
    // where it could still hold or deliver part of a pulse.
    if (!sent || !finished) {
        cupsCancelJob2(CUPS_HTTP_DEFAULT, dest->name, job, 0);
        return false;
    }
    return true;
}

}  // namespace

// Built from hex because the third byte is zero: a plain C string would end there and lose the
// last three bytes.
QByteArray CashDrawerPulse() { return QByteArray::fromHex("1b70003cff"); }

// The form of the setting picks the route: "/dev/usb/lp0" is written directly, while a bare queue
// name or an empty string goes to CUPS.
bool RawPrinterDrawer::sendRaw(const QString& printer, const QByteArray& bytes) {
    if (QFileInfo(printer).isAbsolute())
        return writeToCharacterDevice(printer, bytes);
    return sendToSpooler(printer, bytes);
}

void InstallCashDrawerDevice(CashDrawerDevice* device) { installedDevice = device; }

// The permission is tested before the database is touched, and its refusal is returned unchanged
// with its own message.
OpResult OpenCashDrawer(Database& db, const Session& session) {
    if (OpResult right = RequirePermission(session, kCashDrawerRight); !right)
        return right;
    return kick(db, session);
}

// kick tests only that the station row exists, so a condition based on one of that row's settings
// has to be tested by the caller.
OpResult OpenCashDrawerAfterReceipt(Database& db, const Session& session) { return kick(db, session); }

OpResult OpenCashDrawerAfterRecharge(Database& db, const Session& session) { return kick(db, session); }

}  // namespace qarvo
