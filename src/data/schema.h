#pragma once
// Creation of the current schema (version 5.1) with its built-in rows, and column lists of the
// tables for code that copies rows between twins.

#include "data/schema_tables.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace qarvo {

class Database;
class Dialect;

inline const QString kSchemaVersion = QStringLiteral("5.1");

namespace Schema {

// Creates every table, key, index and built-in row in one transaction.
void create(Database& db);

// Creates the tables, indexes and archive sums of our own (outside the 5.1 inventory) that an
// older database lacks; sums created here are rebuilt from the archive. Returns the operator's
// message when card numbers that differ only in letter case keep the case-insensitive card-number
// key from being made (empty when everything is in place).
QString createMissingOwnParts(Database& db);

// The unique key on LOWER(hy.hybh), created inside the caller's transaction when missing. When
// existing card numbers break it, nothing is created and they are returned, lower-cased.
QStringList createCardNumberKey(Database& db);

// The message naming card numbers that keep the card-number key from being made.
QString duplicateCardNumbersText(const QStringList& numbers);

// Creates the schema when the database has no version table yet; true when it did.
bool createIfEmpty(Database& db);

// The CREATE TABLE statement of |table| for this engine, under |asName| when given (the
// operator's private working bill uses the columns of Tlbxf).
QString createTableSql(const Database& db, const TableDef& table, const QString& asName = {}, bool temporary = false);

// One column of a CREATE TABLE or ADD COLUMN for this engine, with its default.
QString columnSql(const Dialect& dialect, const ColumnDef& column);

// The unique keys and indexes of |table|, each created only when missing.
QStringList keyStatements(const TableDef& table);

// The built-in rows, of the tables |wanted| accepts (all when empty).
void insertSeedRows(Database& db, const std::function<bool(const char* table)>& wanted = {});

// Columns of a table in order, without the hidden row key: the list to copy rows with
// ("INSERT INTO lbxf (<list>) SELECT <list> FROM Tlbxf ...").
QStringList businessColumns(const char* table);
QString businessColumnList(const char* table);

}  // namespace Schema
}  // namespace qarvo
