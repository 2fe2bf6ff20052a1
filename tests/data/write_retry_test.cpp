// A write transaction the server gives up (deadlock victim, serialisation failure) is run again
// from the start, a bounded number of times; nothing of a given-up attempt stays.
#include "data/write_transaction.h"
#include "support/test_db.h"

#include <QThread>
#include <future>
#include <thread>

using namespace qarvo;

namespace {

class WriteRetryTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        db().exec(QStringLiteral("CREATE TABLE probe (id INTEGER PRIMARY KEY, n INTEGER)"));
        db().exec(QStringLiteral("INSERT INTO probe (id, n) VALUES (1, 0), (2, 0)"));
    }
    int n(int id) { return db().scalar(QStringLiteral("SELECT n FROM probe WHERE id = ?"), {id}).toInt(); }
};

TEST_P(WriteRetryTest, OnlyAGivenUpTransactionOfItsOwnIsRunAgainAndOnlySoOften) {
    struct Case {
        const char* name;
        bool givenUp;
        bool insideCallersTransaction;
        int attempts;
    };
    const Case cases[] = {
        {"given up every time", true, false, kWriteAttempts},
        {"any other error", false, false, 1},
        {"inside the caller's transaction", true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int attempts = 0;
        const auto work = [&] {
            ++attempts;
            db().exec(QStringLiteral("UPDATE probe SET n = n + 1 WHERE id = 1"));
            if (c.givenUp)
                throw TransactionGivenUp(QStringLiteral("deadlock detected"));
            throw DbError(QStringLiteral("duplicate key"));
        };
        std::optional<Transaction> caller;
        if (c.insideCallersTransaction)
            caller.emplace(db());
        EXPECT_THROW(RunWriteTransaction(db(), work), DbError);
        caller.reset();
        EXPECT_EQ(attempts, c.attempts);
        EXPECT_EQ(n(1), 0);  // every attempt rolled back whole
        EXPECT_FALSE(db().inTransaction());
    }
}

// Two connections taking the same two rows in opposite orders: the server picks this one as the
// deadlock victim, and the transaction runs again once the other has gone through.
TEST_P(WriteRetryTest, DeadlockVictimRunsAgainAndLandsOnce) {
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "SQLite's write transaction takes the file at BEGIN: two writers never deadlock";
    std::promise<void> otherHoldsTwo, firstHeld;
    std::thread other([&, settings = testDatabase().settings()] {
        const auto conn = Database::open(settings);
        conn->exec(QStringLiteral("SET deadlock_timeout = '20s'"));  // so the server's choice falls on the retrier
        Transaction t(*conn);
        conn->exec(QStringLiteral("UPDATE probe SET n = n + 10 WHERE id = 2"));
        otherHoldsTwo.set_value();
        firstHeld.get_future().wait();
        conn->exec(QStringLiteral("UPDATE probe SET n = n + 10 WHERE id = 1"));
        t.commit();
    });
    otherHoldsTwo.get_future().wait();
    int attempts = 0;
    RunWriteTransaction(db(), [&] {
        ++attempts;
        db().exec(QStringLiteral("UPDATE probe SET n = n + 1 WHERE id = 1"));
        if (attempts == 1) {
            firstHeld.set_value();
            QThread::msleep(200);  // the other connection now waits for row 1
        }
        db().exec(QStringLiteral("UPDATE probe SET n = n + 1 WHERE id = 2"));
    });
    other.join();
    // Run again at least once; the rerun may lose the race for row 1 and be the victim once more.
    EXPECT_GE(attempts, 2);
    EXPECT_EQ(n(1), 11);
    EXPECT_EQ(n(2), 11);
}

INSTANTIATE_ENGINES(WriteRetryTest);

}  // namespace
