/*
 * Works out the next code by reading the largest one with a given prefix and adding one to its
 * numeric tail. NextCode only proposes: it takes no lock, so two callers can get the same code.
 * NextDayNumber first takes the table's lock, then reads the server's day and the largest number;
 * it needs an open transaction, and the caller must store the number before that transaction ends.
 * ReserveConsumptionNumber does that storing itself, in Table_id.
 */
#include "data/numbering.h"

#include "data/database.h"
#include "data/server_time.h"

#include <QRegularExpression>
#include <algorithm>

namespace qarvo {

namespace {

// Identifiers are spliced into SQL, so only plain names from our own code are accepted.
const QString& checkedIdentifier(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw NumberingError("invalid identifier: " + name.toStdString());
    return name;
}

// The codes that start with |prefix|, its values appended to |params|. A prefix of digits also
// bounds the code's range, so the key's index reads one day's codes instead of the whole table.
QString prefixCondition(const QString& field, const QString& prefix, Params& params) {
    // Comparing with substr takes the prefix literally, where LIKE would read % and _ as
    // wildcards. The values must be appended in the order of their question marks.
    QString condition = QStringLiteral("substr(%1, 1, ?) = ?").arg(field);
    params << int(prefix.size()) << prefix;
    const bool digits = !prefix.isEmpty() && std::all_of(prefix.begin(), prefix.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    if (!digits)
        return condition;
    condition += QStringLiteral(" AND %1 >= ?").arg(field);
    params << prefix;
    // Every code with the prefix sorts before the prefix's successor ("240309" -> "24031").
    QString next = prefix;
    // A trailing 9 has no next digit, so it is dropped and the digit before it raised: "2499"
    // gives "25". A prefix of nines only ends up empty and gets no upper bound.
    while (!next.isEmpty() && next.back() == QLatin1Char('9'))
        next.chop(1);
    if (!next.isEmpty()) {
        next.back() = QChar(next.back().unicode() + 1);
        condition += QStringLiteral(" AND %1 < ?").arg(field);
        params << next;
    }
    return condition;
}

// With width 4, "2403090041" has the tail "0041" and becomes "2403090042". Padding never cuts, so
// "9999" grows to "10000".
QString incremented(const QString& largest, const QString& prefix, int width) {
    const QString tail = largest.right(width);
    bool ok = false;
    const qulonglong value = tail.toULongLong(&ok);
    if (!ok || tail.isEmpty())
        throw NumberingError("code does not end in a number: " + largest.toStdString());
    return prefix + QString::number(value + 1).rightJustified(width, QLatin1Char('0'));
}

}  // namespace

QString NextCode(Database& db, const QString& field, const QString& table, const QString& prefix,
                 const QString& zeroTemplate) {
    Params params;
    const QString sql = QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3")
                            .arg(checkedIdentifier(field), checkedIdentifier(table), prefixCondition(field, prefix, params));
    const QVariant largest = db.scalar(sql, params);
    // MAX over no rows still returns a row, holding NULL, so this is the case of the first code.
    if (largest.isNull() || largest.toString().trimmed().isEmpty())
        return prefix + zeroTemplate;
    return incremented(largest.toString().trimmed(), prefix, zeroTemplate.size());
}

void LockNumbering(Database& db, const QString& table) {
    if (!db.inTransaction())
        throw NumberingError("numbers are allocated inside a write transaction");
    // The name is lowercased so that every spelling of a table takes the same lock.
    if (db.engine() == Engine::PostgreSQL)
        // Advisory locks span the whole server database: the schema keeps shops (and tests) apart.
        db.scalar(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(current_schema() || ?))"),
                  {QStringLiteral(":numbering:") + table.toLower()});
}

QString NextDayNumber(Database& db, const QString& field, const QString& table) {
    // The lock must come before the read; otherwise two workstations could see the same largest
    // number and both add one.
    LockNumbering(db, table);
    const QString prefix = ServerDayPrefix(db);
    Params params;
    const QString sql = QStringLiteral("SELECT %1 AS code FROM %2 WHERE %3 ORDER BY length(%1) DESC, %1 DESC")
                            .arg(checkedIdentifier(field), checkedIdentifier(table), prefixCondition(field, prefix, params)) +
                        db.dialect().limit(1);
    const auto row = db.queryOne(sql, params);
    if (!row || row->text(QStringLiteral("code")).isEmpty())
        return prefix + QStringLiteral("0000");
    const QString largest = row->text(QStringLiteral("code"));
    // The width follows the number found: after "24030910000" the tail is "10000" and the next
    // ends in 10001. A fixed width of 4 would read "0000" and give out 0001 again.
    return incremented(largest, prefix, std::max<int>(4, largest.size() - prefix.size()));
}

QString ReserveConsumptionNumber(Database& db) {
    const QString number = NextDayNumber(db, QStringLiteral("code"), QStringLiteral("Table_id"));
    // An update that touches no row means the register has no ZJXF entry yet, so one is inserted.
    if (db.exec(QStringLiteral("UPDATE Table_id SET code = ? WHERE lb = ?"), {number, QStringLiteral("ZJXF")}) == 0)
        db.exec(QStringLiteral("INSERT INTO Table_id (lb, code) VALUES (?, ?)"), {QStringLiteral("ZJXF"), number});
    return number;
}

}  // namespace qarvo
