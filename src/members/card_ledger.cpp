#include "members/card_ledger.h"

#include "data/database.h"
#include "members/members.h"
#include "billing/payment_split.h"

#include <cmath>

namespace qarvo {

BalanceOutcome ChangeCardBalance(Database& db, const BalanceChange& change) {
    const qlonglong cents = change.amount.cents();
    // Only money leaving the card needs a usable card; a member paying otherwise is just stamped.
    const bool spends = change.spentAt && cents < 0;
    QString sql = QStringLiteral("UPDATE hy SET czje = (ROUND(COALESCE(czje, 0) * 100) + ?) / 100.0");
    Params params{cents};
    if (change.spentAt) {
        sql += QStringLiteral(", xfze = COALESCE(xfze, 0) + ?, xfsj = ?");
        params << (-change.amount).toDouble() << *change.spentAt;
    } else if (change.paymentRefund) {
        sql += QStringLiteral(", xfze = COALESCE(xfze, 0) - ?");
        params << change.amount.toDouble();
    }
    sql += QStringLiteral(" WHERE Id = ? AND (? >= 0 OR ROUND(COALESCE(czje, 0) * 100) + ? >= 0");
    params << change.memberId << cents << cents;
    sql += change.overdraft == OverdraftRule::CardDecides ? QStringLiteral(" OR Ktz = TRUE)") : QStringLiteral(")");
    if (spends) {
        sql += QStringLiteral(" AND Status = ?");
        params << kCardUsable;
    }
    if (spends && !change.cardNo.isEmpty()) {
        sql += QStringLiteral(" AND LOWER(hybh) = LOWER(?)");
        params << change.cardNo.trimmed();
    }
    if (db.exec(sql, params) == 1)
        return BalanceOutcome::Applied;
    const auto row = db.queryOne(QStringLiteral("SELECT hybh, Status FROM hy WHERE Id = ?"), {change.memberId});
    if (!row)
        return BalanceOutcome::NoMember;
    if (spends && (row->text(QStringLiteral("Status")) != kCardUsable ||
                           (!change.cardNo.isEmpty() && row->text(QStringLiteral("hybh")).toLower() != change.cardNo.trimmed().toLower())))
        return BalanceOutcome::CardStopped;
    return BalanceOutcome::Insufficient;
}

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

}  // namespace qarvo
