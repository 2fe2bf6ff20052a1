/*
 * Turns the commission rules of an employee's position into Card_Tcmx lines for one card sale or
 * recharge. WriteCardSaleCommissions selects the matching rules, has CardSaleCommission price each
 * one and inserts a line per rule. It opens no transaction, so the lines stand or fall with the
 * caller's.
 */
#include "members/card_sale_commission.h"

#include "data/database.h"

namespace qarvo {

Money CardSaleCommission(const QString& method, double value, Money base) {
    // A value of 5 on a base of 200 gives 200 × 0.05 = 10.
    if (method == QLatin1String("%"))
        return base.times(value * 0.01);
    // A fixed sum, whatever the base is.
    if (method == QStringLiteral("元"))
        return Money::fromDouble(value);
    return Money();
}

int WriteCardSaleCommissions(Database& db, const CardSale& sale) {
    if (sale.employee.trimmed().isEmpty())
        return 0;
    // The joins on Zwjb and zkfs add no columns; they drop rules whose position or level code no
    // longer has a row there. The employee's own position (ygzw) selects the rules.
    const auto rules = db.query(
        QStringLiteral("SELECT y.yggh, y.ygxm, y.ygjp, r.Cardfs, r.Cardje FROM Card_Tcsz r "
                       "JOIN Zwjb z ON z.kinid = r.Cardzw JOIN zkfs k ON k.zkfsbm = r.Carddj JOIN ygzl y ON y.ygzw = r.Cardzw "
                       "WHERE y.yggh = ? AND r.Cardsj = ? AND r.Cardlb = ? AND r.Carddj = ? ORDER BY r.Cardid"),
        {sale.employee.trimmed(), sale.occasion, sale.cardCaption, sale.levelCode});
    for (const Row& rule : rules) {
        const Money amount = CardSaleCommission(rule.text(QStringLiteral("Cardfs")), rule.number(QStringLiteral("Cardje")), sale.base);
        // A rule that comes to 0 still gets its line. sale.at is bound three times, for sksj,
        // skjbsj and skrj; the '*' for skbc sits between them in the SQL and takes no binding.
        db.exec(QStringLiteral("INSERT INTO Card_Tcmx (Tcdh, ygdm, ygxm, ygpym, sktcd, sklb, sktcje, sksj, skjbsj, skbc, skrj, skr, skid) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '*', ?, ?, ?)"),
                {sale.ticket, rule.text(QStringLiteral("yggh")), rule.text(QStringLiteral("ygxm")), rule.text(QStringLiteral("ygjp")),
                 sale.occasion, sale.cardCaption, amount.toDouble(), sale.at, sale.at, sale.at, sale.operatorNo, sale.memberId});
    }
    return static_cast<int>(rules.size());
}

}  // namespace qarvo
