/*
 * Turns the table definitions into SQL, to build a new database or to add what an older one lacks.
 * createIfEmpty looks for the ver table and, if it is missing, has create build everything in one
 * transaction. createMissingOwnParts works on an existing database, adding absent tables and
 * indexes and then the unique card number key, which existing rows may prevent. Both paths take
 * index names from indexName, because IF NOT EXISTS goes by the name alone.
 */
#include "data/schema.h"

#include "data/archive_sums.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/server_time.h"

#include <QStringList>

namespace qarvo::Schema {

// defaultSql goes into the statement as SQL, so a text default must bring its own quotes. It takes
// precedence over the FALSE that a Flag column gets otherwise.
QString columnSql(const Dialect& dialect, const ColumnDef& column) {
    QString sql = QString::fromUtf8(column.name) + QLatin1Char(' ') + dialect.columnType(column.type);
    if (column.defaultSql)
        sql += QStringLiteral(" DEFAULT ") + QString::fromUtf8(column.defaultSql);
    else if (column.type == ColumnType::Flag)
        sql += QStringLiteral(" DEFAULT FALSE");
    return sql;
}

namespace {

// The same table and key must give the same name on every run, or an index would be built a second
// time under another name. Two keys of one table that differ only in punctuation would share a
// name, and the second would be skipped.
QString indexName(const char* prefix, const TableDef& table, const char* columns) {
    // An expression key such as "LOWER(hybh)" names its index by its letters only.
    QString key = QString::fromUtf8(columns).toLower();
    for (QChar& c : key)
        if (!c.isLetterOrNumber())
            c = QLatin1Char('_');
    // "LOWER(hybh)" has become "lower_hybh_" by now; without the last underscore, prefix uq and
    // table hy give uq_hy_lower_hybh.
    while (key.endsWith(QLatin1Char('_')))
        key.chop(1);
    return QStringLiteral("%1_%2_%3").arg(QLatin1String(prefix), QString::fromUtf8(table.name).toLower(), key);
}

// The values are SQL literals placed in the statement as they are, not bound, so text among them
// must already be quoted.
void insertSeedRow(Database& db, const SeedRow& row) {
    QStringList columns;
    QStringList values;
    for (const auto& [column, literal] : row.values) {
        columns << QString::fromUtf8(column);
        values << QString::fromUtf8(literal);
    }
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(QString::fromUtf8(row.table), columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
}

}  // namespace

// An empty |wanted| inserts the seed rows of every table; otherwise it is asked once per row, by
// table name.
void insertSeedRows(Database& db, const std::function<bool(const char* table)>& wanted) {
    for (const SeedRow& row : schemaSeedRows())
        if (!wanted || wanted(row.table))
            insertSeedRow(db, row);
}

QStringList keyStatements(const TableDef& table) {
    QStringList statements;
    for (const char* key : table.uniqueKeys)
        statements << QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                          .arg(indexName("uq", table, key), QString::fromUtf8(table.name), QString::fromUtf8(key));
    for (const char* index : table.indexes)
        statements << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                          .arg(indexName("ix", table, index), QString::fromUtf8(table.name), QString::fromUtf8(index));
    return statements;
}

// |asName| renames only the table made here. The statements of keyStatements still refer to the
// definition's own name, so they do not fit a renamed copy.
QString createTableSql(const Database& db, const TableDef& table, const QString& asName, bool temporary) {
    QStringList columns;
    for (const ColumnDef& column : table.columns)
        columns << columnSql(db.dialect(), column);
    return QStringLiteral("CREATE %1TABLE %2 (%3)")
        .arg(temporary ? QStringLiteral("TEMPORARY ") : QString(),
             asName.isEmpty() ? QString::fromUtf8(table.name) : asName, columns.join(QStringLiteral(", ")));
}

namespace {

void createTable(Database& db, const TableDef& table) {
    db.exec(createTableSql(db, table));
    for (const QString& statement : keyStatements(table))
        db.exec(statement);
}

}  // namespace

// The order matters: tables come before the rows that go into them, and the seed rows before the
// UPDATE of ver, which can only change rows already there.
void create(Database& db) {
    Transaction transaction(db);
    for (const TableDef& table : schemaTables())
        createTable(db, table);
    CreateArchiveSums(db);
    insertSeedRows(db);
    db.exec(QStringLiteral("UPDATE ver SET verDate = ?"), {ServerTime(db)});
    transaction.commit();
}

// Returns the card numbers that stand in the way of the unique index, or an empty list when the
// index is in place.
QStringList createCardNumberKey(Database& db) {
    static const char* const key = "LOWER(hybh)";
    const QString statement = QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON hy (%2)")
                                  .arg(indexName("uq", *findTable("hy"), key), QString::fromLatin1(key));
    if (db.attempt([&] { db.exec(statement); }))
        return {};
    QStringList duplicates;
    // Numbers are grouped in lower case, as the index compares them: "A12" and "a12" are reported
    // once, as "a12".
    for (const Row& row : db.query(QStringLiteral("SELECT LOWER(hybh) AS card FROM hy GROUP BY LOWER(hybh) "
                                                  "HAVING COUNT(*) > 1 ORDER BY LOWER(hybh)")))
        duplicates << row.text(QStringLiteral("card"));
    // Runs the statement again outside attempt, so that the database's own error reaches the
    // caller.
    if (duplicates.isEmpty())  // not the rows: a fault of its own
        db.exec(statement);
    return duplicates;
}

// Lists at most 20 numbers. With 23 it shows the first 20 and then the total of 23, not the 3 left
// out.
QString duplicateCardNumbersText(const QStringList& numbers) {
    constexpr qsizetype shown = 20;
    QString list = numbers.mid(0, shown).join(QStringLiteral("、"));
    if (numbers.size() > shown)
        list += QStringLiteral("等共%1个").arg(numbers.size());
    return QStringLiteral("以下会员卡号重复(不区分大小写)，无法建立卡号唯一索引：") + list +
           QStringLiteral("。请在会员管理中为重复的会员换卡，然后重新启动程序。");
}

// Returns the text to show when card numbers are duplicated, empty otherwise. Duplicates do not
// undo the rest: the new tables and other indexes are committed, and only the card number index
// stays missing.
QString createMissingOwnParts(Database& db) {
    // Each name here and in ownIndexes must be known to findTable, because its result is
    // dereferenced directly.
    static const char* const ownTables[] = {"QT_ResetCode", "Hbxj", "Cus_Gzed", "QT_MemberCommit", "QT_Shop", "op_tokens"};
    // Indexes the handover needs so that it never reads the archive of handed-over shifts, and
    // the shift-time columns the reports search, the covering indexes that let the card analyses
    // sum a year of history from the index alone, and those of the settled-bill list's pages.
    static const std::pair<const char*, const char*> ownIndexes[] = {
        {"JzBFH", "Bf_jbbc"}, {"lbxf", "jbsj"},    {"Jzzd", "jbsj"}, {"Fkmx", "jbsj"},
        {"hy", "jbsj"},       {"hycz", "Czjbsj"}, {"Jzzd", "jzsj,zdkhxm,zdkhbh,xfje,yhje,ysje,zsje,mdje,mlje"},
        {"hycz", "CzHyId,CzCreated,Czczje"},      {"Fkmx", "Fkkhbh,Fkzs,Created,fkje"},
        {"Jzzd", "jzsj,Zdh"},                     {"Fkmx", "fkZdh,fkmc,fkje"}};
    Transaction transaction(db);
    // The check is needed because createTableSql writes a plain CREATE TABLE, without IF NOT
    // EXISTS.
    for (const char* name : ownTables)
        if (!db.tableExists(QString::fromUtf8(name)))
            createTable(db, *findTable(name));
    for (const auto& [table, columns] : ownIndexes)
        db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                    .arg(indexName("ix", *findTable(table), columns), QString::fromUtf8(table), QString::fromUtf8(columns)));
    EnsureArchiveSums(db);
    // Older databases were made before card numbers were unique without regard to case.
    const QStringList duplicates = createCardNumberKey(db);
    transaction.commit();
    if (duplicates.isEmpty())
        return {};
    const QString problem = duplicateCardNumbersText(duplicates);
    LogFailure(QStringLiteral("createMissingOwnParts"), problem);
    return problem;
}

// The ver table stands for the whole schema: if it exists, nothing is created or compared. True
// means the database was created just now.
bool createIfEmpty(Database& db) {
    if (db.tableExists(QStringLiteral("ver")))
        return false;
    create(db);
    return true;
}

// Column names in the order of the definition, without the row key. A table name that is not
// defined throws DbError, so a mistyped name cannot pass as a table without columns.
QStringList businessColumns(const char* table) {
    const TableDef* def = findTable(table);
    if (!def)
        throw DbError(QStringLiteral("unknown table %1").arg(QString::fromUtf8(table)));
    QStringList names;
    for (const ColumnDef& column : def->columns)
        if (QString::fromUtf8(column.name) != QLatin1String(kRowKey))
            names << QString::fromUtf8(column.name);
    return names;
}

QString businessColumnList(const char* table) { return businessColumns(table).join(QStringLiteral(", ")); }

}  // namespace qarvo::Schema
