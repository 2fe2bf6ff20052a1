// A setup row is deleted only while nothing uses it: before the question and again inside the
// write, for a user that appeared while the question was open.
#include "data/guarded_delete.h"
#include "data/messages.h"
#include "support/scripted_prompter.h"
#include "support/test_db.h"

#include <functional>

using namespace qarvo;

namespace {

// Answers yes, after running |meanwhile| as another workstation would while the question is open.
class MeanwhilePrompter : public test::ScriptedPrompter {
public:
    std::function<void()> meanwhile;
    bool question(const QString& text) override {
        // Runs before the yes is returned, so the change is in place when the delete starts its
        // write. An empty std::function would throw if called, hence the check.
        if (meanwhile)
            meanwhile();
        // The base class still receives the text, but its answer is discarded in favour of a fixed
        // yes.
        ScriptedPrompter::question(text);
        return true;
    }
};

class GuardedDeleteTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        // No foreign key links the two tables, so the engine would let a used kind go; only the
        // check in DeleteUnlessUsed can stop it.
        db().exec(QStringLiteral("CREATE TABLE kinds (code VARCHAR(10) PRIMARY KEY)"));
        db().exec(QStringLiteral("CREATE TABLE users_of_kind (kind VARCHAR(10))"));
        db().exec(QStringLiteral("INSERT INTO kinds (code) VALUES ('k1')"));
    }
    OpResult deleteKind(Prompter& prompter) {
        // Both statements take k1 as their only parameter. A row from the SELECT refuses with "in
        // use"; otherwise the DELETE runs and "deleted k1" is logged, which logRows() counts.
        return DeleteUnlessUsed(db(), prompter, QStringLiteral("001"), QStringLiteral("k1"),
                                {QStringLiteral("SELECT 1 FROM users_of_kind WHERE kind = ?"), QStringLiteral("in use"),
                                 QStringLiteral("DELETE FROM kinds WHERE code = ?"), QStringLiteral("deleted k1"),
                                 QStringLiteral("SCXG"), QStringLiteral("DeleteKind")});
    }
    int kinds() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM kinds")).toInt(); }
    int logRows() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM xtrz WHERE xtrz_nr = 'deleted k1'")).toInt(); }
};

TEST_P(GuardedDeleteTest, RefusedWhileUsedDeclinedKeepsTheRowAndAYesDeletesAndLogs) {
    db().exec(QStringLiteral("INSERT INTO users_of_kind (kind) VALUES ('k1')"));
    test::ScriptedPrompter prompter;
    prompter.fallback = true;
    EXPECT_EQ(deleteKind(prompter).message, QStringLiteral("in use"));
    EXPECT_TRUE(prompter.shown.isEmpty());  // refused before the question

    db().exec(QStringLiteral("DELETE FROM users_of_kind"));
    // This no serves the next question only; the last call finds no scripted answer left and gets
    // the fallback yes.
    prompter.answer(false);
    const OpResult declined = deleteKind(prompter);
    EXPECT_FALSE(declined.ok);
    // An empty message tells a declined question apart from a refusal, which names its reason.
    EXPECT_TRUE(declined.message.isEmpty());
    EXPECT_EQ(prompter.last(), kDefaultConfirmText);
    EXPECT_EQ(kinds(), 1);

    EXPECT_TRUE(deleteKind(prompter).ok);
    EXPECT_EQ(kinds(), 0);
    EXPECT_EQ(logRows(), 1);
}

TEST_P(GuardedDeleteTest, AUserThatAppearsWhileTheQuestionIsOpenStopsTheDelete) {
    // A separate connection, so the insert arrives from outside the one that performs the delete.
    auto other = testDatabase().connectAnother();
    MeanwhilePrompter prompter;
    prompter.meanwhile = [&] { other->exec(QStringLiteral("INSERT INTO users_of_kind (kind) VALUES ('k1')")); };
    // The first check finds no user and lets the question open; the insert happens then, and the
    // check inside the write has to catch it.
    EXPECT_EQ(deleteKind(prompter).message, QStringLiteral("in use"));
    EXPECT_EQ(kinds(), 1);
    // The log entry belongs to the same write, so a stopped delete must not leave one.
    EXPECT_EQ(logRows(), 0);
}

INSTANTIATE_ENGINES(GuardedDeleteTest);

}  // namespace
