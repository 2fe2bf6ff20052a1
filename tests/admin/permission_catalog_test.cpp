/*
 * Holds the permission catalogue to the UserQx table definition and to a fixed picture of its
 * boxes and groups. The first test rebuilds the expected column list from the catalogue and
 * compares it with the schema in order, the second walks box kinds and captions, and the third
 * follows the groups through the catalogue. The tests share no fixture, so they can run in any
 * order.
 */
#include "admin/permission_catalog.h"
#include "data/schema_tables.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace qarvo;

TEST(PermissionCatalogTest, AgreesWithTheSchemaColumnForColumn) {
    const TableDef* table = findTable("UserQx");
    ASSERT_NE(table, nullptr);
    QStringList schema;
    for (const ColumnDef& column : table->columns)
        schema << QString::fromUtf8(column.name);

    // Position counts as well as content: the key column comes first, then the catalogue in its
    // own order, then the discount authority columns. Swapping two catalogue entries fails here
    // even though both columns exist.
    QStringList expected{QStringLiteral("Usercode")};
    for (const PermissionDef& p : PermissionCatalog())
        expected << QString::fromUtf8(p.column);
    expected << DiscountAuthorityColumns();
    EXPECT_EQ(schema, expected);

    for (const ColumnDef& column : table->columns) {
        const QString name = QString::fromUtf8(column.name);
        const bool isSwitch = name != QStringLiteral("Usercode") && name != QStringLiteral("SfQDZ") &&
                              name != QStringLiteral("SfDPZ");
        EXPECT_EQ(column.type == ColumnType::Flag, isSwitch) << column.name;
    }
}

TEST(PermissionCatalogTest, OnlyThreeColumnsLackAVisibleBox) {
    QStringList none, hidden;
    QSet<QString> captions;
    for (const PermissionDef& p : PermissionCatalog()) {
        if (p.box == PermissionBox::None)
            none << QString::fromUtf8(p.column);
        if (p.box == PermissionBox::Hidden)
            hidden << QString::fromUtf8(p.column);
        // Hidden boxes take part as well, so a hidden entry too needs a caption that no other box
        // uses.
        if (p.box != PermissionBox::None) {
            EXPECT_FALSE(p.caption.isEmpty()) << p.column;
            EXPECT_FALSE(captions.contains(p.caption)) << p.column;
            captions.insert(p.caption);
        }
    }
    EXPECT_EQ(none, (QStringList{QStringLiteral("bdqxd"), QStringLiteral("dysz")}));
    EXPECT_EQ(hidden, QStringList{QStringLiteral("xfcx")});
    EXPECT_FALSE(SavedPermissionColumns().contains(QStringLiteral("bdqxd")));
    EXPECT_FALSE(SavedPermissionColumns().contains(QStringLiteral("dysz")));
    EXPECT_TRUE(SavedPermissionColumns().contains(QStringLiteral("xfcx")));
}

TEST(PermissionCatalogTest, GroupsAreContiguousAndInTableOrder) {
    EXPECT_EQ(PermissionGroups(), (QStringList{QStringLiteral("前台管理"), QStringLiteral("查询报表"),
                                               QStringLiteral("基础资料设置"), QStringLiteral("系统设置"),
                                               QStringLiteral("会员管理"), QStringLiteral("协议客户管理")}));
    QStringList seen;
    for (const PermissionDef& p : PermissionCatalog()) {
        // Only a change of group gets in here. For a sequence A, A, B, A the second A is skipped,
        // and the last one fails because A is already in the list.
        if (seen.isEmpty() || seen.last() != p.group) {
            EXPECT_FALSE(seen.contains(p.group)) << "group " << p.group.toStdString() << " split at " << p.column;
            seen << p.group;
        }
    }
    // Spot checks of where the table puts its group boundaries.
    auto groupOf = [](const char* column) {
        for (const PermissionDef& p : PermissionCatalog())
            if (qstrcmp(p.column, column) == 0)
                return p.group;
        // An unknown column gives an empty group, which fails the comparison.
        return QString();
    };
    EXPECT_EQ(groupOf("KFQZ"), QStringLiteral("前台管理"));
    EXPECT_EQ(groupOf("xmxscx"), QStringLiteral("查询报表"));
    EXPECT_EQ(groupOf("dysz"), QStringLiteral("基础资料设置"));
    EXPECT_EQ(groupOf("fwqpz"), QStringLiteral("系统设置"));
    EXPECT_EQ(groupOf("DtfT"), QStringLiteral("会员管理"));
    EXPECT_EQ(groupOf("gdfk"), QStringLiteral("协议客户管理"));
}
