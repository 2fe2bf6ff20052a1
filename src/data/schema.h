#pragma once
// Creation of the current schema (version 5.1) with its built-in rows, and column lists of the
// tables for code that copies rows between twins.

#include "data/schema_tables.h"

#include <QString>
#include <QStringList>

namespace qarvo {

class Database;

inline const QString kSchemaVersion = QStringLiteral("5.1");

namespace Schema {

// Creates every table, key, index and built-in row in one transaction.
void create(Database& db);

// Creates the tables and indexes of our own (outside the 5.1 inventory) that an older database lacks.
void createMissingOwnParts(Database& db);

// Creates the schema when the database has no version table yet; true when it did.
bool createIfEmpty(Database& db);

// The CREATE TABLE statement of |table| for this engine, under |asName| when given (the
// operator's private working bill uses the columns of Tlbxf).
QString createTableSql(const Database& db, const TableDef& table, const QString& asName = {}, bool temporary = false);

// Columns of a table in order, without the hidden row key: the list to copy rows with
// ("INSERT INTO lbxf (<list>) SELECT <list> FROM Tlbxf ...").
QStringList businessColumns(const char* table);
QString businessColumnList(const char* table);

}  // namespace Schema
}  // namespace qarvo
