/*
 * Gathers the tables and the seed rows that the core, setup and people groups append, in that
 * order, into one list each.
 */
#include "data/schema_tables.h"

#include <QString>

namespace qarvo {

const std::vector<TableDef>& schemaTables() {
    static const std::vector<TableDef> tables = [] {
        std::vector<TableDef> all;
        appendCoreTables(all);
        appendSetupTables(all);
        appendPeopleTables(all);
        return all;
    }();
    return tables;
}

const TableDef* findTable(const char* name) {
    const QString wanted = QString::fromUtf8(name);
    // "tlbxf" finds Tlbxf; the returned pointer stays valid because the list is static and const.
    for (const TableDef& table : schemaTables())
        if (wanted.compare(QString::fromUtf8(table.name), Qt::CaseInsensitive) == 0)
            return &table;
    return nullptr;
}

// Built anew on each call; only the table list is cached.
std::vector<SeedRow> schemaSeedRows() {
    std::vector<SeedRow> rows;
    appendCoreSeedRows(rows);
    appendSetupSeedRows(rows);
    appendPeopleSeedRows(rows);
    return rows;
}

}  // namespace qarvo
