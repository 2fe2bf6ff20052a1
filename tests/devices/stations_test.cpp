/*
 * Exercises the station rows of table Syd on each engine: saving single settings pages, adding,
 * renaming and deleting stations, and keeping the member database login. Most tests call one
 * operation and then read the row back from the database instead of relying on the returned result
 * alone. The login takes a different path, through the workstation's settings file and secret
 * store, and must leave no trace of the password in the database.
 */
#include "admin/session.h"
#include "data/messages.h"
#include "data/secret_store.h"
#include "data/settings_file.h"
#include "devices/stations.h"
#include "support/db_snapshot.h"
#include "support/signed_in_test.h"

#include <QFile>
#include <QTemporaryDir>
#include <map>

using namespace qarvo;

namespace {

// A station row by lower-case column name, as text.
std::map<QString, QString> stationRow(Database& db, const QString& code) {
    // Stays empty when no row matches, which the delete test reads as the station being gone.
    // PostgreSQL folds unquoted column names to lower case while SQLite keeps the declared
    // spelling, so lower-case keys let one test serve both.
    std::map<QString, QString> out;
    const auto row = db.queryOne(QStringLiteral("SELECT * FROM Syd WHERE Sydbm = ?"), {code});
    if (row)
        for (int i = 0; i < row->record().count(); ++i)
            out[row->record().fieldName(i).toLower()] = row->record().value(i).toString().trimmed();
    return out;
}

// A value unlike the one stored, of the column's own kind.
QVariant changed(const QVariant& stored, const QString& column) {
    if (stored.typeId() == QMetaType::Bool)
        return !stored.toBool();
    // A stored 0 becomes 2 and a stored 1 becomes 3, so the new value differs from the old one.
    if (stored.typeId() == QMetaType::Int)
        return stored.toInt() + 2;
    // Everything else ends here, including a column the loaded map lacks, whose value is an
    // invalid QVariant. The column name is part of the text, so two text columns written into each
    // other's place would be noticed.
    return QStringLiteral("新") + column;
}

}  // namespace

// Signs in an operator holding the station right and adds station 001, so each test begins with
// 0000 and 001. The folder is declared before the settings file and the secret store because their
// initialisers ask it for paths.
class StationsTest : public test::SignedInTest {
protected:
    StationsTest() : SignedInTest({kStationRight}) {}

    void SetUp() override {
        SignedInTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself before it touches the database.
        if (IsSkipped())
            return;
        ASSERT_TRUE(AddStation(db(), session, QStringLiteral("001"), QStringLiteral("二楼吧台")).result.ok);
    }

    QTemporaryDir dir;
    SettingsFile system{dir.filePath(QStringLiteral("System.ini"))};
    SecretStore secrets{dir.filePath(QStringLiteral("secret.key"))};
};

TEST_P(StationsTest, EachPageSavesOnlyItsOwnColumns) {
    for (StationPage page : kStationPages) {
        SCOPED_TRACE(StationPageCaption(page).toStdString());
        // Both rows are read anew for each page, since the pages saved in earlier rounds have
        // already changed station 0000.
        const auto before = stationRow(db(), QStringLiteral("0000"));
        const auto other = stationRow(db(), QStringLiteral("001"));
        const QVariantMap stored = *LoadStationSettings(db(), QStringLiteral("0000"));
        QVariantMap values;
        for (const QString& column : StationPageColumns(page))
            values.insert(column, changed(stored.value(column), column));

        const StationPageSaved saved = SaveStationPage(db(), session, QStringLiteral("0000"), page, values);
        ASSERT_TRUE(saved.result.ok);
        // The Common page alone asks for a restart, so both the message and endProgram depend on
        // it.
        const bool common = page == StationPage::Common;
        EXPECT_EQ(saved.result.message, common ? QStringLiteral("保存成功，重启后生效！") : QStringLiteral("保存成功！"));
        EXPECT_EQ(saved.endProgram, common);

        const auto after = stationRow(db(), QStringLiteral("0000"));
        const QVariantMap reread = *LoadStationSettings(db(), QStringLiteral("0000"));
        QStringList own;
        for (const QString& column : StationPageColumns(page)) {
            own << column.toLower();
            // The password column is left out of the comparison because loading the settings does
            // not hand it out.
            if (column != QStringLiteral("Server_mm"))
                EXPECT_EQ(reread.value(column), values.value(column)) << column.toStdString();
        }
        // The names in own are lower-cased to match the keys of the row map; otherwise the page's
        // own columns would be taken for foreign ones and reported as wrongly changed.
        for (const auto& [column, value] : before)
            if (!own.contains(column))
                EXPECT_EQ(after.at(column), value) << column.toStdString();
        // Comparing the whole row of the second station catches an update that is not limited to
        // the one station code.
        EXPECT_EQ(stationRow(db(), QStringLiteral("001")), other);
    }
}

TEST_P(StationsTest, ASaveOfAStationDeletedMeanwhileFails) {
    // No row has code 999, so the update matches nothing, and that must count as a failure even
    // though the statement itself runs without error.
    const StationPageSaved saved = SaveStationPage(db(), session, QStringLiteral("999"), StationPage::FrontDesk, {});
    EXPECT_FALSE(saved.result.ok);
    EXPECT_EQ(saved.result.message, QStringLiteral("保存失败！"));
}

TEST_P(StationsTest, AddAndRenameCheckCodeAndName) {
    EXPECT_EQ(ProposeStationCode(db()), QStringLiteral("002"));
    struct Case {
        bool add;
        QString code, name, message;
        StationField field;
    };
    // The cases share one database and run in order. Code 002 is first refused for its blank name
    // and must still be free when the fourth case adds it. An empty message stands for success,
    // and a failure that belongs to no input field, such as renaming the absent 777, reports
    // StationField::None.
    const std::vector<Case> cases = {
        {true, QStringLiteral(" "), QStringLiteral("前台"), QStringLiteral("编码不能为空！"), StationField::Code},
        {true, QStringLiteral("002"), QStringLiteral(" "), QStringLiteral("收银点名称不能为空！"), StationField::Name},
        {true, QStringLiteral("0000"), QStringLiteral("前台"), QStringLiteral("编码已经存在！"), StationField::Code},
        {true, QStringLiteral("002"), QStringLiteral("三楼"), QString(), StationField::None},
        {false, QStringLiteral("001"), QString(), QStringLiteral("收银点名称不能为空！"), StationField::Name},
        {false, QStringLiteral("777"), QStringLiteral("无此站"), kOperationFailedText, StationField::None},
        {false, QStringLiteral("001"), QStringLiteral("二楼收银"), QString(), StationField::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.code + QLatin1Char('/') + c.name).toStdString());
        const StationSaved saved =
            c.add ? AddStation(db(), session, c.code, c.name) : RenameStation(db(), session, c.code, c.name);
        EXPECT_EQ(saved.result.ok, c.message.isEmpty());
        EXPECT_EQ(saved.result.message, c.message);
        EXPECT_EQ(saved.field, c.field);
    }
    EXPECT_EQ(stationRow(db(), QStringLiteral("002")).at(QStringLiteral("sydmc")), QStringLiteral("三楼"));
    // The flag comes back as a boolean from PostgreSQL and as a number from the other engine, so
    // its text form is false or 0.
    EXPECT_EQ(stationRow(db(), QStringLiteral("002")).at(QStringLiteral("sydmr")).toLower(),
              db().engine() == Engine::PostgreSQL ? QStringLiteral("false") : QStringLiteral("0"));
    EXPECT_EQ(stationRow(db(), QStringLiteral("001")).at(QStringLiteral("sydmc")), QStringLiteral("二楼收银"));
}

TEST_P(StationsTest, TheBuiltInStationIsNeverDeletedAndOthersOnlyOnYes) {
    EXPECT_EQ(DeleteStation(db(), session, prompter, QStringLiteral("0000")).message, QStringLiteral("系统默认不能删除！"));
    EXPECT_TRUE(prompter.shown.isEmpty());  // refused before any question
    // An empty code means that no row is selected, which has its own message and is also refused.
    EXPECT_EQ(DeleteStation(db(), session, prompter, QString()).message, kNoRowText);

    // The answer has to be set before the call that asks for it. With No the row must survive; the
    // same call with Yes then removes it.
    prompter.answer(false);
    EXPECT_FALSE(DeleteStation(db(), session, prompter, QStringLiteral("001")).ok);
    EXPECT_FALSE(stationRow(db(), QStringLiteral("001")).empty());
    prompter.answer(true);
    EXPECT_TRUE(DeleteStation(db(), session, prompter, QStringLiteral("001")).ok);
    EXPECT_EQ(prompter.last(), QStringLiteral("删除此收银点可能会造成部分数据的丢失,系统建议使用禁用功能,真的要删除吗？"));
    EXPECT_TRUE(stationRow(db(), QStringLiteral("001")).empty());
    EXPECT_FALSE(stationRow(db(), QStringLiteral("0000")).empty());
    // Asserting the size first keeps front() from being called on an empty list.
    ASSERT_EQ(ListStationRows(db()).size(), 1u);
    EXPECT_TRUE(ListStationRows(db()).front().builtIn);
}

TEST_P(StationsTest, TheMemberPasswordIsSealedOnThisWorkstationAndNeverInTheSharedTable) {
    // Plants a clear password as an existing row might hold it. Loading must not return it, and
    // the save below must leave the column empty.
    db().exec(QStringLiteral("UPDATE Syd SET Server_mm = 'old-clear' WHERE Sydbm = '0000'"));
    QVariantMap values = *LoadStationSettings(db(), QStringLiteral("0000"));
    EXPECT_FALSE(values.contains(QStringLiteral("Server_mm")));
    values.insert(QStringLiteral("Server_link"), true);
    values.insert(QStringLiteral("SerVer_Ip"), QStringLiteral("10.0.0.5"));
    values.insert(QStringLiteral("server_db"), QStringLiteral("members"));
    // A password slipped in among the ordinary values must not reach the table either; the one to
    // keep comes in through login.
    values.insert(QStringLiteral("Server_mm"), QStringLiteral("typed-into-the-map"));
    const MemberLogin login{QStringLiteral("cashier"), QStringLiteral("s3cret-pw")};

    const StationPageSaved saved =
        SaveCommonStationPage(db(), session, system, secrets, QStringLiteral("0000"), values, login);
    ASSERT_TRUE(saved.result.ok);
    EXPECT_TRUE(saved.endProgram);
    EXPECT_EQ(stationRow(db(), QStringLiteral("0000")).at(QStringLiteral("server_mm")), QString());
    // The snapshot is searched as one text, so a password copied into some table other than Syd
    // would be found too.
    const QString allRows = test::DatabaseSnapshot(db()).join(QLatin1Char('\n'));
    EXPECT_FALSE(allRows.contains(QStringLiteral("s3cret-pw")));
    QFile ini(system.path());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ini.readAll().contains("s3cret-pw"));

    const MemberLogin stored = LoadMemberLogin(system, secrets, QStringLiteral("10.0.0.5"), QStringLiteral("members"));
    EXPECT_EQ(stored.user, QStringLiteral("cashier"));
    EXPECT_EQ(stored.password, QStringLiteral("s3cret-pw"));
    // Stored for one server, it never goes to another.
    EXPECT_EQ(LoadMemberLogin(system, secrets, QStringLiteral("10.9.9.9"), QStringLiteral("members")).password, QString());
    // This call receives the settings file but not the secret store, so it can tell that a
    // password is stored without being given the means to open it.
    const MemberLoginForm form = LoadMemberLoginForm(system);
    EXPECT_TRUE(form.passwordStored);
    EXPECT_EQ(form.user, QStringLiteral("cashier"));
}

TEST_P(StationsTest, TheConnectionTestReportsSuccessOrFailure) {
    if (db().engine() != Engine::PostgreSQL)
        GTEST_SKIP() << "the member database is a PostgreSQL server";
    const ConnectionSettings& s = db().settings();
    // The test database itself plays the member database. The server text joins host and port with
    // a colon, and the second call changes just the database name, so its failure comes from that.
    const QString server = s.host + QLatin1Char(':') + QString::number(s.port);
    const MemberLogin login{s.user, s.password};
    EXPECT_EQ(TestMemberDatabase(system, secrets, server, s.databaseName, login).message, QStringLiteral("连接成功！"));
    EXPECT_EQ(TestMemberDatabase(system, secrets, server, QStringLiteral("no_such_member_db"), login).message,
              QStringLiteral("连接失败！"));
}

INSTANTIATE_ENGINES(StationsTest);
