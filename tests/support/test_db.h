#pragma once
// A fresh database per test: an SQLite file in a temporary folder, or a private schema on the
// PostgreSQL server named by QARVO_TEST_PG (libpq style "host=... port=... dbname=... user=...").

#include "data/database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace qarvo::test {

// Both engines are listed always, so the test list does not depend on the environment; a
// PostgreSQL case is skipped when QARVO_TEST_PG is not set.
std::vector<Engine> testEngines();
bool engineAvailable(Engine engine);
std::string engineName(const ::testing::TestParamInfo<Engine>& info);
// The server named by QARVO_TEST_PG, without a schema of its own.
ConnectionSettings TestServerSettings();

}  // namespace qarvo::test

namespace qarvo {
inline void PrintTo(Engine engine, std::ostream* os) { *os << (engine == Engine::SQLite ? "SQLite" : "PostgreSQL"); }
}  // namespace qarvo

namespace qarvo::test {

class TestDatabase {
public:
    // Creates the empty database; with |withSchema| the current schema and built-in rows too.
    explicit TestDatabase(Engine engine, bool withSchema = true);
    ~TestDatabase();

    Database& db() { return *db_; }
    // A second connection to the same database, as another workstation would have.
    std::unique_ptr<Database> connectAnother() const;
    const ConnectionSettings& settings() const { return settings_; }
    QString folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    ConnectionSettings settings_;
    QString pgSchema_;
    std::unique_ptr<Database> db_;
};

// Base for tests that run on every engine: TEST_P(MyTest, ...) with INSTANTIATE_ENGINES(MyTest).
class EngineTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        if (!engineAvailable(GetParam()))
            GTEST_SKIP() << "QARVO_TEST_PG is not set";
        database_ = std::make_unique<TestDatabase>(GetParam());
    }
    void TearDown() override { database_.reset(); }
    Database& db() { return database_->db(); }
    TestDatabase& testDatabase() { return *database_; }

private:
    std::unique_ptr<TestDatabase> database_;
};

#define INSTANTIATE_ENGINES(Suite) \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::ValuesIn(::qarvo::test::testEngines()), ::qarvo::test::engineName)

}  // namespace qarvo::test
