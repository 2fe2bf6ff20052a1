// Faults of the embedded database's file: the operation shows its own message, the reason goes to
// log/qarvo.log and to the status bar's listener, and nothing of the write lands.
#include "data/storage_fault.h"

#include "admin/dictionary.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "support/test_db.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <cerrno>
#include <sqlite3.h>
#include <unistd.h>

using namespace qarvo;

namespace {

TEST(StorageFault, ClassifiesTheFileFaultsAndNothingElse) {
    struct Case {
        const char* name;
        int code;
        int systemErrno;
        std::optional<StorageFault> fault;
    };
    const Case cases[] = {
        {"disk full", SQLITE_FULL, 0, StorageFault::DiskFull},
        {"write past the file-size limit", SQLITE_IOERR_WRITE, EFBIG, StorageFault::DiskFull},
        {"write on a full disk", SQLITE_IOERR_WRITE, ENOSPC, StorageFault::DiskFull},
        {"quota", SQLITE_IOERR_FSYNC, EDQUOT, StorageFault::DiskFull},
        {"failing disk", SQLITE_IOERR_READ, EIO, StorageFault::IoError},
        {"read-only file", SQLITE_READONLY, 0, StorageFault::ReadOnly},
        {"read-only folder", SQLITE_CANTOPEN, EROFS, StorageFault::ReadOnly},
        {"locked past the timeout", SQLITE_BUSY, 0, StorageFault::Locked},
        {"vanished file", SQLITE_CANTOPEN, ENOENT, std::nullopt},
        {"duplicate key", SQLITE_CONSTRAINT_UNIQUE, 0, std::nullopt},
        {"syntax", SQLITE_ERROR, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifySqliteFault(c.code, c.systemErrno), c.fault) << c.name;
}

class StorageFaultOperation : public ::testing::Test {
protected:
    void SetUp() override {
        ConfigureFailureLog(logDir_.path());
        SetStorageFaultListener([this](const QString& reason) {
            QMutexLocker lock(&mutex_);
            notices_ << reason;
        });
    }
    void TearDown() override {
        SetStorageFaultListener({});
        ConfigureFailureLog({});
    }

    // A dictionary entry saved on |on|: refused with the operation's own message, the reason
    // noticed and logged with the operation, no row written.
    void expectRefusedFor(Database& on, StorageFault fault) {
        const QString name = QStringLiteral("硕士");
        const OpResult result = AddDictionaryEntry(on, kEducationKind, name);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, QStringLiteral("保存失败！"));
        const QString reason = StorageFaultReason(fault);
        {
            QMutexLocker lock(&mutex_);
            EXPECT_TRUE(notices_.contains(reason)) << notices_.join(QLatin1Char(';')).toStdString();
            notices_.clear();
        }
        QFile log(QDir(logDir_.path()).filePath(QStringLiteral("qarvo.log")));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("\tAddDictionaryEntry\t") + reason));
        EXPECT_FALSE(database_.db().exists(QStringLiteral("SELECT 1 FROM SJZD WHERE mc = ?"), {name}));
    }

    test::TestDatabase database_{Engine::SQLite};
    QTemporaryDir logDir_;
    QMutex mutex_;
    QStringList notices_;
};

TEST_F(StorageFaultOperation, ReadOnlyFile) {
    // Opened read-only, as a file the operating system refuses to write is.
    const auto readOnly = database_.connectAnother();
    readOnly->close();
    readOnly->handle().setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    readOnly->reopen();
    expectRefusedFor(*readOnly, StorageFault::ReadOnly);

    if (geteuid() == 0)
        return;  // the file's mode binds every user but root
    const QString file = database_.settings().sqliteFile;
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    {
        const auto byMode = database_.connectAnother();
        expectRefusedFor(*byMode, StorageFault::ReadOnly);
    }
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(StorageFaultOperation, FileLockedByAnotherWriterPastTheBusyTimeout) {
    const auto other = database_.connectAnother();
    Transaction holding(*other);  // the write lock, as a workstation in a long write holds it
    const auto waiting = database_.connectAnother();
    waiting->exec(QStringLiteral("PRAGMA busy_timeout = 200"));
    expectRefusedFor(*waiting, StorageFault::Locked);
}

}  // namespace
