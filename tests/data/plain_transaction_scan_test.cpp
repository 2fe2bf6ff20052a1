// Every write of the program runs through the retrying runner, so that a transaction the server
// gave up is run again by one rule. The source is read rather than the program run: a plain
// transaction on a path no test takes would slip past a check at run time.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>

namespace {

const QString kSourceDir = QStringLiteral(QARVO_TEST_DATA_DIR "/../../src");

// The files that may name a plain Transaction, and how often. Each is a write that must not be run
// again from the start by the runner, or is the runner itself.
const std::map<QString, int> kAllowed = {
    // An empty database's tables and start-up's own tables: run once, before any operation, and a
    // failure stops the start.
    {QStringLiteral("data/schema.cpp"), 2},
    // An upgrade step and the finished schema: each step is taken under the version table's lock and
    // reads the version again; a failed step stops the upgrade for the operator to see.
    {QStringLiteral("upgrade/upgrade_runner.cpp"), 2},
    // The restore's schema swap: it checks no other connection is on the schema and reports its
    // phases as it goes; run again it would swap twice.
    {QStringLiteral("maintenance/restore_server.cpp"), 1},
    // The runner of writes to a shop and its member database: the shop's and the member side's
    // transaction, run again by its own loop as RunWriteTransaction does.
    {QStringLiteral("data/two_phase_commit.cpp"), 2},
};

// The class's own files and the runner's: its definition and the one place that opens it for all.
bool runnerOrClassFile(const QString& path) {
    static const QStringList own{QStringLiteral("data/database.h"), QStringLiteral("data/database.cpp"),
                                 QStringLiteral("data/write_transaction.h"), QStringLiteral("data/write_transaction.cpp")};
    return own.contains(path);
}

// The code without comments and string literals, so a comment about a transaction never counts.
QString codeOnly(const QString& text) {
    static const QRegularExpression noise(QStringLiteral(R"(//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*")"),
                                          QRegularExpression::DotMatchesEverythingOption);
    return QString(text).replace(noise, QStringLiteral(" "));
}

int plainTransactions(const QString& code) {
    static const QRegularExpression use(QStringLiteral(R"(\bTransaction\b)"));
    int count = 0;
    for (auto it = use.globalMatch(code); it.hasNext(); it.next())
        ++count;
    return count;
}

TEST(PlainTransactionScan, EveryWriteOutsideTheShortListRunsThroughTheRunner) {
    std::map<QString, int> found;
    int files = 0;
    QDirIterator it(kSourceDir, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(kSourceDir).relativeFilePath(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        if (runnerOrClassFile(relative))
            continue;
        if (const int count = plainTransactions(codeOnly(QString::fromUtf8(file.readAll()))); count > 0)
            found[relative] = count;
    }
    ASSERT_GT(files, 100) << "the source folder was not found at " << kSourceDir.toStdString();
    for (const auto& [path, count] : found) {
        const auto allowed = kAllowed.find(path);
        EXPECT_TRUE(allowed != kAllowed.end() && count <= allowed->second)
            << path.toStdString() << " opens " << count
            << " plain Transaction(s): run the write through RunWriteTransaction or RunRefusableWrite";
    }
}

// The scan itself: a comment or a text naming a transaction is no use, the runner's name is none.
TEST(PlainTransactionScan, CountsOnlyTheClassInCode) {
    struct Case {
        const char* code;
        int uses;
    };
    const Case cases[] = {
        {"Transaction t(db);", 1},
        {"std::optional<Transaction> side;", 1},
        {"RunWriteTransaction(db, [&] {});", 0},
        {"catch (const TransactionGivenUp&) {}", 0},
        {"// a plain Transaction here\nint x;", 0},
        {"/* Transaction\n t(db); */ int x;", 0},
        {"log(\"Transaction failed\");", 0},
        {"if (db.inTransaction()) {}", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plainTransactions(codeOnly(QString::fromUtf8(c.code))), c.uses) << c.code;
}

}  // namespace
