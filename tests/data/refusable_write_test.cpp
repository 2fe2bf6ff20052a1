// A refusal found under the lock rolls the whole write back and reaches the operation; a write
// the server gave up runs again from the start, refusal or not.
#include "data/refusable_write.h"
#include "data/result.h"
#include "support/test_db.h"

using namespace qarvo;

namespace {

class RefusableWriteTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        db().exec(QStringLiteral("CREATE TABLE probe (id INTEGER PRIMARY KEY, n INTEGER)"));
        db().exec(QStringLiteral("INSERT INTO probe (id, n) VALUES (1, 0)"));
    }
    int n() { return db().scalar(QStringLiteral("SELECT n FROM probe WHERE id = 1")).toInt(); }
};

TEST_P(RefusableWriteTest, ARefusalRollsBackAndAGivenUpAttemptRunsAgain) {
    struct Case {
        const char* name;
        int givenUpAttempts;  // before the attempt that ends
        bool refuses;
        int landed;
    };
    const Case cases[] = {
        {"commits", 0, false, 1},
        {"refuses after its write", 0, true, 0},
        {"given up, then commits once", 2, false, 1},
        {"given up, then refuses", 1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec(QStringLiteral("UPDATE probe SET n = 0"));
        int attempts = 0;
        const auto refusal = RunRefusableWrite<OpResult>(db(), [&]() -> std::optional<OpResult> {
            ++attempts;
            db().exec(QStringLiteral("UPDATE probe SET n = n + 1 WHERE id = 1"));
            if (attempts <= c.givenUpAttempts)
                throw TransactionGivenUp(QStringLiteral("deadlock detected"));
            if (c.refuses)
                return OpResult::failure(QStringLiteral("该说明已经存在！"));
            return std::nullopt;
        });
        EXPECT_EQ(attempts, c.givenUpAttempts + 1);
        EXPECT_EQ(refusal.has_value(), c.refuses);
        if (refusal) {
            EXPECT_EQ(refusal->message, QStringLiteral("该说明已经存在！"));
        }
        EXPECT_EQ(n(), c.landed);
        EXPECT_FALSE(db().inTransaction());
    }
}

// Inside a caller's transaction the refusal still reaches the operation, and the caller's commit
// fails as for any inner step that did not finish: nothing of either lands.
TEST_P(RefusableWriteTest, ARefusalInsideACallersTransactionFailsItsCommit) {
    {
        Transaction caller(db());
        db().exec(QStringLiteral("UPDATE probe SET n = 5 WHERE id = 1"));
        const auto refusal = RunRefusableWrite<OpResult>(db(), [&]() -> std::optional<OpResult> {
            db().exec(QStringLiteral("UPDATE probe SET n = n + 1 WHERE id = 1"));
            return OpResult::failure(QStringLiteral("操作失败！"));
        });
        EXPECT_TRUE(refusal.has_value());
        EXPECT_THROW(caller.commit(), DbError);
    }
    EXPECT_EQ(n(), 0);
}

INSTANTIATE_ENGINES(RefusableWriteTest);

}  // namespace
