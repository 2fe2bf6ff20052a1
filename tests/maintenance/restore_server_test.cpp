/*
 * Restores PostgreSQL dumps into a throwaway database through the real server tools and upgrade
 * program, then looks at the bills, the schemas and the safety backup. A restore builds the new
 * data in a schema beside the live one and swaps it in at the end, so the shared question is
 * whether the live schema is either fully replaced or untouched. Dumps are made in a second schema
 * of the same database, which is dropped before the restore. Since a restore refuses a database
 * others are using, extra connections must be closed and gone from the server first.
 */
#include "admin/session.h"
#include "data/archive_sums.h"
#include "data/connection_config.h"
#include "data/schema.h"
#include "data/secret_store.h"
#include "data/settings_file.h"
#include "maintenance/backup.h"
#include "maintenance/restore.h"
#include "maintenance/server_tools.h"
#include "support/test_db.h"
#include "upgrade/old_database.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QUuid>

#include <atomic>
#include <thread>

using namespace qarvo;

namespace {

// Each case has a database of its own on the server: a connection of any other test would count
// as another workstation using it.
class ServerRestoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::engineAvailable(Engine::PostgreSQL))
            GTEST_SKIP() << "QARVO_TEST_PG is not set";
        for (const char* tool : {"pg_dump", "pg_restore", "psql"})
            if (FindServerTool(QString::fromUtf8(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        admin_ = Database::open(test::TestServerSettings());
        // Lower-case letters, digits and underscores need no quoting in SQL. The name has 23
        // characters and the role made from it 28, well within PostgreSQL's limit of 63 bytes.
        name_ = QStringLiteral("qr_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
        // The shop's own role, as a shop runs it: it owns its database and is no superuser.
        role_ = name_ + QStringLiteral("_shop");
        admin_->exec(QStringLiteral("CREATE ROLE ") + role_ + QStringLiteral(" LOGIN"));
        // Names of databases and roles cannot be bound as parameters, so they are put into the
        // text.
        admin_->exec(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(name_, role_));
        settings_ = test::TestServerSettings();
        settings_.databaseName = name_;
        settings_.user = role_;
        live_ = Database::open(settings_);
        Schema::create(*live_);
        // These two bills mark the live data: a test that finds exactly them knows that no
        // restored rows took their place.
        live_->exec(QStringLiteral("INSERT INTO Jzzd (Zdh) VALUES ('LIVE1'), ('LIVE2')"));
        folder_ = std::make_unique<ProgramFolder>(dir_.path());
        // The upgrade program finds the server through the program folder's settings.
        SecretStore secrets(folder_->filePath(QStringLiteral("secret.key")));
        ASSERT_TRUE(SaveConnectionSettings(*folder_, secrets, settings_));
        session_.workstation.mayBackUp = true;
    }
    // The order matters: the hook may refer to locals of a finished test, the database must lose
    // its connection before it is dropped, and a role cannot be dropped while it owns a database.
    // After a skip there may be no admin connection and nothing to remove.
    void TearDown() override {
        SetRestoreFaultHook({});
        live_.reset();
        if (admin_) {
            // FORCE ends sessions that are still open, such as one a failed test left behind;
            // without it the drop would be refused.
            admin_->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
            admin_->exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role_));
        }
    }

    Database& live() { return *live_; }

    // A dump of |version| with rows of its own, made from a schema that is gone again.
    QString dumpOf(const QString& version) {
        live().exec(QStringLiteral("CREATE SCHEMA oldshop"));
        ConnectionSettings old = settings_;
        // The search path sends the unqualified table names of the old schema here, leaving the
        // live tables in public alone.
        old.searchPath = QStringLiteral("oldshop");
        const QString target = dir_.filePath(QStringLiteral("chosen-") + version);
        {
            auto db = Database::open(old);
            test::CreateVersion10(*db, version);
            test::FillVersion10(*db);
            // An EXPECT, because the fatal ASSERT form cannot be used in a function that returns a
            // value.
            EXPECT_EQ(WriteCheckedCopy(*db, target).code, kBackupDone);
        }
        // The dump's connection was closed by the end of the block above, so nothing still holds
        // the tables.
        live().exec(QStringLiteral("DROP SCHEMA oldshop CASCADE"));
        waitUntilAlone();
        return QDir(target).filePath(QStringLiteral("Qar.dump"));
    }

    // A dump made elsewhere: the shop's tables plus |extra| statements run in its schema.
    QString hostileDump(const QStringList& extra) {
        live().exec(QStringLiteral("CREATE SCHEMA elsewhere"));
        ConnectionSettings other = settings_;
        other.searchPath = QStringLiteral("elsewhere");
        // A random suffix, since one test makes several of these dumps and each needs a folder of
        // its own.
        const QString target = dir_.filePath(QStringLiteral("hostile-") + QUuid::createUuid().toString(QUuid::Id128).left(8));
        {
            auto db = Database::open(other);
            Schema::create(*db);
            db->exec(QStringLiteral("INSERT INTO Jzzd (Zdh) VALUES ('FOREIGN')"));
            // A recognisable key of 64 letters, so that a test can tell whether the restored shop
            // kept it.
            db->exec(QStringLiteral("INSERT INTO xtcs (code, Zmvalue) VALUES ('QT_RESETKEY', ?)"), {QString(64, QLatin1Char('a'))});
            // The statements come after the row is in, so a check constraint added here is
            // evaluated on that row at once.
            for (const QString& statement : extra)
                db->exec(statement);
            EXPECT_EQ(WriteCheckedCopy(*db, target).code, kBackupDone);
        }
        live().exec(QStringLiteral("DROP SCHEMA elsewhere CASCADE"));
        waitUntilAlone();
        return QDir(target).filePath(QStringLiteral("Qar.dump"));
    }

    // A closed connection's server process may outlive it by a moment.
    void waitUntilAlone() {
        // Gives up after 50 waits of 100 ms, about five seconds, without failing; a connection
        // that stays then shows up as a refused restore.
        for (int i = 0; i < 50 && countOthers() > 0; ++i)
            QThread::msleep(100);
    }
    int countOthers() {
        // Leaves out this connection itself and the server's background processes, which are no
        // workstations.
        return live().scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                            "AND pid <> pg_backend_pid() AND backend_type = 'client backend'"))
            .toInt();
    }

    RestoreOutcome restore(const QString& file, const QString& updateProgram = QStringLiteral(QARVO_UPDATE_PROGRAM)) {
        // The fixed time names the safety backup's folder: 09:05:07 on 2024-03-05 becomes
        // BAK2024_03_05 09_05_07, the path safetyBackupWritten looks for.
        return RestoreDatabase(live(), *folder_, session_, {file, updateProgram, QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7))});
    }

    QStringList bills() {
        QStringList numbers;
        for (const Row& row : live().query(QStringLiteral("SELECT Zdh FROM Jzzd ORDER BY Zdh")))
            numbers << row.text(QStringLiteral("Zdh"));
        return numbers;
    }
    QStringList schemas() {
        QStringList names;
        // The backslash makes the underscore literal; unescaped, it would match any character in
        // LIKE. With the server's own schemas left out, a sound database lists just public.
        for (const Row& row : live().query(QStringLiteral("SELECT nspname FROM pg_namespace WHERE nspname NOT LIKE 'pg\\_%' "
                                                          "AND nspname <> 'information_schema' ORDER BY nspname")))
            names << row.text(QStringLiteral("nspname"));
        return names;
    }
    bool safetyBackupWritten() {
        return QFileInfo::exists(QDir(folder_->defaultBackupFolder()).filePath(QStringLiteral("BAK2024_03_05 09_05_07/Qar.dump")));
    }

    // Declared first and so destroyed last, after the members that work with files inside it.
    QTemporaryDir dir_;
    std::unique_ptr<Database> admin_;
    QString name_;
    QString role_;
    ConnectionSettings settings_;
    std::unique_ptr<Database> live_;
    std::unique_ptr<ProgramFolder> folder_;
    Session session_;
};

TEST_F(ServerRestoreTest, AnOlderDumpIsUpgradedAndSwappedInAndTheSafetyBackupBringsTheLiveRowsBack) {
    const RestoreOutcome outcome = restore(dumpOf(QStringLiteral("1.0")));
    ASSERT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();
    EXPECT_EQ(outcome.result.message, QStringLiteral("数据恢复成功！"));
    EXPECT_TRUE(outcome.endProgram);
    // The old dump says 1.0; 5.1 shows that the upgrade ran on the copy before the swap.
    EXPECT_EQ(live().scalar(QStringLiteral("SELECT ver1 FROM ver")).toString(), QStringLiteral("5.1"));
    EXPECT_EQ(bills(), QStringList{QStringLiteral("B1")});
    EXPECT_EQ(live().scalar(QStringLiteral("SELECT CZfs FROM hycz")).toString(), QStringLiteral("现金"));
    // Neither the working schema nor the replaced live one may remain.
    EXPECT_EQ(schemas(), QStringList{QStringLiteral("public")});
    // The line tables still number their rows themselves.
    live().exec(QStringLiteral("INSERT INTO Fkmx (fkZdh) VALUES ('B9')"));
    // A numbering that started again from the beginning would repeat a key, and the distinct count
    // would fall short.
    EXPECT_EQ(live().scalar(QStringLiteral("SELECT count(DISTINCT row_key) FROM Fkmx")).toInt(), 4);
    ASSERT_TRUE(safetyBackupWritten());

    // The safety backup holds the schema under the live name: the live one steps aside meanwhile.
    waitUntilAlone();
    const QString safety = QDir(folder_->defaultBackupFolder()).filePath(QStringLiteral("BAK2024_03_05 09_05_07/Qar.dump"));
    const QString kept = dir_.filePath(QStringLiteral("safety.dump"));
    // The second restore runs with the same fixed time and so the same safety backup folder; a
    // copy elsewhere keeps its source apart from what it writes.
    ASSERT_TRUE(QFile::copy(safety, kept));
    const RestoreOutcome back = restore(kept);
    ASSERT_TRUE(back.result.ok) << back.result.message.toStdString();
    EXPECT_EQ(bills(), (QStringList{QStringLiteral("LIVE1"), QStringLiteral("LIVE2")}));
    EXPECT_EQ(schemas(), QStringList{QStringLiteral("public")});
}

// Refused before anything is touched: not even the safety backup is written.
TEST_F(ServerRestoreTest, DumpsThatAreNoUsableDatabaseAndABusyDatabaseAreRefusedWithNothingChanged) {
    const QString text = dir_.filePath(QStringLiteral("notes.dump"));
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a dump at all");
    notes.close();
    // One step above the current 5.1, so it is a sound dump that this program is too old for.
    const QString newer = dumpOf(QStringLiteral("5.2"));
    const QString older = dumpOf(QStringLiteral("1.0"));
    struct Case {
        QString file;
        bool secondConnection;
        QString reason;
    };
    for (const Case& c : {Case{text, false, QStringLiteral("不是足疗数据库备份文件！")},
                          {dir_.filePath(QStringLiteral("missing.dump")), false, QStringLiteral("不是足疗数据库备份文件！")},
                          {newer, false, QStringLiteral("数据库版本5.2,请升级软件！")},
                          {older, true, QStringLiteral("其他站点正在使用数据库！")}}) {
        // Kept open for the whole case, it plays the other workstation; the dump itself is usable,
        // so the connection is the sole reason to refuse.
        std::unique_ptr<Database> other = c.secondConnection ? Database::open(settings_) : nullptr;
        const RestoreOutcome outcome = restore(c.file);
        EXPECT_FALSE(outcome.result.ok) << c.file.toStdString();
        EXPECT_EQ(outcome.result.message, QStringLiteral("数据恢复失败！\n") + c.reason);
        EXPECT_FALSE(outcome.endProgram);
        EXPECT_EQ(bills(), (QStringList{QStringLiteral("LIVE1"), QStringLiteral("LIVE2")}));
        EXPECT_FALSE(QFileInfo::exists(folder_->defaultBackupFolder()));
    }

    // Tables outside the connection's own schema are not ours to swap.
    live().exec(QStringLiteral("CREATE SCHEMA elsewhere"));
    // This connection sees an empty schema, while the shop's tables remain in public.
    ConnectionSettings elsewhere = settings_;
    elsewhere.searchPath = QStringLiteral("elsewhere");
    auto misplaced = Database::open(elsewhere);
    // After the swap the fixture restores through the misplaced connection. The original stays
    // open in the local variable, so the schema message also shows that this check comes before
    // the one for other stations.
    live_.swap(misplaced);
    EXPECT_EQ(restore(older).result.message, QStringLiteral("数据恢复失败！\n数据表不在连接设置的架构中！"));
}

// Only what this program makes is loaded: a file with code of its own is refused before it runs.
TEST_F(ServerRestoreTest, ADumpWithCodeOfItsOwnIsRefusedAndNothingOfItRuns) {
    // The marker lies outside the dumped schema, so it is not part of the file and can record a
    // call made while the file is loaded.
    live().exec(QStringLiteral("CREATE TABLE public.marker (at TEXT)"));
    // The pair works together: loading rows into the table evaluates the check, and the check
    // calls the function, which writes the marker.
    const QStringList marks{QStringLiteral("CREATE FUNCTION elsewhere.mark() RETURNS boolean LANGUAGE plpgsql AS $f$ BEGIN "
                                           "INSERT INTO public.marker VALUES ('ran'); RETURN TRUE; END $f$"),
                            QStringLiteral("ALTER TABLE elsewhere.Jzzd ADD CONSTRAINT jzzd_mark CHECK (elsewhere.mark())")};
    struct Case { const char* name; QStringList extra; const char* reason; };
    // The reason names the kind of object and the object itself. The last two cases create no
    // function: an expression calling a built-in one is enough to be refused, in a check as in a
    // default.
    const Case cases[] = {
        {"function under a check", marks, "备份文件含有本程序不建立的对象：FUNCTION elsewhere mark()"},
        {"view", {QStringLiteral("CREATE VIEW elsewhere.v AS SELECT 1 AS one")}, "备份文件含有本程序不建立的对象：VIEW elsewhere v"},
        {"check calling a built-in", {QStringLiteral("ALTER TABLE elsewhere.Jzzd ADD CONSTRAINT jzzd_path "
                                                     "CHECK (set_config('search_path', 'elsewhere', false) IS NOT NULL)")},
         "备份文件含有本程序不建立的对象：check jzzd_path"},
        {"default calling a built-in", {QStringLiteral("ALTER TABLE elsewhere.Jzzd ALTER COLUMN jzbz SET DEFAULT "
                                                       "set_config('search_path', 'elsewhere', false)")},
         "备份文件含有本程序不建立的对象：default jzzd.jzbz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = hostileDump(c.extra);
        // Building the dump has already run the function once, when the constraint was added to a
        // table with a row; that mark has to go before the restore is judged.
        live().exec(QStringLiteral("DELETE FROM public.marker"));
        const RestoreOutcome outcome = restore(file);
        EXPECT_EQ(outcome.result.message, QStringLiteral("数据恢复失败！\n") + QString::fromUtf8(c.reason));
        EXPECT_EQ(bills(), (QStringList{QStringLiteral("LIVE1"), QStringLiteral("LIVE2")}));
        EXPECT_EQ(live().scalar(QStringLiteral("SELECT count(*) FROM public.marker")).toInt(), 0);
        EXPECT_EQ(schemas(), QStringList{QStringLiteral("public")});
        // Looks through every schema, as a function loaded outside the working schema would not go
        // away with it.
        EXPECT_FALSE(live().exists(QStringLiteral("SELECT 1 FROM pg_proc WHERE proname = 'mark'")));
        waitUntilAlone();
    }
    // The shop's own dump, archive-sum triggers and all, still restores; the triggers are made anew.
    const QString own = hostileDump({});
    const RestoreOutcome outcome = restore(own);
    ASSERT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();
    EXPECT_EQ(bills(), QStringList{QStringLiteral("FOREIGN")});
    EXPECT_TRUE(ArchiveSumsInPlace(live()));
    // Whoever holds the file knows its key: the restored shop has a new one.
    const QString key = live().scalar(QStringLiteral("SELECT Zmvalue FROM xtcs WHERE code = 'QT_RESETKEY'")).toString();
    // The length is unchanged while the value differs, so the key was replaced and not merely
    // emptied.
    EXPECT_EQ(key.size(), 64);
    EXPECT_NE(key, QString(64, QLatin1Char('a')));
}

TEST_F(ServerRestoreTest, ASuperuserConnectionIsRefused) {
    const QString chosen = dumpOf(QStringLiteral("1.0"));
    // The same database through the server's test account, which is not the shop's role; the dump
    // is made beforehand, over the ordinary connection.
    ConnectionSettings super = test::TestServerSettings();
    super.databaseName = name_;
    // The old connection is closed before the new one opens and then waited for, otherwise the
    // refusal could be for a second station.
    live_.reset();
    live_ = Database::open(super);
    waitUntilAlone();
    EXPECT_EQ(restore(chosen).result.message, QStringLiteral("数据恢复失败！\n") + kSuperuserRestoreText);
    EXPECT_EQ(bills(), (QStringList{QStringLiteral("LIVE1"), QStringLiteral("LIVE2")}));
    EXPECT_FALSE(QFileInfo::exists(folder_->defaultBackupFolder()));
}

// A workstation writing while the restore runs waits for it: the restore then finds it and stops,
// and the write lands in the live data, which is still there.
TEST_F(ServerRestoreTest, AWriteDuringTheRestoreWaitsAndIsNeverLost) {
    const QString chosen = dumpOf(QStringLiteral("1.0"));
    std::thread writer;
    std::atomic<bool> written{false};
    // The hook runs inside the restore, on this thread, so the writer is sure to start while the
    // restore is under way.
    SetRestoreFaultHook([&](const QString& phase) {
        if (phase != QLatin1String("copy"))
            return;
        writer = std::thread([&] {
            // Any transaction, through the retrying runner or not, takes the lock as it begins.
            auto station = Database::open(settings_);
            // Blocks here until the restore lets go of its lock, so the insert cannot slip in
            // between the copy and the swap.
            Transaction write(*station);
            station->exec(QStringLiteral("INSERT INTO Jzzd (Zdh) VALUES ('DURING')"));
            write.commit();
            written = true;
        });
        // Until the writer waits on the restore lock.
        for (int i = 0; i < 100 && !live().exists(QStringLiteral("SELECT 1 FROM pg_locks WHERE locktype = 'advisory' AND NOT granted")); ++i)
            QThread::msleep(50);
    });
    const RestoreOutcome outcome = restore(chosen);
    SetRestoreFaultHook({});
    // Joined after the restore has returned, because the writer can go on only then; the flag and
    // the bills are read once its commit is done.
    writer.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(outcome.result.message, QStringLiteral("数据恢复失败！\n") + kDatabaseInUseText);
    EXPECT_EQ(bills(), (QStringList{QStringLiteral("DURING"), QStringLiteral("LIVE1"), QStringLiteral("LIVE2")}));
    EXPECT_EQ(schemas(), QStringList{QStringLiteral("public")});
}

TEST_F(ServerRestoreTest, AFailureAtAnyPhaseLeavesTheLiveSchemaWithAllItsRows) {
    const QString chosen = dumpOf(QStringLiteral("1.0"));
    const QStringList before = bills();
    // The phases in the order a restore passes them, from loading the copy to putting it in place
    // of the live schema.
    for (const char* failing : {"copy", "upgrade", "verify", "swap"}) {
        SetRestoreFaultHook([&](const QString& phase) {
            if (phase == QString::fromUtf8(failing))
                throw std::runtime_error("cut off");
        });
        const RestoreOutcome outcome = restore(chosen);
        // The text of the exception reaches the user below the general failure line.
        EXPECT_EQ(outcome.result.message, QStringLiteral("数据恢复失败！\ncut off")) << failing;
        EXPECT_EQ(bills(), before) << failing;
        EXPECT_EQ(live().scalar(QStringLiteral("SELECT ver1 FROM ver")).toString(), QStringLiteral("5.1"));
        EXPECT_EQ(schemas(), QStringList{QStringLiteral("public")}) << failing;
        // The next round would be refused as a busy database if a connection of this one still
        // lingered.
        waitUntilAlone();
    }
    // The hook refers to the loop's variable, which is gone now, and the next restore must get as
    // far as the upgrade.
    SetRestoreFaultHook({});
    // The upgrade program's own failure counts by its exit code.
    const RestoreOutcome noUpdate = restore(chosen, dir_.filePath(QStringLiteral("no-such-program")));
    // Just the beginning is compared, since what follows depends on how the program failed to
    // start.
    EXPECT_TRUE(noUpdate.result.message.startsWith(QStringLiteral("数据恢复失败！\n升级失败："))) << noUpdate.result.message.toStdString();
    EXPECT_EQ(bills(), before);
    EXPECT_EQ(schemas(), QStringList{QStringLiteral("public")});
}

// A kill is an exception nothing catches: no cleanup runs, as when the program dies there; the
// server rolls back what the dead connection had open.
struct Killed {};

TEST_F(ServerRestoreTest, KilledAtAnyPhaseTheNextStartFindsTheLiveSchemaWithAllItsRows) {
    const QString chosen = dumpOf(QStringLiteral("1.0"));
    const QStringList before = bills();
    for (const char* killedAt : {"copy", "upgrade", "verify", "swap"}) {
        SetRestoreFaultHook([&](const QString& phase) {
            // Killed does not derive from std::exception, so handlers for ordinary errors let it
            // through to the test.
            if (phase == QString::fromUtf8(killedAt))
                throw Killed{};
        });
        EXPECT_THROW(restore(chosen), Killed);
        SetRestoreFaultHook({});
        // The next start.
        live_ = Database::open(settings_);
        waitUntilAlone();
        // Needs the database to itself, hence the wait before it; with another connection present
        // it would leave the scratch schema alone.
        RemoveRestoreLeftovers(live());
        EXPECT_EQ(bills(), before) << killedAt;
        EXPECT_EQ(schemas(), QStringList{QStringLiteral("public")}) << killedAt;
    }
}

TEST_F(ServerRestoreTest, TheNextStartDropsAScratchSchemaLeftBehindOnlyWhenNoRestoreCanBeRunning) {
    live().exec(QStringLiteral("CREATE SCHEMA public_restore"));
    live().exec(QStringLiteral("CREATE TABLE public_restore.ver (ver1 VARCHAR(50))"));
    {
        // Stands for a workstation in the middle of a restore: any second connection might be one,
        // so the scratch schema must stay.
        auto restoring = Database::open(settings_);
        RemoveRestoreLeftovers(live());
        EXPECT_TRUE(schemas().contains(QStringLiteral("public_restore")));
    }
    // With the block's connection gone from the server, nobody can still be using the schema and
    // the same call now drops it.
    waitUntilAlone();
    RemoveRestoreLeftovers(live());
    EXPECT_EQ(schemas(), QStringList{QStringLiteral("public")});
}

}  // namespace
