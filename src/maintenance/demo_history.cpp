/*
 * Fills a database with three weeks of invented business for demonstrations, ending yesterday. It
 * loads the priced items and the members, then walks day by day, writing each bill as lines, a
 * header and one payment that agree on the total, and a card recharge every seventh day. Choices
 * come from one random generator with a fixed seed, so the order of the draws is part of the
 * result. A last pass adjusts each card's opening amount to the history just written.
 */
#include "maintenance/demo_history.h"

#include "data/database.h"
#include "members/card_ledger.h"

#include <random>
#include <vector>

namespace qarvo {

namespace {

struct DemoItem {
    QString code, name, initials, unit, categoryCode, categoryName;
    Money price;
};

// Holds what the bills copy from a member, so the loop needs no further member queries.
struct DemoMember {
    QString id, name, initials;
    double ratio = 1;  // the level's stored-value ratio, which cash and card lines carry
};

std::vector<DemoItem> loadItems(Database& db) {
    std::vector<DemoItem> items;
    // The order is fixed because items are drawn by index; in another order the same seed would
    // give different bills. Items without a price are left out, as they would make empty bills,
    // while the LEFT JOIN keeps those whose category is missing.
    for (const Row& row : db.query(QStringLiteral("SELECT x.Xmbm, x.xmmc, x.Xmjp, x.Xmdw, x.xmlb, x.xmxsj, l.kindname FROM xfxm x "
                                                  "LEFT JOIN xmlb l ON l.kinid = x.xmlb WHERE x.xmxsj > 0 ORDER BY x.Xmbm")))
        items.push_back({row.text(QStringLiteral("Xmbm")), row.text(QStringLiteral("xmmc")), row.text(QStringLiteral("Xmjp")),
                         row.text(QStringLiteral("Xmdw")), row.text(QStringLiteral("xmlb")), row.text(QStringLiteral("kindname")),
                         row.money(QStringLiteral("xmxsj"))});
    return items;
}

}  // namespace

void AddDemoHistory(Database& db, const QDateTime& now) {
    const std::vector<DemoItem> items = loadItems(db);
    std::vector<DemoMember> members;
    // Sorted for the same reason as the items. A member whose level has no ratio, or no matching
    // level, counts as 1.
    for (const Row& row : db.query(QStringLiteral("SELECT h.Id, h.hyxm, h.hyjp, z.zkbl FROM hy h LEFT JOIN zkfs z ON z.zkfsbm = h.hydj "
                                                  "ORDER BY h.Id")))
        members.push_back({row.text(QStringLiteral("Id")), row.text(QStringLiteral("hyxm")), row.text(QStringLiteral("hyjp")),
                           row.isNull(QStringLiteral("zkbl")) ? 1.0 : row.number(QStringLiteral("zkbl"))});
    // Besides having nothing to sell or nobody to sell to, an empty list would make next() divide
    // by zero below.
    if (items.empty() || members.empty())
        return;
    const QStringList rooms{QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("105"), QStringLiteral("106")};
    const QStringList methods{QStringLiteral("现金"), QStringLiteral("储值卡"), QStringLiteral("微信支付"), QStringLiteral("支付宝")};
    std::mt19937 random(7);  // the same demo every time
    // Gives 0 to below - 1, so below must be at least 1. Each call moves the generator on: adding,
    // removing or moving one changes everything drawn after it.
    const auto next = [&random](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
    // Oldest day first. Of now only the date is used, and today itself gets no bills.
    for (int daysAgo = 21; daysAgo >= 1; --daysAgo) {
        const QDate day = now.date().addDays(-daysAgo);
        // Each day's shift is handed over at 23:30 of that day.
        const QDateTime handover(day, QTime(23, 30, 0));
        // One shift a day, shared by all its bills and by the recharge.
        const QString shift = QStringLiteral("JB") + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("01");
        // Between 3 and 6 bills, since next(4) gives 0 to 3.
        const int bills = 3 + next(4);
        for (int b = 0; b < bills; ++b) {
            // The hour rises with b, from 12 to at most 17, so bills are settled in the order of
            // their numbers and well before the handover.
            const QDateTime settled(day, QTime(12 + b, next(60), next(60)));
            // The index is padded to four digits: the fourth bill of a day, b = 3, ends in 0003.
            // The number depends only on day and index, so a second run over the same days
            // produces the same numbers.
            const QString bill = day.toString(QStringLiteral("yyMMdd")) + QStringLiteral("%1").arg(b, 4, 10, QLatin1Char('0'));
            const bool member = next(2) == 0;
            // Drawn for ordinary guests as well, where it goes unused; the draw still counts in
            // the sequence.
            const DemoMember& m = members[static_cast<size_t>(next(static_cast<int>(members.size())))];
            const QString guestKey = member ? m.id : QStringLiteral("0000000000");
            const QString room = rooms[next(static_cast<int>(rooms.size()))];
            Money total;
            const int lines = 1 + next(3);
            // Each bill has 1 to 3 lines of one or two pieces. The total is summed from the very
            // amounts stored on the lines, so header and lines can't drift apart.
            for (int l = 0; l < lines; ++l) {
                const DemoItem& item = items[static_cast<size_t>(next(static_cast<int>(items.size())))];
                const int quantity = 1 + next(2);
                const Money amount = item.price.times(quantity);
                total += amount;
                // Lines are booked before settlement, five minutes apart: 60 minutes earlier for l
                // = 0, 55 for l = 1 and 50 for l = 2.
                const QDateTime booked = settled.addSecs(-3600 + 300 * l);
                // The line key is the bill number plus the line index, which keeps it unique
                // within the bill. The item's price is written as both xsdj and dqdj with a factor
                // of 1, as nothing is discounted.
                db.exec(QStringLiteral("INSERT INTO lbxf (Pkid, fth, JZdh, lbbm, lbmc, xmbm, xmmc, jp, xsdj, dzbl, dqdj, xsdw, xssl, xfje, "
                                       "Users, xfsj, khbh, khxm, xfhb, jbsj, jbbc, jzsj, xmjp, xfzs) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, 'Admin', ?, ?, ?, ?, ?, ?, ?, ?, '否')"),
                        {bill + QStringLiteral("-%1").arg(l), room, bill, item.categoryCode, item.categoryName, item.code, item.name,
                         item.initials, item.price.toDouble(), item.price.toDouble(), item.unit, quantity, amount.toDouble(), booked,
                         guestKey, member ? m.name : QStringLiteral("普通宾客"), room, handover, shift, settled,
                         member ? m.initials : QString()});
            }
            // Σ payments = 应收 = 消费总额: the demo gives no discounts.
            QString method = methods[next(static_cast<int>(methods.size()))];
            // An ordinary guest has no card to pay from, so that draw turns into cash.
            if (!member && method == QStringLiteral("储值卡"))
                method = QStringLiteral("现金");
            // The same total goes into xfje, ysje and ssje, while the reductions and the remainder
            // are zero.
            db.exec(QStringLiteral("INSERT INTO Jzzd (Zdh, zdkhbh, zdkhxm, zdxmjp, zdfth, xfje, yhje, zsje, mlje, ysje, ssje, syje, mdje, "
                                   "jzsj, jzd, Users, ZKms, jbsj, jbbc, lhsp) "
                                   "VALUES (?, ?, ?, ?, ?, ?, 0, 0, 0, ?, ?, 0, 0, ?, '0000', 'Admin', '', ?, ?, ?)"),
                    {bill, guestKey, member ? m.name : QStringLiteral("无"), member ? m.initials : QString(), room, total.toDouble(),
                     total.toDouble(), total.toDouble(), settled, handover, shift, room});
            // Other methods store NULL rather than 1. An ordinary guest's cash carries 1.
            const bool stored = method == QStringLiteral("现金") || method == QStringLiteral("储值卡");
            db.exec(QStringLiteral("INSERT INTO Fkmx (fkZdh, fkmc, fkje, Fkkhbh, Fkkhxm, Fkxmjp, Created, Users, syd, jbsj, jbbc, Fkzs) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, 'Admin', '0000', ?, ?, ?)"),
                    {bill, method, total.toDouble(), member ? m.id : QString(), member ? m.name : QString(),
                     member ? m.initials : QString(), settled, handover, shift,
                     stored ? QVariant(member ? m.ratio : 1.0) : QVariant()});
        }
        // True for 21, 14 and 7 days ago, so three recharges in all, the middle one paid by a
        // different method. At 11:00 each comes before that day's first bill is settled.
        if (daysAgo % 7 == 0) {
            const DemoMember& m = members[static_cast<size_t>(next(static_cast<int>(members.size())))];
            db.exec(QStringLiteral("INSERT INTO hycz (Czdh, CzHyId, Czssje, Czczje, CzCreated, CzUser, CzRemark, CZsyd, Czjbsj, Czjbbc, CZfs) "
                                   "VALUES (?, ?, 500, 600, ?, 'Admin', '', '0000', ?, ?, ?)"),
                    {QStringLiteral("CZ") + day.toString(QStringLiteral("yyMMdd")) + QStringLiteral("0001"), m.id,
                     QDateTime(day, QTime(11, 0)), handover, shift, daysAgo == 14 ? QStringLiteral("微信支付") : QStringLiteral("现金")});
        }
    }
    // Today's balances stay as the demo shows them; the cards were opened with whatever their
    // history then leaves, so a balance always equals its opening plus its history.
    for (const DemoMember& m : members) {
        // The row is dereferenced without a test because the Id was read from hy above.
        const Row card = *db.queryOne(QStringLiteral("SELECT czje, Kcsje FROM hy WHERE Id = ?"), {m.id});
        // RebuiltBalance counts from the opening amount, so taking that off leaves the net effect
        // of the history. With czje 800, Kcsje 300 and a rebuilt balance of 700, the history is
        // 400 and the new opening 800 - 400 = 400; rebuilding then gives 400 + 400 = 800. This has
        // to run after all bills and recharges are in.
        const Money history = RebuiltBalance(db, m.id) - card.money(QStringLiteral("Kcsje"));
        db.exec(QStringLiteral("UPDATE hy SET Kcsje = ? WHERE Id = ?"), {(card.money(QStringLiteral("czje")) - history).toDouble(), m.id});
    }
}

}  // namespace qarvo
