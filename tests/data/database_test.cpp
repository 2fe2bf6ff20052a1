/*
 * Exercises the database layer through its public calls: transactions, the log, a read-only
 * connection, typed values, dialect-specific SQL, server time and error reporting. The
 * DatabaseTest cases are parameterised by engine, so the same expectations must hold on whichever
 * engine db() is connected to. They write a few rows, read them back through the same layer and
 * compare, pinning the clock where an exact time is expected. Two plain tests stand apart: one for
 * cutting text without a database, one for the file permissions of the PostgreSQL test server.
 */
#include "data/database.h"
#include "data/operation_log.h"
#include "data/server_time.h"
#include "data/text_cut.h"
#include "support/test_db.h"

#include <QFile>
#include <QThread>

#include <sys/stat.h>

using namespace qarvo;

class DatabaseTest : public test::EngineTest {};

TEST_P(DatabaseTest, TransactionRollsBackUnlessCommitted) {
    {
        // The inner block ends the transaction's lifetime before the check below; leaving it
        // without commit() is what triggers the rollback.
        Transaction t(db());
        db().exec(QStringLiteral("INSERT INTO BFLB (BFLb_id) VALUES ('001')"));
    }
    EXPECT_FALSE(db().exists(QStringLiteral("SELECT 1 FROM BFLB")));
    {
        Transaction t(db());
        db().exec(QStringLiteral("INSERT INTO BFLB (BFLb_id) VALUES ('001')"));
        t.commit();
    }
    EXPECT_TRUE(db().exists(QStringLiteral("SELECT 1 FROM BFLB")));
}

TEST_P(DatabaseTest, AnUncommittedInnerStepRollsTheWholeTransactionBack) {
    Transaction outer(db());
    db().exec(QStringLiteral("INSERT INTO BFLB (BFLb_id) VALUES ('001')"));
    {
        Transaction inner(db());
        db().exec(QStringLiteral("INSERT INTO BFLB (BFLb_id) VALUES ('002')"));
    }
    // The inner transaction ended without a commit, so the outer one can no longer succeed: its
    // commit() throws and row 001 goes along with 002.
    EXPECT_THROW(outer.commit(), DbError);
    // The failed commit() has already closed the transaction, although outer is still in scope
    // here.
    EXPECT_FALSE(db().inTransaction());
    EXPECT_FALSE(db().exists(QStringLiteral("SELECT 1 FROM BFLB")));
}

TEST_P(DatabaseTest, LogRowsAreWrittenOnlyAfterCommit) {
    db().pinClock(QDateTime(QDate(2024, 3, 5), QTime(8, 0, 7)));
    {
        Transaction t(db());
        WriteLog(db(), QStringLiteral("001"), QStringLiteral("rolled back"), QStringLiteral("SC"));
    }
    {
        Transaction t(db());
        WriteLog(db(), QStringLiteral("001"), QStringLiteral("kept"), QStringLiteral("SC"));
        // A connection sees its own uncommitted rows, so finding none here means the log row has
        // not been written yet, not merely that it is hidden.
        EXPECT_FALSE(db().exists(QStringLiteral("SELECT 1 FROM xtrz")));
        t.commit();
    }
    const auto rows = db().query(QStringLiteral("SELECT xtrz_Czy, xtrz_nr, xtrz_lb, xtrz_sj FROM xtrz"));
    // One row, not two: the entry logged in the rolled-back block was dropped with it.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(QStringLiteral("xtrz_nr")), QStringLiteral("kept"));
    EXPECT_EQ(rows[0].text(QStringLiteral("xtrz_lb")), QStringLiteral("SC"));
    EXPECT_EQ(rows[0].dateTime(QStringLiteral("xtrz_sj")), QDateTime(QDate(2024, 3, 5), QTime(8, 0, 7)));
}

TEST_P(DatabaseTest, AReadOnlyConnectionReadsAndRefusesEveryWrite) {
    db().exec(QStringLiteral("INSERT INTO users (user_bh, user_mc) VALUES ('R1', 'x')"));
    // A copy of the test database's settings, so that only the second connection becomes read-only
    // and db() can still write.
    ConnectionSettings settings = testDatabase().settings();
    settings.readOnly = true;
    const std::unique_ptr<Database> reader = Database::open(settings);
    EXPECT_EQ(reader->scalar(QStringLiteral("SELECT user_mc FROM users WHERE user_bh = 'R1'")).toString(), QStringLiteral("x"));
    EXPECT_THROW(reader->exec(QStringLiteral("INSERT INTO users (user_bh, user_mc) VALUES ('R2', 'x')")), DbError);
    EXPECT_THROW(reader->exec(QStringLiteral("UPDATE users SET user_mc = 'y' WHERE user_bh = 'R1'")), DbError);
    EXPECT_THROW(reader->exec(QStringLiteral("CREATE TABLE owner_scratch (a INTEGER)")), DbError);
    // Read through the writable connection, to show that the refused statements left no trace in
    // the shared database.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT user_mc FROM users WHERE user_bh = 'R1'")).toString(), QStringLiteral("x"));
    EXPECT_FALSE(db().tableExists(QStringLiteral("owner_scratch")));
}

TEST_P(DatabaseTest, ValuesRoundTripAsTheirTypes) {
    const QDateTime at(QDate(2024, 3, 5), QTime(23, 59, 58));
    // The apostrophe and the Chinese text travel as bound parameters. 10.13 has no exact binary
    // form, so the amount read back must come out at the same 1013 cents.
    db().exec(QStringLiteral("INSERT INTO Jzzd (Zdh, zdkhxm, xfje, jzsj, Jzfp, djq) VALUES (?, ?, ?, ?, ?, ?)"),
              {QStringLiteral("1"), QStringLiteral("张三 O'Neil"), Money::fromCents(1013).toDouble(), at, true, 3});
    const auto row = db().queryOne(QStringLiteral("SELECT * FROM Jzzd"));
    EXPECT_EQ(row->text(QStringLiteral("zdkhxm")), QStringLiteral("张三 O'Neil"));
    EXPECT_EQ(row->money(QStringLiteral("xfje")), Money::fromCents(1013));
    EXPECT_EQ(row->dateTime(QStringLiteral("jzsj")), at);
    EXPECT_TRUE(row->flag(QStringLiteral("Jzfp")));
    EXPECT_EQ(row->integer(QStringLiteral("djq")), 3);
    if (db().engine() == Engine::SQLite) {  // stored as text that sorts and compares as time
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT jzsj FROM Jzzd")).toString(), QStringLiteral("2024-03-05 23:59:58"));
    }
}

TEST_P(DatabaseTest, ATextWithNulIsKeptWithoutItOnEveryEngine) {
    QString name = QStringLiteral("前");
    // PostgreSQL text cannot hold a NUL character, so dropping it on the way in is what lets the
    // engines agree.
    name += QChar(0);
    name += QStringLiteral("后 👣");
    db().exec(QStringLiteral("INSERT INTO Jzzd (Zdh, zdkhxm) VALUES (?, ?)"), {QStringLiteral("1"), name});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT zdkhxm FROM Jzzd")).toString(), QStringLiteral("前后 👣"));
    // The parameter still contains the NUL and matches only because it is stripped from query
    // parameters too.
    EXPECT_TRUE(db().exists(QStringLiteral("SELECT 1 FROM Jzzd WHERE zdkhxm = ?"), {name}));  // looked up the same way
}

TEST(TextCut, ACutNeverKeepsHalfACharacter) {
    const QString feet = QStringLiteral("👣");  // two UTF-16 units
    const struct {
        QString text;
        qsizetype units;
        QString kept;
    } cases[] = {
        {QStringLiteral("abc"), 5, QStringLiteral("abc")},
        {QStringLiteral("abc"), 2, QStringLiteral("ab")},
        {QStringLiteral("a") + feet + feet, 3, QStringLiteral("a") + feet},
        {QStringLiteral("a") + feet + feet, 4, QStringLiteral("a") + feet},
        {feet, 1, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeftWholeCharacters(c.text, c.units), c.kept) << c.units;
}

TEST_P(DatabaseTest, MinutesCountMinuteBoundaries) {
    struct Case { const char* from; const char* to; int minutes; };
    // Seconds do not add up to minutes here: one second across 10:01:00 counts 1, while 59 seconds
    // inside a minute count 0. From 23:59:30 to 00:01:10 two boundaries are passed, at 00:00 and
    // 00:01. A reversed pair gives a negative count.
    const Case cases[] = {
        {"2024-03-05 10:00:59", "2024-03-05 10:01:00", 1},
        {"2024-03-05 10:00:00", "2024-03-05 10:00:59", 0},
        {"2024-03-05 23:59:30", "2024-03-06 00:01:10", 2},
        {"2024-03-05 10:30:00", "2024-03-05 10:00:00", -30},
    };
    for (const Case& c : cases) {
        // The query below has no WHERE, so the table may hold only the current case's row.
        db().exec(QStringLiteral("DELETE FROM TJSxf"));
        db().exec(QStringLiteral("INSERT INTO TJSxf (fwxfsj, fwxzsj) VALUES (?, ?)"),
                  {QDateTime::fromString(QString::fromLatin1(c.from), QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                   QDateTime::fromString(QString::fromLatin1(c.to), QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
        // The dialect returns an SQL expression over the two column names, which is evaluated by
        // the engine itself.
        const QString sql = QStringLiteral("SELECT %1 FROM TJSxf").arg(db().dialect().minutesBetween(QStringLiteral("fwxfsj"), QStringLiteral("fwxzsj")));
        EXPECT_EQ(db().scalar(sql).toInt(), c.minutes) << c.from << " -> " << c.to;
    }
}

TEST_P(DatabaseTest, CaseInsensitiveMatching) {
    db().exec(QStringLiteral("INSERT INTO users (user_bh, user_mc) VALUES ('Admin2', 'x')"));
    // likeNoCase() leaves one placeholder for the pattern. The % here is a real wildcard and
    // matches the empty rest of Admin2.
    EXPECT_TRUE(db().exists(QStringLiteral("SELECT 1 FROM users WHERE ") + db().dialect().likeNoCase(QStringLiteral("user_bh")),
                            {QStringLiteral("admin2%")}));
    EXPECT_TRUE(db().exists(QStringLiteral("SELECT 1 FROM users WHERE ") + db().dialect().equalsNoCase(QStringLiteral("user_bh")),
                            {QStringLiteral("ADMIN2")}));
}

TEST_P(DatabaseTest, ServerTimeIsCutToTheSecondAndPinnable) {
    const QDateTime now = ServerTime(db());
    EXPECT_EQ(now.time().msec(), 0);
    // Two minutes of slack, since the server's clock need not agree exactly with that of the
    // machine running the test.
    EXPECT_LT(qAbs(now.secsTo(QDateTime::currentDateTime())), 120);
    db().pinClock(QDateTime(QDate(2024, 3, 5), QTime(10, 1, 2, 345)));
    EXPECT_EQ(ServerTime(db()), QDateTime(QDate(2024, 3, 5), QTime(10, 1, 2)));
    EXPECT_EQ(ServerDayPrefix(db()), QStringLiteral("240305"));
}

TEST_P(DatabaseTest, ContainsSearchTakesTypedWildcardsLiterally) {
    for (const char* code : {"A%B", "A_B", "AxB", "A\\B", "AxxB"})
        db().exec(QStringLiteral("INSERT INTO users (user_bh, user_mc) VALUES (?, 'x')"), {QString::fromUtf8(code)});
    struct Case { const char* typed; QStringList expected; };
    // Unescaped, "a%b" would also find AxB and AxxB, and "_" would match all five codes. The last
    // case types a backslash followed by a percent sign; no code has the two side by side, so
    // nothing is found.
    const Case cases[] = {
        {"%", {"A%B"}}, {"_", {"A_B"}}, {"\\", {"A\\B"}}, {"a%b", {"A%B"}}, {"A_", {"A_B"}},
        {"x", {"AxB", "AxxB"}}, {"\\%", {}},
    };
    const QString sql = QStringLiteral("SELECT user_bh FROM users WHERE ") + db().dialect().likeNoCase(QStringLiteral("user_bh")) +
                        QStringLiteral(" ORDER BY user_bh");
    for (const Case& c : cases) {
        QStringList found;
        // containsPattern() makes the typed text literal and lets it match anywhere in the code;
        // likeNoCase() must understand the same escaping, so the two change together.
        for (const Row& row : db().query(sql, {Dialect::containsPattern(QString::fromUtf8(c.typed))}))
            found << row.text(QStringLiteral("user_bh"));
        EXPECT_EQ(found, c.expected) << c.typed;
    }
}

TEST_P(DatabaseTest, ServerTimeReadsTheClockNowInsideATransaction) {
    // PostgreSQL's now() stands still from the start of a transaction, so a server time built on
    // it would fail here.
    Transaction t(db());
    const QDateTime first = ServerTime(db());
    // ServerTime is cut to whole seconds; a pause longer than one second is needed to be sure that
    // the value changes.
    QThread::msleep(1100);
    const QDateTime second = ServerTime(db());
    EXPECT_GT(second, first);
    // Cut, never rounded up: the business clock is not ahead of the clock on the wall.
    for (int i = 0; i < 5; ++i) {
        // Read before the wall clock, so the comparison is fair. Steps of 110 ms try different
        // fractions of a second, as rounding up would show only in the later part of one.
        const QDateTime read = ServerTime(db());
        EXPECT_LE(read, QDateTime::currentDateTime());
        QThread::msleep(110);
    }
}

TEST_P(DatabaseTest, ErrorsAreThrownNotSwallowed) {
    EXPECT_THROW(db().exec(QStringLiteral("INSERT INTO no_such_table VALUES (1)")), DbError);
    EXPECT_THROW(db().query(QStringLiteral("SELECT nope FROM ver")), DbError);
}

INSTANTIATE_ENGINES(DatabaseTest);

// The test server trusts whoever reaches its socket, so only its owner may reach it.
TEST(TestServerTest, TheTrustedSocketIsTheOwnersOnly) {
    if (!test::engineAvailable(Engine::PostgreSQL))
        GTEST_SKIP() << "QARVO_TEST_PG is not set";
    const ConnectionSettings server = test::TestServerSettings();
    // A host that begins with a slash is a socket directory for PostgreSQL; with TCP there is no
    // file whose permissions could be checked.
    if (!server.host.startsWith(QLatin1Char('/')))
        GTEST_SKIP() << "the test server listens on TCP";
    const auto mode = [](const QString& path) {
        struct stat info {};
        // On failure -1 has all its bits set, so masking it with 077 is not 0 and a missing path
        // fails the test instead of passing it.
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    };
    // 077 selects the rights of group and others: 0700 leaves 0, while 0755 would leave 055.
    EXPECT_EQ(mode(server.host) & 077, 0) << server.host.toStdString();
    EXPECT_EQ(mode(server.host + QStringLiteral("/.s.PGSQL.") + QString::number(server.port)) & 077, 0);
}
