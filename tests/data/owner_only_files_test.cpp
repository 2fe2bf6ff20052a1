/*
 * Checks on Unix that files the program creates carry no permission bits for group or others, even
 * when the process starts with the common 022 mask. withUmask sets that mask, runs the test body
 * and puts the old one back, because the mask belongs to the whole process and would otherwise
 * carry into later tests.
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

constexpr auto kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                         QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// Runs |body| under the usual 022 mask, as a workstation started without our own mask would.
template <typename Body>
void withUmask(mode_t mask, Body body) {
    const mode_t previous = ::umask(mask);
    // An ASSERT that fails in a lambda body returns from that lambda only, so the old mask is
    // still restored.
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
        db->exec(QStringLiteral("INSERT INTO Ver (ver1) VALUES ('x')"));
        EXPECT_EQ(QFile(dir.filePath(QStringLiteral("database"))).permissions() & kOthers, QFileDevice::Permissions());
        // db must still be open here: SQLite normally removes -wal and -shm when the last
        // connection closes.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            const QString path = settings.sqliteFile + QString::fromLatin1(suffix);
            ASSERT_TRUE(QFile::exists(path)) << suffix;
            EXPECT_EQ(QFile(path).permissions() & kOthers, QFileDevice::Permissions()) << suffix;
        }
    });
}

TEST(OwnerOnlyFiles, TheProcessMaskCoversEveryLaterFile) {
    QTemporaryDir dir;
    withUmask(022, [&] {
        RestrictNewFilesToOwner();
        QFile backup(dir.filePath(QStringLiteral("Qar.dat")));
        ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
        backup.close();
        EXPECT_EQ(backup.permissions() & kOthers, QFileDevice::Permissions());
    });
}
#endif
