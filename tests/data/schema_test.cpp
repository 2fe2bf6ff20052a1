/*
 * Compares the database the program creates with the table catalogue in schemaTables(), on each
 * engine that INSTANTIATE_ENGINES supplies. The SchemaTest cases reach their database through db()
 * and look at its structure, its built-in rows, its defaults and its unique codes. Several of them
 * insert rows and then count or read back a single one, so they depend on seeing no rows from
 * another test. The last test examines the catalogue alone and needs no database.
 */
#include "data/schema.h"
#include "data/schema_tables.h"
#include "support/test_db.h"

#include <QSet>

using namespace qarvo;

class SchemaTest : public test::EngineTest {};

TEST_P(SchemaTest, EveryTableOfTheCatalogueExistsWithItsColumnsInOrder) {
    for (const TableDef& table : schemaTables()) {
        const QString name = QString::fromUtf8(table.name);
        ASSERT_TRUE(db().tableExists(name)) << table.name;
        QStringList expected;
        for (const ColumnDef& column : table.columns)
            expected << QString::fromUtf8(column.name).toLower();
        // Both sides are lower-cased because engines may report a name in a different case than
        // the catalogue spells it. The lists are compared whole, so a missing, extra or moved
        // column fails.
        QStringList actual = db().columnNames(name);
        for (QString& column : actual)
            column = column.toLower();
        EXPECT_EQ(actual, expected) << table.name;
    }
}

TEST_P(SchemaTest, PendingAndArchiveTwinsHaveIdenticalColumns) {
    const std::pair<const char*, const char*> twins[] = {{"Tlbxf", "lbxf"}, {"TJSxf", "JSxf"}, {"TBFXf", "BFXf"}};
    for (const auto& [pending, archive] : twins) {
        EXPECT_EQ(db().columnNames(QString::fromUtf8(pending)), db().columnNames(QString::fromUtf8(archive))) << pending;
        // The row key has to be the last column of a twin; the comparison above extends this to
        // the archive table.
        EXPECT_EQ(db().columnNames(QString::fromUtf8(pending)).last().toLower(), QString::fromUtf8(kRowKey));
    }
}

TEST_P(SchemaTest, RowsCopyBetweenTwinsUnchanged) {
    // One column list serves the INSERT, its SELECT and both reads, so values are matched by name
    // and position on either side.
    const QString columns = Schema::businessColumnList("Tlbxf");
    db().exec(QStringLiteral("INSERT INTO Tlbxf (Pkid, fth, xmmc, xsdj, xssl, xfje, xfsj, xfzs) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
              {QStringLiteral("2403050000"), QStringLiteral("101"), QStringLiteral("足浴"), 88.0, 1.0, 88.0,
               QDateTime(QDate(2024, 3, 5), QTime(10, 0)), QStringLiteral("否")});
    db().exec(QStringLiteral("INSERT INTO lbxf (%1) SELECT %1 FROM Tlbxf").arg(columns));
    const auto pending = db().query(QStringLiteral("SELECT %1 FROM Tlbxf").arg(columns));
    const auto archived = db().query(QStringLiteral("SELECT %1 FROM lbxf").arg(columns));
    // Exactly one row on each side, checked before pending[0] and archived[0] are used: the copy
    // must neither lose nor double a row.
    ASSERT_EQ(pending.size(), 1u);
    ASSERT_EQ(archived.size(), 1u);
    for (const QString& column : Schema::businessColumns("Tlbxf"))
        EXPECT_EQ(pending[0].value(column), archived[0].value(column)) << column.toStdString();
}

TEST_P(SchemaTest, NewDatabaseHoldsTheBuiltInRows) {
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT ver1 FROM ver")).toString(), QStringLiteral("5.1"));
    // The built-in Admin has no password yet, and both ways of storing that, NULL and empty text,
    // are accepted.
    EXPECT_TRUE(db().exists(QStringLiteral("SELECT 1 FROM users WHERE user_bh = ? AND (user_pass IS NULL OR user_pass = '')"),
                            {QStringLiteral("Admin")}));
    EXPECT_TRUE(db().exists(QStringLiteral("SELECT 1 FROM UserQx WHERE Usercode = ?"), {QStringLiteral("Admin")}));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT zkfsmc FROM zkfs WHERE zkfsbm = '0000'")).toString(), QStringLiteral("普通客户"));
    EXPECT_TRUE(db().exists(QStringLiteral("SELECT 1 FROM Syd WHERE sydmr = TRUE")));
    EXPECT_TRUE(db().exists(QStringLiteral("SELECT 1 FROM Area WHERE xtmr = TRUE")));
    EXPECT_TRUE(db().exists(QStringLiteral("SELECT 1 FROM bmgl WHERE PartCode = '0000'")));
    EXPECT_TRUE(db().exists(QStringLiteral("SELECT 1 FROM Table_id WHERE lb = 'ZJXF'")));
}

TEST_P(SchemaTest, AdminHoldsEveryPermission) {
    const auto row = db().queryOne(QStringLiteral("SELECT * FROM UserQx WHERE Usercode = 'Admin'"));
    ASSERT_TRUE(row);
    const TableDef* table = findTable("UserQx");
    // findTable gives a pointer that is null when the name isn't in the catalogue, so this check
    // has to come before the loop.
    ASSERT_TRUE(table);
    // The catalogue drives the loop, so a Flag column added to UserQx later is checked here
    // without a change to the test. It fails until the built-in Admin row sets that permission
    // too.
    for (const ColumnDef& column : table->columns) {
        if (column.type == ColumnType::Flag) {
            EXPECT_TRUE(row->flag(QString::fromUtf8(column.name))) << column.name;
        }
    }
}

TEST_P(SchemaTest, FlagsDefaultFalseAndShiftMarksDefaultToStar) {
    // Only the key is given, so every other value read below comes from the column defaults.
    db().exec(QStringLiteral("INSERT INTO Tlbxf (Pkid) VALUES ('x')"));
    db().exec(QStringLiteral("INSERT INTO Jzzd (Zdh) VALUES ('x')"));
    const auto line = db().queryOne(QStringLiteral("SELECT xfjb, xmzs, jbbc FROM Tlbxf"));
    EXPECT_FALSE(line->flag(QStringLiteral("xfjb")));
    // flag() alone could hide a NULL behind false, so this column is also checked for holding a
    // real value.
    EXPECT_FALSE(line->isNull(QStringLiteral("xmzs")));
    EXPECT_EQ(line->text(QStringLiteral("jbbc")), QStringLiteral("*"));
    const auto bill = db().queryOne(QStringLiteral("SELECT Jzfp, jbbc FROM Jzzd"));
    EXPECT_FALSE(bill->flag(QStringLiteral("Jzfp")));
    EXPECT_EQ(bill->text(QStringLiteral("jbbc")), QStringLiteral("*"));
}

TEST_P(SchemaTest, UniqueCodesAreEnforced) {
    db().exec(QStringLiteral("INSERT INTO Jzzd (Zdh) VALUES ('2403050000')"));
    // The first INSERT stands outside EXPECT_THROW on purpose: it shows that the row itself is
    // valid, so the error here can only come from the repeated code.
    EXPECT_THROW(db().exec(QStringLiteral("INSERT INTO Jzzd (Zdh) VALUES ('2403050000')")), DbError);
    db().exec(QStringLiteral("INSERT INTO BFH (BF_bm) VALUES ('101')"));
    EXPECT_THROW(db().exec(QStringLiteral("INSERT INTO BFH (BF_bm) VALUES ('101')")), DbError);
}

TEST(SchemaCatalogue, NamesAreUniqueAndCoverTheTableIndex) {
    QSet<QString> tables;
    for (const TableDef& table : schemaTables()) {
        // SQL treats unquoted names that differ only in case as the same, so Ver and ver would
        // clash as tables. Lower-casing before the lookup catches such pairs, for columns as well.
        EXPECT_FALSE(tables.contains(QString::fromUtf8(table.name).toLower())) << table.name;
        tables.insert(QString::fromUtf8(table.name).toLower());
        QSet<QString> columns;
        for (const ColumnDef& column : table.columns) {
            EXPECT_FALSE(columns.contains(QString::fromUtf8(column.name).toLower())) << table.name << "." << column.name;
            columns.insert(QString::fromUtf8(column.name).toLower());
        }
    }
    // A list kept by hand, independent of the catalogue, so a table dropped from the catalogue is
    // noticed. Extra catalogue tables pass.
    const char* index[] = {"ver", "xtcs", "users", "UserQx", "ZKQx", "xtrz", "Table_id", "Syd", "bmgl", "BFH", "BFLB",
                           "TBFXf", "BFXf", "JzBFH", "BFYD", "BFYDRoom", "Tlbxf", "lbxf", "TJSxf", "JSxf", "Jzzd",
                           "Fkmx", "Fkfs", "xfxm", "xmlb", "jldw", "Bzlb", "bzsm", "kcmx", "zkfs", "zkmx", "hy", "hycz",
                           "JFmx", "Card_Tcsz", "Card_Tcmx", "HyFinger", "HYDtfx", "HYDtfT", "Cus_Gz", "Cus_FKls",
                           "ygzl", "ygzl_pic", "Zwjb", "Info_ZD", "PP_Addres", "Ygzlgl", "Ygtcfa", "Ygtcmx", "Ygtchz",
                           "hbgl", "TSendMes", "SendMes", "Area", "SJZD", "Base", "HD", "hdmx", "Ghs"};
    for (const char* name : index)
        EXPECT_TRUE(tables.contains(QString::fromUtf8(name).toLower())) << name;
}

INSTANTIATE_ENGINES(SchemaTest);
