// The query-window piece as the windows declared on it use it: declared columns become titles and
// aligned cells, a failed search leaves what the window asked for, the right is asked before
// opening, and a worker search that "取消" stopped shows nothing.

#include "ui/query_window.h"

#include "data/export_table.h"

#include "support/signed_in_test.h"

#include <QLabel>
#include <QHeaderView>
#include <QAbstractItemModelTester>
#include <QTableView>
#include <QtTest/QTest>
#include <thread>

using namespace qarvo;

namespace {

struct Sale {
    QString item;
    Money amount;
    double quantity = 0;
};

struct Sales {
    OpResult result;
    std::vector<Sale> rows;
};

QueryColumns<Sale> saleColumns() {
    return Columns<Sale>({TextColumn("项目", &Sale::item), MoneyColumn("金额", &Sale::amount), NumberColumn("数量", &Sale::quantity, {})});
}

const std::vector<Sale> kTwoSales{{QStringLiteral("足浴"), *Money::parse(QStringLiteral("88")), 1},
                                  {QStringLiteral("按摩"), *Money::parse(QStringLiteral("120.5")), 2}};

class SalesWindow : public QueryWindow {
public:
    SalesWindow(Database& db, const Session& session, Prompter& prompter, QueryWindowSetup setup, const QueryGrid::Shape& shape)
        : QueryWindow(db, session, prompter, std::move(setup), nullptr) {
        grid = addTable(saleColumns(), shape);
    }
    void search() override {}
    bool showSales(const Sales& found) { return showFound(grid, found, found.rows, QStringLiteral("合计：%1笔").arg(found.rows.size())); }
    void runSlowly(std::vector<Sale> rows) {
        addRunner();
        runOnWorker<Sales>(
            [rows](SearchControl& control, const SearchProgress&) {
                while (!control.cancelled() && !release)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                return Sales{OpResult::success(), rows};
            },
            [this](const Sales& found) { showSales(found); });
    }
    using QueryWindow::runner;
    using QueryWindow::searching;
    QueryTable<Sale>* grid;
    static inline std::atomic<bool> release{false};
};

class QueryWindowTest : public test::SignedInTest {
protected:
    QueryWindowTest() : SignedInTest({}) {}
    std::unique_ptr<SalesWindow> make(const QueryGrid::Shape& shape, QueryWindowSetup setup = {}) {
        return std::make_unique<SalesWindow>(db(), session, prompter, std::move(setup), shape);
    }
};

TEST_P(QueryWindowTest, DeclaredColumnsGiveTitlesCellsAlignmentAndTheSums) {
    auto window = make({.footer = true});
    QAbstractItemModel* model = window->grid->model();
    ASSERT_EQ(model->columnCount(), 3);  // titled before any search
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("数量"));
    ASSERT_TRUE(window->showSales({OpResult::success(), kTwoSales}));
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(1, 0).data().toString(), QStringLiteral("按摩"));
    EXPECT_EQ(model->index(1, 1).data().toString(), QStringLiteral("120.50"));
    EXPECT_EQ(model->index(1, 2).data().toString(), QStringLiteral("2.00"));
    EXPECT_EQ(model->index(1, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), kFiguresAlignment);
    EXPECT_FALSE(model->index(1, 2).data(Qt::TextAlignmentRole).isValid());
    EXPECT_FALSE(model->flags(model->index(1, 1)).testFlag(Qt::ItemIsEditable));
    EXPECT_EQ(window->grid->footer()->text(), QStringLiteral("合计：2笔"));

    // A key for the row goes into its first cell.
    window->grid->show(kTwoSales, {}, [](const Sale& s) { return QVariant(s.item + QStringLiteral("#")); });
    EXPECT_EQ(model->index(0, 0).data(Qt::UserRole).toString(), QStringLiteral("足浴#"));
}

// What a failed search leaves: rows and (unless kept) sums gone; titles only where they stay.
TEST_P(QueryWindowTest, AFailedSearchLeavesWhatTheWindowDeclared) {
    struct Case {
        QueryGrid::Titles titles;
        QueryGrid::FailedSums sums;
        int columnsLeft;
        QString footerLeft;
    };
    const QString sums = QStringLiteral("合计：2笔");
    for (const Case& c : {Case{QueryGrid::Titles::Always, QueryGrid::FailedSums::Cleared, 3, QString()},
                          Case{QueryGrid::Titles::WithRows, QueryGrid::FailedSums::Kept, 0, sums}}) {
        prompter.shown.clear();
        auto window = make({.titles = c.titles, .footer = true, .failedSums = c.sums});
        ASSERT_TRUE(window->showSales({OpResult::success(), kTwoSales}));
        EXPECT_FALSE(window->showSales({OpResult::failure(QStringLiteral("操作失败！")), kTwoSales}));
        EXPECT_EQ(window->grid->model()->rowCount(), 0);
        EXPECT_EQ(window->grid->model()->columnCount(), c.columnsLeft);
        EXPECT_EQ(window->grid->footer()->text(), c.footerLeft);
        EXPECT_EQ(prompter.shown, QStringList{QStringLiteral("操作失败！")});
    }
}

// The grid makes its texts as they are asked for: a long search still reads back, and exports,
// every row as shown, and titles that stay keep the widths the operator gave their columns.
TEST_P(QueryWindowTest, EveryRowReadsBackAndStayingTitlesKeepTheirWidths) {
    auto window = make({.fitColumns = false});
    std::vector<Sale> year;
    for (int i = 0; i < 3000; ++i)
        year.push_back({QStringLiteral("足浴%1").arg(i), Money::fromCents(i), double(i)});
    window->grid->show(std::move(year));
    const ExportTable exported = ReadExportTable(*window->grid->model(), {0, 1, 2});
    EXPECT_EQ(exported.titles, (std::vector<QString>{QStringLiteral("项目"), QStringLiteral("金额"), QStringLiteral("数量")}));
    ASSERT_EQ(exported.rows.size(), 3000u);
    EXPECT_EQ(exported.rows.back()[0].text, QStringLiteral("足浴2999"));
    EXPECT_EQ(exported.rows.back()[1].text, QStringLiteral("29.99"));
    EXPECT_EQ(exported.rows.back()[2].text, QStringLiteral("2999.00"));

    window->grid->view()->horizontalHeader()->resizeSection(0, 311);
    window->grid->show(kTwoSales);
    EXPECT_EQ(window->grid->view()->horizontalHeader()->sectionSize(0), 311);
    window->grid->clear();
    EXPECT_EQ(window->grid->view()->horizontalHeader()->sectionSize(0), 311);
}

TEST_P(QueryWindowTest, TheRightIsAskedBeforeOpeningAndAQuietWindowSpeaksOnceShown) {
    auto refused = make({}, {QStringLiteral("查询"), {400, 300}, [](const Session&) { return OpResult::failure(QStringLiteral("没有权限！")); }});
    EXPECT_EQ(refused->windowTitle(), QStringLiteral("查询"));
    EXPECT_EQ(refused->exec(), QDialog::Rejected);
    EXPECT_EQ(prompter.shown, QStringList{QStringLiteral("没有权限！")});

    prompter.shown.clear();
    auto quiet = make({}, {QStringLiteral("查询"), {400, 300}, {}, true});
    quiet->showSales({OpResult::failure(QStringLiteral("操作失败！")), {}});
    EXPECT_TRUE(prompter.shown.isEmpty());
    quiet->show();
    quiet->showSales({OpResult::failure(QStringLiteral("操作失败！")), {}});
    EXPECT_EQ(prompter.shown, QStringList{QStringLiteral("操作失败！")});
}

TEST_P(QueryWindowTest, AWorkerSearchShowsItsRowsAndACancelledOneNothing) {
    auto window = make({});
    SalesWindow::release = false;
    window->runSlowly(kTwoSales);
    ASSERT_TRUE(window->searching());
    window->runner()->cancel();
    QTRY_VERIFY(!window->searching());
    EXPECT_EQ(window->grid->model()->rowCount(), 0);
    EXPECT_TRUE(prompter.shown.isEmpty());  // a cancelled search says nothing

    SalesWindow::release = true;
    window->runSlowly(kTwoSales);
    QTRY_VERIFY(!window->searching());
    EXPECT_EQ(window->grid->model()->rowCount(), 2);
}

INSTANTIATE_ENGINES(QueryWindowTest);

// A model over rows its owner keeps: the owner's rows change first, and the model then tells the
// view the old count went and the new one came; a longer or shorter set, or none, reads back.
TEST(QueryKeptRowsModel, ReadsTheOwnersRowsInPlaceAsTheyAreReplaced) {
    std::vector<Sale> kept;
    QueryKeptRowsModel<Sale> model(saleColumns(), kept, nullptr);
    const QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.columnCount(), 3);  // titled before any rows
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("金额"));
    for (const std::vector<Sale>& rows : {kTwoSales, std::vector<Sale>{kTwoSales[1]}, std::vector<Sale>{}, kTwoSales}) {
        kept = rows;
        model.rowsReplaced();
        ASSERT_EQ(model.rowCount(), static_cast<int>(rows.size()));
        for (size_t r = 0; r < rows.size(); ++r) {
            EXPECT_EQ(model.index(int(r), 0).data().toString(), rows[r].item);
            EXPECT_EQ(model.index(int(r), 1).data().toString(), rows[r].amount.toString());
        }
    }
    EXPECT_EQ(model.index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), kFiguresAlignment);
    EXPECT_FALSE(model.index(0, 2).data(Qt::TextAlignmentRole).isValid());
    // The old rows' count is still shown until the model is told: a row gone reads empty.
    kept = {kTwoSales[0]};
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_TRUE(model.index(1, 0).data().toString().isEmpty());
    model.clearRows();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 3);
}

}  // namespace
