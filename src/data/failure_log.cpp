/*
 * Appends failures to one log file, using a folder, a size limit and a mutex shared by the whole
 * process. ConfigureFailureLog sets the folder and limit, and each LogFailure call then opens the
 * file, writes one tab-separated line and closes it again. The mutex is held for the whole call,
 * so lines and rotation from different threads do not mix.
 */
#include "data/failure_log.h"

#include "data/owner_only_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

namespace qarvo {

namespace {

struct FailureLog {
    QMutex mutex;
    QString folder;
    qint64 rotateAt = 0;
};

FailureLog& failureLog() {
    static FailureLog log;
    return log;
}

QString oneLine(QString text) {
    // The pair goes first, so "a\r\nb" becomes "a | b" with one separator instead of two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" | "));
    text.replace(QLatin1Char('\n'), QLatin1String(" | "));
    text.replace(QLatin1Char('\r'), QLatin1String(" | "));
    return text.trimmed();
}

}  // namespace

void ConfigureFailureLog(const QString& folder, qint64 rotateAtBytes) {
    FailureLog& log = failureLog();
    QMutexLocker lock(&log.mutex);
    log.folder = folder;
    log.rotateAt = rotateAtBytes;
    if (!folder.isEmpty())
        MakeOwnerOnlyFolder(folder);
}

void LogFailure(const QString& operation, const QString& reason) {
    FailureLog& log = failureLog();
    QMutexLocker lock(&log.mutex);
    if (log.folder.isEmpty())
        return;
    const QDir dir(log.folder);
    const QString path = dir.filePath(QStringLiteral("qarvo.log"));
    QFile file(path);
    // Size is checked before writing, so the last line may carry the file past the limit; a
    // missing file counts as 0 bytes.
    if (file.size() >= log.rotateAt) {
        const QString previous = dir.filePath(QStringLiteral("qarvo.log.1"));
        // QFile::rename does not overwrite, so the older log has to go first; only one previous
        // log is kept.
        QFile::remove(previous);
        QFile::rename(path, previous);
    }
    // Logging must never turn a reported failure into a second one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    MakeOwnerOnlyFile(path);
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                         QLatin1Char('\t') + oneLine(operation) + QLatin1Char('\t') + oneLine(reason) + QLatin1Char('\n');
    file.write(line.toUtf8());
}

void LogFailure(const QString& operation, const std::exception& error) {
    // The text is read as UTF-8, which is how DbError stores its message.
    LogFailure(operation, QString::fromUtf8(error.what()));
}

}  // namespace qarvo
