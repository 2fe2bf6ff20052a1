/*
 * Runs the automatic backup and its pruning on real folders, with SQLite databases made for each
 * test. BackupDatabase takes its target from the settings in ProgramFolder, copies the database
 * into a folder named after the given time and returns a code with that path. The tests fill the
 * folders with dated entries beforehand, so the number left afterwards shows what was pruned.
 */
#include "data/database.h"
#include "data/settings_file.h"
#include "maintenance/backup.h"
#include "support/test_db.h"

#include <QDir>
#include <QFile>
#include <QThread>

using namespace qarvo;

namespace {

// Makes one folder for each day of January 2024, starting on the 1st, with an empty Qar.dat in
// each. The day is padded to two digits, so i = 0 gives "BAK2024_01_01 10_00_00". The count must
// stay within the 31 days of that month.
void makeOldBackups(const QString& root, int count) {
    QDir().mkpath(root);
    for (int i = 0; i < count; ++i) {
        const QString path = QDir(root).filePath(QStringLiteral("BAK2024_01_%1 10_00_00").arg(i + 1, 2, 10, QLatin1Char('0')));
        QDir().mkpath(path);
        QFile stamp(path + QStringLiteral("/Qar.dat"));
        stamp.open(QIODevice::WriteOnly);
        stamp.close();
        // Oldest first by last-write time.
        QFile(path).setFileTime(QDateTime(QDate(2024, 1, i + 1), QTime(10, 0)), QFileDevice::FileModificationTime);
    }
}

}  // namespace

TEST(Backup, CopiesTheLiveDatabaseAndKeepsNineteen) {
    test::TestDatabase database(Engine::SQLite);
    ProgramFolder folder(database.folder());
    database.db().exec(QStringLiteral("INSERT INTO Jzzd (Zdh) VALUES ('2403050000')"));
    // Nineteen old entries plus the new one make twenty, one over the limit, so exactly one has to
    // go.
    makeOldBackups(folder.defaultBackupFolder(), 19);

    // The time is passed in, so the folder name is predictable: 21:05:09 on 5 March 2024 becomes
    // "BAK2024_03_05 21_05_09".
    const BackupOutcome outcome = BackupDatabase(database.db(), folder, QDateTime(QDate(2024, 3, 5), QTime(21, 5, 9)));
    ASSERT_EQ(outcome.code, kBackupDone) << outcome.detail.toStdString();
    EXPECT_TRUE(outcome.target.endsWith(QStringLiteral("BAK2024_03_05 21_05_09")));
    QStringList left = QDir(folder.defaultBackupFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(left.size(), 19);
    EXPECT_FALSE(left.contains(QStringLiteral("BAK2024_01_01 10_00_00")));  // the oldest went
    EXPECT_TRUE(left.contains(QStringLiteral("BAK2024_03_05 21_05_09")));

    // The copy is a working database with the committed rows.
    ConnectionSettings copy;
    copy.sqliteFile = outcome.target + QStringLiteral("/Qar.dat");
    // Opening the copy as a database and finding the bill inserted before the backup shows more
    // than the mere presence of a file.
    auto restored = Database::open(copy);
    EXPECT_TRUE(restored->exists(QStringLiteral("SELECT 1 FROM Jzzd WHERE Zdh = '2403050000'")));
}

TEST(Backup, AnotherFolderGetsTheBackupButOnlyTheOwnFolderIsPruned) {
    test::TestDatabase database(Engine::SQLite);
    ProgramFolder folder(database.folder());
    const QString elsewhere = database.folder() + QStringLiteral("/elsewhere/deep/");
    folder.system().setText(QStringLiteral("Dbpth"), QStringLiteral("Dbpath1"), elsewhere);
    // Twenty entries plus the new backup give the 21 expected below, so nothing was removed here.
    // Autobak receives no new entry and drops from 21 to 19.
    makeOldBackups(elsewhere, 20);
    makeOldBackups(folder.filePath(QStringLiteral("Autobak")), 21);

    const BackupOutcome outcome = BackupDatabase(database.db(), folder, QDateTime(QDate(2024, 3, 5), QTime(21, 5, 9)));
    ASSERT_EQ(outcome.code, kBackupDone);
    // The configured path ends in a slash, which cleanPath removes before the comparison.
    EXPECT_TRUE(outcome.target.startsWith(QDir::cleanPath(elsewhere)));
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 21);
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("Autobak"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 19);
}

TEST(Backup, ResultCodes) {
    test::TestDatabase database(Engine::SQLite);
    ProgramFolder folder(database.folder());
    // A backup folder that cannot be created: 0.
    QFile blocker(folder.filePath(QStringLiteral("blocker")));
    // A plain file named blocker stands where a parent folder is needed, so blocker/sub cannot be
    // made.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    folder.system().setText(QStringLiteral("Dbpth"), QStringLiteral("Dbpath1"), folder.filePath(QStringLiteral("blocker/sub")));
    EXPECT_EQ(BackupDatabase(database.db(), folder, QDateTime::currentDateTime()).code, kBackupFailed);

    // The database folder has nothing in it any more: 3, nothing written.
    test::TestDatabase other(Engine::SQLite);
    // A separate database and folder are needed because the first folder's settings still point
    // below the blocker, which would give the failure code again.
    ProgramFolder otherFolder(other.folder());
    QDir databaseDir(other.folder() + QStringLiteral("/database"));
    for (const QString& name : databaseDir.entryList(QDir::Files))
        databaseDir.remove(name);
    EXPECT_EQ(BackupDatabase(other.db(), otherFolder, QDateTime::currentDateTime()).code, kBackupNoDatabase);
}

TEST(Backup, PruningCountsOnlyBackupEntries) {
    QTemporaryDir dir;
    makeOldBackups(dir.path(), 22);
    QDir().mkpath(dir.filePath(QStringLiteral("notes")));
    // Of 22 dated entries three exceed the limit of 19. Counting the notes folder as well would
    // make it 23 and remove four. The second call finds exactly 19 and removes nothing.
    EXPECT_EQ(PruneBackups(dir.path(), 19), 3);
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("notes"))).exists());
    EXPECT_EQ(PruneBackups(dir.path(), 19), 0);
}
