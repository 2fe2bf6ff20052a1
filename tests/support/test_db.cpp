/*
 * Gives each test a database of its own and removes it afterwards. SQLite gets a file in a
 * temporary folder; PostgreSQL gets a randomly named schema on the server described by
 * QARVO_TEST_PG. The final settings are kept, so connectAnother reaches the same file or schema.
 */
#include "support/test_db.h"

#include "data/schema.h"

#include <QDir>
#include <QMap>
#include <QUuid>

namespace qarvo::test {

namespace {

// Splits at blanks and then at the first equals sign, so a value may contain "=" but no blank:
// "host=db port=5433" gives host db and port 5433. Words without a name are skipped, and a
// repeated name keeps its last value.
QMap<QString, QString> pgParameters() {
    QMap<QString, QString> parameters;
    const QString words = QString::fromLocal8Bit(qgetenv("QARVO_TEST_PG")).trimmed();
    for (const QString& pair : words.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int eq = pair.indexOf(QLatin1Char('='));
        if (eq > 0)
            parameters.insert(pair.left(eq), pair.mid(eq + 1));
    }
    return parameters;
}

}  // namespace

std::vector<Engine> testEngines() { return {Engine::SQLite, Engine::PostgreSQL}; }

bool engineAvailable(Engine engine) {
    // Checks only that the variable is set. A server that does not answer shows up later, when the
    // connection is opened.
    return engine == Engine::SQLite || !qgetenv("QARVO_TEST_PG").trimmed().isEmpty();
}

std::string engineName(const ::testing::TestParamInfo<Engine>& info) {
    return info.param == Engine::SQLite ? "SQLite" : "PostgreSQL";
}

ConnectionSettings TestServerSettings() {
    const auto p = pgParameters();
    ConnectionSettings settings;
    settings.engine = Engine::PostgreSQL;
    settings.host = p.value(QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    settings.port = p.value(QStringLiteral("port"), QStringLiteral("5432")).toInt();
    settings.databaseName = p.value(QStringLiteral("dbname"), QStringLiteral("qarvo_test"));
    settings.user = p.value(QStringLiteral("user"), QStringLiteral("postgres"));
    settings.password = p.value(QStringLiteral("password"));
    return settings;
}

TestDatabase::TestDatabase(Engine engine, bool withSchema) {
    settings_.engine = engine;
    if (engine == Engine::SQLite) {
        // Laid out like a program folder: database/Qar.dat.
        QDir(dir_.path()).mkpath(QStringLiteral("database"));
        settings_.sqliteFile = dir_.filePath(QStringLiteral("database/Qar.dat"));
        db_ = Database::open(settings_);
    } else {
        settings_ = TestServerSettings();
        // This first connection exists to create the schema. It is replaced by one opened with the
        // search path set, so tables created without a schema name land there.
        db_ = Database::open(settings_);
        // Each test works in a private schema that every connection of the test selects.
        pgSchema_ = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
        db_->exec(QStringLiteral("CREATE SCHEMA ") + pgSchema_);
        settings_.searchPath = pgSchema_;
        db_ = Database::open(settings_);
    }
    if (withSchema)
        Schema::create(*db_);
}

TestDatabase::~TestDatabase() {
    // The schema has to go while db_ is still open; CASCADE takes along whatever the test created
    // in it.
    if (!pgSchema_.isEmpty()) {
        db_->exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(pgSchema_));
    }
    // Closes the SQLite file before dir_ is destroyed and deletes its folder.
    db_.reset();
}

std::unique_ptr<Database> TestDatabase::connectAnother() const { return Database::open(settings_); }

}  // namespace qarvo::test
