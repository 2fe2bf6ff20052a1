#pragma once
// Faults of the embedded database's file: a full disk, a read-only file, a file another program
// keeps locked past the busy timeout, an I/O error. The operation shows its own message as for any
// failure; the reason goes first into the error's text (so into log/qarvo.log) and to the main
// window's status bar.

#include <QString>
#include <QTime>
#include <functional>
#include <optional>

class QSqlDriver;
class QSqlError;

namespace qarvo {

enum class StorageFault { DiskFull, ReadOnly, Locked, IoError };

// From SQLite's (extended) result code and the OS error of the failing call; nothing for any other
// failure. A write refused by the file-size limit (EFBIG) or the quota is a full disk as well.
std::optional<StorageFault> ClassifySqliteFault(int resultCode, int systemErrno);

// The operator's reason, e.g. "磁盘空间已满，数据没有保存".
QString StorageFaultReason(StorageFault fault);
// The status bar's line for a fault met at |at|.
QString StorageFaultNoticeText(const QString& reason, const QTime& at);

// The fault of a statement that just failed on |driver|'s connection, read from the connection
// itself; nothing on PostgreSQL.
std::optional<StorageFault> SqliteStorageFault(const QSqlError& error, const QSqlDriver* driver);

// Called from whatever thread met a fault, with its reason; the main window shows it. An empty
// listener stops the notices.
void SetStorageFaultListener(std::function<void(const QString& reason)> listener);

// Tells the listener and returns the error text with the reason as its first line.
QString NoteStorageFault(StorageFault fault, const QString& what);

}  // namespace qarvo
