#pragma once
// What differs between SQLite and PostgreSQL. Every fragment returned here is fixed text from our
// own code with the caller's own fixed identifiers spliced in; values always stay parameters.

#include "data/schema_tables.h"

#include <QDateTime>
#include <QString>

namespace qarvo {

enum class Engine { SQLite, PostgreSQL };

class Dialect {
public:
    explicit Dialect(Engine engine) : engine_(engine) {}
    Engine engine() const { return engine_; }

    // Whole minutes between two times counted as minute boundaries crossed (10:00:59 to 10:01:00
    // is one minute), as the business rules count them. Arguments are SQL expressions.
    QString minutesBetween(const QString& from, const QString& to) const;
    // A date-time expression moved on by a number of minutes (an SQL integer expression).
    QString addMinutes(const QString& at, const QString& minutes) const;
    // "column LIKE ? ESCAPE '\'" ignoring letter case; bind containsPattern(typed text).
    QString likeNoCase(const QString& column) const;
    // The LIKE pattern that finds |typed| anywhere, its \ % _ taken as themselves.
    static QString containsPattern(const QString& typed);
    // "column = ?" ignoring letter case.
    QString equalsNoCase(const QString& column) const;
    // A bound date-time used inside date arithmetic (PostgreSQL needs its type spelled out).
    QString timeParam() const;
    QString limit(int rows) const;  // " LIMIT n"
    // Locks the selected rows until the transaction ends (PostgreSQL); SQLite's write transaction
    // already holds the whole database.
    QString forUpdate() const;
    QString columnType(ColumnType type) const;
    QString beginWrite() const;
    // Text form of a date-time as stored (SQLite keeps text "yyyy-MM-dd HH:mm:ss").
    static QString dateTimeText(const QDateTime& at);

private:
    Engine engine_;
};

}  // namespace qarvo
