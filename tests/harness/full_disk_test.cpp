// A full disk, as a file-size limit on the workstation's process makes it: every write past it is
// refused with the operation's own message and the reason in the log, the workstation goes on, no
// bill is left half-written, and the exit backup keeps the last good backup instead of a broken one.
#include "data/settings_file.h"
#include "data/storage_fault.h"
#include "maintenance/backup.h"
#include "support/shop_invariants.h"
#include "support/sim_harness.h"
#include "support/test_db.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace qarvo::test {
namespace {

// Room for a few sales in the write-ahead log, far less than the database file itself.
constexpr qint64 kFileSizeLimit = 480 * 1024;

QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList filesUnder(const QString& root) {
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

TEST(FullDisk, WorkstationGoesOnWithItsMessagesAndLeavesNoHalfBill) {
    TestDatabase database(Engine::SQLite);
    const ConnectionSettings& settings = database.settings();
    ASSERT_EQ(PrepareShop(settings), QString());
    // The shop in the file itself, the log empty: the workstation's first sales still fit.
    database.db().exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    ASSERT_GT(QFileInfo(settings.sqliteFile).size(), kFileSizeLimit) << QFileInfo(settings.sqliteFile).size();
    QTemporaryDir logDir;
    const QString reason = StorageFaultReason(StorageFault::DiskFull);

    SimReport report;
    {
        SimProcess sim(settings, {QStringLiteral("--operations"), QStringLiteral("60"), QStringLiteral("--seed"),
                                  QStringLiteral("27"), QStringLiteral("--log"), logDir.path()},
                       kFileSizeLimit);
        const bool ended = sim.finish(180000);
        const QByteArray output = sim.output();
        EXPECT_TRUE(ended) << (output.right(2000) + sim.errors()).toStdString();  // no crash, no escaped error
        report = ParseSimReport(output);
    }
    EXPECT_TRUE(report.errors.isEmpty()) << report.errors.mid(0, 5).join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(report.refusals, 0);
    EXPECT_GT(report.operations, report.refusals);  // the first ones still fitted
    EXPECT_TRUE(readFile(QDir(logDir.path()).filePath(QStringLiteral("qarvo.log"))).contains(reason));

    // The database as the program finds it once the disk has room again.
    const auto reopened = Database::open(settings);
    const QStringList violations = ShopInvariantViolations(*reopened);
    EXPECT_TRUE(violations.isEmpty()) << violations.mid(0, 10).join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(LostBills(*reopened, report).isEmpty());
    EXPECT_TRUE(LostLines(*reopened, report).isEmpty());
}

TEST(FullDisk, ExitBackupKeepsTheLastGoodBackup) {
    TestDatabase database(Engine::SQLite);
    const ConnectionSettings& settings = database.settings();
    ASSERT_EQ(PrepareShop(settings), QString());
    ProgramFolder folder(database.folder());
    const QString root = BackupFolder(folder);
    const QStringList backup{QStringLiteral("--exit-backup"), QStringLiteral("--folder"), database.folder()};
    {
        SimProcess good(settings, backup);
        ASSERT_TRUE(good.finish(120000)) << (good.output() + good.errors()).toStdString();
    }
    const QStringList goodFiles = filesUnder(root);
    ASSERT_EQ(goodFiles.size(), 1);
    const QString goodCopy = QDir(root).filePath(goodFiles.front());
    const qint64 goodSize = QFileInfo(goodCopy).size();

    // At once and a second later: into the good backup's own folder and into a new one.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        SimProcess full(settings, backup, kFileSizeLimit);
        EXPECT_FALSE(full.finish(120000));
        EXPECT_TRUE(QString::fromUtf8(full.output()).contains(QStringLiteral("backup -> failed ") + StorageFaultReason(StorageFault::DiskFull)))
            << full.output().toStdString();
        EXPECT_EQ(filesUnder(root), goodFiles);  // no half copy, no empty folder counted as a backup
        EXPECT_EQ(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
        EXPECT_EQ(QFileInfo(goodCopy).size(), goodSize);
        EXPECT_FALSE(InspectSqliteCopy(goodCopy).problem.has_value());
        QThread::sleep(1);
    }
}

}  // namespace
}  // namespace qarvo::test
