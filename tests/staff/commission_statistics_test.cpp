// Commission statistics over one day of commission, card-sale and rating lines: every page's
// rows and footer sums, the filters, the drill-down, the chart points and the prints.

#include "admin/session.h"
#include "consumption/sales_detail.h"
#include "data/database.h"
#include "data/messages.h"
#include "staff/commission_statistics.h"
#include "support/recording_report.h"
#include "support/signed_in_test.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

using namespace qarvo;

namespace {

// Dereferences the parse result unchecked, so pass just literals that are valid amounts.
Money yuan(const char* text) { return *Money::parse(QString::fromLatin1(text)); }
const QDate kDay(2026, 3, 5);
// With dayOffset 1 and no time this is midnight of the following day, one second past at(23, 59,
// 59), which is how the fixture places rows just outside the period.
QDateTime at(int hour, int minute = 0, int second = 0, int dayOffset = 0) {
    return QDateTime(kDay.addDays(dayOffset), QTime(hour, minute, second));
}

// The tests read one fixed set of rows, so their expected sums hang together: commission lines of
// the day come to 91.30, card sales to 50.50, and the employee page to 141.80. Changing a seeded
// amount, area, flag or time moves figures in several tests at once.
class CommissionStatisticsTest : public test::SignedInTest {
protected:
    CommissionStatisticsTest() : SignedInTest({kCommissionStatisticsRight}) {}

    void SetUp() override {
        SignedInTest::SetUp();
        if (IsSkipped())
            return;
        // M sits in category 00010002, which ends in 0002, so a filter on 0002 has to find it
        // while F in 0001 stays out. No item GONE is added, which leaves one commission line
        // without a catalogue entry.
        db().exec(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, Xmjp, xmlb) VALUES ('F', '足浴', 'ZY', '0001'), "
                                 "('M', '按摩', 'AM', '00010002')"));
        // flag names the boolean turn column to set, and nullptr marks an attendant's line, which
        // has no turn. The amount is text so that it goes through the same Money parsing as the
        // expectations.
        struct Line { const char* staff; const char* name; const char* kind; const char* flag; double quantity; const char* amount;
                      const char* area; const char* item; QDateTime settled; };
        // T02 at 00:00:00 and T01 at 23:59:59 sit exactly on the period's two ends and must both
        // count. The 99.00 line one second later must not. The remaining six add up to 91.30 and a
        // quantity of 9.5.
        const Line lines[] = {
            {"T01", "张三", "技师", "Tcdz", 1, "20.00", "01", "F", at(9)},
            {"T01", "张三", "技师", "Tclz", 2, "35.20", "01", "M", at(12)},
            {"T01", "张三", "技师", "Tcjz", 1, "17.60", "02", "F", at(23, 59, 59)},
            {"T02", "李四", "技师", "Tcmz", 1.5, "13.50", "01", "GONE", at(0)},  // item no longer in the catalogue
            {"F01", "王五", "服务", nullptr, 3, "0.00", "01", "F", at(15)},
            {"F01", "王五", "服务", nullptr, 1, "5.00", "01", "M", at(16)},
            {"T01", "张三", "技师", "Tcdz", 1, "99.00", "01", "F", at(0, 0, 0, 1)},  // next day
        };
        int bill = 0;
        for (const Line& l : lines) {
            // A column name cannot be bound as a parameter, so it is spliced into the column list,
            // with TRUE spliced into the values to match. Both pieces are empty for an attendant,
            // which keeps the two lists the same length.
            const QString flags = l.flag ? QString::fromLatin1(l.flag) + QStringLiteral(", ") : QString();
            // The braces evaluate left to right, so ++bill in the first value has already taken
            // effect where bill is tested further on. Odd bills go to operator 001 and even ones
            // to 002. Bill 1 alone gets a handover time, and no row gets a daily-close time.
            db().exec(QStringLiteral("INSERT INTO Ygtcmx (%1tczdh, tcxmmc, tcxmbm, tcxmjp, tcxmsl, tcxmdj, tcgh, tcxm, tcygjp, tczl, "
                                     "tcje, syd, tcczy, tcjzsj, tcjbsj) VALUES (%2?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                          .arg(flags, l.flag ? QStringLiteral("TRUE, ") : QString()),
                      {QStringLiteral("B%1").arg(++bill), QStringLiteral("项目") + QString::fromLatin1(l.item),
                       QString::fromLatin1(l.item), QString::fromLatin1(l.item) == QLatin1String("M") ? QStringLiteral("AM") : QStringLiteral("ZY"), l.quantity, 98.0, QString::fromLatin1(l.staff),
                       QString::fromUtf8(l.name), QStringLiteral("ZS"), QString::fromUtf8(l.kind), yuan(l.amount).toDouble(),
                       QString::fromLatin1(l.area), bill % 2 ? QStringLiteral("001") : QStringLiteral("002"), l.settled,
                       bill == 1 ? QVariant(at(22)) : QVariant()});
        }
        // Inside the day F01 earns 30 + 12.50 = 42.50 and T01 earns 8.00. K4 falls on the next
        // midnight and must stay out.
        db().exec(QStringLiteral("INSERT INTO Card_Tcmx (Tcdh, ygdm, ygxm, sktcd, sklb, sktcje, sksj, skr) VALUES "
                                 "('K1', 'F01', '王五', '办卡时提成', '金卡', 30, ?, '001'), "
                                 "('K2', 'F01', '王五', '充值提成', '金卡', 12.5, ?, '001'), "
                                 "('K3', 'T01', '张三', '充值提成', '银卡', 8, ?, '001'), "
                                 "('K4', 'T01', '张三', '办卡时提成', '银卡', 50, ?, '001')"),
                  {at(10), at(11), at(12), at(0, 0, 0, 1)});
        // T01 has two good ratings, one bad one and "很好", which is none of the three counted
        // grades. T02's line carries no rating at all, and T03's belongs to the next day.
        db().exec(QStringLiteral("INSERT INTO JSxf (jsgh, jsxm, Fwdc, jsjzsj) VALUES ('T01', '张三', '满意', ?), "
                                 "('T01', '张三', '满意', ?), ('T01', '张三', '不满意', ?), ('T01', '张三', '很好', ?), "
                                 "('T02', '李四', NULL, ?), ('T03', '赵六', '基本满意', ?)"),
                  {at(9), at(10), at(11), at(12), at(13), at(0, 0, 0, 1)});
    }

    // The end is the last second of the day and is included; kind chooses which of a line's times
    // is compared with the bounds.
    static CommissionPeriod day(CommissionTimeKind kind = CommissionTimeKind::Settled) {
        return {at(0), at(23, 59, 59), kind};
    }
};

TEST_P(CommissionStatisticsTest, SummaryGroupsByEmployeeKindAndArea) {
    CommissionSummaryFilter filter;
    filter.period = day();
    const CommissionSummary summary = QueryCommissionSummary(db(), session, filter);
    ASSERT_TRUE(summary.result.ok);
    QStringList rows;
    // Area is part of the key, so T01 gives two rows: 20.00 + 35.20 = 55.20 with quantity 3 in
    // area 01, and 17.60 in area 02. T02 shows up although its item has left the catalogue, unlike
    // on the detail page.
    for (const CommissionSummaryRow& r : summary.rows)
        rows << QStringLiteral("%1/%2 %3 %4").arg(r.staffNo, r.area).arg(r.quantity).arg(r.amount.toString());
    EXPECT_EQ(rows, (QStringList{QStringLiteral("F01/01 4 5.00"), QStringLiteral("T01/01 3 55.20"),
                                 QStringLiteral("T01/02 1 17.60"), QStringLiteral("T02/01 1.5 13.50")}));
    EXPECT_EQ(summary.amount, yuan("91.30"));
    EXPECT_DOUBLE_EQ(summary.quantity, 9.5);

    struct Case { CommissionType type; QString technician; QString attendant; CommissionTimeKind kind; const char* amount; };
    // The four turn types split the technicians' 86.30 into 20.00 + 35.20 + 17.60 + 13.50. The
    // "all attendants" choice must act as no filter, so T02 keeps its 13.50. Naming both T01 and
    // F01 asks for lines that belong to both, and there are none. Handed over finds bill 1 alone,
    // and daily close finds nothing.
    const Case cases[] = {
        {CommissionType::Technician, {}, {}, CommissionTimeKind::Settled, "86.30"},
        {CommissionType::Attendant, {}, {}, CommissionTimeKind::Settled, "5.00"},
        {CommissionType::Requested, {}, {}, CommissionTimeKind::Settled, "20.00"},
        {CommissionType::Rotation, {}, {}, CommissionTimeKind::Settled, "35.20"},
        {CommissionType::Extra, {}, {}, CommissionTimeKind::Settled, "17.60"},
        {CommissionType::Bought, {}, {}, CommissionTimeKind::Settled, "13.50"},
        {CommissionType::All, QStringLiteral("T02"), kAllAttendantsChoice, CommissionTimeKind::Settled, "13.50"},
        {CommissionType::All, QStringLiteral("T01"), QStringLiteral("F01"), CommissionTimeKind::Settled, "0.00"},
        {CommissionType::All, {}, {}, CommissionTimeKind::HandedOver, "20.00"},
        {CommissionType::All, {}, {}, CommissionTimeKind::DailyClose, "0.00"},
    };
    // One filter object serves all the cases, so each pass sets type, both names and the period; a
    // field left out would carry over from the case before.
    for (const Case& c : cases) {
        filter.type = c.type;
        filter.technician = c.technician;
        filter.attendant = c.attendant;
        filter.period = day(c.kind);
        EXPECT_EQ(QueryCommissionSummary(db(), session, filter).amount.toString(), QString::fromLatin1(c.amount))
            << static_cast<int>(c.type) << " " << c.technician.toStdString();
    }
    // An empty choice falls back to the settlement time.
    EXPECT_EQ(CommissionTimeKindOf(QString()), CommissionTimeKind::Settled);
    EXPECT_EQ(CommissionTypeOf(QStringLiteral("技师点钟提成")), CommissionType::Requested);
}

TEST_P(CommissionStatisticsTest, DetailDrillsDownWithTurnColumnsAndCatalogueItemsOnly) {
    CommissionSummaryFilter summaryFilter;
    summaryFilter.period = day();
    const CommissionSummary summary = QueryCommissionSummary(db(), session, summaryFilter);
    // Index 2 relies on the order checked in the summary test: F01/01, T01/01, T01/02.
    const CommissionDetailFilter drilled = DrillDown(summaryFilter, summary.rows.at(2));  // T01/02, a technician row
    EXPECT_EQ(drilled.technician, QStringLiteral("T01"));
    EXPECT_TRUE(drilled.attendant.isEmpty());
    const CommissionDetail t01 = QueryCommissionDetail(db(), session, drilled);
    ASSERT_TRUE(t01.result.ok);
    // The drill-down carries the employee but not the area: from the 17.60 row of area 02 it still
    // lists the three lines of T01, 20.00 + 35.20 + 17.60 = 72.80.
    EXPECT_EQ(t01.rows.size(), 3u);
    EXPECT_EQ(t01.amount, yuan("72.80"));
    // The price footer adds unit prices without multiplying by quantity: 3 x 98 = 294, where
    // quantities of 1, 2 and 1 would have given 392.
    EXPECT_EQ(t01.price, yuan("294"));
    EXPECT_EQ((std::vector<double>{t01.requested, t01.extra, t01.rotation, t01.bought}), (std::vector<double>{1, 1, 2, 0}));
    // An attendant's row fills the other name field, so the drill-down depends on the kind of the
    // row and not just on its number.
    EXPECT_EQ(DrillDown(summaryFilter, summary.rows.at(0)).attendant, QStringLiteral("F01"));

    struct Case { const char* item; const char* category; const char* operatorNo; const char* amount; size_t rows; };
    // Without filters the sum is 91.30 less T02's 13.50, or 77.80. Both 0002 and "am" pick the two
    // massage lines, 35.20 + 5.00 = 40.20. Operator 002 booked bills 2, 4 and 6, but bill 4 is the
    // one with the missing item, so two rows remain. F01's line of 0.00 still counts as a row.
    const Case cases[] = {
        {"", "", "", "77.80", 5},            // T02's item left the catalogue
        {"", "XMFL", "", "77.80", 5},        // the root adds nothing
        {"", "0002", "", "40.20", 2},        // the category and what lies below it
        {"am", "", "", "40.20", 2},          // initials, any case
        {"足浴", "", "", "0.00", 0},         // the line keeps its own item name
        {"", "", "002", "40.20", 2},
        {"50%", "", "", "0.00", 0},          // typed wildcards are plain text
    };
    for (const Case& c : cases) {
        CommissionDetailFilter f;
        f.period = day();
        f.item = QString::fromUtf8(c.item);
        f.category = QString::fromLatin1(c.category);
        f.operatorNo = QString::fromLatin1(c.operatorNo);
        const CommissionDetail d = QueryCommissionDetail(db(), session, f);
        EXPECT_EQ(d.amount.toString(), QString::fromLatin1(c.amount)) << c.item << c.category << c.operatorNo;
        EXPECT_EQ(d.rows.size(), c.rows) << c.item << c.category << c.operatorNo;
    }
}

TEST_P(CommissionStatisticsTest, EmployeeSummaryAddsTheFourSourcesAndKeepsFractions) {
    const EmployeeCommissions e = QueryEmployeeCommissions(db(), session, day(), QString());
    ASSERT_TRUE(e.result.ok);
    QStringList rows;
    // Each arg call fills the lowest marker still open, so the calls have to follow the numbering
    // up to %12.
    for (const EmployeeCommissionRow& r : e.rows)
        rows << QStringLiteral("%1 点%2 轮%3 加%4 买%5 钟%6 %7 数量%8 %9 办卡%10 %11 总计%12")
                    .arg(r.staffNo).arg(r.requested).arg(r.rotation).arg(r.extra).arg(r.bought).arg(r.turns)
                    .arg(r.technicianAmount.toString()).arg(r.serviceQuantity).arg(r.serviceAmount.toString()).arg(r.cardCount)
                    .arg(r.cardAmount.toString(), r.total.toString());
    // T01's turns are 1 + 2 + 1 = 4, and the total is 72.80 from turns plus 8.00 from cards. F01
    // has no turns, so 5.00 of service and 42.50 of cards make 47.50. T02's 1.5 must not be
    // rounded to a whole turn.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("F01 点0 轮0 加0 买0 钟0 0.00 数量4 5.00 办卡2 42.50 总计47.50"),
                                 QStringLiteral("T01 点1 轮2 加1 买0 钟4 72.80 数量0 0.00 办卡1 8.00 总计80.80"),
                                 QStringLiteral("T02 点0 轮0 加0 买1.5 钟1.5 13.50 数量0 0.00 办卡0 0.00 总计13.50")}));
    EXPECT_EQ(e.sums.total, yuan("141.80"));
    EXPECT_DOUBLE_EQ(e.sums.turns, 5.5);
    EXPECT_DOUBLE_EQ(e.sums.cardCount, 3);

    const std::vector<ChartPoint> points = EmployeeChartPoints(e);
    ASSERT_EQ(points.size(), 3u);
    // Points follow the row order, so index 1 is T01, and the value is the row's total with card
    // sales included.
    EXPECT_EQ(points[1].label, QStringLiteral("张三[T01]"));
    EXPECT_DOUBLE_EQ(points[1].value, 80.80);
    EXPECT_EQ(EmployeeChartTitle(day()), QStringLiteral("2026-03-05 00:00:00 至 2026-03-05 23:59:59员工提成"));

    const EmployeeCommissions f01 = QueryEmployeeCommissions(db(), session, day(), QStringLiteral("F01"));
    ASSERT_EQ(f01.rows.size(), 1u);
    EXPECT_EQ(f01.sums.total, yuan("47.50"));
    // Card sales obey the kind of time as well: if they ignored it, F01 would still have a point
    // worth 42.50 here.
    EXPECT_TRUE(EmployeeChartPoints(QueryEmployeeCommissions(db(), session, day(CommissionTimeKind::DailyClose), {})).empty());
}

TEST_P(CommissionStatisticsTest, CardSalesAndRatings) {
    const CardCommissions all = QueryCardCommissions(db(), session, day(), kAllEmployeesChoice);
    EXPECT_EQ(all.rows.size(), 3u);
    EXPECT_EQ(all.amount, yuan("50.50"));
    EXPECT_EQ(QueryCardCommissions(db(), session, day(), QStringLiteral("F01")).amount, yuan("42.50"));

    // Ratings take two bare times and no kind of time.
    const RatingSummary ratings = QueryRatings(db(), session, at(0), at(23, 59, 59));
    ASSERT_EQ(ratings.rows.size(), 2u);
    EXPECT_EQ(ratings.rows[0].rank, 1);
    EXPECT_EQ(ratings.rows[0].staffNo, QStringLiteral("T01"));
    EXPECT_EQ((std::vector<int>{ratings.rows[0].satisfied, ratings.rows[0].fair, ratings.rows[0].unsatisfied}),
              (std::vector<int>{2, 0, 1}));
    // A line with a NULL rating is enough to be listed, in second place after T01. T03 is absent
    // because its line lies outside the period.
    EXPECT_EQ((std::vector<int>{ratings.rows[1].rank, ratings.rows[1].satisfied, ratings.rows[1].fair, ratings.rows[1].unsatisfied}),
              (std::vector<int>{2, 0, 0, 0}));  // never rated: listed with zeros
    // T01 has four lines in the day but three are counted, since "很好" matches no column.
    EXPECT_EQ(ratings.satisfied + ratings.fair + ratings.unsatisfied, 3);
}

TEST_P(CommissionStatisticsTest, EveryPageRefusesWithoutTheRight) {
    // The rights are taken away after signing in. Each query is called directly, because a check
    // made on opening the window alone would leave them open to other callers.
    session.permissions.clear();
    EXPECT_EQ(OpenCommissionStatistics(session).message, kNoRightText);
    // The braces set just the period of the filter; the other fields keep their defaults.
    EXPECT_EQ(QueryCommissionSummary(db(), session, {day()}).result.message, kNoRightText);
    EXPECT_EQ(QueryCommissionDetail(db(), session, {day()}).result.message, kNoRightText);
    EXPECT_EQ(QueryCardCommissions(db(), session, day(), {}).result.message, kNoRightText);
    EXPECT_EQ(QueryEmployeeCommissions(db(), session, day(), {}).result.message, kNoRightText);
    EXPECT_EQ(QueryRatings(db(), session, at(0), at(23)).result.message, kNoRightText);
}

// The lines cannot be read (here: their tables are gone): every page answers "操作失败！" with
// nothing shown, and nothing escapes to the window.
TEST_P(CommissionStatisticsTest, EveryPageSaysWhenItCannotBeRead) {
    // The item catalogue stays in place, so a failure here comes from the lines themselves.
    for (const char* table : {"Ygtcmx", "Card_Tcmx", "JSxf"})
        db().exec(QStringLiteral("DROP TABLE %1").arg(QString::fromLatin1(table)));
    // The calls are wrapped so that they run inside EXPECT_NO_THROW in the loop below, not while
    // this table is being built.
    const std::pair<const char*, std::function<OpResult()>> pages[] = {
        {"summary", [&] { return QueryCommissionSummary(db(), session, {day()}).result; }},
        {"detail", [&] { return QueryCommissionDetail(db(), session, {day()}).result; }},
        {"cards", [&] { return QueryCardCommissions(db(), session, day(), {}).result; }},
        {"employees", [&] { return QueryEmployeeCommissions(db(), session, day(), {}).result; }},
        {"ratings", [&] { return QueryRatings(db(), session, at(0), at(23)).result; }},
    };
    for (const auto& [page, query] : pages) {
        // Starts as a success, so a query that throws leaves no failure text behind and the
        // message check reports it too.
        OpResult result = OpResult::success();
        EXPECT_NO_THROW(result = query()) << page;
        EXPECT_EQ(result.message, kOperationFailedText) << page;
    }
}

// Supplies the engine parameter for the TEST_P cases above; without an instantiation they would
// not run.
INSTANTIATE_ENGINES(CommissionStatisticsTest);

TEST(CommissionPrints, TemplatePerPageAndPaperWithTheLastPeriod) {
    // The macro is joined to the path by literal concatenation, so it has to expand to a string
    // literal.
    const QString shipped = QStringLiteral(QARVO_TEST_DATA_DIR "/../../resources/Report");
    // Four pages times four paper choices, so 16 templates have to exist among the shipped
    // reports. A new page or paper needs its file there as well.
    for (CommissionPage page : {CommissionPage::Summary, CommissionPage::Detail, CommissionPage::CardSales, CommissionPage::Employees})
        for (const char* paper : {"58", "76", "80", "其它"}) {
            const QString name = TemplateNameForPaper(CommissionTemplateBase(page), QString::fromUtf8(paper));
            EXPECT_TRUE(QFile::exists(shipped + QStringLiteral("/") + name + QStringLiteral(".html"))) << name.toStdString();
        }

    // An empty report folder makes the template lookup fail, and the message has to name the file
    // with its paper suffix, here 58.
    QTemporaryDir empty;
    // Deliberately narrower than the whole day, so the dates checked below can have come from
    // nothing but this period.
    const CommissionPeriod last{at(8), at(20), CommissionTimeKind::Settled};
    EXPECT_EQ(PrintCommissionPage({empty.path()}, CommissionPage::Employees, QStringLiteral("58"), {}, QStringLiteral("001"), last)
                  .message,
              QStringLiteral("缺少打印文件名(员工提成汇总58.html),请添加！"));

    // Nothing passes this object to the print call, yet the job arrives in it, so it has to be
    // alive before printing starts. Being created after the failed print, it counts the second one
    // alone.
    test::RecordingReportOutput output;
    EmployeeCommissions e;
    EmployeeCommissionRow row;
    row.staffNo = QStringLiteral("T01");
    row.total = yuan("80.8");
    row.turns = 1.5;
    e.rows.push_back(row);
    const OpResult printed = PrintCommissionPage({shipped}, CommissionPage::Employees, QStringLiteral("其它"), CommissionDataset(e),
                                                 QStringLiteral("001"), last);
    ASSERT_TRUE(printed.ok) << printed.message.toStdString();
    // An ASSERT, because front() on an empty vector is undefined.
    ASSERT_EQ(output.jobs.size(), 1u);
    const ReportJob& job = output.jobs.front();
    // The paper choice "其它" adds no suffix, so the template is the bare base name.
    EXPECT_EQ(job.templateName, QStringLiteral("员工提成汇总"));
    EXPECT_EQ(job.data.variables.at(QStringLiteral("date_beg")), QStringLiteral("2026-03-05 08:00:00"));
    EXPECT_EQ(job.data.variables.at(QStringLiteral("date_end")), QStringLiteral("2026-03-05 20:00:00"));
    EXPECT_EQ(job.data.variables.at(QStringLiteral("czy")), QStringLiteral("001"));
    const ReportDataset& set = job.data.datasets.at(QStringLiteral("frxDBDtt1"));
    // Cells are found by column name, so reordering columns does not matter. The dataset holds
    // formatted text with two decimals: 80.8 prints as 80.80 and 1.5 turns as 1.50.
    EXPECT_EQ(set.rows.at(0).at(set.columns.indexOf(QStringLiteral("zje"))).toString(), QStringLiteral("80.80"));
    EXPECT_EQ(set.rows.at(0).at(set.columns.indexOf(QStringLiteral("zz"))).toString(), QStringLiteral("1.50"));
}

}  // namespace
