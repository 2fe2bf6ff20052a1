/*
 * Runs old databases through the upgrade and checks what comes out, on each engine the fixture is
 * instantiated for. A typical test makes an empty database, builds the 1.0 tables, fills them,
 * calls RunUpgrade for the whole chain or up to a named version, and compares the result with
 * db(), a new database of the current schema. Stopping partway lets a test add rows or columns
 * that exist only from some version on before the chain goes on. Other tests break the run by a
 * throwing hook or a killed process, and the last one drives the update program itself by exit
 * code and message.
 */
#include "data/connection_config.h"
#include "data/password_hash.h"
#include "data/schema.h"
#include "data/secret_store.h"
#include "data/settings_file.h"
#include "support/test_db.h"
#include "upgrade/old_database.h"
#include "upgrade/schema_compare.h"
#include "upgrade/upgrade_runner.h"

#include <QProcess>
#include <QThread>

using namespace qarvo;
using namespace qarvo::upgrade;

namespace {

// db() is the new database to compare with; the old one comes from emptyDatabase(). The caller
// owns that one and must keep the pointer for as long as it uses the Database reference taken from
// it.
class UpgradeTest : public test::EngineTest {
protected:
    // An empty database of this engine, without the current schema.
    std::unique_ptr<test::TestDatabase> emptyDatabase() { return std::make_unique<test::TestDatabase>(GetParam(), false); }

    QString version(Database& db) { return ReadVersion(db).value_or(QStringLiteral("<none>")); }

    // Same tables, columns (names and kinds) and indexes as a new database of the current version.
    void expectCurrentSchema(Database& upgraded) {
        Database& fresh = db();
        // An ASSERT leaves only this helper, not the test that called it. It stops here on
        // differing table lists because the comparisons below presume that both sides have the
        // same tables.
        ASSERT_EQ(test::TablesOf(upgraded), test::TablesOf(fresh));
        for (const QString& table : test::TablesOf(fresh))
            EXPECT_EQ(test::ColumnKindsOf(upgraded, table), test::ColumnKindsOf(fresh, table)) << table.toStdString();
        EXPECT_EQ(test::IndexesOf(upgraded), test::IndexesOf(fresh));
        // Twins keep one column order, so rows move between them by position-free lists and as a whole.
        for (const auto& [pending, archive] : {std::pair{"Tlbxf", "lbxf"}, {"TJSxf", "JSxf"}, {"TBFXf", "BFXf"}})
            EXPECT_EQ(upgraded.columnNames(QString::fromUtf8(pending)), upgraded.columnNames(QString::fromUtf8(archive))) << pending;
    }
};

TEST_P(UpgradeTest, TheWholeChainEndsAtTheCurrentSchemaKeepingEveryRow) {
    auto old = emptyDatabase();
    Database& up = old->db();
    test::CreateVersion10(up);
    test::FillVersion10(up);
    std::vector<QString> targets;
    // The callback must come once per step and in order: before the first push targets is empty,
    // so k has to be 1, then 2, and so on. The chain moves by tenths from 1.0 to 5.1, which makes
    // 51 - 10 = 41 steps.
    const UpgradeOutcome outcome = RunUpgrade(up, [&](int k, int n, const QString& target) {
        EXPECT_EQ(k, int(targets.size()) + 1);
        EXPECT_EQ(n, 41);
        targets.push_back(target);
    });
    // Ends the test on failure, since the queries below name columns that exist only after the
    // chain.
    ASSERT_EQ(outcome.status, UpgradeStatus::Done) << outcome.message.toStdString() << outcome.detail.toStdString();
    EXPECT_EQ(outcome.message, QStringLiteral("升级成功！"));
    EXPECT_EQ(outcome.stepsRun, 41);
    EXPECT_EQ(targets.back(), QStringLiteral("5.1"));
    EXPECT_EQ(version(up), QStringLiteral("5.1"));
    expectCurrentSchema(up);

    // Rows kept, transforms applied.
    const auto flag = [&](const char* column, const char* user) {
        // A column name cannot be bound as a parameter, so it is spliced in, while the user is
        // bound. The result is dereferenced unchecked: the user must be one of the two
        // FillVersion10 adds.
        return up.queryOne(QStringLiteral("SELECT %1 FROM UserQx WHERE Usercode = ?").arg(QString::fromUtf8(column)),
                           {QString::fromUtf8(user)})->flag(QString::fromUtf8(column));
    };
    // None of these columns is in the 1.0 UserQx; the chain adds them, set for Admin and not for
    // anyone else.
    for (const char* column : {"qt_rj", "czy_jb", "jbcx", "gdfk", "hyphtj", "yyzhtj", "schy", "jfcj", "Sfzkfa", "KFQZ", "Dtfx"}) {
        EXPECT_TRUE(flag(column, "Admin")) << column;
        EXPECT_FALSE(flag(column, "002")) << column;
    }
    EXPECT_TRUE(flag("zjxf", "002"));  // an old right stays
    // The difference between the two comes from Tlbxf line P1, whose jsgh is 001; no filled line
    // names 002.
    EXPECT_EQ(up.scalar(QStringLiteral("SELECT ygStatus FROM ygzl WHERE yggh = '001'")).toString(), QStringLiteral("忙"));
    EXPECT_EQ(up.scalar(QStringLiteral("SELECT ygStatus FROM ygzl WHERE yggh = '002'")).toString(), QStringLiteral("闲"));
    // Only the first ten characters, the date, are compared, so the way the time part is written
    // does not matter. The day is that of the row's zjsj.
    EXPECT_EQ(up.scalar(QStringLiteral("SELECT ygsj FROM ygzl WHERE yggh = '001'")).toString().left(10), QStringLiteral("2024-01-02"));
    // 0.8 is the zkbl of zkfs 0001, reached through hydj of member M1. No hy row has the Id
    // 0000000000, so those lines stay null.
    EXPECT_DOUBLE_EQ(up.scalar(QStringLiteral("SELECT Fkzs FROM Fkmx WHERE Fkkhbh = 'M1'")).toDouble(), 0.8);
    EXPECT_TRUE(up.scalar(QStringLiteral("SELECT Fkzs FROM Fkmx WHERE Fkkhbh = '0000000000'")).isNull());
    // Of the three filled lines two carry S1 and one has a null jbbc; just the null one is turned
    // into '*'.
    EXPECT_EQ(up.query(QStringLiteral("SELECT 1 FROM Fkmx WHERE jbbc = '*'")).size(), 1u);  // the unmarked line
    EXPECT_EQ(up.query(QStringLiteral("SELECT 1 FROM Fkmx WHERE jbbc = 'S1'")).size(), 2u);  // handed over: kept
    EXPECT_EQ(up.scalar(QStringLiteral("SELECT CZfs FROM hycz")).toString(), QStringLiteral("现金"));
    EXPECT_EQ(up.scalar(QStringLiteral("SELECT Czjbbc FROM hycz")).toString(), QStringLiteral("*"));
    // The pending line takes its own Pkid as xfPk, whereas the archived line P0 stays without one.
    EXPECT_EQ(up.scalar(QStringLiteral("SELECT xfPk FROM TLbxf")).toString(), QStringLiteral("P1"));
    EXPECT_TRUE(up.scalar(QStringLiteral("SELECT xfPk FROM lbxf")).isNull());
    EXPECT_EQ(up.scalar(QStringLiteral("SELECT xfld FROM lbxf")).toInt(), 1);
    EXPECT_EQ(up.scalar(QStringLiteral("SELECT Partname FROM bmgl WHERE PartCode = '0000'")).toString(), QStringLiteral("默认部门"));
    // Still the two filled rows: 0000 was renamed in place, and nothing was added beside it.
    EXPECT_EQ(up.scalar(QStringLiteral("SELECT count(*) FROM bmgl")).toInt(), 2);
    EXPECT_EQ(up.scalar(QStringLiteral("SELECT zkfsmc FROM zkfs WHERE zkfsbm = '0000'")).toString(), QStringLiteral("普通客户"));
    // FillVersion10 puts nothing into Bzlb, so this row comes from the chain.
    EXPECT_EQ(up.scalar(QStringLiteral("SELECT bzmc FROM Bzlb WHERE bzbm = '4'")).toString(), QStringLiteral("消费退单备注"));
    // The row outlives the step that drops its jstc and the other commission columns.
    EXPECT_EQ(up.scalar(QStringLiteral("SELECT xmmc FROM xfxm WHERE xmbm = '0001'")).toString(), QStringLiteral("足浴"));
    EXPECT_FALSE(up.scalar(QStringLiteral("SELECT verDate FROM ver")).isNull());
}

// Beyond the transforms checked above, the chain changes no stored value: every row of every base
// table is still there with every column it had, but for the eight commission columns 1.4 drops.
TEST_P(UpgradeTest, EveryRowAndValueOfTheBaseOutlivesTheChain) {
    auto old = emptyDatabase();
    Database& up = old->db();
    test::CreateVersion10(up);
    test::FillEveryColumn(up);
    // Bytes are shown as hex, since toString() could garble or cut data that is not text; the
    // bytes 1 and 2 become "0102".
    const auto text = [](const QVariant& value) {
        return value.typeId() == QMetaType::QByteArray ? QString::fromLatin1(value.toByteArray().toHex()) : value.toString();
    };
    // Turns each row into one string, with the values in the order of |columns|. The bar serves as
    // separator and is split on again below, so no stored value may contain one; the values of
    // FillEveryColumn do not. No order is asked of the engine, so callers must not rely on it.
    const auto rowsOf = [&](const QString& table, const QStringList& columns) {
        QStringList rows;
        for (const Row& row : up.query(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), table))) {
            QStringList values;
            for (const QString& column : columns)
                values << text(row.value(column));
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    };
    // Taken before the run, because the chain adds and drops columns and the old lists could not
    // be recovered afterwards.
    QMap<QString, QStringList> columnsBefore;
    for (const QString& table : test::TablesOf(up))
        if (table != QLatin1String("ver"))  // the version is what the chain moves on
            columnsBefore[table] = up.columnNames(table);
    QMap<QString, QStringList> rowsBefore;
    for (auto it = columnsBefore.cbegin(); it != columnsBefore.cend(); ++it)
        rowsBefore[it.key()] = rowsOf(it.key(), it.value());

    // Passwords kept in clear come out hashed, still matching what they were.
    const QStringList passwords{QStringLiteral("users.user_pass"), QStringLiteral("hy.hymm"), QStringLiteral("cus_gz.cuspass")};
    QMap<QString, QString> clearBefore;
    // "users.user_pass" splits at the dot into table and column. Passwords of tables the base does
    // not have are passed over. One scalar per table is enough, as FillEveryColumn writes a single
    // row; for users it is "v12_3".
    for (const QString& password : passwords) {
        const QString table = password.section(QLatin1Char('.'), 0, 0), column = password.section(QLatin1Char('.'), 1);
        if (columnsBefore.contains(table) || columnsBefore.contains(table == QLatin1String("cus_gz") ? QStringLiteral("Cus_Gz") : table))
            clearBefore[password] = up.scalar(QStringLiteral("SELECT %1 FROM %2").arg(column, table)).toString();
    }

    ASSERT_EQ(RunUpgrade(up).status, UpgradeStatus::Done);
    for (auto it = clearBefore.cbegin(); it != clearBefore.cend(); ++it) {
        // Two checks are needed: a value left in clear would still match, and a hash of something
        // else would no longer be plain.
        const QString stored = up.scalar(QStringLiteral("SELECT %1 FROM %2").arg(it.key().section(QLatin1Char('.'), 1),
                                                                              it.key().section(QLatin1Char('.'), 0, 0))).toString();
        EXPECT_FALSE(IsPlainPassword(stored)) << it.key().toStdString();
        EXPECT_TRUE(PasswordMatches(stored, it.value())) << it.key().toStdString();
    }
    QStringList dropped;
    for (auto it = columnsBefore.cbegin(); it != columnsBefore.cend(); ++it) {
        // Splits the old columns into those still there, with their old positions, and those gone.
        // In xfxm positions 0 to 24 are kept and 25 to 32 go to dropped; in users 0 to 2 are kept
        // and user_pass at 3 is skipped.
        const QString& table = it.key();
        QStringList kept;
        QList<int> positions;
        const QStringList now = up.columnNames(table);
        for (int i = 0; i < it.value().size(); ++i) {
            if (passwords.contains(table.toLower() + QLatin1Char('.') + it.value()[i].toLower()))
                continue;  // hashed by the last step: checked below
            if (now.contains(it.value()[i], Qt::CaseInsensitive)) {
                kept << it.value()[i];
                positions << i;
            } else {
                dropped << table + QLatin1Char('.') + it.value()[i].toLower();
            }
        }
        // Selects just the kept columns, since a dropped one could no longer be named in a query.
        QStringList after = rowsOf(table, kept);
        // Each old row is cut down to the kept positions and must be found among the new ones.
        // removeOne takes the match out, so two equal old rows need two new ones. Rows the chain
        // added are left over and do not count as an error.
        for (const QString& before : rowsBefore[table]) {
            const QStringList values = before.split(QLatin1Char('|'));
            QStringList projected;
            for (int i : positions)
                projected << values[i];
            EXPECT_TRUE(after.removeOne(projected.join(QLatin1Char('|')))) << table.toStdString() << ": " << before.toStdString();
        }
    }
    // Exact equality, so the loss of any other column fails as well. The order follows from the
    // sorted table keys and the column order within xfxm.
    EXPECT_EQ(dropped, (QStringList{"xfxm.jstc", "xfxm.jstcfs", "xfxm.fwtc", "xfxm.fwtcfs", "xfxm.dztcfs", "xfxm.dztc",
                                    "xfxm.jztcfs", "xfxm.jztc"}));
}

TEST_P(UpgradeTest, ServicesOfASettledBillTakeItsTimeAndPositionsAreNumberedInIdOrder) {
    auto old = emptyDatabase();
    Database& up = old->db();
    test::CreateVersion10(up);
    test::FillVersion10(up);
    ASSERT_EQ(RunUpgrade(up, {}, QStringLiteral("3.9")).status, UpgradeStatus::Done);
    // Inserted out of id order, so numbering by order of insertion would give other results. The
    // ids start at 4 because FillVersion10 has already added two rows numbered by the engine.
    for (const auto& [id, sign] : {std::pair{4, "1"}, {7, "1"}, {5, "1"}, {6, "0"}})
        up.exec(QStringLiteral("INSERT INTO Zwjb (id, kinid, sign) VALUES (?, ?, ?)"),
                {id, QStringLiteral("K%1").arg(id), QString::fromUtf8(sign)});
    // JSxf is not a 1.0 table, so its rows can be added only once the chain has made it. X1
    // belongs to bill B1, which has a Jzzd row; X2 names B9, which has none.
    ASSERT_EQ(RunUpgrade(up, {}, QStringLiteral("4.6")).status, UpgradeStatus::Done);
    up.exec(QStringLiteral("INSERT INTO JSxf (xfid, zdh, jsgh) VALUES ('X1', 'B1', '001'), ('X2', 'B9', '001')"));
    ASSERT_EQ(RunUpgrade(up).status, UpgradeStatus::Done);

    QStringList numbers;
    for (const Row& row : up.query(QStringLiteral("SELECT id, Zwlx FROM Zwjb WHERE id IN (4, 5, 6, 7) ORDER BY id")))
        numbers << row.text(QStringLiteral("Zwlx"));
    // Ids 4, 5 and 7 have sign 1 and get 0003, 0004 and 0005. Id 6 has sign 0: it stays blank and
    // uses up no number.
    EXPECT_EQ(numbers, (QStringList{"0003", "0004", "", "0005"}));
    EXPECT_EQ(up.scalar(QStringLiteral("SELECT Zwlx FROM Zwjb WHERE kinid = 'JS'")).toString(), QStringLiteral("0000"));

    const auto settled = up.queryOne(QStringLiteral("SELECT Fwdc, jsjzsj FROM JSxf WHERE xfid = 'X1'"));
    EXPECT_EQ(settled->text(QStringLiteral("Fwdc")), QStringLiteral("满意"));
    // The jzsj of bill B1 as FillVersion10 wrote it.
    EXPECT_EQ(settled->dateTime(QStringLiteral("jsjzsj")), QDateTime(QDate(2024, 1, 5), QTime(20, 30)));
    const auto open = up.queryOne(QStringLiteral("SELECT Fwdc, jsjzsj FROM JSxf WHERE xfid = 'X2'"));
    EXPECT_TRUE(open->isNull(QStringLiteral("Fwdc")));
    EXPECT_TRUE(open->isNull(QStringLiteral("jsjzsj")));
}

// Start version → steps run; each start is reached by a partial chain, as an interrupted run leaves it.
TEST_P(UpgradeTest, ARunResumesFromTheVersionTheLastOneReached) {
    struct Case {
        const char* stop;
        const char* written;  // ver1 as stored, when it differs
        int steps;
    };
    // Steps are the tenths left up to 5.1: 51 - 11 = 40, 51 - 24 = 27, 51 - 39 = 12 and 51 - 49 =
    // 2. The last case stores "4.9 " with a trailing blank, which has to count as 4.9.
    for (const Case& c : {Case{"1.1", nullptr, 40}, {"2.4", nullptr, 27}, {"3.9", nullptr, 12}, {"4.9", "4.9 ", 2}}) {
        auto old = emptyDatabase();
        Database& up = old->db();
        test::CreateVersion10(up);
        test::FillVersion10(up);
        ASSERT_EQ(RunUpgrade(up, {}, QString::fromUtf8(c.stop)).status, UpgradeStatus::Done);
        // Checked before ver1 is overwritten, as the step count means something only from the
        // right start.
        ASSERT_EQ(version(up), QString::fromUtf8(c.stop));
        if (c.written)
            up.exec(QStringLiteral("UPDATE ver SET ver1 = ?"), {QString::fromUtf8(c.written)});
        const UpgradeOutcome rest = RunUpgrade(up);
        ASSERT_EQ(rest.status, UpgradeStatus::Done) << c.stop;
        EXPECT_EQ(rest.stepsRun, c.steps) << c.stop;
        expectCurrentSchema(up);
    }
}

TEST_P(UpgradeTest, AFailingStepRollsBackWholeAndTheRerunFinishes) {
    auto old = emptyDatabase();
    Database& up = old->db();
    test::CreateVersion10(up);
    test::FillVersion10(up);
    // The first round fails on the very first step; the run to 4.2 at its end then makes 4.3 the
    // next one, so the second round fails right at the start of its run.
    for (const char* target : {"1.1", "4.3"}) {
        SetStepHook([&](const Step& step) {
            if (step.to == QString::fromUtf8(target))
                throw DbError(QStringLiteral("cut off"));
        });
        const UpgradeOutcome failed = RunUpgrade(up);
        // The hook must go before the next run, which would otherwise fail at the same step. It
        // also captures the loop variable by reference and must not outlive this round.
        SetStepHook({});
        EXPECT_EQ(failed.status, UpgradeStatus::StepFailed);
        EXPECT_EQ(failed.message, QStringLiteral("向V%1升级时失败！").arg(QString::fromUtf8(target)));
        // After the failure at 1.1 the version has to read 1.0 still, whose next step leads to 1.1
        // again.
        const Step* pending = StepFrom(version(up));  // still where the failed step starts
        ASSERT_NE(pending, nullptr);
        EXPECT_EQ(pending->to, QString::fromUtf8(target));
        if (QString::fromUtf8(target) == QLatin1String("1.1")) {
            EXPECT_FALSE(up.columnNames(QStringLiteral("UserQx")).contains(QStringLiteral("qt_rj"), Qt::CaseInsensitive));
            ASSERT_EQ(RunUpgrade(up, {}, QStringLiteral("4.2")).status, UpgradeStatus::Done);
        }
    }
    // Nothing of the failed steps stayed: 1.1's flags and 4.3's columns are missing until the rerun.
    EXPECT_FALSE(up.columnNames(QStringLiteral("Fkmx")).contains(QStringLiteral("Fkzs"), Qt::CaseInsensitive));
    ASSERT_EQ(RunUpgrade(up).status, UpgradeStatus::Done);
    expectCurrentSchema(up);
}

TEST_P(UpgradeTest, AnUpgradeKilledMidwayIsFinishedByTheNextRun) {
    auto old = emptyDatabase();
    Database& up = old->db();
    test::CreateVersion10(up);
    test::FillVersion10(up);
    // SQLite is reached by its file alone; for PostgreSQL the arguments are replaced below.
    QStringList target{QStringLiteral("--sqlite"), up.settings().sqliteFile};
    if (GetParam() == Engine::PostgreSQL) {
        // The child finds the server through the program folder's settings, as it does beside Qarvo.
        ProgramFolder folder(old->folder());
        SecretStore secrets(folder.filePath(QStringLiteral("secret.key")));
        ASSERT_TRUE(SaveConnectionSettings(folder, secrets, up.settings()));
        target = QStringList{QStringLiteral("--folder"), old->folder(), QStringLiteral("--pg-schema"), up.settings().searchPath};
    }
    // Paced, and killed once under way, so the kill lands inside the chain with a step's
    // transaction open.
    QProcess update;
    update.start(QStringLiteral(QARVO_UPDATE_PROGRAM),
                 QStringList{QStringLiteral("--quiet"), QStringLiteral("--pace"), QStringLiteral("300")} + target);
    ASSERT_TRUE(update.waitForStarted());
    // Polls through the test's own connection until the first step is committed. It gives up after
    // 400 x 50 ms = 20 s, so a program that makes no progress fails the check on reached instead
    // of hanging the test.
    for (int i = 0; i < 400 && version(up) == QLatin1String("1.0"); ++i)
        QThread::msleep(50);
    QThread::msleep(450);
    // kill() gives the program no chance to tidy up. Waiting for its end keeps it from still
    // working while the version is read and the rerun begins.
    update.kill();
    update.waitForFinished();
    // A step found for this version means the chain had not ended, and a version other than 1.0
    // means it had begun.
    const QString reached = version(up);
    EXPECT_TRUE(StepFrom(reached) && reached != QLatin1String("1.0")) << reached.toStdString();  // a step boundary, mid-chain
    ASSERT_EQ(RunUpgrade(up).status, UpgradeStatus::Done);
    expectCurrentSchema(up);
    EXPECT_EQ(up.scalar(QStringLiteral("SELECT CZfs FROM hycz")).toString(), QStringLiteral("现金"));
}

TEST_P(UpgradeTest, AFailureIgnoredStatementLeavesItsStepGoing) {
    auto old = emptyDatabase();
    Database& up = old->db();
    test::CreateVersion10(up);
    test::FillVersion10(up);
    ASSERT_EQ(RunUpgrade(up, {}, QStringLiteral("1.6")).status, UpgradeStatus::Done);
    // Someone added one of the next step's flags by hand: its ADD fails, the step goes on.
    up.exec(QStringLiteral("ALTER TABLE UserQx ADD COLUMN scxy BOOLEAN DEFAULT FALSE"));
    const UpgradeOutcome outcome = RunUpgrade(up);
    ASSERT_EQ(outcome.status, UpgradeStatus::Done) << outcome.detail.toStdString();
    // scxy was there beforehand, so the check is on gdfk, a right the chain itself adds and sets
    // for Admin.
    EXPECT_TRUE(up.queryOne(QStringLiteral("SELECT scxy, gdfk FROM UserQx WHERE Usercode = 'Admin'"))->flag(QStringLiteral("gdfk")));
    expectCurrentSchema(up);
}

// A database made before card numbers were unique without regard to case gets the key at the
// next start and after an upgrade; card numbers that differ only in case are named, not merged.
TEST_P(UpgradeTest, TheCaseFreeCardNumberKeyIsMadeOnceDuplicatesAreGone) {
    // Starts from the current schema and takes away the index, which gives the state of a database
    // made before it existed.
    Database& up = db();
    up.exec(QStringLiteral("DROP INDEX uq_hy_lower_hybh"));
    const auto addMember = [&](const char* id, const char* card) {
        up.exec(QStringLiteral("INSERT INTO hy (Id, hybh, hyxm, hydj, Status) VALUES (?, ?, '张伟', '0001', 'KY')"),
                {QString::fromLatin1(id), QString::fromLatin1(card)});
    };
    // The two numbers differ as stored but are equal under LOWER, so the unique index cannot be
    // built.
    addMember("2403050000", "VIP8A");
    addMember("2403050001", "vip8a");
    const QString expected = QStringLiteral("以下会员卡号重复(不区分大小写)，无法建立卡号唯一索引：vip8a。"
                                            "请在会员管理中为重复的会员换卡，然后重新启动程序。");
    // The text names the shared number once, in lower case. An empty string is the answer when
    // nothing stands in the way.
    EXPECT_EQ(Schema::createMissingOwnParts(up), expected);
    // The database is already current, yet the run still tries to make the key. Failing at that
    // leaves the status at Done and adds the text on a second line of the message.
    const UpgradeOutcome upgraded = RunUpgrade(up);
    EXPECT_EQ(upgraded.status, UpgradeStatus::Done);
    EXPECT_EQ(upgraded.message, QStringLiteral("升级成功！\n") + expected);
    EXPECT_FALSE(test::IndexesOf(up).contains(QStringLiteral("uq_hy_lower_hybh")));
    EXPECT_EQ(up.scalar(QStringLiteral("SELECT COUNT(*) FROM hy WHERE LOWER(hybh) = 'vip8a'")).toInt(), 2);

    // One changed card number ends the clash, so the next call can build the index.
    up.exec(QStringLiteral("UPDATE hy SET hybh = 'VIP9' WHERE Id = '2403050001'"));
    EXPECT_EQ(Schema::createMissingOwnParts(up), QString());
    EXPECT_EQ(Schema::createMissingOwnParts(up), QString());  // a second start finds it there
    EXPECT_EQ(RunUpgrade(up).message, QStringLiteral("升级成功！"));
    // "Vip9" becomes vip9 in lower case, the same as the stored "VIP9", so the index refuses it.
    EXPECT_THROW(addMember("2403050002", "Vip9"), DbError);
}

// ver1 → outcome; nothing changes in any of them.
TEST_P(UpgradeTest, VersionsTheChainCannotTakeAreRefusedUntouched) {
    struct Case {
        const char* ver;  // nullptr: no ver table
        UpgradeStatus status;
        const char* message;
        int steps;
    };
    // "5.10" must count as newer than 5.1; read as a decimal number the two would be equal.
    // Without a ver table the message has nothing between 版本 and the comma.
    for (const Case& c : {Case{"5.1", UpgradeStatus::Done, "升级成功！", 0},
                          {"5.2", UpgradeStatus::NewerVersion, "数据库版本5.2,请升级软件！", 0},
                          {"5.10", UpgradeStatus::NewerVersion, "数据库版本5.10,请升级软件！", 0},
                          {"0.9", UpgradeStatus::UnknownVersion, "数据库版本0.9,无法升级！", 0},
                          {nullptr, UpgradeStatus::UnknownVersion, "数据库版本,无法升级！", 0}}) {
        // The current version needs a database with the current schema, where there is nothing to
        // do. The other cases start empty and get their tables below.
        auto target = c.ver && QString::fromUtf8(c.ver) == kSchemaVersion ? std::make_unique<test::TestDatabase>(GetParam())
                                                                          : emptyDatabase();
        Database& up = target->db();
        if (c.ver && QString::fromUtf8(c.ver) != kSchemaVersion) {
            test::CreateVersion10(up, QString::fromUtf8(c.ver));
        } else if (!c.ver) {
            // Gives the database without a version some content, so that the comparison of tables
            // before and after has something to hold on to.
            up.exec(QStringLiteral("CREATE TABLE other (a INTEGER)"));
        }
        const QStringList tablesBefore = test::TablesOf(up);
        const QStringList indexesBefore = test::IndexesOf(up);
        const UpgradeOutcome outcome = RunUpgrade(up);
        EXPECT_EQ(outcome.status, c.status) << (c.ver ? c.ver : "none");
        EXPECT_EQ(outcome.message, QString::fromUtf8(c.message));
        EXPECT_EQ(outcome.stepsRun, c.steps);
        EXPECT_EQ(test::TablesOf(up), tablesBefore);
        EXPECT_EQ(test::IndexesOf(up), indexesBefore);
    }
}

// Without this the TEST_P tests above would not run at all. The test below is a plain TEST and
// runs once, on SQLite.
INSTANTIATE_ENGINES(UpgradeTest);

// The program itself: exit code and message per outcome, no window.
TEST(UpdateProgram, QuietRunsReportOnStderrWithAnExitCodePerOutcome) {
    struct Case {
        const char* ver;  // nullptr: no file at all
        int exitCode;
        const char* message;
    };
    // The version is left out of the expected texts, which are searched for as parts of the
    // output.
    for (const Case& c : {Case{"1.0", 0, "升级成功！"}, {"5.2", 3, ",请升级软件！"}, {"0.9", 4, ",无法升级！"},
                          {nullptr, 2, "数据库连接失败！"}}) {
        test::TestDatabase scratch(Engine::SQLite, false);
        const QString file = scratch.folder() + QStringLiteral("/old.dat");
        // db lives in this block only, so the test's connection is closed before the program opens
        // the file. With no ver nothing is created, and the program has to report a failed
        // connection.
        if (c.ver) {
            ConnectionSettings settings;
            settings.sqliteFile = file;
            auto db = Database::open(settings);
            test::CreateVersion10(*db, QString::fromUtf8(c.ver));
        }
        QProcess update;
        update.start(QStringLiteral(QARVO_UPDATE_PROGRAM), {QStringLiteral("--quiet"), QStringLiteral("--sqlite"), file,
                                                             QStringLiteral("--folder"), scratch.folder()});
        // Waits up to two minutes for the whole chain; an exit code means nothing while the
        // program is still running.
        ASSERT_TRUE(update.waitForFinished(120000));
        EXPECT_EQ(update.exitCode(), c.exitCode) << (c.ver ? c.ver : "none");
        // The program's output arrives as bytes in the system's local encoding, so it is decoded
        // before the search.
        EXPECT_TRUE(QString::fromLocal8Bit(update.readAllStandardError()).contains(QString::fromUtf8(c.message)))
            << (c.ver ? c.ver : "none");
    }
}

}  // namespace
