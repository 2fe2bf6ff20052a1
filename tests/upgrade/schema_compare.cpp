/*
 * Reads tables, columns and indexes from each engine's own catalogue and brings the names to one
 * comparable form, lower case and sorted. The names TablesOf returns can be passed on to
 * ColumnKindsOf; IndexesOf stands alone. Kind texts differ between engines, so a comparison makes
 * sense between two databases of the same engine.
 */
#include "upgrade/schema_compare.h"

namespace qarvo::test {

QStringList TablesOf(Database& db) {
    const QString sql = db.engine() == Engine::SQLite
                            ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY 1")
                            : QStringLiteral("SELECT table_name AS name FROM information_schema.tables "
                                             "WHERE table_schema = current_schema() ORDER BY 1");
    QStringList names;
    for (const Row& row : db.query(sql))
        names << row.text(QStringLiteral("name")).toLower();
    // Sorted again because the engine ordered the names as spelled: SQLite puts "Zwjb" before
    // "bzsm", in lower case it comes after.
    names.sort();
    return names;
}

QMap<QString, QString> ColumnKindsOf(Database& db, const QString& table) {
    QMap<QString, QString> kinds;
    if (db.engine() == Engine::SQLite) {
        // pk is the column's place in the primary key counted from 1, and 0 outside the key, so
        // any non-zero value earns the mark.
        for (const Row& row : db.query(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"), {table}))
            kinds.insert(row.text(QStringLiteral("name")).toLower(),
                         row.text(QStringLiteral("type")).toUpper() + (row.integer(QStringLiteral("pk")) ? QStringLiteral(" pk") : QString()));
        return kinds;
    }
    // The catalogue holds unquoted names folded to lower case, hence table.toLower(). An unknown
    // table gives an empty map, not an error.
    for (const Row& row : db.query(QStringLiteral("SELECT column_name, data_type, numeric_precision, numeric_scale, is_identity "
                                                  "FROM information_schema.columns WHERE table_schema = current_schema() "
                                                  "AND table_name = ?"),
                                   {table.toLower()}))
        kinds.insert(row.text(QStringLiteral("column_name")).toLower(),
                     QStringLiteral("%1(%2,%3)%4")
                         .arg(row.text(QStringLiteral("data_type")), row.text(QStringLiteral("numeric_precision")),
                              row.text(QStringLiteral("numeric_scale")),
                              row.text(QStringLiteral("is_identity")) == QLatin1String("YES") ? QStringLiteral(" identity") : QString()));
    return kinds;
}

QStringList IndexesOf(Database& db) {
    // The filters drop indexes named by the engine itself, such as those behind primary keys.
    const QString sql = db.engine() == Engine::SQLite
                            ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite%'")
                            : QStringLiteral("SELECT indexname AS name FROM pg_indexes WHERE schemaname = current_schema() "
                                             "AND indexname NOT LIKE '%_pkey'");
    QStringList names;
    for (const Row& row : db.query(sql))
        names << row.text(QStringLiteral("name")).toLower();
    names.sort();
    return names;
}

}  // namespace qarvo::test
