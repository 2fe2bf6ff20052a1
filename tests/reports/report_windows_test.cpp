// The report windows as an operator drives them: the hub's buttons follow the rights and the
// connected windows, the ranking's paper boxes print one width at a time and the chart follows
// its choices.

#include "data/report_job.h"
#include "data/settings_file.h"
#include "reports/business_summary_window.h"
#include "reports/query_hub_window.h"
#include "reports/ranking_window.h"
#include "support/recording_report.h"
#include "support/signed_in_test.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QSet>
#include <QValueAxis>
#include <QDir>
#include <QFile>
#include <QPieSeries>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest/QTest>

using namespace qarvo;

namespace {

// Drives the hub, ranking and summary windows through their own buttons, boxes and tabs, with
// recorded openers and print jobs standing for what an operator would see. The hub test needs no
// database, only a session and a map of openers. The other tests book rows in lbxf first, because
// the windows read them on a worker, and wait until searching() is false before looking at rows,
// charts or jobs. Tests of ranking and summary share one fixture, so its two items are part of
// each result.
TEST(QueryHubWindow, ButtonsFollowTheRightsAndTheConnectedWindows) {
    Session session;
    session.operatorNo = QStringLiteral("001");
    // These rights and the openers below overlap only in part: SettledBills and Returns have both,
    // Commissions has a right without an opener, ItemRanking an opener without a right. A button
    // needs both to be enabled.
    for (const char* right : {"jzdcx", "fwtccx", "xftdcx"})
        session.permissions.grant(QString::fromLatin1(right));
    std::vector<QueryButton> opened;
    QueryOpeners openers;
    // The button is captured by value, as the loop variable is gone when an opener runs; the list
    // is captured by reference and has to outlive the hub.
    for (QueryButton b : {QueryButton::SettledBills, QueryButton::Returns, QueryButton::ItemRanking})
        openers[b] = [&opened, b](QWidget*) { opened.push_back(b); };
    TFcxbj hub(session, openers);
    hub.show();
    EXPECT_TRUE(hub.button(QueryButton::SettledBills)->isEnabled());
    EXPECT_TRUE(hub.button(QueryButton::Returns)->isEnabled());
    EXPECT_FALSE(hub.button(QueryButton::ItemRanking)->isEnabled());  // connected, but no right
    EXPECT_FALSE(hub.button(QueryButton::Commissions)->isEnabled());  // right, but not connected
    hub.open(QueryButton::ItemRanking);                               // no way around the right
    hub.button(QueryButton::Returns)->click();
    // A single entry shows both halves: the direct open() above was refused, and the click went
    // through exactly once.
    EXPECT_EQ(opened, std::vector<QueryButton>{QueryButton::Returns});
}

// Books items A and B with 50.00 each, so a test that adds its own rows has two more items than it
// inserted.
class RankingWindowTest : public test::SignedInTest {
protected:
    RankingWindowTest() : SignedInTest({QStringLiteral("spphtj")}) {}
    void SetUp() override {
        SignedInTest::SetUp();
        // A skip in the base SetUp ends only that function, so this one has to stop by itself
        // before it touches the database.
        if (IsSkipped())
            return;
        // The window searches as soon as it is made, before a test could choose a period, so the
        // rows are dated today.
        const QDateTime today(QDate::currentDate(), QTime(10, 0));
        for (const char* item : {"A", "B"})
            db().exec(QStringLiteral("INSERT INTO lbxf (Pkid, xmbm, xmmc, lbbm, lbmc, xssl, xfje, jzsj) VALUES (?, ?, ?, '01', '足疗', 1, 50, ?)"),
                      {QString::fromLatin1(item), QString::fromLatin1(item), QString::fromLatin1(item), today});
    }
    test::RecordingReportOutput output;
    QTemporaryDir dir;
};

TEST_P(RankingWindowTest, PaperBoxesPrintOneWidthAndTheChartFollowsItsChoices) {
    ProgramFolder folder(dir.path());
    TFspxfphtj window(db(), session, folder, prompter);
    // Waits by running the event loop, which a plain loop on searching() would block, and gives up
    // after a time limit.
    QTRY_VERIFY(!window.searching());             // searched once when made, on its worker
    ASSERT_EQ(window.ranking().rows.size(), 2u);

    window.paperBox(QStringLiteral("58"))->setChecked(true);
    window.paperBox(QStringLiteral("80"))->setChecked(true);
    // Ticking a box prints at once, in the order of ticking. Had 58 still counted as ticked when
    // 80 was, there would be a third job.
    ASSERT_EQ(output.jobs.size(), 2u);
    EXPECT_EQ(output.jobs[0].templateName, QStringLiteral("商品销售排行58"));
    EXPECT_EQ(output.jobs[1].templateName, QStringLiteral("商品销售排行80"));
    EXPECT_EQ(output.jobs[1].data.datasets.at(QStringLiteral("frxDBDtt1")).rows.size(), 2u);
    for (const char* paper : {"58", "76", "80", "其它"})
        EXPECT_FALSE(window.paperBox(QString::fromUtf8(paper))->isChecked());

    window.tabs()->setCurrentIndex(1);
    // value(0) gives null on an empty list, so a chart without a series, or with one of another
    // kind, stops at the assertion instead of crashing.
    auto* pie = qobject_cast<QPieSeries*>(window.chart()->chart()->series().value(0));
    ASSERT_NE(pie, nullptr);
    EXPECT_EQ(pie->count(), 2);
    EXPECT_TRUE(pie->slices().first()->label().endsWith(QLatin1Char('%')));  // each slice names its share
    EXPECT_TRUE(window.chart()->chart()->legend()->isVisible());
    window.chartChoice()->setCurrentIndex(1);
    // Bars lie down, so the item names read along them.
    EXPECT_NE(qobject_cast<QHorizontalBarSeries*>(window.chart()->chart()->series().value(0)), nullptr);
}

// Thirty items of today: the pie shows the ten largest and "其它", the bars a few round ticks.
TEST_P(RankingWindowTest, AChartOfManyItemsStaysReadable) {
    const QDateTime today(QDate::currentDate(), QTime(10, 0));
    // Amounts run from 30.00 to 900.00 in steps of 30. Together with A and B that makes 32 items
    // worth 14050.00: the ten largest (I21 to I30) take 7650.00 and the remaining 22 share
    // 6400.00.
    for (int i = 1; i <= 30; ++i)
        db().exec(QStringLiteral("INSERT INTO lbxf (Pkid, xmbm, xmmc, lbbm, lbmc, xssl, xfje, jzsj) VALUES (?, ?, ?, '01', '足疗', 1, ?, ?)"),
                  {QStringLiteral("P%1").arg(i), QStringLiteral("I%1").arg(i), QStringLiteral("项目%1").arg(i), 30.0 * i, today});
    ProgramFolder folder(dir.path());
    TFspxfphtj window(db(), session, folder, prompter);
    window.resize(1366, 690);
    window.show();
    QTRY_VERIFY(!window.searching());
    window.tabs()->setCurrentIndex(1);
    auto* pie = qobject_cast<QPieSeries*>(window.chart()->chart()->series().value(0));
    ASSERT_NE(pie, nullptr);
    // Ten items of their own and one slice for the rest.
    EXPECT_EQ(pie->count(), 11);
    EXPECT_TRUE(pie->slices().last()->label().startsWith(QStringLiteral("其它")));
    QSet<QRgb> colours;
    // A set keeps equal colours once, so eleven entries mean that no two slices look alike.
    for (QPieSlice* slice : pie->slices())
        colours.insert(slice->color().rgb());
    EXPECT_EQ(colours.size(), 11);
    // Saved before the choice changes, since the chart shows bars afterwards.
    window.chart()->grab().save(QDir(dir.path()).filePath(QStringLiteral("pie.png")));
    window.chartChoice()->setCurrentIndex(1);
    // With lying bars the amounts run along the horizontal axis and the names along the vertical
    // one.
    const auto axes = window.chart()->chart()->axes(Qt::Horizontal);
    ASSERT_EQ(axes.size(), 1);
    auto* amounts = qobject_cast<QValueAxis*>(axes.first());
    ASSERT_NE(amounts, nullptr);
    // Counted from zero, six ticks up to 1000 stand 200 apart, which leaves the longest bar of 900
    // inside the plot.
    EXPECT_DOUBLE_EQ(amounts->max(), 1000.0);  // the largest is 900.00
    EXPECT_EQ(amounts->tickCount(), 6);
    // Unset and empty both skip this block. The pictures are put elsewhere because the temporary
    // folder is deleted with the fixture.
    if (const QByteArray folderForPictures = qgetenv("QARVO_CHART_PICTURES"); !folderForPictures.isEmpty()) {
        window.chart()->grab().save(QString::fromLocal8Bit(folderForPictures) + QStringLiteral("/item-ranking-bars.png"));
        QFile::copy(QDir(dir.path()).filePath(QStringLiteral("pie.png")), QString::fromLocal8Bit(folderForPictures) + QStringLiteral("/item-ranking-pie.png"));
    }
}

INSTANTIATE_ENGINES(RankingWindowTest);

class SummaryWindowTest : public RankingWindowTest {};

// The summary searches on its worker: the preview opens once it is done; "取消" before that opens
// nothing and leaves the window ready for the next search.
TEST_P(SummaryWindowTest, PreviewAfterTheWorkerAndNothingOnceCancelled) {
    session.permissions.grant(QStringLiteral("yyzhtj"));
    ProgramFolder folder(dir.path());
    TFyyzhtj window(db(), session, folder, prompter);
    window.query();
    // click() runs the cancelling at once, with no event processing between the start of the
    // search and its end.
    window.cancelButton()->click();
    QTRY_VERIFY(!window.searching());
    EXPECT_TRUE(output.jobs.empty());
    EXPECT_FALSE(window.cancelButton()->isEnabled());

    window.query();
    EXPECT_TRUE(window.cancelButton()->isEnabled());
    QTRY_VERIFY(!window.searching());
    // One job after two searches: the cancelled one added nothing later either.
    ASSERT_EQ(output.jobs.size(), 1u);
    EXPECT_EQ(output.jobs[0].templateName, QStringLiteral("营业综合统计"));
    EXPECT_EQ(output.jobs[0].data.datasets.at(QStringLiteral("frxDBDtt1")).rows.size(), 2u);
    EXPECT_TRUE(prompter.shown.isEmpty());
}

INSTANTIATE_ENGINES(SummaryWindowTest);

}  // namespace
