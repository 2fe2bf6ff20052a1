/*
 * Checks on Unix that files the program creates carry no group or other permissions, even under a
 * process mask of 022 that would leave them readable. Two tests open the embedded database, one in
 * the program's own folder and one in a folder that already has a wider mode; the third narrows
 * the process mask and creates a plain file. Each runs inside withUmask, because the mask belongs
 * to the whole process and would otherwise carry over into later tests.
 */
#include "data/connection_config.h"
#include "data/owner_only_files.h"
#include "data/settings_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>

using namespace qarvo;

namespace {

// The permission bits that must be absent; a file's permissions masked with this are empty when
// only the owner has access.
constexpr auto kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                         QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// Runs |body| under the usual 022 mask, as a workstation started without our own mask would.
template <typename Body>
void withUmask(mode_t mask, Body body) {
    const mode_t previous = ::umask(mask);
    body();
    ::umask(previous);
}

}  // namespace

TEST(OwnerOnlyFiles, TheEmbeddedDatabaseAndItsJournalAreTheOwnersOnly) {
    QTemporaryDir dir;
    withUmask(022, [&] {
        ProgramFolder folder(dir.path());
        ConnectionSettings settings;
        settings.sqliteFile = folder.databaseFile();
        auto db = OpenWorkstationDatabase(settings);
        // SQLite creates the -wal and -shm files once the database is used in WAL mode and removes
        // them when the last connection closes, so db must stay open while they are checked.
        db->exec(QStringLiteral("INSERT INTO Ver (ver1) VALUES ('x')"));
        EXPECT_EQ(QFile(dir.filePath(QStringLiteral("database"))).permissions() & kOthers, QFileDevice::Permissions());
        for (const char* suffix : {"", "-wal", "-shm"}) {
            const QString path = settings.sqliteFile + QString::fromLatin1(suffix);
            ASSERT_TRUE(QFile::exists(path)) << suffix;
            EXPECT_EQ(QFile(path).permissions() & kOthers, QFileDevice::Permissions()) << suffix;
        }
    });
}

// A file named in a folder that is not the program's own (qarvo-sim --sqlite /tmp/x.dat): the
// file is private, the shared folder keeps its mode.
TEST(OwnerOnlyFiles, AnExistingFolderOfSomeoneElseKeepsItsMode) {
    QTemporaryDir dir;
    // Mode 0755. It differs from an owner-only folder, so a change made by opening the database
    // would show.
    const auto shared = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                        QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), shared));
    withUmask(022, [&] {
        ConnectionSettings settings;
        settings.sqliteFile = dir.filePath(QStringLiteral("shop.dat"));
        auto db = OpenWorkstationDatabase(settings);
        EXPECT_EQ(QFile(dir.path()).permissions() & kOthers, shared & kOthers);
        EXPECT_EQ(QFile(settings.sqliteFile).permissions() & kOthers, QFileDevice::Permissions());
    });
}

TEST(OwnerOnlyFiles, TheProcessMaskCoversEveryLaterFile) {
    QTemporaryDir dir;
    withUmask(022, [&] {
        RestrictNewFilesToOwner();
        // Under the 022 mask alone a plain new file would usually be 0644, so the check below
        // depends on the call above.
        QFile backup(dir.filePath(QStringLiteral("Qar.dat")));
        ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
        backup.close();
        EXPECT_EQ(backup.permissions() & kOthers, QFileDevice::Permissions());
    });
}
#endif
