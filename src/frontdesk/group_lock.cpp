#include "frontdesk/group_lock.h"

#include "data/database.h"

namespace qarvo {

// Appends one value per mark, so three codes give "IN (?,?,?)" and three more entries in |params|.
// |column| goes into the SQL unescaped and must never come from input.
QString CodesIn(const QString& column, const QStringList& codes, QVariantList& params) {
    QStringList marks;
    for (const QString& code : codes) {
        marks << QStringLiteral("?");
        params.push_back(code);
    }
    // An empty list matches nothing, as IN () would if SQL allowed it.
    return marks.isEmpty() ? QStringLiteral("1 = 0") : QStringLiteral("%1 IN (%2)").arg(column, marks.join(QLatin1Char(',')));
}

void LockRoomGroups(Database& db, const QStringList& rooms, const QStringList& groups) {
    // SQLite has no row locks: the write transaction's file lock, taken at its start, covers them.
    if ((rooms.isEmpty() && groups.isEmpty()) || db.dialect().forUpdate().isEmpty())
        return;
    QStringList where;
    Params params;
    if (!rooms.isEmpty())
        where << CodesIn(QStringLiteral("BF_bm"), rooms, params);
    if (!groups.isEmpty())
        where << CodesIn(QStringLiteral("BF_zsp"), groups, params);
    db.query(QStringLiteral("SELECT BF_bm FROM BFH WHERE ") + where.join(QStringLiteral(" OR ")) +
                 QStringLiteral(" ORDER BY BF_bm") + db.dialect().forUpdate(),
             params);
}

QString StoredRoomCode(Database& db, const QString& typed) {
    const QString code = typed.trimmed();
    if (code.isEmpty())
        return {};
    // An exact match first, so a shop with rooms "a1" and "A1" still reaches each.
    if (db.exists(QStringLiteral("SELECT 1 FROM BFH WHERE BF_bm = ?"), {code}))
        return code;
    // Several codes may differ only in case; the first in code order wins. With only "A1" stored,
    // "a1" returns "A1".
    const auto row = db.queryOne(QStringLiteral("SELECT BF_bm FROM BFH WHERE ") + db.dialect().equalsNoCase(QStringLiteral("BF_bm")) +
                                     QStringLiteral(" ORDER BY BF_bm") + db.dialect().limit(1),
                                 {code});
    return row ? row->text(QStringLiteral("BF_bm")) : QString();
}

}  // namespace qarvo
