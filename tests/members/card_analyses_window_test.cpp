/*
 * Runs two analysis windows on a database filled with demo data, for each engine the suite is
 * instantiated with. Set-up signs in and loads the demo; each test then gives its window a period
 * ending today, searches, and reads the grid's model and the prompter. One test follows the result
 * into an exported text file, the other makes a second search fail.
 */
#include "data/grid_export.h"
#include "data/server_time.h"
#include "maintenance/demo_shop.h"
#include "members/card_analyses_window.h"
#include "support/screenshot_folder.h"
#include "support/signed_in_test.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <numeric>

using namespace qarvo;

class CardAnalysesWindowTest : public test::SignedInTest {
protected:
    CardAnalysesWindowTest() : SignedInTest({QStringLiteral("Dtfx"), QStringLiteral("DtfT")}) {}

    void SetUp() override {
        SignedInTest::SetUp();
        // A skip raised in the base set-up only returns from that function, so it has to be asked
        // for here before the demo is loaded.
        if (IsSkipped())
            return;
        ASSERT_TRUE(LoadDemoShop(db()).ok);
    }

    // The demo's three weeks of history, up to today's end.
    ReportPeriod demoWeeks() {
        // The day comes from the database, not from this computer. Both ends count, so the period
        // covers 31 days: with today at 31 March it runs from 1 March 00:00:00 to 31 March
        // 23:59:59.
        const QDate today = ServerDate(db());
        return {QDateTime(today.addDays(-30), QTime(0, 0)), QDateTime(today, QTime(23, 59, 59))};
    }

    QStringList exportedTitles(QTableView* grid) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("analysis.txt"));
        std::vector<int> columns(size_t(grid->model()->columnCount()));
        std::iota(columns.begin(), columns.end(), 0);
        EXPECT_TRUE(ExportGrid(*grid->model(), columns, path, 1).ok);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // The byte order mark goes first because trimming would leave it in the first title.
        // Trimming then takes off the line end, which would otherwise stay in the last one.
        return QString::fromUtf8(file.readLine()).remove(QChar(0xFEFF)).trimmed().split(QLatin1Char('\t'));
    }
};

TEST_P(CardAnalysesWindowTest, AllocationSearchesOnEnterAndExportsTwoLevelTitles) {
    TFkjeft window(db(), session, prompter);
    window.setPeriods(demoWeeks(), demoWeeks());
    window.show();
    window.searchText()->setFocus();
    QTest::keyClick(window.searchText(), Qt::Key_Return);
    ASSERT_TRUE(prompter.shown.isEmpty()) << prompter.last().toStdString();
    const int rows = window.grid()->model()->rowCount();
    EXPECT_GE(rows, 5);  // every demo member's balance row, and the spending of the members who paid
    EXPECT_TRUE(window.footer()->text().startsWith(QStringLiteral("共%1位").arg(rows)));

    const QStringList titles = exportedTitles(window.grid());
    EXPECT_EQ(titles.size(), 12);
    EXPECT_EQ(QSet<QString>(titles.begin(), titles.end()).size(), titles.size());  // no two columns share a name
    EXPECT_TRUE(titles.contains(QStringLiteral("卡余额|实收")));
    EXPECT_TRUE(titles.contains(QStringLiteral("卡消费|实收")));

    if (GetParam() == Engine::SQLite) {
        const QString shots = test::ScreenshotFolder();
        window.grab().save(shots + QStringLiteral("/card-allocation.png"));
    }
}

TEST_P(CardAnalysesWindowTest, BalanceAnalysisKeepsItsRowsWhenASearchFails) {
    TFkjefx window(db(), session, prompter);
    window.setPeriod(demoWeeks());
    window.search();
    const int rows = window.grid()->model()->rowCount();
    ASSERT_EQ(rows, 5);
    // With its table gone the second search fails, while the grid still holds the five rows of the
    // first.
    db().exec(QStringLiteral("DROP TABLE hycz"));
    window.search();
    EXPECT_EQ(prompter.last(), QStringLiteral("操作失败！"));
    EXPECT_EQ(window.grid()->model()->rowCount(), rows);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);  // the wait cursor is gone
}

INSTANTIATE_ENGINES(CardAnalysesWindowTest);
