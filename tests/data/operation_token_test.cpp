// The operation token of a money operation: written once with its transaction, looked up after a
// lost COMMIT answer (waiting for a transaction still holding it), never landing after the lookup
// said no; and a connection lost before COMMIT runs the transaction again like a given-up one.
#include "data/server_time.h"
#include "data/write_transaction.h"
#include "support/test_db.h"

#include <QThread>
#include <atomic>
#include <future>

using namespace qarvo;

namespace {

class OperationTokenTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        db().pinClock(QDateTime(QDate(2024, 6, 1), QTime(12, 0)));
        db().exec(QStringLiteral("CREATE TABLE probe (id INTEGER PRIMARY KEY, n INTEGER)"));
        db().exec(QStringLiteral("INSERT INTO probe (id, n) VALUES (1, 0)"));
    }
    int n() { return db().scalar(QStringLiteral("SELECT n FROM probe WHERE id = 1")).toInt(); }
    int tokens() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM op_tokens")).toInt(); }
    void addOldToken(const char* id, int daysAgo) {
        db().exec(QStringLiteral("INSERT INTO op_tokens (token, kind, written_key, at) VALUES (?, '充值', 'CZ1', ?)"),
                  {QString::fromLatin1(id), ServerTime(db()).addDays(-daysAgo)});
    }
};

TEST_P(OperationTokenTest, IsWrittenOnceWithItsKeyAndOldTokensGo) {
    addOldToken("old", 91);
    addOldToken("recent", 89);
    OperationToken token(QStringLiteral("充值"));
    EXPECT_NE(token.id(), OperationToken(QStringLiteral("充值")).id());
    int attempts = 0;
    RunWriteTransaction(db(), token, [&] {
        db().exec(QStringLiteral("UPDATE probe SET n = n + 1 WHERE id = 1"));
        token.setWrittenKey(QStringLiteral("CZ2406010001"));
        if (++attempts == 1)  // the first attempt's connection breaks before COMMIT
            throw ConnectionLost(QStringLiteral("server closed the connection"));
    });
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(n(), 1);
    const auto row = db().queryOne(QStringLiteral("SELECT kind, written_key, at FROM op_tokens WHERE token = ?"), {token.id()});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(QStringLiteral("kind")), QStringLiteral("充值"));
    EXPECT_EQ(row->text(QStringLiteral("written_key")), QStringLiteral("CZ2406010001"));
    EXPECT_EQ(row->dateTime(QStringLiteral("at")), ServerTime(db()));
    EXPECT_FALSE(db().exists(QStringLiteral("SELECT 1 FROM op_tokens WHERE token = 'old'")));
    EXPECT_TRUE(db().exists(QStringLiteral("SELECT 1 FROM op_tokens WHERE token = 'recent'")));
    EXPECT_TRUE(OperationLanded(db(), token));
    EXPECT_EQ(tokens(), 2);
}

// The lookup marks a token it did not find: the transaction that still carried it can no longer
// land, so the answer "did not happen" stays true and the operation may be repeated safely.
TEST_P(OperationTokenTest, ATokenLookedUpAndNotFoundCanNeverLand) {
    OperationToken token(QStringLiteral("结算"));
    EXPECT_FALSE(OperationLanded(db(), token));
    EXPECT_FALSE(OperationLanded(db(), token));  // asked again: still no
    EXPECT_THROW(RunWriteTransaction(db(), token, [&] { db().exec(QStringLiteral("UPDATE probe SET n = n + 1 WHERE id = 1")); }),
                 DbError);
    EXPECT_EQ(n(), 0);
    EXPECT_FALSE(OperationLanded(db(), token));
}

// A lookup while the transaction holding the token has not finished waits for it, so a COMMIT
// still on its way is seen as landed, never as "did not happen".
TEST_P(OperationTokenTest, ALookupWaitsForTheTransactionStillHoldingTheToken) {
    OperationToken token(QStringLiteral("结算"));
    std::optional<Transaction> holding;
    holding.emplace(db());
    db().exec(QStringLiteral("INSERT INTO op_tokens (token, kind, written_key, at) VALUES (?, ?, 'B1', ?)"),
              {token.id(), token.kind(), ServerTime(db())});
    std::atomic<bool> answered{false};
    std::future<bool> landed = std::async(std::launch::async, [&] {
        const std::unique_ptr<Database> other = testDatabase().connectAnother();
        const bool found = OperationLanded(*other, token);
        answered = true;
        return found;
    });
    QThread::msleep(300);
    EXPECT_FALSE(answered);  // still waiting for the holder
    holding->commit();
    EXPECT_TRUE(landed.get());
}

INSTANTIATE_ENGINES(OperationTokenTest);

}  // namespace
