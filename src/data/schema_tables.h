#pragma once
// Column lists of every table of the current schema (version 5.1). Schema::create turns these
// into CREATE TABLE statements for either engine; nothing else in the program hard-codes DDL.

#include <vector>

namespace qarvo {

enum class ColumnType {
    Text,      // short text (codes, names); length is kept as an input limit only
    Memo,      // long text
    Integer,
    Identity,  // auto-numbered integer, one per table at most, primary key
    Flag,      // yes/no; defaults to FALSE unless a default is given
    Number,    // floating-point amount or quantity ("float" of the old schema)
    Decimal2,  // decimal(18,2)
    Decimal3,  // decimal(18,3)
    Decimal5,  // decimal(18,5)
    DateTime,
    Blob,      // pictures, fingerprint templates
};

struct ColumnDef {
    const char* name;
    ColumnType type;
    int length = 0;                  // text length of the old schema, 0 = unspecified
    const char* defaultSql = nullptr; // SQL literal written by our own code, e.g. "'*'" or "0"
};

struct TableDef {
    const char* name;
    std::vector<ColumnDef> columns;
    // Each entry is one key: a comma-separated column list, e.g. "BF_bm" or "ZKgh,ZKbm".
    std::vector<const char*> uniqueKeys = {};
    std::vector<const char*> indexes = {};
};

// A built-in row: values are SQL literals written by our own code (never outside input).
struct SeedRow {
    const char* table;
    std::vector<std::pair<const char*, const char*>> values;  // column, SQL literal
};

// Shift mark column: text, "*" until the shift handover stamps it.
inline ColumnDef shiftMark(const char* name) { return {name, ColumnType::Text, 50, "'*'"}; }

// The hidden row key that the line tables carry as their last column, so one line can always
// be addressed alone (their business keys repeat).
inline constexpr const char* kRowKey = "row_key";

// Each group appends its tables and built-in rows.
void appendCoreTables(std::vector<TableDef>& out);          // transaction tables, numbering, log, version
void appendSetupTables(std::vector<TableDef>& out);         // operators, parameters, rooms, items, payments, stations
void appendPeopleTables(std::vector<TableDef>& out);        // members, cards, staff, commissions, shifts, dictionaries
void appendCoreSeedRows(std::vector<SeedRow>& out);
void appendSetupSeedRows(std::vector<SeedRow>& out);
void appendPeopleSeedRows(std::vector<SeedRow>& out);

// The columns of BFH after its row key BF_id; JzBFH archives a room with exactly these.
std::vector<ColumnDef> bfhColumns();

// All tables, in a stable order.
const std::vector<TableDef>& schemaTables();
const TableDef* findTable(const char* name);  // case-insensitive
std::vector<SeedRow> schemaSeedRows();

}  // namespace qarvo
