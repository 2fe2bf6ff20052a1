/*
 * Sorts a failed SQLite statement into one of four storage faults and gives each its reason in
 * Chinese. SqliteStorageFault reads the codes still held by the connection and ClassifySqliteFault
 * maps them, so it has to be called before another statement on that connection replaces them.
 * NoteStorageFault then hands the reason to the one process-wide listener and puts it in front of
 * the error text. The listener slot is shared between threads and guarded by its mutex.
 */
#include "data/storage_fault.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>
#include <cerrno>
#include <sqlite3.h>

namespace qarvo {

namespace {

struct Listener {
    QMutex mutex;
    std::function<void(const QString&)> call;
};

Listener& listener() {
    static Listener instance;
    return instance;
}

sqlite3* sqliteHandle(const QSqlDriver* driver) {
    if (!driver)
        return nullptr;
    const QVariant handle = driver->handle();
    // The cast below holds only for a variant of type sqlite3*; another driver's handle gives null
    // here, and so no fault.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

}  // namespace

std::optional<StorageFault> ClassifySqliteFault(int resultCode, int systemErrno) {
    // The low byte is the primary code: SQLITE_IOERR_WRITE is 778, and 778 & 0xff gives 10,
    // SQLITE_IOERR.
    switch (resultCode & 0xff) {
    case SQLITE_FULL:
        return StorageFault::DiskFull;
    case SQLITE_IOERR:
        if (systemErrno == ENOSPC || systemErrno == EFBIG || systemErrno == EDQUOT)
            return StorageFault::DiskFull;
        return StorageFault::IoError;
    case SQLITE_READONLY:
        return StorageFault::ReadOnly;
    case SQLITE_CANTOPEN:
        // Only a refusal to write; a file that vanished is a lost connection, not this.
        if (systemErrno == EACCES || systemErrno == EROFS || systemErrno == EPERM)
            return StorageFault::ReadOnly;
        return std::nullopt;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return StorageFault::Locked;
    default:
        return std::nullopt;
    }
}

QString StorageFaultReason(StorageFault fault) {
    switch (fault) {
    case StorageFault::DiskFull: return QStringLiteral("磁盘空间已满，数据没有保存");
    case StorageFault::ReadOnly: return QStringLiteral("数据库文件只读，数据没有保存");
    case StorageFault::Locked: return QStringLiteral("数据库文件被其他程序占用，等待超时");
    case StorageFault::IoError: return QStringLiteral("数据库文件读写出错");
    }
    return {};
}

QString StorageFaultNoticeText(const QString& reason, const QTime& at) {
    return QStringLiteral("数据库操作失败：") + reason + QStringLiteral("（") + at.toString(QStringLiteral("HH:mm:ss")) +
           QStringLiteral("）");
}

std::optional<StorageFault> SqliteStorageFault(const QSqlError& error, const QSqlDriver* driver) {
    sqlite3* handle = sqliteHandle(driver);
    if (!handle)
        return std::nullopt;
    bool ok = false;
    const int reported = error.nativeErrorCode().toInt(&ok);
    // The connection's own code carries the detail (SQLITE_IOERR_WRITE) the driver may drop.
    const int extended = sqlite3_extended_errcode(handle);
    // The extended code counts while its primary code matches: reported 10 with 778 on the
    // connection gives 778, reported 5 with 0 there stays 5.
    const int code = ok && (extended & 0xff) != (reported & 0xff) ? reported : extended;
    return ClassifySqliteFault(code, sqlite3_system_errno(handle));
}

void SetStorageFaultListener(std::function<void(const QString& reason)> call) {
    Listener& l = listener();
    QMutexLocker lock(&l.mutex);
    l.call = std::move(call);
}

QString NoteStorageFault(StorageFault fault, const QString& what) {
    const QString reason = StorageFaultReason(fault);
    std::function<void(const QString&)> call;
    {
        Listener& l = listener();
        // Copied under the lock but called after its release: the mutex is not recursive, so a
        // listener that sets a new listener would otherwise deadlock.
        QMutexLocker lock(&l.mutex);
        call = l.call;
    }
    if (call)
        call(reason);
    return reason + QLatin1Char('\n') + what;
}

}  // namespace qarvo
