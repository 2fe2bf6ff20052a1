// Long searches on a connection of their own: the settled bills read a page at a time, and the
// summary and rankings a month at a time, give the same answer as one query, and a cancelled
// search shows nothing.

#include "admin/session.h"
#include "data/search_control.h"
#include "reports/business_summary.h"
#include "reports/rankings.h"
#include "reports/settled_bills_search.h"
#include "reports/settled_bills_window.h"
#include "support/signed_in_test.h"

#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest/QTest>

using namespace qarvo;

namespace {

// The year is fixed at 2024, a leap year, so the February chunk expected below ends on the 29th.
QDateTime searchAt(int month, int day, int hour, int minute = 0, int second = 0) {
    return {QDate(2024, month, day), QTime(hour, minute, second)};
}

// Both ends of a chunk belong to it and times are whole seconds, so a chunk ending at 23:59:59 is
// followed by one starting at 00:00:00. A shared boundary second would count a bill twice, and a
// wider gap would lose one.
TEST(MonthChunks, CutAtMonthEndsKeepingBothEndsClosed) {
    struct Case {
        const char* name;
        ReportPeriod period;
        std::vector<ReportPeriod> chunks;
    };
    // From 15 January 10:30:05 to 3 March 08:00 there are three chunks: the first keeps the
    // period's own start, the last keeps its own end, and February between them is whole. A period
    // of a single second still gives one chunk, while a start after the end gives none.
    const std::vector<Case> cases = {
        {"within a month", {searchAt(3, 5, 10), searchAt(3, 5, 10)}, {{searchAt(3, 5, 10), searchAt(3, 5, 10)}}},
        {"across two month ends",
         {searchAt(1, 15, 10, 30, 5), searchAt(3, 3, 8)},
         {{searchAt(1, 15, 10, 30, 5), searchAt(1, 31, 23, 59, 59)}, {searchAt(2, 1, 0), searchAt(2, 29, 23, 59, 59)}, {searchAt(3, 1, 0), searchAt(3, 3, 8)}}},
        {"start after end", {searchAt(3, 5, 10), searchAt(3, 5, 9)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ReportPeriod> chunks = MonthChunks(c.period);
        // Must stop the test on a mismatch, because the loop below uses one size to index both
        // vectors.
        ASSERT_EQ(chunks.size(), c.chunks.size());
        for (size_t i = 0; i < chunks.size(); ++i) {
            EXPECT_EQ(chunks[i].from, c.chunks[i].from);
            EXPECT_EQ(chunks[i].to, c.chunks[i].to);
        }
    }
}

// Seeds twelve bills of 110, two for each month from January to June 2024, placed on the exact
// seconds where a month-wise or page-wise search could drop or repeat one.
class ChunkedSearchTest : public test::SignedInTest {
protected:
    ChunkedSearchTest() : SignedInTest({QStringLiteral("jzdcx")}) {}
    void SetUp() override {
        SignedInTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so it has to be
        // checked again here before the database is used.
        if (IsSkipped())
            return;
        // One bill on the last second of each month and one on the first second of the next,
        // each month paid by its own method, and cash every time.
        for (int month = 1; month <= 6; ++month) {
            const QDate first(2024, month, 1);
            // The last day comes from stepping a month forward and a day back: 1 February, 1
            // March, 29 February. This holds for months of any length.
            for (const QDateTime& when : {QDateTime(first, QTime(0, 0, 0)), QDateTime(first.addMonths(1).addDays(-1), QTime(23, 59, 59))}) {
                // The bill number is its own time, for example 240229235959, which keeps numbers
                // unique and makes their text order the time order.
                const QString bill = when.toString(QStringLiteral("yyMMddHHmmss"));
                db().exec(QStringLiteral("INSERT INTO Jzzd (Zdh, zdkhxm, xfje, yhje, zsje, mlje, ysje, jzsj, jbsj, Users) "
                                         "VALUES (?, '无', 110, 0, 0, 0, 110, ?, ?, '001')"),
                          {bill, when, when});
                // The two lines, 10 in cash and 100 by the month's method, add up to the 110 due.
                // As each month brings a new method name, the list of methods keeps growing while
                // the pages are read.
                db().exec(QStringLiteral("INSERT INTO Fkmx (fkZdh, fkmc, fkje, Created, jbsj, Users) VALUES (?, '现金', 10, ?, ?, '001'), "
                                         "(?, ?, 100, ?, ?, '001')"),
                          {bill, when, when, bill, QStringLiteral("方式%1").arg(month), when, when});
            }
        }
    }
    // Both limits fall on seeded bills, the first at 1 January 00:00:00 and the last at 30 June
    // 23:59:59, so a search that left out either end would come up short.
    SettledBillsFilter firstHalf() const {
        SettledBillsFilter f;
        f.period = {searchAt(1, 1, 0), searchAt(6, 30, 23, 59, 59)};
        return f;
    }
};

TEST_P(ChunkedSearchTest, PagesTogetherEqualTheWholeQuery) {
    // Three bills of one second across a page boundary, and one never settled in time order (no
    // jzsj) that only the handover basis finds.
    for (const char* bill : {"T3", "T1", "T2"})
        db().exec(QStringLiteral("INSERT INTO Jzzd (Zdh, zdkhxm, xfje, yhje, zsje, mlje, ysje, jzsj, jbsj, Users) "
                                 "VALUES (?, '无', 5, 0, 0, 0, 5, ?, ?, '001')"),
                  {QString::fromLatin1(bill), searchAt(1, 31, 23, 59, 59), searchAt(1, 31, 23, 59, 59)});
    db().exec(QStringLiteral("INSERT INTO Jzzd (Zdh, zdkhxm, xfje, yhje, zsje, mlje, ysje, jbsj, Users) "
                             "VALUES ('U1', '无', 7, 0, 0, 0, 7, ?, '001')"),
              {searchAt(2, 10, 12)});
    // T2 alone of the added bills gets a payment line, so T1, T3 and U1 also cover bills that have
    // no payments at all.
    db().exec(QStringLiteral("INSERT INTO Fkmx (fkZdh, fkmc, fkje, Created, jbsj, Users) VALUES ('T2', '现金', 5, ?, ?, '001')"),
              {searchAt(1, 31, 23, 59, 59), searchAt(1, 31, 23, 59, 59)});
    for (const BillTimeKind kind : {BillTimeKind::Settled, BillTimeKind::HandedOver}) {
        SCOPED_TRACE(static_cast<int>(kind));
        SettledBillsFilter filter = firstHalf();
        filter.timeKind = kind;
        // The single query on the fixture's connection is the yardstick for everything the paged
        // search delivers below.
        const SettledBillsResult whole = QuerySettledBills(db(), session, filter);
        // Twelve seeded bills and the three T bills make 15; the handover basis adds U1 for 16.
        ASSERT_EQ(whole.bills.size(), kind == BillTimeKind::Settled ? 15u : 16u);
        EXPECT_EQ(whole.billCount, static_cast<qint64>(whole.bills.size()));
        SearchControl control;
        std::vector<int> progress;
        SettledBillsResult header;
        std::vector<SettledBill> paged;
        // The sink receives the search in two parts: the header with the final methods and sums,
        // and the pages with the bills. The returned result is used below just for success and its
        // message.
        SettledBillsSink sink;
        sink.header = [&](const SettledBillsResult& h) { header = h; };
        QStringList met;
        sink.page = [&](std::vector<SettledBill> page, const QStringList& methods) {
            // Payments on earlier pages are held by position in this list, so a method inserted
            // ahead of known ones would shift amounts that were already delivered. On the first
            // page met is empty and the check holds trivially.
            EXPECT_TRUE(methods.mid(0, met.size()) == met);  // methods met are only ever added
            met = methods;
            std::move(page.begin(), page.end(), std::back_inserter(paged));
        };
        int total = 0;
        const SettledBillsResult found = SearchSettledBills(
            db().settings(), session, filter, control,
            [&](int done, int of) {
                progress.push_back(done);
                total = of;
            },
            sink, {3, 4});
        ASSERT_TRUE(found.result.ok) << found.result.message.toStdString();
        EXPECT_EQ(progress.front(), 1);
        // Sorted allows a repeated value but no step back, and the last report has to reach the
        // total.
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        EXPECT_EQ(progress.back(), total);
        EXPECT_GE(total, 4);  // 15 or 16 bills: 3, then 4 a page
        // The pages hold payments in the order the methods were met, while the header has the
        // final order. They have to be moved into the header's places before the comparison with
        // the whole query, or equal amounts would sit in different columns.
        PlacePayments(paged, MethodPlaces(header.methods, met));
        EXPECT_EQ(header.methods, whole.methods);
        EXPECT_EQ(header.paidSums, whole.paidSums);
        EXPECT_EQ(header.due, whole.due);
        // Stops here on a difference, since the loop below indexes both lists by the size of the
        // whole one.
        ASSERT_EQ(paged.size(), whole.bills.size());
        for (size_t i = 0; i < whole.bills.size(); ++i) {
            EXPECT_EQ(paged[i].bill, whole.bills[i].bill);
            EXPECT_EQ(paged[i].paid, whole.bills[i].paid);
        }
        // Each bill once, ties in number order.
        QStringList numbers;
        for (const SettledBill& b : paged)
            numbers << b.bill;
        // removeDuplicates returns how many entries it took out, so 0 means that no bill was
        // delivered on two pages.
        EXPECT_EQ(numbers.removeDuplicates(), 0);
        EXPECT_LT(numbers.indexOf(QStringLiteral("T1")), numbers.indexOf(QStringLiteral("T2")));
        EXPECT_LT(numbers.indexOf(QStringLiteral("T2")), numbers.indexOf(QStringLiteral("T3")));
        EXPECT_EQ(numbers.contains(QStringLiteral("U1")), kind == BillTimeKind::HandedOver);
    }
}

// Twelve bills at four a page make three pages, so a cancel at step 2 comes while there is still
// work left. It is raised from inside the progress callback, which fixes the moment without any
// timing.
TEST_P(ChunkedSearchTest, CancelledMidSearchGivesNothing) {
    SearchControl control;
    const SettledBillsResult cancelled = SearchSettledBills(
        db().settings(), session, firstHalf(), control,
        [&](int done, int) {
            if (done == 2)
                control.cancel();
        },
        {}, {4, 4});
    // Not ok with an empty message is how a cancel is told apart from a failure that has something
    // to report.
    EXPECT_FALSE(cancelled.result.ok);
    EXPECT_TRUE(cancelled.result.message.isEmpty());
    EXPECT_TRUE(cancelled.bills.empty());
    EXPECT_TRUE(cancelled.methods.empty());
}

TEST_P(ChunkedSearchTest, WindowCancelShowsNothingAndSearchesAgain) {
    // Constructing the window already starts a search, so the test has one to cancel without
    // calling search() first.
    TFjzdtj window(db(), session, prompter);
    window.cancelSearch();  // the search started with the window
    // Runs the event loop until the search has ended, which lets its result reach the window
    // before the grid is checked.
    QTRY_VERIFY(!window.searching());
    EXPECT_EQ(window.billGrid()->model()->rowCount(), 0);
    EXPECT_FALSE(window.cancelButton()->isEnabled());
    window.search();
    // Checked with no event loop in between, so search() itself has to enable the button before it
    // returns.
    EXPECT_TRUE(window.cancelButton()->isEnabled());
    QTRY_VERIFY(!window.searching());
    EXPECT_FALSE(window.cancelButton()->isEnabled());
    // Covers both searches: neither the cancelled one nor the one left to finish may show the user
    // a message.
    EXPECT_TRUE(prompter.shown.isEmpty());
}

// The summary and the rankings on their own connection: whole when left alone, nothing once cancelled.
TEST_P(ChunkedSearchTest, SummaryAndRankingCancelledMidwayGiveNothing) {
    for (const char* right : {"yyzhtj", "spphtj"})
        session.permissions.grant(QString::fromLatin1(right));
    // The single consumption line of the fixture, hence the one item and the one ranking row
    // expected below.
    db().exec(QStringLiteral("INSERT INTO lbxf (Pkid, xmbm, xmmc, xssl, xfje, jzsj) VALUES ('L1', 'A', '茶', 1, 10, ?)"), {searchAt(3, 5, 12)});
    const ReportPeriod half = firstHalf().period;

    SearchControl untouched;
    std::vector<int> stages;
    const BusinessSummary whole = SearchBusinessSummary(db().settings(), session, half, SummaryTimeKind::Settled, untouched,
                                                        [&](int done, int total) {
                                                            EXPECT_EQ(total, 4);
                                                            stages.push_back(done);
                                                        });
    ASSERT_TRUE(whole.result.ok) << whole.result.message.toStdString();
    // Progress counts stages, not months: four for this six-month period, each reported once and
    // in order.
    EXPECT_EQ(stages, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(whole.items.size(), 1u);

    SearchControl control;
    const BusinessSummary cancelled = SearchBusinessSummary(db().settings(), session, half, SummaryTimeKind::Settled, control,
                                                            [&](int done, int) {
                                                                if (done == 2)
                                                                    control.cancel();
                                                            });
    EXPECT_FALSE(cancelled.result.ok);
    EXPECT_TRUE(cancelled.result.message.isEmpty());
    // Stages finished before the cancel must not leave their rows behind, or a partial summary
    // could be taken for a whole one.
    EXPECT_TRUE(cancelled.items.empty() && cancelled.payments.empty() && cancelled.paymentsAndRecharges.empty());

    RankingFilter filter;
    filter.period = half;
    SearchControl rankingUntouched;
    // Shows that the ranking has a row when left alone, so the empty result below is due to the
    // cancel. The progress callback may be left out.
    EXPECT_EQ(SearchRanking(db().settings(), session, RankingKind::Items, filter, rankingUntouched).rows.size(), 1u);
    SearchControl rankingControl;
    const RankingResult ranking = SearchRanking(db().settings(), session, RankingKind::Items, filter, rankingControl, [&](int done, int) {
        if (done == 1)
            rankingControl.cancel();
    });
    EXPECT_FALSE(ranking.result.ok);
    EXPECT_TRUE(ranking.rows.empty());
    // The total is cleared along with the rows, so no sum of a partly read period remains.
    EXPECT_EQ(ranking.amount, Money());
}

// Tests written with TEST_P need this instantiation to run; MonthChunks is a plain TEST without a
// database and does not.
INSTANTIATE_ENGINES(ChunkedSearchTest);

}  // namespace
