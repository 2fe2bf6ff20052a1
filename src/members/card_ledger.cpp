/*
 * Changes card balances and checks them against the history they should add up to.
 * ChangeCardBalance updates hy and WriteCardMoneyRecord adds a hycz row; neither calls the other,
 * so a caller that moves money by recharge has to use both. RebuiltBalance and RebuiltPoints
 * recompute one card from its history, and ReadCardStandings does so for all cards.
 * WriteCarriedForward needs standings read before history is cleared and must run afterwards, when
 * it adds rows that make up for what was removed. Money is compared in whole cents.
 */
#include "members/card_ledger.h"

#include "data/database.h"
#include "data/numbering.h"
#include "data/payment_split.h"
#include "data/server_time.h"
#include "members/members.h"

#include <cmath>

namespace qarvo {

// The test and the change are one UPDATE, so two workstations cannot both spend the same money on
// the strength of an earlier reading. Parameters are bound by position and must be appended in the
// order their placeholders enter the text.
BalanceOutcome ChangeCardBalance(Database& db, const BalanceChange& change) {
    const qlonglong cents = change.amount.cents();
    // Only money leaving the card needs a usable card; a member paying otherwise is just stamped.
    const bool spends = change.spentAt && cents < 0;
    const bool usableOnly = spends || change.usableCardOnly;
    // Counting in whole cents keeps fractions from piling up: 12.30 less 5.00 becomes (1230 - 500)
    // / 100.0 = 7.30. A null balance counts as zero.
    QString sql = QStringLiteral("UPDATE hy SET czje = (ROUND(COALESCE(czje, 0) * 100) + ?) / 100.0");
    Params params{cents};
    if (change.spentAt) {
        sql += QStringLiteral(", xfze = COALESCE(xfze, 0) + ?, xfsj = ?");
        // Spending arrives as a negative amount, so the sign is turned: -5.00 raises the total
        // spent by 5.00. A refund arrives positive and lowers it again, without touching the date.
        params << (-change.amount).toDouble() << *change.spentAt;
    } else if (change.paymentRefund) {
        sql += QStringLiteral(", xfze = COALESCE(xfze, 0) - ?");
        params << change.amount.toDouble();
    }
    // Money coming in passes even if the balance stays below zero. Money going out must be
    // covered: 10.00 less 12.00 gives -200 cents and is refused, unless the rule lets the card
    // decide and its Ktz is true.
    sql += QStringLiteral(" WHERE Id = ? AND (? >= 0 OR ROUND(COALESCE(czje, 0) * 100) + ? >= 0");
    params << change.memberId << cents << cents;
    sql += change.overdraft == OverdraftRule::CardDecides ? QStringLiteral(" OR Ktz = TRUE)") : QStringLiteral(")");
    if (usableOnly) {
        sql += QStringLiteral(" AND Status = ?");
        params << kCardUsable;
    }
    // When spending, the row must still carry the number that was presented, not just the same
    // member key.
    if (spends && !change.cardNo.isEmpty()) {
        sql += QStringLiteral(" AND LOWER(hybh) = LOWER(?)");
        params << change.cardNo.trimmed();
    }
    if (db.exec(sql, params) == 1)
        return BalanceOutcome::Applied;
    // No row was changed; this reading only explains why. The order of the tests matters, since
    // insufficient money is what remains once a missing member and an unusable or different card
    // are ruled out.
    const auto row = db.queryOne(QStringLiteral("SELECT hybh, Status FROM hy WHERE Id = ?"), {change.memberId});
    if (!row)
        return BalanceOutcome::NoMember;
    if (usableOnly && (row->text(QStringLiteral("Status")) != kCardUsable ||
                       (spends && !change.cardNo.isEmpty() &&
                        row->text(QStringLiteral("hybh")).toLower() != change.cardNo.trimmed().toLower())))
        return BalanceOutcome::CardStopped;
    return BalanceOutcome::Insufficient;
}

// Cash received and the amount credited are stored apart, and RebuiltBalance sums only the credit.
// The short form leaves the recharge columns, such as method and area, unset.
void WriteCardMoneyRecord(Database& db, const CardMoneyRecord& r) {
    if (!r.recharge) {
        db.exec(QStringLiteral("INSERT INTO hycz (Czdh, CzHyId, CzCreated, CzUser, Czssje, Czczje, CzRemark, CZsyd) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {r.number, r.memberId, r.at, r.operatorNo, r.cash.toDouble(), r.credit.toDouble(), r.remark, r.station});
        return;
    }
    db.exec(QStringLiteral("INSERT INTO hycz (Czdh, CzHyId, Czssje, Czczje, CzCreated, CzUser, CzRemark, Czbm, CZsyd, Czrjsj, "
                           "Czjbsj, Czjbbc, CzDd, CzDdmc, CZfs) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '*', ?, ?, ?)"),
            {r.number, r.memberId, r.cash.toDouble(), r.credit.toDouble(), r.at, r.operatorNo, r.remark, r.introducer, r.station,
             r.at, r.at, r.areaCode, r.areaName, r.method});
}

Money RebuiltBalance(Database& db, const QString& memberId) {
    const auto cents = [&](const QString& sql, const Params& params) {
        return Money::fromCents(std::llround(db.scalar(sql, params).toDouble()));
    };
    const Money opening = cents(QStringLiteral("SELECT ROUND(COALESCE(Kcsje, 0) * 100) FROM hy WHERE Id = ?"), {memberId});
    const Money moved = cents(QStringLiteral("SELECT COALESCE(SUM(ROUND(Czczje * 100)), 0) FROM hycz WHERE CzHyId = ?"), {memberId});
    const Money paid = cents(QStringLiteral("SELECT COALESCE(SUM(ROUND(fkje * 100)), 0) FROM Fkmx WHERE Fkkhbh = ? AND fkmc = ?"),
                             {memberId, kCardMethod});
    return opening + moved - paid;
}

double RebuiltPoints(Database& db, const QString& memberId) {
    return db.scalar(QStringLiteral("SELECT COALESCE(SUM(zdjf), 0) FROM JFmx WHERE Hyid = ?"), {memberId}).toDouble();
}

// Each history table is summed per card before it is joined. Joining the raw rows would multiply
// them: with two recharges and three payments, each recharge would count three times. Left joins
// keep cards that have no history.
CardStandings ReadCardStandings(Database& db) {
    // The rule of RebuiltBalance and RebuiltPoints for every card at once.
    const QString sql = QStringLiteral(
        "SELECT h.Id, ROUND(COALESCE(h.czje, 0) * 100) AS balance, ROUND(COALESCE(h.Kcsje, 0) * 100) AS opening, "
        "COALESCE(h.dqjf, 0) AS points, COALESCE(c.moved, 0) AS moved, COALESCE(p.paid, 0) AS paid, COALESCE(j.earned, 0) AS earned "
        "FROM hy h "
        "LEFT JOIN (SELECT CzHyId, SUM(ROUND(Czczje * 100)) AS moved FROM hycz GROUP BY CzHyId) c ON c.CzHyId = h.Id "
        "LEFT JOIN (SELECT Fkkhbh, SUM(ROUND(fkje * 100)) AS paid FROM Fkmx WHERE fkmc = ? GROUP BY Fkkhbh) p ON p.Fkkhbh = h.Id "
        "LEFT JOIN (SELECT Hyid, SUM(zdjf) AS earned FROM JFmx GROUP BY Hyid) j ON j.Hyid = h.Id");
    CardStandings standings;
    for (const Row& row : db.query(sql, {kCardMethod})) {
        const auto cents = [&row](const char* column) { return std::llround(row.number(QString::fromLatin1(column))); };
        standings[row.text(QStringLiteral("Id"))] = {cents("balance"), cents("opening") + cents("moved") - cents("paid"),
                                                     row.number(QStringLiteral("points")), row.number(QStringLiteral("earned"))};
    }
    return standings;
}

namespace {

// |count| numbers after the newest of |table|.|field| with today's "JZyyMMdd" prefix.
QStringList carryNumbers(Database& db, const QString& field, const QString& table, const QDateTime& at, int count) {
    QStringList numbers;
    // With nothing to number, the lock is not taken.
    if (count == 0)
        return numbers;
    const QString prefix = kCarriedForwardPrefix + at.toString(QStringLiteral("yyMMdd"));
    LockNumbering(db, table);
    // NextCode is asked once and the rest are counted up here, because none of the rows is
    // inserted yet and asking again would find the same newest number. If the first ends in
    // 000041, three rows get 000041 to 000043.
    const qlonglong first = NextCode(db, field, table, prefix, QStringLiteral("000000")).mid(prefix.size()).toLongLong();
    for (int i = 0; i < count; ++i)
        numbers << prefix + QString::number(first + i).rightJustified(6, QLatin1Char('0'));
    return numbers;
}

}  // namespace

// Compares how far balance and history have each moved since the first reading. If the balance
// stays at 120.00 while clearing takes the history from 120.00 to 100.00, the gap is 0 - (-20.00),
// and one row of 20.00 restores it.
int WriteCarriedForward(Database& db, const CardStandings& before, const CarryForwardStamp& stamp) {
    std::vector<std::pair<QString, qint64>> money;
    std::vector<std::pair<QString, double>> points;
    for (const auto& [id, now] : ReadCardStandings(db)) {
        const auto was = before.find(id);
        if (was == before.end())
            continue;  // a card of its own since: nothing of it was cleared
        // Only the changes are compared, so a difference that existed before the clearing is
        // neither corrected nor made larger.
        const qint64 moneyGap = (now.balanceCents - was->second.balanceCents) - (now.historyCents - was->second.historyCents);
        if (moneyGap != 0)
            money.emplace_back(id, moneyGap);
        // Points are floating-point, so the gap is rounded to two places; otherwise a tiny
        // remainder would produce a row of its own.
        const double pointsGap = roundHalfAway((now.points - was->second.points) - (now.pointsHistory - was->second.pointsHistory), 2);
        if (pointsGap != 0)
            points.emplace_back(id, pointsGap);
    }
    const QDateTime at = ServerTime(db);
    const QStringList moneyNumbers = carryNumbers(db, QStringLiteral("Czdh"), QStringLiteral("hycz"), at, int(money.size()));
    // The cash column is 0 because no money was received; only the credit carries the gap.
    for (size_t i = 0; i < money.size(); ++i)
        db.exec(QStringLiteral("INSERT INTO hycz (Czdh, CzHyId, Czssje, Czczje, CzCreated, CzUser, CzRemark, CZsyd, Czjbbc) "
                               "VALUES (?, ?, 0, ?, ?, ?, ?, ?, ?)"),
                {moneyNumbers[int(i)], money[i].first, Money::fromCents(money[i].second).toDouble(), at, stamp.operatorNo,
                 kCarriedForwardMark, stamp.station, kCarriedForwardMark});
    const QStringList pointsNumbers = carryNumbers(db, QStringLiteral("jfzdh"), QStringLiteral("JFmx"), at, int(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        db.exec(QStringLiteral("INSERT INTO JFmx (jfzdh, Hyid, zdjf, Users, jfsj, jfsyd, jfbm, jfjbbc, jfbz) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {pointsNumbers[int(i)], points[i].first, points[i].second, stamp.operatorNo, at, stamp.station, kCarriedForwardMark,
                 kCarriedForwardMark, kCarriedForwardMark});
    // Counts rows, not cards: a card with both a money gap and a points gap adds two.
    return int(money.size() + points.size());
}

}  // namespace qarvo
