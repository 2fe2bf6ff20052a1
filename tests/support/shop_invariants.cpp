/*
 * Checks a shop's books for records that contradict each other and returns one line of text for
 * each broken rule, naming the offenders; an empty list means none was found.
 * ShopInvariantViolations runs a table of queries over one shop's bills, lines, rooms and
 * accounts, then compares card balances and shift cash with figures worked out again from their
 * history. When several shops share a member database, that function leaves the cards out, and
 * SharedMemberViolations rebuilds each balance from the payments of all the shops.
 */
#include "support/shop_invariants.h"

#include "data/database.h"
#include "data/payment_split.h"
#include "frontdesk/room_board.h"
#include "members/card_ledger.h"
#include "shifts/handover_report.h"
#include "shifts/shift_scope.h"
#include "data/two_phase_commit.h"

#include <cmath>

namespace qarvo {

namespace {

// A cancelled bill keeps its header with the cancellation note and zero amounts.
const QString kCancelled = QStringLiteral("COALESCE(b.xgms, '') LIKE '%撤单%'");

// One rule and the query that looks for its exceptions; no rows means the rule holds. The params
// fill the question marks in order.
struct Statement {
    const char* says;
    QString offenders;  // first column: what breaks the statement
    Params params;
};

}  // namespace

// Pass memberDb when the cards live in a shared member database: the card checks are then skipped
// here, and the shift check hands it on to ShiftCashDue. With null, the cards are read from db
// itself.
QStringList ShopInvariantViolations(Database& db, Database* memberDb) {
    const int open = kRoomOccupied;
    // The condition refers to the bill as b, so each query using it must give Jzzd that alias. Its
    // COALESCE matters here: without it a bill with a null note would be neither cancelled nor
    // active, and both bill checks would miss it.
    const QString active = QStringLiteral("NOT ") + kCancelled;
    // Amounts are compared in whole cents, so fractions of a cent left by floating-point columns
    // raise no alarm: a bill of 100.00 paid 60.00 and 40.00 gives 10000 = 6000 + 4000. In the rule
    // that a line counts once, a pending row or a row in a standing bill adds 1 and a row in a
    // cancelled bill adds 0. A line pending again after a cancellation gives 1 + 0 = 1 and passes;
    // one both pending and in a standing bill gives 2, and one left only in a cancelled bill gives
    // 0.
    const Statement statements[] = {
        {"a bill's payment rows sum to its amount due",
         QStringLiteral("SELECT b.Zdh FROM Jzzd b WHERE %1 AND ROUND(b.ysje * 100) <> "
                        "(SELECT COALESCE(SUM(ROUND(f.fkje * 100)), 0) FROM Fkmx f WHERE f.fkZdh = b.Zdh)").arg(active)},
        {"a cancelled bill's amounts, payments and lines sum to zero",
         QStringLiteral("SELECT b.Zdh FROM Jzzd b WHERE %1 AND (ROUND(b.ysje * 100) <> 0 OR "
                        "(SELECT COALESCE(SUM(ROUND(f.fkje * 100)), 0) FROM Fkmx f WHERE f.fkZdh = b.Zdh) <> 0 OR "
                        "(SELECT COALESCE(SUM(ROUND(l.xfje * 100)), 0) FROM lbxf l WHERE l.JZdh = b.Zdh) <> 0)").arg(kCancelled)},
        {"every archived line and payment belongs to a bill",
         QStringLiteral("SELECT l.JZdh FROM lbxf l WHERE NOT EXISTS (SELECT 1 FROM Jzzd b WHERE b.Zdh = l.JZdh) UNION "
                        "SELECT f.fkZdh FROM Fkmx f WHERE NOT EXISTS (SELECT 1 FROM Jzzd b WHERE b.Zdh = f.fkZdh)")},
        {"every booked line counts once: pending, or archived once in one bill that stands",
         QStringLiteral("SELECT Pkid FROM (SELECT Pkid, 1 AS n FROM Tlbxf UNION ALL "
                        "SELECT l.Pkid, CASE WHEN %1 THEN 0 ELSE 1 END AS n FROM lbxf l JOIN Jzzd b ON b.Zdh = l.JZdh) counted "
                        "GROUP BY Pkid HAVING SUM(n) <> 1").arg(kCancelled)},
        {"bill numbers are unique", QStringLiteral("SELECT Zdh FROM Jzzd GROUP BY Zdh HAVING COUNT(*) > 1")},
        {"pending consumption numbers are unique", QStringLiteral("SELECT Pkid FROM Tlbxf GROUP BY Pkid HAVING COUNT(*) > 1")},
        {"occupation numbers are unique", QStringLiteral("SELECT BFid FROM TBFXf GROUP BY BFid HAVING COUNT(*) > 1")},
        {"a pending line is on an occupied room and carries its group key",
         QStringLiteral("SELECT l.Pkid FROM Tlbxf l WHERE NOT EXISTS (SELECT 1 FROM BFH r WHERE r.BF_bm = l.fth "
                        "AND r.BF_Status = ? AND r.BF_zsp = l.xfhb)"),
         {open}},
        {"an occupied room's group key names an occupied room that heads itself",
         QStringLiteral("SELECT r.BF_bm FROM BFH r WHERE r.BF_Status = ? AND NOT EXISTS (SELECT 1 FROM BFH h "
                        "WHERE h.BF_bm = r.BF_zsp AND h.BF_zsp = h.BF_bm AND h.BF_Status = ?)"),
         {open, open}},
        {"an occupied room has exactly one occupation record, carrying its group key",
         QStringLiteral("SELECT r.BF_bm FROM BFH r WHERE r.BF_Status = ? AND ("
                        "(SELECT COUNT(*) FROM TBFXf o WHERE o.BFbm = r.BF_bm) <> 1 OR "
                        "(SELECT COUNT(*) FROM TBFXf o WHERE o.BFbm = r.BF_bm AND o.Bfsph = r.BF_zsp) <> 1)"),
         {open}},
        {"a room that is not occupied has no other group key and no occupation record",
         QStringLiteral("SELECT r.BF_bm FROM BFH r WHERE COALESCE(r.BF_Status, 0) <> ? AND "
                        "(COALESCE(r.BF_zsp, '') NOT IN ('', r.BF_bm) OR EXISTS (SELECT 1 FROM TBFXf o WHERE o.BFbm = r.BF_bm))"),
         {open}},
        {"a busy technician is on an occupied room",
         QStringLiteral("SELECT t.yggh FROM ygzl t WHERE t.ygStatus = ? AND NOT EXISTS (SELECT 1 FROM BFH r "
                        "WHERE r.BF_bm = t.bfbm AND r.BF_Status = ?)"),
         {QStringLiteral("忙"), open}},
        {"an agreement account equals its charges less its repayments",
         QStringLiteral("SELECT c.CusCode FROM Cus_Gz c WHERE ROUND(COALESCE(c.cusje, 0) * 100) <> "
                        "(SELECT COALESCE(SUM(ROUND(l.FKlsgdje * 100)), 0) FROM Cus_FKls l WHERE l.FKlsCode = c.CusCode)")},
        {"payments and lines carry their bill's shift",
         QStringLiteral("SELECT f.fkZdh FROM Fkmx f JOIN Jzzd b ON b.Zdh = f.fkZdh WHERE f.jbbc <> b.jbbc UNION "
                        "SELECT l.JZdh FROM lbxf l JOIN Jzzd b ON b.Zdh = l.JZdh WHERE l.jbbc <> b.jbbc")},
    };
    QStringList violations;
    // Takes an empty list without adding anything, so callers need not test first. Two duplicate
    // bills read like "bill numbers are unique: 1001,1002".
    const auto add = [&violations](const char* says, const QStringList& offenders) {
        if (!offenders.isEmpty())
            violations << QString::fromUtf8(says) + QStringLiteral(": ") + offenders.join(QLatin1Char(','));
    };
    for (const Statement& statement : statements) {
        QStringList offenders;
        // Read by position, since the key column has a different name from query to query.
        for (const Row& row : db.query(statement.offenders, statement.params))
            offenders << row.record().value(0).toString().trimmed();
        add(statement.says, offenders);
    }

    // With a member database the loop below runs over an empty result of the same type, so both
    // lists stay empty and add nothing.
    QStringList cards, points;
    // A member database shared by several shops holds the cards: SharedMemberViolations checks them.
    for (const auto& [id, card] : memberDb ? decltype(ReadCardStandings(db))() : ReadCardStandings(db)) {
        if (card.balanceCents != card.historyCents)
            cards << QStringLiteral("%1 (%2, history %3)")
                         .arg(id, Money::fromCents(card.balanceCents).toString(), Money::fromCents(card.historyCents).toString());
        // The difference is rounded before the test, so a tiny floating-point remainder is not
        // reported.
        if (roundHalfAway(card.points - card.pointsHistory, 2) != 0)
            points << QStringLiteral("%1 (%2, history %3)").arg(id).arg(card.points).arg(card.pointsHistory);
    }
    add("a card balance equals its opening balance plus its history", cards);
    add("a card's points equal its points history", points);

    QStringList shifts;
    // The left join keeps shifts that have no Hbxj row; an inner join would hide them.
    for (const Row& row : db.query(QStringLiteral("SELECT h.Hbid, x.yjxj FROM hbgl h LEFT JOIN Hbxj x ON x.Hbid = h.Hbid ORDER BY h.Hbid"))) {
        const QString id = row.text(QStringLiteral("Hbid"));
        // The null test comes first, so a shift without a recorded amount is reported without
        // working out its cash due.
        if (row.isNull(QStringLiteral("yjxj")) ||
            row.money(QStringLiteral("yjxj")) != ShiftCashDue(db, ShiftScope::recorded(id), memberDb))
            shifts << id;
    }
    add("a shift's cash due equals the sum of its bills and recharges", shifts);
    return violations;
}

// Rebuilds each card's balance as opening amount plus recharges, less what was paid by card at
// each shop. Opening 50.00, recharges 100.00 and payments of 30.00 and 20.00 at two shops must
// leave 100.00 in czje. The list must hold every shop that uses the member database, or the
// payments of an absent one show up as a difference.
QStringList SharedMemberViolations(Database& members, const std::vector<Database*>& shops) {
    QStringList violations;
    const auto cents = [](Database& db, const QString& sql, const Params& params) {
        // The queries already return cents; llround only turns the floating-point value into an
        // exact integer.
        return Money::fromCents(std::llround(db.scalar(sql, params).toDouble()));
    };
    QStringList cards;
    for (const Row& row : members.query(QStringLiteral("SELECT Id, czje FROM hy ORDER BY Id"))) {
        const QString id = row.text(QStringLiteral("Id"));
        // A null opening amount and a card without recharges both count as zero.
        Money rebuilt = cents(members, QStringLiteral("SELECT ROUND(COALESCE(Kcsje, 0) * 100) FROM hy WHERE Id = ?"), {id}) +
                        cents(members, QStringLiteral("SELECT COALESCE(SUM(ROUND(Czczje * 100)), 0) FROM hycz WHERE CzHyId = ?"), {id});
        for (Database* shop : shops)
            rebuilt -= cents(*shop, QStringLiteral("SELECT COALESCE(SUM(ROUND(fkje * 100)), 0) FROM Fkmx WHERE Fkkhbh = ? AND fkmc = ?"),
                             {id, kCardMethod});
        if (rebuilt != row.money(QStringLiteral("czje")))
            cards << QStringLiteral("%1 (%2, history %3)").arg(id, row.money(QStringLiteral("czje")).toString(), rebuilt.toString());
    }
    if (!cards.isEmpty())
        violations << QStringLiteral("a card balance equals its opening balance plus its history at every shop: ") +
                          cards.join(QLatin1Char(','));
    for (Database* shop : shops) {
        // The closing colon keeps one shop's prefix from matching another's: "qarvo:1:" does not
        // fit an id that starts with "qarvo:12:".
        const QString prefix = QStringLiteral("qarvo:") + ShopIdentity(*shop) + QLatin1Char(':');
        // The view lists prepared transactions of the whole PostgreSQL server, so the prefix picks
        // out this shop's. Comparing with substr rather than LIKE keeps a % or _ in the identity
        // literal.
        const qint64 left = members.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_xacts WHERE substr(gid, 1, ?) = ?"),
                                           {static_cast<int>(prefix.size()), prefix})
                                .toLongLong();
        // A commit still between its two phases is counted as well, so run the check when no shop
        // is working.
        if (left > 0)
            violations << QStringLiteral("member transactions left prepared: %1").arg(left);
    }
    return violations;
}

}  // namespace qarvo
