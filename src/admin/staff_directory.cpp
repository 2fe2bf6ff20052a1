/*
 * Reads staff numbers and photos straight from the database: each call runs one query and keeps
 * nothing between calls.
 */
#include "admin/staff_directory.h"

#include "data/database.h"

namespace qarvo {

QStringList EmployeeNumbers(Database& db) {
    QStringList numbers;
    for (const Row& row : db.query(QStringLiteral("SELECT yggh FROM ygzl ORDER BY yggh")))
        numbers << row.text(QStringLiteral("yggh"));
    return numbers;
}

std::optional<QByteArray> EmployeePhoto(Database& db, const QString& staffNo) {
    const auto row = db.queryOne(QStringLiteral("SELECT Ghpic FROM ygzl_pic WHERE ghid = ?") + db.dialect().limit(1),
                                 {staffNo});
    // No row, a NULL and an empty blob all give nullopt, so a returned photo holds at least one
    // byte.
    if (!row || row->isNull(QStringLiteral("Ghpic")))
        return std::nullopt;
    const QByteArray bytes = row->bytes(QStringLiteral("Ghpic"));
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

}  // namespace qarvo
