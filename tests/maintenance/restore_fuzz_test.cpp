// Fuzz loop over the check a restore makes before it touches anything: random files and damaged
// backups are refused with a reason or accepted with a version, never a crash, a hang or an
// exception; a damaged file is never taken for a database of a version we could not upgrade.
#include "data/database.h"
#include "maintenance/backup.h"
#include "support/fuzz_input.h"
#include "support/test_db.h"
#include "upgrade/old_database.h"
#include "upgrade/upgrade_runner.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qarvo;
using namespace qarvo::test;

namespace {

constexpr int kFileInputs = 400;

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TEST(RestoreFuzz, RandomAndDamagedBackupsAreCheckedWithoutFailing) {
    QTemporaryDir dir;
    const QString backup = dir.filePath(QStringLiteral("backup.dat"));
    {
        ConnectionSettings settings;
        settings.sqliteFile = backup;
        auto db = Database::open(settings);
        CreateVersion10(*db, QStringLiteral("1.0"));
        FillVersion10(*db);
        db->exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    }
    const QByteArray valid = readAll(backup);
    ASSERT_FALSE(valid.isEmpty());
    ASSERT_FALSE(InspectSqliteCopy(backup).problem.has_value());

    const QString chosen = dir.filePath(QStringLiteral("chosen.dat"));
    FuzzInput input(4742);
    int refused = 0;
    int accepted = 0;
    for (int i = 0; i < kFileInputs; ++i) {
        QByteArray content;
        switch (input.below(4)) {
        case 0: content = input.bytes(8192); break;
        case 1: content = valid.left(100) + input.bytes(4096); break;  // a database header, then noise
        default: content = input.mutated(valid, input.chance(80)); break;
        }
        {
            QFile file(chosen);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(content);
        }
        CopyCheck check;
        ASSERT_NO_THROW(check = InspectSqliteCopy(chosen)) << i;
        if (check.problem) {
            ++refused;
            EXPECT_FALSE(check.problem->isEmpty()) << i;
            continue;
        }
        ++accepted;
        // What passes is a version the upgrade knows, or one the restore refuses by name.
        ASSERT_NO_THROW(upgrade::KnownVersion(check.version)) << i;
    }
    EXPECT_GT(refused, kFileInputs / 4);
    EXPECT_GT(accepted, 0);  // damage in unused bytes leaves a good backup
}
