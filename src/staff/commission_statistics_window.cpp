// 员工提成统计: the five pages and their fields.
#include "staff/commission_statistics_window.h"

#include "billing/payment_lines_query.h"
#include "consumption/item_categories.h"
#include "consumption/sales_detail.h"
#include "data/prompter.h"
#include "data/report_template.h"
#include "data/server_time.h"
#include "data/settings_file.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"
#include "ui/grid_export_action.h"
#include "ui/query_grid.h"
#include "ui/report_charts.h"

#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qarvo {

namespace {

// Filling an empty combo box selects its first entry, so a list that begins with an "all" text
// starts out unfiltered. The name is the object name by which the field can be found.
QComboBox* statisticsChoices(const QStringList& items, const char* name, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    return box;
}

// Takes two columns, the label and the field to its right, so neighbouring fields start at columns
// 0, 2 and 4.
void addLabelled(QGridLayout* grid, int row, int column, const QString& caption, QWidget* field) {
    grid->addWidget(new QLabel(caption, field->parentWidget()), row, column, Qt::AlignRight);
    grid->addWidget(field, row, column + 1);
}

// The category tree below |parent|, read from the list of all categories.
void addChildren(QTreeWidgetItem* parent, const std::vector<ItemCategory>& all, const QString& parentCode) {
    // Scans the full list on each level and goes down until a code has no children. Parent codes
    // must never lead back to an ancestor, or the recursion would not end; a category whose parent
    // is not reached from the root does not appear.
    for (const ItemCategory& c : all)
        if (c.parent == parentCode) {
            auto* item = new QTreeWidgetItem(parent, {c.name});
            // The tree shows only the name; the code travels with the item in column 0 under
            // Qt::UserRole.
            item->setData(0, Qt::UserRole, c.code);
            addChildren(item, all, c.code);
        }
}

// Whole numbers on the right.
QueryColumn<RatingRow> countColumn(const char* title, int RatingRow::*field) {
    // The member pointer is captured by value, so the column can go on reading its field after
    // this function has returned.
    return {QString::fromUtf8(title), [field](const RatingRow& r) { return QString::number(r.*field); }, kFiguresAlignment};
}

}  // namespace

// Builds the pages in the order of their page constants, because a tab's index is used as the page
// number throughout. For a page other than the employee page, buildPage and addTab must come
// before makeGrid, which looks up the finished tab by that number.
TFygtctj::TFygtctj(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), folder_(folder), prompter_(prompter) {
    setWindowTitle(QStringLiteral("员工提成统计"));
    resize(1100, 660);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pages"));

    // 项目提成汇总
    auto* summaryFields = new QGridLayout;
    // Created with the dialog as parent; Qt moves the fields to the page widget once their grid
    // layout becomes part of the page's layout.
    summaryTechnician_ = statisticsChoices(SalesTechnicianChoices(db), "summaryTechnician", this);
    summaryAttendant_ = statisticsChoices(SalesAttendantChoices(db), "summaryAttendant", this);
    summaryType_ = statisticsChoices(CommissionTypes(), "summaryType", this);
    addLabelled(summaryFields, 0, 0, QStringLiteral("技  师："), summaryTechnician_);
    addLabelled(summaryFields, 0, 2, QStringLiteral("服务员："), summaryAttendant_);
    addLabelled(summaryFields, 0, 4, QStringLiteral("提成类型："), summaryType_);
    pages_->addTab(buildPage(SummaryPage, summaryFields, true), QStringLiteral("项目提成汇总"));
    using Summary = CommissionSummaryRow;
    summaryRows_ = makeGrid(SummaryPage,
                            Columns<Summary>({TextColumn("工号", &Summary::staffNo), TextColumn("姓名", &Summary::name),
                                              MoneyColumn("提成金额", &Summary::amount), NumberColumn("数量", &Summary::quantity),
                                              TextColumn("种类", &Summary::kind)}),
                            summary_.rows, nullptr);
    connect(grids_[SummaryPage], &QTableView::doubleClicked, this, [this] { drillDown(); });

    // 项目提成明细统计
    auto* detailFields = new QGridLayout;
    detailOperator_ = statisticsChoices(OperatorChoices(db), "detailOperator", this);
    detailTechnician_ = statisticsChoices(SalesTechnicianChoices(db), "detailTechnician", this);
    detailAttendant_ = statisticsChoices(SalesAttendantChoices(db), "detailAttendant", this);
    detailType_ = statisticsChoices(CommissionTypes(), "detailType", this);
    detailItem_ = new QLineEdit(this);
    detailItem_->setObjectName(QStringLiteral("detailItem"));
    addLabelled(detailFields, 0, 0, QStringLiteral("操作员："), detailOperator_);
    addLabelled(detailFields, 0, 2, QStringLiteral("技师工号："), detailTechnician_);
    addLabelled(detailFields, 0, 4, QStringLiteral("服务员："), detailAttendant_);
    addLabelled(detailFields, 1, 0, QStringLiteral("项目/拼音码："), detailItem_);
    addLabelled(detailFields, 1, 2, QStringLiteral("提成类型："), detailType_);
    pages_->addTab(buildPage(DetailPage, detailFields, true), QStringLiteral("项目提成明细统计"));
    using Detail = CommissionDetailRow;
    detailRows_ = makeGrid(
        DetailPage,
        Columns<Detail>({TextColumn("账单号", &Detail::bill), TextColumn("工号", &Detail::staffNo), TextColumn("姓名", &Detail::name),
                         MoneyColumn("提成金额", &Detail::amount), TextColumn("项目名称", &Detail::itemName),
                         MoneyColumn("单价", &Detail::price), TextColumn("种类", &Detail::kind),
                         TextColumn("操作员", &Detail::operatorNo), NumberColumn("点", &Detail::requested),
                         NumberColumn("加", &Detail::extra), NumberColumn("轮", &Detail::rotation), NumberColumn("买", &Detail::bought)}),
        detail_.rows, nullptr);
    categories_ = new QTreeWidget(this);
    categories_->setObjectName(QStringLiteral("categories"));
    categories_->setHeaderHidden(true);
    categories_->setMaximumWidth(200);
    auto* root = new QTreeWidgetItem(categories_, {kCategoryRootName});
    // The root carries the code that the detail query treats as no category filter, so choosing it
    // brings back all items.
    root->setData(0, Qt::UserRole, kCategoryRootCode);
    addChildren(root, LoadCategories(db), kCategoryRootCode);
    categories_->expandAll();
    // A click on a category starts the detail search at once, without the search button.
    connect(categories_, &QTreeWidget::itemClicked, this, [this] { searchDetail(); });
    // The grid was added to this row by makeGrid, so inserting at position 0 puts the tree to its
    // left. The row is found by its object name, which must match the one set in buildPage.
    if (auto* gridRow = pages_->widget(DetailPage)->findChild<QHBoxLayout*>(QStringLiteral("gridRow")))
        gridRow->insertWidget(0, categories_);

    // 售卡提成统计
    auto* cardFields = new QGridLayout;
    cardEmployee_ = statisticsChoices(CommissionEmployeeChoices(db), "cardEmployee", this);
    addLabelled(cardFields, 0, 0, QStringLiteral("提成员工："), cardEmployee_);
    pages_->addTab(buildPage(CardPage, cardFields, true), QStringLiteral("售卡提成统计"));
    using Card = CardCommissionRow;
    cardRows_ = makeGrid(CardPage,
                         Columns<Card>({TextColumn("工号", &Card::staffNo), TextColumn("姓名", &Card::name),
                                        TextColumn("提成点", &Card::occasion), TextColumn("卡种类", &Card::cardType),
                                        MoneyColumn("提成金额", &Card::amount), TextColumn("账单号", &Card::ticket),
                                        TimeColumn("提成时间", &Card::at)}),
                         cards_.rows, nullptr);
    connect(grids_[CardPage], &QTableView::doubleClicked, this, [this] { drillDown(); });

    // 员工提成汇总
    auto* employeeFields = new QGridLayout;
    // The employee grid needs no makeGrid call here: buildPage creates it itself, inside the inner
    // list tab.
    employee_ = statisticsChoices(CommissionEmployeeChoices(db), "employee", this);
    addLabelled(employeeFields, 0, 0, QStringLiteral("提成员工："), employee_);
    pages_->addTab(buildPage(EmployeePage, employeeFields, true), QStringLiteral("员工提成汇总"));

    // 技师评价汇总
    pages_->addTab(buildPage(RatingPage, nullptr, false), QStringLiteral("技师评价汇总"));
    ratingRows_ = makeGrid(RatingPage,
                           Columns<RatingRow>({countColumn("排行", &RatingRow::rank), TextColumn("工号", &RatingRow::staffNo),
                                               TextColumn("姓名", &RatingRow::name), countColumn("满意", &RatingRow::satisfied),
                                               countColumn("不满意", &RatingRow::unsatisfied),
                                               countColumn("基本满意", &RatingRow::fair)}),
                           ratings_.rows, nullptr);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    KeepEnterForFields(this);
    // Connected after all tabs exist. The first addTab already makes a page current and emits this
    // signal, which would otherwise start a search before the remaining fields are created. The
    // employee and rating pages are not searched on a switch; they wait for their search button.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == SummaryPage) searchSummary();
        else if (page == DetailPage) searchDetail();
        else if (page == CardPage) searchCards();
    });
}

int TFygtctj::exec() {
    // Without the right the dialog is never shown: the reason is reported and the caller gets
    // Rejected.
    if (const OpResult right = OpenCommissionStatistics(session_); !right) {
        prompter_.info(right.message);
        return Rejected;
    }
    pages_->setCurrentIndex(SummaryPage);
    // Called directly because setCurrentIndex emits nothing when the summary page is already
    // current, as on the first opening.
    searchSummary();
    return QDialog::exec();
}

// Presets the whole current day, 00:00:00 to 23:59:59, taking the date from the server so that a
// wrong clock on the workstation does not shift it. The end second belongs to the period, since
// the queries compare inclusively.
TFygtctj::PeriodFields TFygtctj::periodFields(QWidget* parent, bool withKind) {
    PeriodFields f;
    const QDate today = ServerDate(db_);
    f.fromDate = new QDateEdit(today, parent);
    f.fromTime = new QTimeEdit(QTime(0, 0, 0), parent);
    f.toDate = new QDateEdit(today, parent);
    f.toTime = new QTimeEdit(QTime(23, 59, 59), parent);
    for (QDateEdit* date : {f.fromDate, f.toDate}) {
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        date->setCalendarPopup(true);
    }
    for (QTimeEdit* time : {f.fromTime, f.toTime})
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    if (withKind)
        f.kind = statisticsChoices(CommissionTimeKinds(), "timeKind", parent);
    return f;
}

// Reading the fields also records the period in last_, which print hands to the report. Calling
// this for anything but a search would change the dates on the next printout.
CommissionPeriod TFygtctj::period(const PeriodFields& fields) {
    CommissionPeriod p;
    p.from = QDateTime(fields.fromDate->date(), fields.fromTime->time());
    p.to = QDateTime(fields.toDate->date(), fields.toTime->time());
    // A page without a time kind box counts as settlement time.
    p.kind = fields.kind ? CommissionTimeKindOf(fields.kind->currentText()) : CommissionTimeKind::Settled;
    last_ = p;
    return p;
}

// Creates one tab's content and fills periods_ and footers_ at the page's index. It doesn't add
// the tab itself; the caller does that with the returned widget.
QWidget* TFygtctj::buildPage(int page, QLayout* extraFields, bool withPrint) {
    auto* widget = new QWidget(pages_);
    // Ratings are queried by settlement time alone, so that page gets no box for the time kind.
    periods_[page] = periodFields(widget, page != RatingPage);
    const PeriodFields& f = periods_[page];
    auto* common = new QGridLayout;
    common->addWidget(new QLabel(QStringLiteral("起始时间："), widget), 0, 0, Qt::AlignRight);
    common->addWidget(f.fromDate, 0, 1);
    common->addWidget(f.fromTime, 0, 2);
    common->addWidget(new QLabel(QStringLiteral("截至时间："), widget), 1, 0, Qt::AlignRight);
    common->addWidget(f.toDate, 1, 1);
    common->addWidget(f.toTime, 1, 2);
    if (f.kind) {
        common->addWidget(new QLabel(QStringLiteral("时间类型："), widget), 0, 3, Qt::AlignRight);
        common->addWidget(f.kind, 0, 4);
    }
    common->setColumnStretch(5, 1);

    auto* buttons = new QHBoxLayout;
    // The page number is captured by value, because the button is pressed long after buildPage has
    // returned.
    const auto search = [this, page] {
        switch (page) {
        case SummaryPage: searchSummary(); break;
        case DetailPage: searchDetail(); break;
        case CardPage: searchCards(); break;
        case EmployeePage: searchEmployees(); break;
        default: searchRatings(); break;
        }
    };
    AddButtons(buttons, widget,
               {{QStringLiteral("查找"), search},
                {QStringLiteral("导出"), [this, page] { ExportGridInteractive(grids_[page], 0, prompter_); }}});
    if (withPrint) {
        // The four widths act as one choice: ticking one prints and unticks it again.
        std::vector<QCheckBox*> boxes;
        // The caption doubles as the paper name given to the print function, so changing a text
        // here changes which template is asked for.
        for (const char* paper : {"58", "76", "80", "其它"}) {
            auto* box = new QCheckBox(QString::fromUtf8(paper), widget);
            boxes.push_back(box);
            buttons->addWidget(box);
        }
        // The handler holds its own copy of the list, since boxes is a local variable that is gone
        // by the time a box is ticked.
        for (QCheckBox* box : boxes)
            connect(box, &QCheckBox::toggled, this, [this, box, boxes, page](bool on) {
                // Unticking needs no action; only ticking a box prints.
                if (!on)
                    return;
                for (QCheckBox* other : boxes)
                    if (other != box) {
                        // Blocks the toggled signal while the other boxes are cleared, so their
                        // handlers do not run in the middle of this one.
                        const QSignalBlocker quiet(other);
                        other->setChecked(false);
                    }
                // The cast relies on the first four page numbers matching the order of
                // CommissionPage: summary, detail, card sales, employees. The rating page has no
                // counterpart there and is built without print boxes.
                print(static_cast<CommissionPage>(page), box->text());
                // The box is cleared after printing so that the same width can be ticked again for
                // another copy; with the signal blocked, the handler is not entered a second time.
                const QSignalBlocker quiet(box);
                box->setChecked(false);
            });
    }
    buttons->addStretch();

    auto* layout = new QVBoxLayout(widget);
    layout->addLayout(common);
    // The rating page passes no extra fields; qobject_cast on a null pointer yields null, so the
    // row is left out.
    if (auto* grid = qobject_cast<QGridLayout*>(extraFields)) {
        grid->setColumnStretch(6, 1);  // the fields keep their size, the rest of the row stays free
        layout->addLayout(grid);
    }
    layout->addLayout(buttons);
    footers_[page] = new QLabel(widget);
    footers_[page]->setObjectName(QStringLiteral("footer"));
    // This page differs from the others: its content is split into a list tab and a chart tab, the
    // footer sits below the list, and the function returns early without creating a "gridRow".
    if (page == EmployeePage) {
        employeeTabs_ = new QTabWidget(widget);
        auto* list = new QWidget(employeeTabs_);
        auto* listLayout = new QVBoxLayout(list);
        listLayout->setContentsMargins(0, 0, 0, 0);
        using Employee = EmployeeCommissionRow;
        // The list widget is passed as parent because this page is not a tab of pages_ yet and
        // could not be looked up there. The line break in a caption puts the group, such as "钟信息",
        // above the column's own name.
        employeeRows_ = makeGrid(
            EmployeePage,
            Columns<Employee>({TextColumn("员工信息\n工号", &Employee::staffNo), TextColumn("员工信息\n姓名", &Employee::name),
                               NumberColumn("钟信息\n点钟", &Employee::requested), NumberColumn("钟信息\n加钟", &Employee::extra),
                               NumberColumn("钟信息\n轮钟", &Employee::rotation), NumberColumn("钟信息\n买钟", &Employee::bought),
                               NumberColumn("钟信息\n钟总计", &Employee::turns),
                               MoneyColumn("技师成绩\n提成金额", &Employee::technicianAmount),
                               NumberColumn("服务成绩\n数量", &Employee::serviceQuantity),
                               MoneyColumn("服务成绩\n提成金额", &Employee::serviceAmount),
                               NumberColumn("卡类成绩\n办卡量", &Employee::cardCount),
                               MoneyColumn("卡类成绩\n办卡提成", &Employee::cardAmount), MoneyColumn("提成总计", &Employee::total)}),
            employees_.rows, list);
        // makeGrid leaves placing the grid to the caller when it is given a parent, and it must
        // have run before grids_ is read here.
        listLayout->addWidget(grids_[EmployeePage], 1);
        listLayout->addWidget(footers_[page]);
        employeeTabs_->addTab(list, QStringLiteral("列表统计"));
        auto* chartPage = new QWidget(employeeTabs_);
        auto* chartLayout = new QVBoxLayout(chartPage);
        auto* chartRow = new QHBoxLayout;
        // The empty first entry is the starting state, with no chart type chosen yet.
        chartKind_ = statisticsChoices({QString(), QStringLiteral("饼状图"), QStringLiteral("柱形图")}, "chartKind", chartPage);
        chartRow->addWidget(new QLabel(QStringLiteral("分析图："), chartPage));
        chartRow->addWidget(chartKind_);
        // Tells the user what EmployeeChartPoints does: employees whose total is zero get no
        // point.
        chartRow->addWidget(new QLabel(QStringLiteral("提示：图表不显示0或无提成的员工信息"), chartPage));
        chartRow->addStretch();
        auto* picture = new QPushButton(QStringLiteral("导出图片"), chartPage);
        // Push buttons in a dialog are auto-default and can react to Enter; this one is taken out
        // so that Enter in a field does not export a picture.
        picture->setAutoDefault(false);
        chartRow->addWidget(picture);
        chart_ = new QChartView(chartPage);
        chart_->setObjectName(QStringLiteral("chart"));
        chart_->setRenderHint(QPainter::Antialiasing);
        chartLayout->addLayout(chartRow);
        chartLayout->addWidget(chart_, 1);
        employeeTabs_->addTab(chartPage, QStringLiteral("图表分析"));
        // Connected after the box was filled, because adding the entries already changes the
        // current index and would draw before chart_ exists.
        connect(chartKind_, &QComboBox::currentIndexChanged, this, [this] { drawChart(); });
        connect(picture, &QPushButton::clicked, this, [this] { ExportChartPicture(chart_, prompter_); });
        layout->addWidget(employeeTabs_, 1);
        return widget;
    }
    auto* gridRow = new QHBoxLayout;
    // makeGrid and the constructor find this row by the name, so all three places must use the
    // same text.
    gridRow->setObjectName(QStringLiteral("gridRow"));
    layout->addLayout(gridRow, 1);
    layout->addWidget(footers_[page]);
    return widget;
}

// Creates the model and the read-only grid for one page and records the grid in grids_. The model
// is returned typed by its row, while the grid is reached through the page number.
template <typename Row>
QueryKeptRowsModel<Row>* TFygtctj::makeGrid(int page, QueryColumns<Row> columns, const std::vector<Row>& rows, QWidget* parent) {
    // Without a parent the page must already be a tab, since its widget becomes the owner; the
    // model and the grid are then deleted together with it.
    QWidget* owner = parent ? parent : pages_->widget(page);
    auto* model = new QueryKeptRowsModel<Row>(std::move(columns), rows, owner);
    grids_[page] = MakeReadOnlyGrid(model, owner);
    // The name follows the page index, so the employee page, fourth in order, gets "grid3".
    grids_[page]->setObjectName(QStringLiteral("grid%1").arg(page));
    grids_[page]->verticalHeader()->hide();
    // Only a grid without an explicit parent is placed here; it takes the stretch of the row,
    // leaving a neighbour such as the category tree at its own width.
    if (!parent)
        if (auto* gridRow = owner->findChild<QHBoxLayout*>(QStringLiteral("gridRow")))
            gridRow->addWidget(grids_[page], 1);
    return model;
}

// Prints the results held from the last search of the page and runs no query, so fields changed
// since then have no effect on the rows. A page not searched yet hands over an empty result.
void TFygtctj::print(CommissionPage page, const QString& paper) {
    ReportDataset rows;
    switch (page) {
    case CommissionPage::Summary: rows = CommissionDataset(summary_); break;
    case CommissionPage::Detail: rows = CommissionDataset(detail_); break;
    case CommissionPage::CardSales: rows = CommissionDataset(cards_); break;
    case CommissionPage::Employees: rows = CommissionDataset(employees_); break;
    }
    const OpResult printed =
        PrintCommissionPage(ReportTemplateFolders(folder_), page, paper, rows, session_.operatorNo, last_);
    // Success is silent, and so is a failure without a text; anything else is shown to the user.
    if (!printed.ok && !printed.message.isEmpty())
        prompter_.info(printed.message);
}

}  // namespace qarvo
