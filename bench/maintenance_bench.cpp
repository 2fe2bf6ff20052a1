// Restore of a year-of-data file (1.0 base: 100,000 bills, 400,000 lines) by phase, goal under a
// minute; initialisation with every box ticked over a year of data, goal under 30 s.
// Argument 0: SQLite, 1: PostgreSQL (needs QARVO_TEST_PG).
#include "admin/session.h"
#include "bench_engines.h"
#include "bench_prompter.h"
#include "data/connection_config.h"
#include "data/schema.h"
#include "data/secret_store.h"
#include "data/settings_file.h"
#include "maintenance/backup.h"
#include "maintenance/initialisation.h"
#include "maintenance/restore.h"
#include "support/test_db.h"
#include "upgrade/old_database.h"
#include "year_of_data.h"

#include <QDir>
#include <QThread>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace qarvo;

namespace {

// A live database with the current schema. On the server it is a database of its own, since a
// restore refuses to run while anyone else is connected.
struct LiveShop {
    QTemporaryDir dir;
    // Set for SQLite alone; db() and folder() test it to tell which engine this shop runs on.
    std::unique_ptr<test::TestDatabase> embedded;
    // Connected to another database than the shop's, since PostgreSQL can't drop a database over a
    // connection to that same database.
    std::unique_ptr<Database> admin;
    std::unique_ptr<Database> server;
    ConnectionSettings settings;
    QString serverName;

    explicit LiveShop(Engine engine) {
        if (engine == Engine::SQLite) {
            embedded = std::make_unique<test::TestDatabase>(Engine::SQLite);
            settings = embedded->settings();
            return;
        }
        admin = Database::open(test::TestServerSettings());
        // Twenty hex digits after the prefix make 23 characters, within PostgreSQL's limit of 63,
        // and without hyphens the name needs no quotes in the SQL.
        serverName = QStringLiteral("qb_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
        admin->exec(QStringLiteral("CREATE DATABASE ") + serverName);
        settings = test::TestServerSettings();
        settings.databaseName = serverName;
        server = Database::open(settings);
        Schema::create(*server);
    }
    ~LiveShop() {
        // The shop's own connection closes first; FORCE then ends any other session still holding
        // the database, which would otherwise block the drop.
        server.reset();
        if (admin)
            admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(serverName));
    }
    Database& db() { return embedded ? embedded->db() : *server; }
    QString folder() const { return embedded ? embedded->folder() : dir.path(); }
};

// The year on a 1.0 base, as the file a restore is given.
QString yearBackup(LiveShop& shop) {
    // A copy, so pointing it at the old shop's file or schema leaves the live settings alone.
    ConnectionSettings old = shop.settings;
    if (old.engine == Engine::SQLite) {
        old.sqliteFile = QDir(shop.folder()).filePath(QStringLiteral("year.dat"));
    } else {
        // The 1.0 tables get a schema of their own inside the live database, so they don't collide
        // with current tables of the same name.
        shop.db().exec(QStringLiteral("CREATE SCHEMA oldshop"));
        old.searchPath = QStringLiteral("oldshop");
    }
    auto db = Database::open(old);
    test::CreateVersion10(*db);
    test::FillVersion10(*db);
    bench::FillYear(*db);
    // On SQLite the filled file is itself the backup; db closes it on the way out.
    if (old.engine == Engine::SQLite)
        return old.sqliteFile;
    const QString target = QDir(shop.folder()).filePath(QStringLiteral("year"));
    WriteCheckedCopy(*db, target);
    // The filling connection is closed before the live one drops the schema it worked in; by then
    // the copy has been written.
    db.reset();
    shop.db().exec(QStringLiteral("DROP SCHEMA oldshop CASCADE"));
    return QDir(target).filePath(QStringLiteral("Qar.dump"));
}

void BM_RestoreAYearByPhase(benchmark::State& state) {
    const Engine engine = bench::EngineArgument(state);
    if (!bench::EngineReady(state, engine))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        LiveShop shop(engine);
        ProgramFolder folder(shop.folder());
        SecretStore secrets(folder.filePath(QStringLiteral("secret.key")));
        // The restore is handed this folder, so the connection settings must be in it beforehand.
        SaveConnectionSettings(folder, secrets, shop.settings);
        const QString chosen = yearBackup(shop);
        Session session;
        session.workstation.mayBackUp = true;
        QThread::msleep(500);  // the filling connection's server process goes away
        state.ResumeTiming();

        QElapsedTimer total;
        total.start();
        QElapsedTimer clock;
        clock.start();
        // The hook brings the name of the phase now starting, so each lap is printed under the
        // name kept from the call before. The first lap, up to the first call, goes under this
        // one.
        QString running = QStringLiteral("checks and safety backup");
        SetRestoreFaultHook([&](const QString& phase) {
            std::printf("  %-26s %8.3f s\n", qPrintable(running), bench::Lap(clock));
            running = phase;
        });
        const RestoreOutcome outcome =
            RestoreDatabase(shop.db(), folder, session, {chosen, QStringLiteral(QARVO_UPDATE_PROGRAM), QDateTime::currentDateTime()});
        // No further call follows the last phase, so its lap is printed here.
        std::printf("  %-26s %8.3f s\n", qPrintable(running), bench::Lap(clock));
        // The hook refers to locals of this pass and must be gone before they are.
        SetRestoreFaultHook({});
        if (!outcome.result.ok)
            state.SkipWithError(qPrintable(outcome.result.message));
        // Taken before the shop's destructor runs, so dropping the database is not in this figure.
        state.counters["total_s"] = double(total.elapsed()) / 1000.0;
    }
}

void BM_InitialiseEveryBoxOverAYear(benchmark::State& state) {
    const Engine engine = bench::EngineArgument(state);
    if (!bench::EngineReady(state, engine))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        test::TestDatabase shop(engine);
        bench::FillYear(shop.db());
        Session session;
        session.operatorNo = QStringLiteral("Admin");
        session.permissions.grant(QStringLiteral("xtcsh"));
        session.workstation.mayInitialise = true;
        // A set, so a box listed in two groups is ticked once.
        QSet<QString> every;
        for (const InitialisationGroup& group : InitialisationGroups())
            for (const QString& box : group.boxes)
                every.insert(box);
        bench::AnsweringPrompter yes{true};
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        double backup = 0;
        // The copy runs inside the initialisation, so it has a clock of its own. Any code but
        // kBackupDone is handed back as a failed backup.
        const OpResult result = InitialiseSystem(shop.db(), session, every, yes, [&] {
            QElapsedTimer copy;
            copy.start();
            const bool done = WriteCheckedCopy(shop.db(), QDir(shop.folder()).filePath(QStringLiteral("BAK"))).code == kBackupDone;
            backup = bench::Lap(copy);
            return done;
        });
        const double total = bench::Lap(clock);
        if (!result.ok)
            state.SkipWithError(qPrintable(result.message));
        // With 4 s for the backup out of 10 s in all, clearing is shown as 6 s.
        std::printf("  backup %8.3f s, clearing %8.3f s\n", backup, total - backup);
        state.counters["total_s"] = total;
        state.counters["backup_s"] = backup;
    }
}

}  // namespace

// Wall time, because PostgreSQL works in processes of its own that this one's CPU time would miss.
// A single pass, as each one fills a whole year first.
BENCHMARK(BM_RestoreAYearByPhase)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_InitialiseEveryBoxOverAYear)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
