/*
 * Restores backup files over a live SQLite database and checks that the outcome is the complete
 * live data or the complete restored data, not a mixture. Two marker rows tell them apart: LIVE1
 * is inserted into the live database, B1 comes with the old backup. The fault hook throws at a
 * named phase, once as an ordinary error that the restore must report and undo, once as a kill
 * after which the next start has to cope.
 */
#include "admin/session.h"
#include "data/database.h"
#include "data/settings_file.h"
#include "maintenance/restore.h"
#include "support/test_db.h"
#include "upgrade/old_database.h"

#include <QDir>
#include <QFile>

using namespace qarvo;

namespace {

class RestoreTest : public ::testing::Test {
protected:
    // mayBackUp is switched on because a restore is refused without it, as the last test shows.
    void SetUp() override {
        live_ = std::make_unique<test::TestDatabase>(Engine::SQLite);
        live().exec(QStringLiteral("INSERT INTO Jzzd (Zdh) VALUES ('LIVE1')"));
        folder_ = std::make_unique<ProgramFolder>(live_->folder());
        session_.workstation.mayBackUp = true;
    }
    // The hooks set by the tests capture loop variables by reference, so a hook must not outlive
    // its test.
    void TearDown() override { SetRestoreFaultHook({}); }

    Database& live() { return live_->db(); }

    // A backup of an older version, with rows of its own.
    QString oldBackup(const QString& version = QStringLiteral("1.0")) {
        // The version is part of the name, so chosen-1.0.dat and chosen-5.2.dat can lie side by
        // side in one folder.
        const QString file = live_->folder() + QStringLiteral("/chosen-%1.dat").arg(version);
        ConnectionSettings settings;
        settings.sqliteFile = file;
        auto db = Database::open(settings);
        test::CreateVersion10(*db, version);
        test::FillVersion10(*db);
        return file;
    }

    // Each restore a second later: its safety backup gets a folder of its own.
    RestoreOutcome restore(const QString& file) {
        // The counter rises after use: the first restore is stamped 09:05:07, the second 09:05:08.
        return RestoreDatabase(live(), *folder_, session_,
                               {file, QStringLiteral(QARVO_UPDATE_PROGRAM),
                                QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7)).addSecs(restores_++)});
    }

    bool hasBill(const char* zdh) {
        return live().exists(QStringLiteral("SELECT 1 FROM Jzzd WHERE Zdh = ?"), {QString::fromUtf8(zdh)});
    }
    bool leftovers() {
        return QFileInfo::exists(live().settings().sqliteFile + QStringLiteral(".restore"));
    }

    std::unique_ptr<test::TestDatabase> live_;
    std::unique_ptr<ProgramFolder> folder_;
    Session session_;
    int restores_ = 0;
};

TEST_F(RestoreTest, AnOlderBackupIsUpgradedAndTakesThePlaceOfTheLiveDatabase) {
    const RestoreOutcome outcome = restore(oldBackup());
    ASSERT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();
    EXPECT_EQ(outcome.result.message, QStringLiteral("数据恢复成功！"));
    EXPECT_TRUE(outcome.endProgram);
    EXPECT_EQ(live().scalar(QStringLiteral("SELECT ver1 FROM ver")).toString(), QStringLiteral("5.1"));
    // B1 present and LIVE1 gone means the backup replaced the live data and was not merged into
    // it.
    EXPECT_TRUE(hasBill("B1"));
    EXPECT_FALSE(hasBill("LIVE1"));
    EXPECT_FALSE(leftovers());
    // The restored shop gets an installation key of its own, not the one in the file.
    EXPECT_EQ(live().scalar(QStringLiteral("SELECT Zmvalue FROM xtcs WHERE code = 'QT_RESETKEY'")).toString().size(), 64);
    // The live database went to a checked safety backup first.
    EXPECT_TRUE(QFileInfo::exists(QDir(folder_->defaultBackupFolder()).filePath(QStringLiteral("BAK2024_03_05 09_05_07/Qar.dat"))));
}

// File chosen → refused before anything is touched.
TEST_F(RestoreTest, FilesThatAreNoUsableDatabaseAreRefusedWithNothingChanged) {
    const QString text = live_->folder() + QStringLiteral("/notes.dat");
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a database at all");
    notes.close();
    // 5.2 lies above 5.1, the version an upgraded database ends with, so this file is refused for
    // its version although it is a readable database.
    const QString newer = oldBackup(QStringLiteral("5.2"));
    for (const QString& file : {text, newer, live_->folder() + QStringLiteral("/missing.dat")}) {
        const RestoreOutcome outcome = restore(file);
        EXPECT_FALSE(outcome.result.ok) << file.toStdString();
        EXPECT_TRUE(outcome.result.message.startsWith(QStringLiteral("数据恢复失败！")));
        EXPECT_FALSE(outcome.endProgram);
        EXPECT_TRUE(hasBill("LIVE1"));
        EXPECT_FALSE(QFileInfo::exists(folder_->defaultBackupFolder()));  // not even the safety backup
    }
    EXPECT_TRUE(restore(newer).result.message.contains(QStringLiteral(",请升级软件！")));
}

TEST_F(RestoreTest, AFailureAtAnyPhaseLeavesTheLiveDatabaseWithAllItsRows) {
    const QString chosen = oldBackup();
    for (const char* failing : {"copy", "upgrade", "verify", "close", "swap", "reopen"}) {
        SetRestoreFaultHook([&](const QString& phase) {
            if (phase == QString::fromUtf8(failing))
                throw std::runtime_error("cut off");
        });
        const RestoreOutcome outcome = restore(chosen);
        EXPECT_FALSE(outcome.result.ok) << failing;
        // The reported text is the fixed failure line, a line break, and the what() of the
        // exception thrown by the hook.
        EXPECT_EQ(outcome.result.message, QStringLiteral("数据恢复失败！\ncut off")) << failing;
        // The queries below need an open connection, so a fault at "close" or later must end with
        // the live database opened again.
        ASSERT_TRUE(live().isOpen()) << failing;
        EXPECT_TRUE(hasBill("LIVE1")) << failing;
        EXPECT_EQ(live().scalar(QStringLiteral("SELECT ver1 FROM ver")).toString(), QStringLiteral("5.1"));
        EXPECT_FALSE(leftovers()) << failing;
    }
}

// A kill is an exception nothing catches: no cleanup runs, as when the program dies there.
struct RestoreKilled {};

TEST_F(RestoreTest, KilledAtAnyPhaseTheNextStartOpensAllTheLiveRowsOrTheRestoredOnes) {
    const QString chosen = oldBackup();
    // "reopen" has to stay last: that round leaves the restored rows in place, and the other
    // rounds expect to find LIVE1.
    for (const char* killedAt : {"copy", "upgrade", "verify", "close", "swap", "reopen"}) {
        SetRestoreFaultHook([&](const QString& phase) {
            if (phase == QString::fromUtf8(killedAt))
                throw RestoreKilled{};
        });
        EXPECT_THROW(restore(chosen), RestoreKilled);
        // The hook is cleared first so that the simulated next start runs without a fault.
        SetRestoreFaultHook({});
        // The next start.
        if (live().isOpen())
            live().close();
        live().reopen();
        RemoveRestoreLeftovers(live());
        // Only a kill at "reopen" comes after the files were exchanged. An ordinary error at the
        // same phase is undone and keeps LIVE1, as the test before this one expects.
        const bool swapped = QString::fromUtf8(killedAt) == QLatin1String("reopen");
        EXPECT_EQ(hasBill("LIVE1"), !swapped) << killedAt;
        EXPECT_EQ(hasBill("B1"), swapped) << killedAt;
        EXPECT_EQ(live().scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_EQ(live().scalar(QStringLiteral("SELECT ver1 FROM ver")).toString(), QStringLiteral("5.1"));
        EXPECT_FALSE(leftovers()) << killedAt;
    }
}

TEST_F(RestoreTest, OnlyAStationAllowedToBackUpMayRestore) {
    // The backup itself is usable, so the missing permission is the only ground for refusal.
    session_.workstation.mayBackUp = false;
    EXPECT_EQ(restore(oldBackup()).result.message, QStringLiteral("没有可操作的权限！"));
    EXPECT_TRUE(hasBill("LIVE1"));
}

}  // namespace
