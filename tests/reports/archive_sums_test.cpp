// The per-day and per-month sums of the archive: kept exact by every write (settlement,
// cancellation, clearing, any statement), and the reports read through them give what a plain
// aggregation of the lines gives.

#include "billing/settlement_cancellation.h"
#include "billing/settlement_fixture.h"
#include "data/archive_sums.h"
#include "data/schema.h"
#include "maintenance/data_maintenance.h"
#include "maintenance/initialisation.h"
#include "reports/archive_sum_query.h"
#include "reports/business_summary.h"
#include "reports/rankings.h"

#include <algorithm>
#include <random>

using namespace qarvo;
using test::yuan;

namespace {

// Rows as "a|b|c" text, so a difference reads plainly.
using Rows = std::vector<std::string>;

std::string line(const QStringList& texts) { return texts.join(QLatin1Char('|')).toStdString(); }

// The year is fixed at 2024, a leap year, so February ends on the 29th in all the cases below.
QDateTime sumsAt(int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return {QDate(2024, month, day), QTime(hour, minute, second)};
}

// A NULL reads as 0 here, so a sum over NULL amounts and a sum of zero give the same text.
// Rounding to the cent also hides the small noise of adding floating-point numbers in a different
// order.
QString cents(const QVariant& value) { return Money::fromDouble(value.toDouble()).toString(); }
QString quantity(double value) { return QString::number(value, 'f', 3); }

// SQL promises no order for grouped rows, and the reports have an order of their own, so both
// sides are sorted before they are compared.
Rows sorted(Rows rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Every sums table as rows of text, amounts to the cent: what the triggers left.
Rows sumsContent(Database& db) {
    Rows rows;
    // The loop follows the descriptions in ArchiveSumSources, so a source, grain, key or measure
    // added there is compared without a change here.
    for (const ArchiveSumSource* source : ArchiveSumSources())
        for (SumGrain grain : source->grains)
            for (const Row& row : db.query(QStringLiteral("SELECT * FROM ") + SumTable(*source, grain))) {
                // The table's name leads each row, so a row that landed in the wrong table cannot
                // be taken for the right one. Numeric keys go through cents as well, to give one
                // spelling.
                QStringList texts{SumTable(*source, grain), row.dateTime(QStringLiteral("period_start")).toString(Qt::ISODate)};
                for (const SumKey& key : source->keys)
                    texts << (key.number ? cents(row.value(QString::fromLatin1(key.column))) : row.text(QString::fromLatin1(key.column)));
                // These two columns are part of the comparison, so a group whose amounts happen to
                // be right still fails when its count of lines is wrong.
                texts << row.text(QStringLiteral("null_keys")) << row.text(QStringLiteral("lines"));
                for (const SumMeasure& m : source->measures)
                    texts << cents(row.value(QString::fromLatin1(m.column)));
                rows.push_back(line(texts));
            }
    return sorted(rows);
}

// The sums equal a fresh aggregation of the archive.
void expectSumsExact(Database& db, const char* when) {
    // The kept sums must be read before the rebuild, which replaces them. Afterwards the tables
    // hold the rebuilt sums, so an error found at one step does not show again at the next.
    const Rows kept = sumsContent(db);
    RebuildArchiveSums(db);
    EXPECT_EQ(kept, sumsContent(db)) << when;
}

class ArchiveSumsTest : public test::SettlementTest {
protected:
    void SetUp() override {
        SettlementTest::SetUp();
        // A skip inside the base SetUp returns only from that function, so this one has to stop by
        // itself before it touches the session.
        if (IsSkipped())
            return;
        // The tests cancel, clear and initialise with this session, so it gets its further rights
        // here, before any of them runs.
        for (const char* right : {"xgzd", "xtcsh"})
            session.permissions.grant(QString::fromLatin1(right));
        session.workstation.mayInitialise = true;
        prompter.fallback = true;
    }

    // Pays the open bill of the room with exactly the amount due in cash and returns the number of
    // the archived bill, which a cancellation needs. The check is an EXPECT because gtest's ASSERT
    // macros cannot be used in a function that returns a value.
    QString settleRoom(const QString& room) {
        const CheckoutState bill = openBill(room);
        const SettlementOutcome outcome = Settle(db(), session, bill, cash(bill.totals.due));
        EXPECT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();
        return outcome.billNumber;
    }
};

TEST_P(ArchiveSumsTest, SettlementCancellationAndClearingKeepTheSumsExact) {
    bookFirstBill();
    const QString first = settleRoom(QStringLiteral("101"));
    // Without this check the comparison would also pass on an empty archive, where kept and
    // rebuilt sums are both empty.
    EXPECT_GT(db().scalar(QStringLiteral("SELECT COUNT(*) FROM lbxf_day_sums")).toInt(), 0);
    expectSumsExact(db(), "after settlement");

    ASSERT_TRUE(CancelSettlement(db(), session, first).ok);
    expectSumsExact(db(), "after cancellation");

    // The first bill is cancelled by now, so a second one is settled to give the clearing a bill
    // of its own.
    checkIn(QStringLiteral("102"));
    book(QStringLiteral("102"), QStringLiteral("TEA"), "3");
    settleRoom(QStringLiteral("102"));
    // The period reaches one minute to either side of the fixture's settlement time, so the bill
    // just settled lies inside it.
    ASSERT_EQ(ClearSettledBills(db(), session, test::kSettlementTime.addSecs(-60), test::kSettlementTime.addSecs(60), prompter).message,
              QStringLiteral("操作成功！"));
    expectSumsExact(db(), "after clearing a period");

    ASSERT_TRUE(InitialiseSystem(db(), session, {QStringLiteral("项目销售明细"), QStringLiteral("付款方式明细")}, prompter,
                                 [] { return true; })
                    .ok);
    // Emptiness is asked for directly, because a comparison with a rebuild would say nothing about
    // whether the lines themselves are gone.
    EXPECT_TRUE(sumsContent(db()).empty());
}

INSTANTIATE_ENGINES(ArchiveSumsTest);

// A fixed-seed mix of lines and payments over a month boundary, with NULL beside '' in the keys,
// then moved, changed, stamped and deleted by single- and many-row statements.
class ArchiveMixTest : public test::SignedInTest {
protected:
    // The rights are given to the signed-in session at construction, since the summary and the
    // rankings are all queried with that session.
    ArchiveMixTest()
        : SignedInTest({QStringLiteral("yyzhtj"), QStringLiteral("spphtj"), QStringLiteral("xmfltj"), QStringLiteral("hyphtj")}) {}

    void SetUp() override {
        SignedInTest::SetUp();
        if (IsSkipped())
            return;
        // The seed is fixed and the numbers are taken by remainder, not by a standard
        // distribution, whose results may differ between libraries. The generator's own sequence
        // is laid down by the C++ standard.
        std::mt19937 random(17);
        // Gives a number from 0 to n - 1, so n must be the size of the list it indexes.
        const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        const QVariant null;
        const std::vector<QVariant> remarks{null, QString(), QStringLiteral("加钟")};
        // The NULL price leads to a NULL amount on its lines, which a sum has to skip without
        // losing the line. The quantities below include a half and a negative one.
        const std::vector<QVariant> prices{12.5, 30.0, null, 0.35};
        const std::vector<double> quantities{1, 2, 0.5, -1, 3};
        Transaction t(db());
        for (int i = 0; i < 240; ++i) {
            const int item = pick(6);
            // 2024-02-27 .. 2024-03-03, any second of the day; a few lines never settled.
            const QDateTime when = i % 40 == 0 ? QDateTime() : QDateTime(QDate(2024, 2, 27).addDays(pick(6)), QTime(0, 0).addSecs(pick(86400)));
            // Price and quantity are drawn apart from the item, so one item is sold at several
            // prices and falls into several groups of the summary.
            const QVariant price = prices[static_cast<size_t>(pick(4))];
            const double count = quantities[static_cast<size_t>(pick(5))];
            // The amount is quantity times price, for example 3 × 12.5 = 37.5, and NULL without a
            // price. The category is the item's number modulo 3, so items 1 and 4 both belong to
            // 01. Item 5 has a name but a NULL code.
            db().exec(QStringLiteral("INSERT INTO lbxf (Pkid, JZdh, xmbm, xmmc, jp, xsdw, xfbz, lbbm, lbmc, dqdj, xsdj, xssl, xfje, jzsj, khbh, khxm) "
                                     "VALUES (?, ?, ?, ?, ?, '次', ?, ?, ?, ?, 30, ?, ?, ?, ?, ?)"),
                      {QStringLiteral("P%1").arg(i), QStringLiteral("B%1").arg(i / 3), item == 5 ? null : QVariant(QStringLiteral("X%1").arg(item)),
                       QStringLiteral("项目%1").arg(item), QStringLiteral("XM%1").arg(item), remarks[static_cast<size_t>(pick(3))],
                       QStringLiteral("0%1").arg(item % 3), QStringLiteral("类%1").arg(item % 3), price, count,
                       price.isNull() ? null : QVariant(count * price.toDouble()), when.isValid() ? QVariant(when) : null,
                       i % 7 == 0 ? QStringLiteral("M1") : QStringLiteral("0000000000"), i % 7 == 0 ? QStringLiteral("张伟") : QStringLiteral("普通宾客")});
            if (i % 3 == 0)  // bills of members, of walk-ins ("无") and with NULL beside '' in key and name
                db().exec(QStringLiteral("INSERT INTO Jzzd (Zdh, zdkhbh, zdkhxm, zdxmjp, xfje, yhje, ysje, zsje, mdje, mlje, jzsj) "
                                         "VALUES (?, ?, ?, ?, ?, 1.5, ?, 0, 0.25, ?, ?)"),
                          {QStringLiteral("B%1").arg(i / 3), i % 7 == 0 ? QVariant(QStringLiteral("M%1").arg(i % 2)) : i % 11 == 0 ? null : QVariant(QString()),
                           i % 7 == 0 ? QVariant(QStringLiteral("张伟")) : i % 5 == 0 ? null : i % 13 == 0 ? QVariant(QString()) : QVariant(QStringLiteral("无")),
                           i % 7 == 0 ? QVariant(QStringLiteral("ZW")) : null, 0.01 * (1 + pick(20000)), 0.01 * pick(900),
                           i % 4 == 0 ? null : QVariant(0.01 * pick(99)), when.isValid() ? QVariant(when) : null});
            if (i % 3 == 0)
                db().exec(QStringLiteral("INSERT INTO Fkmx (fkZdh, fkmc, fkje, Created) VALUES (?, ?, ?, ?)"),
                          {QStringLiteral("B%1").arg(i / 3), i % 9 == 0 ? null : QVariant(pick(2) ? QStringLiteral("现金") : QStringLiteral("银行卡")),
                           0.01 * (1 + pick(20000)), when.isValid() ? QVariant(when) : null});
        }
        // The mix is committed before the statements below change it, so the rollback at the end
        // undoes its own deletion and nothing of the mix.
        t.commit();
        // Many rows per statement: copies (as a cancellation writes them), moves across the month
        // end, price changes, a handover stamp, deletions.
        db().exec(QStringLiteral("INSERT INTO lbxf (Pkid, JZdh, xmbm, xmmc, jp, xsdw, xfbz, lbbm, lbmc, dqdj, xsdj, xssl, xfje, jzsj) "
                                 "SELECT Pkid, JZdh, xmbm, xmmc, jp, xsdw, xfbz, lbbm, lbmc, dqdj, xsdj, 0 - xssl, 0 - xfje, jzsj FROM lbxf WHERE JZdh IN ('B3', 'B4', 'B50')"));
        // Midnight of 1 March is the first second of the new month, so these lines must leave the
        // sums of their old day and month and join those of March.
        db().exec(QStringLiteral("UPDATE lbxf SET jzsj = ? WHERE JZdh IN ('B10', 'B11', 'B12')"), {sumsAt(3, 1, 0, 0, 0)});
        // This is the other side of the same border: the last second of February still belongs to
        // the 29th.
        db().exec(QStringLiteral("UPDATE lbxf SET jzsj = ? WHERE JZdh = 'B13'"), {sumsAt(2, 29, 23, 59, 59)});
        // The summary groups by this price, so each changed line has to leave the group of 12.5
        // and enter that of 11, with its amount changing in the same statement.
        db().exec(QStringLiteral("UPDATE lbxf SET dqdj = 11, xfje = xssl * 11 WHERE xmbm = 'X2' AND dqdj = 12.5"));
        // The code goes from a value to NULL here, so the lines move to a group whose key is NULL.
        db().exec(QStringLiteral("UPDATE lbxf SET xmbm = NULL WHERE Pkid IN ('P20', 'P21')"));
        // The stamp leaves the settlement time alone, so the sums by settlement must come out
        // unchanged. The time written here is the one the handover check at the end of the report
        // comparison asks for.
        db().exec(QStringLiteral("UPDATE lbxf SET jbsj = ?, jbbc = 'S1' WHERE jzsj < ?"), {sumsAt(3, 2), sumsAt(3, 1)});
        db().exec(QStringLiteral("UPDATE Fkmx SET Created = ? WHERE fkZdh IN ('B10', 'B11')"), {sumsAt(3, 1, 0, 0, 0)});
        db().exec(QStringLiteral("DELETE FROM lbxf WHERE JZdh IN ('B20', 'B21', 'B22')"));
        db().exec(QStringLiteral("DELETE FROM Fkmx WHERE fkZdh = 'B30'"));
        db().exec(QStringLiteral("UPDATE Jzzd SET jzsj = ? WHERE Zdh IN ('B10', 'B11', 'B14')"), {sumsAt(3, 1, 0, 0, 0)});
        // The bill's number and its amount change in one statement, so a trigger that finds its
        // old values by the new number would go wrong.
        db().exec(QStringLiteral("UPDATE Jzzd SET Zdh = 'B13x', xfje = xfje + 1 WHERE Zdh = 'B13'"));
        db().exec(QStringLiteral("UPDATE Jzzd SET zdkhxm = NULL WHERE Zdh = 'B21'"));
        db().exec(QStringLiteral("UPDATE Jzzd SET jbsj = ? WHERE jzsj < ?"), {sumsAt(3, 2), sumsAt(3, 1)});
        db().exec(QStringLiteral("DELETE FROM Jzzd WHERE Zdh IN ('B30', 'B35')"));
        // A write rolled back takes its sums with it.
        {
            // The transaction is left without a commit, so its destructor rolls the deletion back.
            // If the sums did not return with the lines, the first comparison of the test would
            // show it.
            Transaction undone(db());
            db().exec(QStringLiteral("DELETE FROM lbxf"));
        }
    }

    // The summary's items as plain SQL over the lines gives them.
    Rows plainItems(const ReportPeriod& p, const QString& time) {
        // Both ends of the period are included. The time column is a parameter because the summary
        // can go by settlement or by handover.
        Rows rows;
        // The last two sums price the quantity at the list price and at the charged price: 3
        // pieces give 3 × 30 = 90 and 3 × 12.5 = 37.5. Lines without a charged price add nothing
        // to the second sum, and a group of such lines reads as 0.
        for (const Row& r : db().query(QStringLiteral("SELECT xmbm, xmmc, dqdj, xsdj, xsdw, xfbz, lbbm, lbmc, SUM(xssl) AS sl, "
                                                      "SUM(xssl * xsdj) AS hq, SUM(xssl * dqdj) AS hh FROM lbxf WHERE %1 >= ? AND %1 <= ? "
                                                      "GROUP BY xmbm, xmmc, dqdj, xsdj, xsdw, xfbz, lbbm, lbmc")
                                           .arg(time),
                                       {p.from, p.to}))
            rows.push_back(line({r.text("xmbm"), r.text("xmmc"), cents(r.value("dqdj")), cents(r.value("xsdj")), r.text("xsdw"),
                                 r.text("xfbz"), r.text("lbbm"), r.text("lbmc"), quantity(r.number("sl")), cents(r.value("hq")),
                                 cents(r.value("hh"))}));
        return sorted(rows);
    }

    // The columns must stand in the same order as in plainItems, because the rows are compared as
    // text.
    static Rows items(const BusinessSummary& s) {
        Rows rows;
        for (const SummaryItem& i : s.items)
            rows.push_back(line({i.code, i.name, i.price.toString(), i.listPrice.toString(), i.unit, i.remark, i.categoryCode,
                                 i.categoryName, quantity(i.quantity), i.beforeDiscount.toString(), i.afterDiscount.toString()}));
        return sorted(rows);
    }

    // Payments have no settlement time column in this query: they are chosen by Created, which the
    // mix fills with the time of the bill's line.
    Rows plainPayments(const ReportPeriod& p) {
        Rows rows;
        for (const Row& r : db().query(QStringLiteral("SELECT fkmc, SUM(fkje) AS je FROM Fkmx WHERE Created >= ? AND Created <= ? GROUP BY fkmc"),
                                       {p.from, p.to}))
            rows.push_back(line({r.text("fkmc"), cents(r.value("je"))}));
        return sorted(rows);
    }

    static Rows payments(const BusinessSummary& s) {
        Rows rows;
        for (const MethodSum& m : s.payments)
            rows.push_back(line({m.method, m.amount.toString()}));
        return sorted(rows);
    }

    // The ranking's rows and footer as plain SQL gives them; |extra| is a fixed filter.
    Rows plainRanking(const ReportPeriod& p, const QString& keys, const QString& extra = {}) {
        // The keys are used for the grouping and split again to read the columns, so they must be
        // separated by a comma and one space.
        Rows rows;
        // Both texts go in by one arg call, which does not scan inserted text again. That matters
        // because a filter such as '%01%' looks like a place marker itself.
        for (const Row& r : db().query(QStringLiteral("SELECT %1, SUM(xfje) AS je, SUM(xssl) AS sl FROM lbxf WHERE jzsj >= ? AND jzsj <= ?%2 "
                                                      "GROUP BY %1")
                                           .arg(keys, extra),
                                       {p.from, p.to})) {
            QStringList texts;
            for (const QString& key : keys.split(QStringLiteral(", ")))
                texts << r.text(key);
            rows.push_back(line(texts << cents(r.value("je")) << quantity(r.number("sl"))));
        }
        // An aggregate without GROUP BY gives one row even when no line matches, so the result can
        // be read without a check. Its sum is then NULL and prints as 0.
        const auto total = db().queryOne(QStringLiteral("SELECT SUM(xfje) AS je FROM lbxf WHERE jzsj >= ? AND jzsj <= ?") + extra, {p.from, p.to});
        rows.push_back(line({QStringLiteral("合计"), cents(total->value("je"))}));
        return sorted(rows);
    }

    static Rows ranking(const RankingResult& r, bool items) {
        Rows rows;
        for (const RankedRow& row : r.rows) {
            QStringList texts{row.code, row.name};
            // The item ranking is compared by code, name and category, the category ranking by
            // code and name alone. The flag must fit the number of keys given to plainRanking.
            if (items)
                texts << row.category;
            rows.push_back(line(texts << row.amount.toString() << quantity(row.quantity)));
        }
        rows.push_back(line({QStringLiteral("合计"), r.amount.toString()}));
        return sorted(rows);
    }

    // The member ranking as plain SQL over the bills gives it, footer last.
    Rows plainMembers(const ReportPeriod& p, const QString& extra = {}) {
        Rows rows;
        // The comparison with '无' drops the walk-ins, and with them the bills whose name is NULL,
        // since SQL takes NULL <> '无' as unknown and not as true. An empty name stays in.
        const QString where = QStringLiteral(" FROM Jzzd WHERE zdkhxm <> '无' AND jzsj >= ? AND jzsj <= ?") + extra;
        const QString sums = QStringLiteral("SUM(xfje) AS xf, SUM(yhje) AS yh, SUM(ysje) AS ys, SUM(zsje) AS zs, SUM(mdje) AS md, SUM(mlje) AS ml");
        // One function writes both the member rows and the footer, so the six sums stand in the
        // same order in both.
        const auto text = [](const Row& r) {
            QStringList texts{r.text("zdkhbh"), r.text("zdkhxm")};
            for (const char* m : {"xf", "yh", "ys", "zs", "md", "ml"})
                texts << cents(r.value(QString::fromLatin1(m)));
            return line(texts);
        };
        for (const Row& r : db().query(QStringLiteral("SELECT zdkhbh, zdkhxm, ") + sums + where + QStringLiteral(" GROUP BY zdkhbh, zdkhxm"),
                                       {p.from, p.to}))
            rows.push_back(text(r));
        // Sorting comes before the footer is added, which keeps the footer last. The function
        // members does the same, so a wrong footer cannot hide among the rows.
        rows = sorted(rows);
        // The footer has no member, so key and name are selected as empty strings to match the
        // empty fields expected in the report's sums.
        rows.push_back(text(*db().queryOne(QStringLiteral("SELECT '' AS zdkhbh, '' AS zdkhxm, ") + sums + where, {p.from, p.to})));
        return rows;
    }

    static Rows members(const MemberRankingResult& r) {
        Rows rows;
        const auto text = [](const MemberRanking& m) {
            return line({m.memberKey, m.name, m.consumption.toString(), m.discount.toString(), m.due.toString(), m.given.toString(),
                         m.free.toString(), m.rounding.toString()});
        };
        for (const MemberRanking& m : r.rows)
            rows.push_back(text(m));
        rows = sorted(rows);
        rows.push_back(text(r.sums));
        return rows;
    }

    // Runs each report over periods cut in different ways and compares it with plain SQL on the
    // lines. The text in |when| tells the failures before and after a rebuild apart.
    void expectReportsMatchTheLines(const char* when) {
        struct Case {
            const char* name;
            ReportPeriod period;
        };
        // The periods make the reports combine month sums, day sums and single lines in different
        // ways. From 28 February 12:30:15 to 1 March 06:00:01, for example, 29 February is the one
        // whole day and both ends are partial.
        const std::vector<Case> cases = {
            {"whole month", {sumsAt(2, 1), sumsAt(2, 29, 23, 59, 59)}},
            {"month end to month start", {sumsAt(2, 28, 12, 30, 15), sumsAt(3, 1, 6, 0, 1)}},
            {"whole days across the month end", {sumsAt(2, 28), sumsAt(3, 2, 23, 59, 59)}},
            {"two whole months and partial ends", {sumsAt(1, 31, 23, 0, 0), sumsAt(3, 31, 0, 0, 1)}},
            {"a year", {sumsAt(1, 1), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))}},
            {"one second at midnight", {sumsAt(3, 1), sumsAt(3, 1)}},
            {"inside one day", {sumsAt(2, 29, 8, 0, 0), sumsAt(2, 29, 20, 0, 0)}},
            {"last second of a day to the first of the next", {sumsAt(2, 29, 23, 59, 59), sumsAt(3, 1, 0, 0, 0)}},
            {"start after end", {sumsAt(3, 2), sumsAt(2, 28)}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(when) + ": " + c.name);
            const BusinessSummary summary = QueryBusinessSummary(db(), session, c.period, SummaryTimeKind::Settled);
            const Rows plain = plainItems(c.period, QStringLiteral("jzsj"));
            EXPECT_EQ(items(summary), plain);
            // With no line in the period, as when it starts after its end, the report has to say
            // so in its message. The rankings are not compared then.
            if (plain.empty()) {
                EXPECT_EQ(summary.result.message, kNothingFoundText);
                continue;
            }
            ASSERT_TRUE(summary.result.ok);
            EXPECT_EQ(payments(summary), plainPayments(c.period));

            EXPECT_EQ(members(QueryMemberRanking(db(), session, c.period, RankingTimeKind::Settled, {})), plainMembers(c.period));
            // The initials are given in small letters while the bills hold ZW, so this also shows
            // that the report does not mind the letter case.
            EXPECT_EQ(members(QueryMemberRanking(db(), session, c.period, RankingTimeKind::Settled, QStringLiteral("zw"))),
                      plainMembers(c.period, QStringLiteral(" AND UPPER(zdxmjp) LIKE '%ZW%'")));

            // The filter is filled step by step: first the period alone, then category and item
            // together, then the guest on top. Each comparison below therefore carries the
            // conditions set before it.
            RankingFilter filter;
            filter.period = c.period;
            EXPECT_EQ(ranking(QueryItemRanking(db(), session, filter), true), plainRanking(c.period, QStringLiteral("xmbm, xmmc, lbmc")));
            EXPECT_EQ(ranking(QueryCategoryRanking(db(), session, filter), false), plainRanking(c.period, QStringLiteral("lbbm, lbmc")));
            // The codes in the mix are 00, 01 and 02, so the pattern on the plain side fits
            // exactly one category.
            filter.category = QStringLiteral("01");
            filter.item = QStringLiteral("xm");  // initials, any letter case
            EXPECT_EQ(ranking(QueryItemRanking(db(), session, filter), true),
                      plainRanking(c.period, QStringLiteral("xmbm, xmmc, lbmc"), QStringLiteral(" AND lbbm LIKE '%01%' AND jp LIKE '%XM%'")));
            filter.guest = QStringLiteral("张");  // only the lines know the guest
            EXPECT_EQ(ranking(QueryItemRanking(db(), session, filter), true),
                      plainRanking(c.period, QStringLiteral("xmbm, xmmc, lbmc"),
                                   QStringLiteral(" AND lbbm LIKE '%01%' AND jp LIKE '%XM%' AND khxm LIKE '%张%'")));
        }
        // Another time column reads the lines.
        const ReportPeriod stamped{sumsAt(3, 2), sumsAt(3, 2)};
        // The mix wrote this one second as the handover time, so a period with equal ends finds
        // the stamped lines. They were settled in February, so going by settlement time would give
        // other lines.
        EXPECT_EQ(items(QueryBusinessSummary(db(), session, stamped, SummaryTimeKind::HandedOver)), plainItems(stamped, QStringLiteral("jbsj")));
    }
};

TEST_P(ArchiveMixTest, SumsStayExactAndReportsEqualThePlainAggregation) {
    expectSumsExact(db(), "after the mix");
    expectReportsMatchTheLines("kept by the triggers");
    // The table stays but loses its rows, which makes visible whether the next call looks at the
    // content or just at what exists. The count of 0 shows that it does not refill.
    db().exec(QStringLiteral("DELETE FROM lbxf_month_sums"));
    EnsureArchiveSums(db());  // tables and triggers there: nothing to do
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM lbxf_month_sums")).toInt(), 0);
    // The rebuild brings back what was deleted, and the reports are then compared again, this time
    // on sums that no trigger wrote.
    RebuildArchiveSums(db());
    expectReportsMatchTheLines("after a rebuild");
}

// An older database without the sums gets them, filled, when the program starts.
TEST_P(ArchiveMixTest, MissingSumsAreMadeAndFilledAtStart) {
    // The content is saved before anything is dropped, as the measure for what the start has to
    // restore.
    const Rows before = sumsContent(db());
    // The tables go first and one trigger follows, so both kinds of missing parts have to be
    // noticed and made again.
    for (const char* table : {"lbxf_day_sums", "lbxf_month_sums", "fkmx_day_sums", "fkmx_month_sums"})
        db().exec(QStringLiteral("DROP TABLE ") + QString::fromLatin1(table));
    // SQLite drops a trigger by its name alone, while the other engine wants the table named as
    // well.
    if (db().engine() == Engine::SQLite)
        db().exec(QStringLiteral("DROP TRIGGER lbxf_sums_ai"));
    else
        db().exec(QStringLiteral("DROP TRIGGER lbxf_sums_ai ON lbxf"));
    EXPECT_FALSE(ArchiveSumsInPlace(db()));
    Schema::createMissingOwnParts(db());
    EXPECT_TRUE(ArchiveSumsInPlace(db()));
    // Tables made again but left empty would pass the check before this one, so their content is
    // compared too.
    EXPECT_EQ(sumsContent(db()), before);
    // The refill alone does not prove that new writes reach the sums. This line, settled on 1
    // March at 9:00, has to arrive there through the triggers.
    db().exec(QStringLiteral("INSERT INTO lbxf (Pkid, xmbm, xssl, xfje, jzsj) VALUES ('N', 'X1', 1, 5, ?)"), {sumsAt(3, 1, 9)});
    expectSumsExact(db(), "after the triggers came back");
}

INSTANTIATE_ENGINES(ArchiveMixTest);

// PlanSums works on the period alone, so this is a plain test without a database or an engine.
TEST(PlanSums, WholeMonthsThenWholeDaysThenTheLinesOfPartialDays) {
    struct Case {
        const char* name;
        ReportPeriod period;
        // Ranges name their first and last member, both included. Months are given by their first
        // days, so {feb1, mar1} stands for February and March together.
        std::vector<DayRange> months, days;
        std::vector<std::pair<QDateTime, QDateTime>> lines;
    };
    const QDate jan1(2024, 1, 1), feb1(2024, 2, 1), mar1(2024, 3, 1);
    // In "partial ends" February lacks its last second, so it is no whole month: 1 to 28 February
    // come from the day sums, and 31 January from 10:00 and 29 February from the lines. The first
    // of these line ranges ends at 1 February 00:00, where the day sums begin, so a line at that
    // midnight must not be counted twice. A period that starts after its end is handed on
    // unchanged as one range of lines.
    const std::vector<Case> cases = {
        {"one whole month", {sumsAt(2, 1), sumsAt(2, 29, 23, 59, 59)}, {{feb1, feb1}}, {}, {}},
        {"days around two months", {sumsAt(1, 30), sumsAt(4, 2, 23, 59, 59)}, {{feb1, mar1}}, {{QDate(2024, 1, 30), QDate(2024, 1, 31)}, {QDate(2024, 4, 1), QDate(2024, 4, 2)}}, {}},
        {"partial ends", {sumsAt(1, 31, 10), sumsAt(2, 29, 23, 59, 58)}, {}, {{feb1, QDate(2024, 2, 28)}}, {{sumsAt(1, 31, 10), sumsAt(2, 1)}, {sumsAt(2, 29), sumsAt(2, 29, 23, 59, 58)}}},
        {"inside one day", {sumsAt(3, 5, 8), sumsAt(3, 5, 9)}, {}, {}, {{sumsAt(3, 5, 8), sumsAt(3, 5, 9)}}},
        {"a year", {sumsAt(1, 1), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))}, {{jan1, QDate(2024, 12, 1)}}, {}, {}},
        {"start after end", {sumsAt(3, 2), sumsAt(3, 1)}, {}, {}, {{sumsAt(3, 2), sumsAt(3, 1)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SumPlan plan = PlanSums(c.period);
        // The sizes are asserted before each loop, because the loops use one index for both
        // vectors and would read past the end of a shorter plan.
        ASSERT_EQ(plan.months.size(), c.months.size());
        for (size_t i = 0; i < c.months.size(); ++i)
            EXPECT_EQ(std::make_pair(plan.months[i].first, plan.months[i].last), std::make_pair(c.months[i].first, c.months[i].last));
        ASSERT_EQ(plan.days.size(), c.days.size());
        for (size_t i = 0; i < c.days.size(); ++i)
            EXPECT_EQ(std::make_pair(plan.days[i].first, plan.days[i].last), std::make_pair(c.days[i].first, c.days[i].last));
        ASSERT_EQ(plan.lines.size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(std::make_pair(plan.lines[i].from, plan.lines[i].to), c.lines[i]);
    }
}

}  // namespace
