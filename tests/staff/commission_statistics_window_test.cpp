// 员工提成统计 on the demo shop: the employee summary's list and chart, and the drill-down from
// the summary page to the detail page.

#include "admin/rights.h"
#include "data/database.h"
#include "data/server_time.h"
#include "data/settings_file.h"
#include "maintenance/demo_shop.h"
#include "staff/commission_statistics_window.h"
#include "support/screenshot_folder.h"
#include "support/scripted_prompter.h"
#include "support/test_db.h"

#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace qarvo;

namespace {

TEST(CommissionWindowDemo, EmployeeChartAndDrillDown) {
    test::TestDatabase database{Engine::SQLite};
    Database& db = database.db();
    ASSERT_TRUE(LoadDemoShop(db).ok);
    Session session;
    session.operatorNo = QStringLiteral("Admin");
    ASSERT_TRUE(LoadRights(db, session, session.operatorNo).ok);
    session.permissions.grant(kCommissionStatisticsRight);
    session.loggedIn = true;
    // A day of settled commission lines for the demo technicians and attendants.
    const QDateTime now = ServerTime(db);
    // Runs on across employees and drives the bill number, amount, time and turn flag of each
    // line.
    int line = 0;
    for (const Row& e : db.query(QStringLiteral("SELECT yggh, ygxm, ygzw FROM ygzl ORDER BY yggh"))) {
        // The position code tells the two kinds apart: one containing JS is a technician, anything
        // else is booked as an attendant.
        const bool technician = e.text(QStringLiteral("ygzw")).contains(QStringLiteral("JS"));
        // line grows together with i, so the limit moves too. Starting from 0, i meets limits 0,
        // 1, 2 and 3, and stops at i = 4 because 4 % 4 is 0. Each employee therefore gets four
        // lines and the next one starts at a multiple of four. The third line has quantity 1.5,
        // which brings a fraction into the totals.
        for (int i = 0; i <= line % 4; ++i, ++line)
            db.exec(QStringLiteral("INSERT INTO Ygtcmx (tczdh, tcxmmc, tcxmbm, tcxmjp, tcxmsl, tcxmdj, tcgh, tcxm, tcygjp, tczl, tcje, "
                                   "syd, tcczy, tcjzsj, Tclz, Tcdz) VALUES (?, '足浴', '0001', 'ZY', ?, 98, ?, ?, 'X', ?, ?, '0000', "
                                   "'Admin', ?, ?, ?)"),
                    {QStringLiteral("B%1").arg(line), i == 2 ? 1.5 : 1.0, e.text(QStringLiteral("yggh")),
                     e.text(QStringLiteral("ygxm")), technician ? QStringLiteral("技师") : QStringLiteral("服务"),
                     15.0 + 5 * (line % 5), now.addSecs(-60 * line), line % 2 == 0, line % 2 == 1});
    }
    // With no employees in the demo shop, the later checks would have nothing to show.
    ASSERT_GT(line, 0);
    test::ScriptedPrompter prompter;
    // Declared before the folder and the window so that it outlives both; the directory is removed
    // when it is destroyed.
    QTemporaryDir dir;
    ProgramFolder folder(dir.path());
    TFygtctj window(db, session, folder, prompter);
    // A fixed size keeps the screenshots comparable between runs.
    window.resize(1200, 690);
    window.show();
    window.searchSummary();
    QTableView* summary = window.grid(0);
    ASSERT_GT(summary->model()->rowCount(), 0);
    summary->selectRow(0);
    // Qt tracks the selection and the current cell separately, so both are placed on the first row
    // before drilling down.
    summary->setCurrentIndex(summary->model()->index(0, 0));
    // Read before drillDown, as the value the detail rows are compared with: the staff number is
    // column 0 here and column 1 on the detail page.
    const QString staff = summary->model()->index(0, 0).data().toString();
    window.drillDown();
    EXPECT_EQ(window.pages()->currentIndex(), 1);
    QTableView* detail = window.grid(1);
    ASSERT_GT(detail->model()->rowCount(), 0);
    for (int row = 0; row < detail->model()->rowCount(); ++row)
        EXPECT_EQ(detail->model()->index(row, 1).data().toString(), staff);

    // Page index and grid index go together: 0 is the summary, 1 the detail and 3 the employee
    // page.
    window.pages()->setCurrentIndex(3);
    window.searchEmployees();
    EXPECT_GT(window.grid(3)->model()->rowCount(), 0);
    const QString shots = test::ScreenshotFolder();
    window.grab().save(shots + QStringLiteral("/employee-summary-list.png"));
    window.employeeTabs()->setCurrentIndex(1);
    auto* chart = window.findChild<QChartView*>(QStringLiteral("chart"));
    // Kind 1 is saved as the pie and kind 2 as the bar chart. One series after each switch shows
    // that the new chart replaces the previous one instead of adding to it.
    for (int kind : {1, 2}) {
        window.chartKind()->setCurrentIndex(kind);
        // Lets pending layout and paint events run, so the picture shows the chart just chosen.
        QApplication::processEvents();
        ASSERT_EQ(chart->chart()->series().size(), 1);
        // Just the ending is compared, since the title begins with the period, which depends on
        // the current time.
        EXPECT_TRUE(chart->chart()->title().endsWith(QStringLiteral("员工提成")));
        window.grab().save(shots + (kind == 1 ? QStringLiteral("/employee-summary-pie.png") : QStringLiteral("/employee-summary-bar.png")));
    }
}

// With the lines unreadable, "查找" on every page says "操作失败！" and the window stays open.
TEST(CommissionWindowDemo, EveryPageSaysWhenItCannotBeRead) {
    test::TestDatabase database{Engine::SQLite};
    Database& db = database.db();
    ASSERT_TRUE(LoadDemoShop(db).ok);
    Session session;
    session.operatorNo = QStringLiteral("Admin");
    session.permissions.grant(kCommissionStatisticsRight);
    session.loggedIn = true;
    test::ScriptedPrompter prompter;
    QTemporaryDir dir;
    ProgramFolder folder(dir.path());
    TFygtctj window(db, session, folder, prompter);
    window.show();
    // Dropped after the window is up, so the failure happens in the search and not while opening.
    for (const char* table : {"Ygtcmx", "Card_Tcmx", "JSxf"})
        db.exec(QStringLiteral("DROP TABLE %1").arg(QString::fromLatin1(table)));
    for (int page = 0; page < window.pages()->count(); ++page) {
        // The page is brought to the front first, so that its button is visible when clicked.
        window.pages()->setCurrentIndex(page);
        QPushButton* search = nullptr;
        // The search is limited to the current page's widget, because other pages have a button
        // with the same caption.
        for (auto* button : window.pages()->widget(page)->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("查找"))
                search = button;
        // Stops here when no button was found, since the click below needs a valid widget.
        ASSERT_TRUE(search) << page;
        // Cleared for each page, so the comparison below demands exactly one message from this
        // click, with none left over from the page before.
        prompter.shown.clear();
        QTest::mouseClick(search, Qt::LeftButton);
        EXPECT_EQ(prompter.shown, QStringList{QStringLiteral("操作失败！")}) << page;
        EXPECT_TRUE(window.isVisible());
    }
}

}  // namespace
