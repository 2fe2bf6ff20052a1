/*
 * Sums up a shift's rows into the figures of its handover report, stored as named datasets and
 * variables. BuildHandoverReport first settles which shift is meant and which cash figures are
 * already fixed, then passes one HandoverReport through the helpers, which each add a dataset to
 * it. addPayments has to come before addMoneyIn and the totals, since both reuse the payments it
 * collects. Shop rows come from the main database; cards and recharges come from the member
 * database, through a scope converted with forMembers.
 */
#include "shifts/handover_report.h"

#include "data/database.h"
#include "data/server_time.h"
#include "members/card_ledger.h"

namespace qarvo {

namespace {

// Compared as text with both Fkmx.fkmc and hycz.CZfs, so the cash due depends on both tables
// spelling the method exactly like this.
const QString kCash = QStringLiteral("现金");
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Two decimals are kept because quantities can be fractional; the value is rounded half away from
// zero before formatting, so the formatting has nothing left to round.
QString handoverQuantityText(double value) { return QString::number(roundHalfAway(value, 2), 'f', 2); }

// Money sums come back per engine as text or double; read them through Money.
Money sumOf(const Row& row, const char* column) { return row.money(QString::fromLatin1(column)); }

// |total| ÷ |count|, rounded half away from zero to the cent.
Money share(Money total, qint64 count) {
    // With no guests there is nothing to divide by, so the whole total stands as the share.
    if (count <= 0)
        return total;
    // Doubling both sides keeps the half cent in whole numbers. 0.05 for 2 guests: twice is 10,
    // (10 + 2) / 4 = 3, so 2.5 cents become 0.03.
    const qint64 twice = 2 * total.cents();
    // Integer division cuts toward zero, so the added half must carry the sign of the total: -0.05
    // for 2 gives (-10 - 2) / 4 = -3, the mirror of the positive case.
    const qint64 rounded = (twice + (twice < 0 ? -count : count)) / (2 * count);
    return Money::fromCents(rounded);
}

// Starts a dataset without rows. Rows are pushed as plain lists, so their values must follow the
// order of these columns.
ReportDataset dataset(QStringList columns) { return ReportDataset{std::move(columns), {}}; }

// Fills the payments twice from one query: as Money in report.payments for later sums, and as text
// in the dataset for display.
void addPayments(Database& db, const ShiftScope& scope, HandoverReport& report) {
    const Condition where = scope.payments();
    ReportDataset set = dataset({QStringLiteral("fkmc"), QStringLiteral("je")});
    for (const Row& row : db.query(QStringLiteral("SELECT fkmc, SUM(fkje) AS je FROM Fkmx WHERE %1 GROUP BY fkmc ORDER BY fkmc")
                                       .arg(where.sql),
                                   where.params)) {
        const Money amount = sumOf(row, "je");
        report.payments.emplace_back(row.text(QStringLiteral("fkmc")), amount);
        set.rows.push_back({row.text(QStringLiteral("fkmc")), amount.toString()});
    }
    report.data.datasets[QStringLiteral("payments")] = std::move(set);
}

// Concessions of the shift's bills; returns their total. Also fills the bill count and numbers.
Money addConcessions(Database& db, const ShiftScope& scope, HandoverReport& report) {
    // An aggregate without GROUP BY yields one row even when no bill matches, which is why the row
    // is dereferenced without a check.
    const Condition where = scope.bills();
    const auto row = db.queryOne(QStringLiteral("SELECT SUM(mlje) AS mlje, SUM(zsje) AS zsje, SUM(yhje) AS yhje, COUNT(*) AS zds, "
                                                "MIN(Zdh) AS qs, MAX(Zdh) AS js FROM Jzzd WHERE %1")
                                     .arg(where.sql),
                                 where.params);
    const Money rounding = sumOf(*row, "mlje");
    const Money gifts = sumOf(*row, "zsje");
    const Money discounts = sumOf(*row, "yhje");
    // The three kinds of concession add up here, and the caller adds this sum to the payments to
    // get the shift's total.
    const Money total = rounding + gifts + discounts;
    ReportDataset set = dataset({QStringLiteral("mlje"), QStringLiteral("zsje"), QStringLiteral("yhje"), QStringLiteral("hj")});
    set.rows.push_back({rounding.toString(), gifts.toString(), discounts.toString(), total.toString()});
    report.data.datasets[QStringLiteral("concessions")] = std::move(set);
    report.data.variables[QStringLiteral("账单数")] = QString::number(row->integer(QStringLiteral("zds")));
    report.data.variables[QStringLiteral("起始")] = row->text(QStringLiteral("qs"));
    report.data.variables[QStringLiteral("结束")] = row->text(QStringLiteral("js"));
    return total;
}

// Lines by top-level category: a category's Remark names its top; a top category has none and
// counts under itself.
void addCategories(Database& db, const ShiftScope& scope, HandoverReport& report) {
    // Works in two steps: the inner query gives each line its top code, the outer one groups by
    // that code and joins xmlb a second time for the top's name. Remark is followed one level
    // only, so it has to name the top itself, not a category in between.
    const Condition where = scope.lines();
    ReportDataset set = dataset({QStringLiteral("lbbm"), QStringLiteral("lbmc"), QStringLiteral("sl"), QStringLiteral("yj"),
                                 QStringLiteral("zk"), QStringLiteral("je")});
    // For 2 units with xsdj 10 and dqdj 8, yj grows by 20 and zk by 4; je is summed from the
    // stored xfje and not worked out from those two. The left joins keep lines whose category has
    // no xmlb row: they count under their own code and take the name stored on the line.
    const QString sql = QStringLiteral(
        "SELECT t.top_code, MAX(COALESCE(tc.kindname, t.lbmc)) AS top_name, SUM(t.xssl) AS sl, SUM(t.xssl * t.xsdj) AS yj, "
        "SUM(t.xssl * (t.xsdj - t.dqdj)) AS zk, SUM(t.xfje) AS je FROM "
        "(SELECT CASE WHEN c.Remark IS NULL OR c.Remark = '' THEN lbxf.lbbm ELSE c.Remark END AS top_code, "
        "lbxf.lbmc, lbxf.xssl, lbxf.xsdj, lbxf.dqdj, lbxf.xfje FROM lbxf LEFT JOIN xmlb c ON c.kinid = lbxf.lbbm WHERE %1) t "
        "LEFT JOIN xmlb tc ON tc.kinid = t.top_code GROUP BY t.top_code ORDER BY t.top_code");
    for (const Row& row : db.query(sql.arg(where.sql), where.params))
        set.rows.push_back({row.text(QStringLiteral("top_code")), row.text(QStringLiteral("top_name")),
                            handoverQuantityText(row.number(QStringLiteral("sl"))), sumOf(row, "yj").toString(),
                            sumOf(row, "zk").toString(), sumOf(row, "je").toString()});
    report.data.datasets[QStringLiteral("categories")] = std::move(set);
}

// Per VIP level and card type (hyfl with its caption); KindCard is the holder's identity document.
void addCards(Database& db, const ShiftScope& scope, HandoverReport& report) {
    // Grouping uses hyfl while the row shows its caption, so two types with the same caption stay
    // on separate rows. MAX merely picks one caption per group, as the captions are not grouped
    // by.
    const Condition where = scope.members();
    ReportDataset set = dataset({QStringLiteral("hydj"), QStringLiteral("djmc"), QStringLiteral("kz"), QStringLiteral("sl"),
                                 QStringLiteral("je")});
    const QString sql = QStringLiteral(
        "SELECT hy.hydj, MAX(zkfs.zkfsmc) AS djmc, hy.hyfl, MAX(hy.hyflms) AS kz, COUNT(*) AS sl, SUM(hy.Kcsje) AS je FROM hy "
        "LEFT JOIN zkfs ON zkfs.zkfsbm = hy.hydj WHERE %1 GROUP BY hy.hydj, hy.hyfl ORDER BY hy.hydj, hy.hyfl");
    for (const Row& row : db.query(sql.arg(where.sql), where.params))
        set.rows.push_back({row.text(QStringLiteral("hydj")), row.text(QStringLiteral("djmc")), row.text(QStringLiteral("kz")),
                            QString::number(row.integer(QStringLiteral("sl"))), sumOf(row, "je").toString()});
    report.data.datasets[QStringLiteral("cards")] = std::move(set);
}

// Unlike addMoneyIn, this does not filter by kRechargeRows, so rows without a method show up here
// as a group of their own.
void addRecharges(Database& db, const ShiftScope& scope, HandoverReport& report) {
    const Condition where = scope.recharges();
    ReportDataset set = dataset({QStringLiteral("hydj"), QStringLiteral("djmc"), QStringLiteral("czfs"), QStringLiteral("ss"),
                                 QStringLiteral("zs"), QStringLiteral("cz")});
    // Both joins are left joins so that a recharge still counts when its member or level row is
    // gone; its level columns are then null.
    const QString sql = QStringLiteral(
        "SELECT hy.hydj, MAX(zkfs.zkfsmc) AS djmc, hycz.CZfs, SUM(hycz.Czssje) AS ss, SUM(hycz.Czczje) AS cz FROM hycz "
        "LEFT JOIN hy ON hy.Id = hycz.CzHyId LEFT JOIN zkfs ON zkfs.zkfsbm = hy.hydj WHERE %1 "
        "GROUP BY hy.hydj, hycz.CZfs ORDER BY hy.hydj, hycz.CZfs");
    for (const Row& row : db.query(sql.arg(where.sql), where.params)) {
        const Money cash = sumOf(row, "ss");
        const Money credit = sumOf(row, "cz");
        // The middle amount is what was credited beyond the cash received: 100.00 paid and 120.00
        // credited shows 20.00.
        set.rows.push_back({row.text(QStringLiteral("hydj")), row.text(QStringLiteral("djmc")), row.text(QStringLiteral("CZfs")),
                            cash.toString(), (credit - cash).toString(), credit.toString()});
    }
    report.data.datasets[QStringLiteral("recharges")] = std::move(set);
}

// Payments and recharge cash per method; withdrawals name no method and are not money in.
void addMoneyIn(Database& db, const ShiftScope& scope, HandoverReport& report) {
    // Keyed by method name so that payments and recharges of the same name merge: 300.00 and
    // 200.00 in 现金 become one row of 500.00. The map also gives the rows their order.
    std::map<QString, Money> byMethod;
    for (const auto& [method, amount] : report.payments)
        byMethod[method] += amount;
    const Condition where = scope.recharges();
    // The two-argument arg fills both places in one pass, so nothing inside the first condition
    // can be mistaken for a place marker.
    for (const Row& row : db.query(QStringLiteral("SELECT CZfs, SUM(Czssje) AS ss FROM hycz WHERE %1 AND %2 GROUP BY CZfs")
                                       .arg(where.sql, kRechargeRows),
                                   where.params))
        byMethod[row.text(QStringLiteral("CZfs"))] += sumOf(row, "ss");
    ReportDataset set = dataset({QStringLiteral("fkmc"), QStringLiteral("je")});
    for (const auto& [method, amount] : byMethod)
        set.rows.push_back({method, amount.toString()});
    report.data.datasets[QStringLiteral("moneyIn")] = std::move(set);
}

}  // namespace

// Expects the shop's scope, as it does the forMembers conversion itself. Payments are read from
// |db|, recharges from the member database, and each sum is a single-row aggregate.
Money ShiftCashDue(Database& db, const ShiftScope& shopScope, Database* memberDb) {
    Database& members = memberDb ? *memberDb : db;
    const ShiftScope scope = shopScope.forMembers(db, members);
    const Condition payments = scope.payments();
    Params params = payments.params;
    // The method's placeholder stands after the scope's condition, so its value must be appended
    // after the scope's parameters.
    params << kCash;
    const Money paid = db.queryOne(QStringLiteral("SELECT SUM(fkje) AS je FROM Fkmx WHERE %1 AND fkmc = ?").arg(payments.sql), params)
                           ->money(QStringLiteral("je"));
    const Condition recharges = scope.recharges();
    // Starts again from the recharge condition's own parameters; those of the payments belong to
    // the other query.
    params = recharges.params;
    params << kCash;
    // A withdrawal is a recharge row without a method, its cash negative.
    const Money recharged = members.queryOne(QStringLiteral("SELECT SUM(Czssje) AS ss FROM hycz WHERE %1 AND "
                                                       "(CZfs = ? OR CZfs IS NULL OR CZfs = '')")
                                            .arg(recharges.sql),
                                        params)
                                ->money(QStringLiteral("ss"));
    // Withdrawals already carry a minus sign, so adding is enough: 300.00 paid, 100.00 recharged
    // and 40.00 withdrawn leave 360.00 due.
    return paid + recharged;
}

// A non-empty shiftId selects a recorded shift, and the request's period and count are then
// replaced by the stored ones. Otherwise they are used as given.
std::optional<HandoverReport> BuildHandoverReport(Database& db, const HandoverReportRequest& request) {
    ShiftPeriod period = request.period;
    std::optional<Money> counted = request.cashCounted;
    // A recorded shift shows the cash figures stored at its handover: rows cleared or deleted
    // since must not make up a difference that never was. Only a shift without them is worked out.
    std::optional<Money> storedDue, storedDifference;
    const bool recorded = !request.shiftId.isEmpty();
    if (recorded) {
        // The left join still finds a shift that has no Hbxj row; counted_shift is null in that
        // case and tells it apart from a row with empty amounts.
        const auto shift = db.queryOne(QStringLiteral("SELECT hbgl.begtime, hbgl.endtime, hbgl.jbgh, Hbxj.Hbid AS counted_shift, "
                                                      "Hbxj.yjxj, Hbxj.sjxj, Hbxj.xjce FROM hbgl "
                                                      "LEFT JOIN Hbxj ON Hbxj.Hbid = hbgl.Hbid WHERE hbgl.Hbid = ?"),
                                       {request.shiftId});
        if (!shift)
            return std::nullopt;
        period = {shift->text(QStringLiteral("jbgh")), shift->dateTime(QStringLiteral("begtime")),
                  shift->dateTime(QStringLiteral("endtime"))};
        // Keeps null apart from zero: a count of 0.00 is a real count, a null one means nothing
        // was counted.
        const auto stored = [&shift](const char* column) {
            const QString name = QString::fromLatin1(column);
            return shift->isNull(name) ? std::nullopt : std::optional<Money>(shift->money(name));
        };
        counted = stored("sjxj");
        // Without stored figures both optionals stay empty, and the amount due is worked out
        // further down.
        if (!shift->isNull(QStringLiteral("counted_shift"))) {
            storedDue = stored("yjxj");
            storedDifference = stored("xjce");
        }
    }
    // A recorded shift is selected by its identifier, an open one by operator and time, because
    // its rows are not stamped yet.
    const ShiftScope scope = recorded ? ShiftScope::recorded(request.shiftId) : ShiftScope::open(period);

    HandoverReport report;
    auto& vars = report.data.variables;
    vars[QStringLiteral("打印时间")] = ServerTime(db).toString(kTimeFormat);
    vars[QStringLiteral("本班起始")] = period.start.toString(kTimeFormat);
    vars[QStringLiteral("本班结束")] = period.end.toString(kTimeFormat);
    vars[QStringLiteral("操作员")] = period.operatorNo;
    vars[QStringLiteral("状态")] = request.status;

    addPayments(db, scope, report);
    const Money concessions = addConcessions(db, scope, report);
    addCategories(db, scope, report);
    Database& members = request.memberDb ? *request.memberDb : db;
    // Used for the card and recharge sections, which run against the member database; the shop
    // sections keep the plain scope.
    const ShiftScope memberScope = scope.forMembers(db, members);
    addCards(members, memberScope, report);
    addRecharges(members, memberScope, report);
    addMoneyIn(members, memberScope, report);

    const Condition rooms = scope.rooms();
    const qint64 guests = db.scalar(QStringLiteral("SELECT COUNT(*) FROM JzBFH WHERE %1").arg(rooms.sql), rooms.params).toLongLong();
    vars[QStringLiteral("来宾")] = QString::number(guests);
    Money paid;
    for (const auto& payment : report.payments)
        paid += payment.second;
    // Concessions are added back, so this is the value before them: 900.00 paid and 100.00
    // conceded make 1000.00, or 250.00 a head for 4 guests.
    const Money total = paid + concessions;
    ReportDataset totals = dataset({QStringLiteral("xfze"), QStringLiteral("rjxf")});
    totals.rows.push_back({total.toString(), share(total, guests).toString()});
    report.data.datasets[QStringLiteral("totals")] = std::move(totals);

    // Passes the shop scope, not memberScope, because ShiftCashDue converts it itself.
    report.cashDue = storedDue ? *storedDue : ShiftCashDue(db, scope, &members);
    // A stored due brings its stored difference along, even an empty one, so the two never mix
    // with fresh figures. Otherwise it is counted less due: 500.00 against 520.50 gives -20.50, a
    // shortage.
    const std::optional<Money> difference =
        storedDue ? storedDifference : (counted ? std::optional<Money>(*counted - report.cashDue) : std::nullopt);
    vars[QStringLiteral("应交现金")] = report.cashDue.toString();
    // Left blank when nothing was counted, so that it does not read as a count of 0.00; the
    // difference follows the same rule.
    vars[QStringLiteral("实交现金")] = counted ? counted->toString() : QString();
    vars[QStringLiteral("差额")] = difference ? difference->toString() : QString();
    return report;
}

}  // namespace qarvo
