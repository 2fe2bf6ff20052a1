/*
 * Shows an item or category ranking as a list and as a chart, and prints it in a chosen paper
 * width. Both kinds share this class: kind_ picks the title, the right, the columns, the query and
 * the print template, and the guest and item fields exist for items alone. Changes in the filters
 * call search(), which runs on a worker and hands its result to showRanking(). The list, the chart
 * and the printout are all made from the stored ranking_, so changing the chart or printing does
 * not repeat the query.
 */
#include "reports/ranking_window.h"

#include "admin/session.h"
#include "consumption/item_categories.h"
#include "data/database.h"
#include "data/prompter.h"
#include "ui/form_keys.h"
#include "ui/report_charts.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qarvo {

namespace {

// These texts serve as the captions of the boxes, as the keys of papers_ and as the paper argument
// of PrintRanking(), which derives the template name from them. Changing one changes which
// template is looked for.
const QStringList kPapers{QStringLiteral("58"), QStringLiteral("76"), QStringLiteral("80"), QStringLiteral("其它")};

QueryWindowSetup setupOf(RankingWindow::Kind kind) {
    if (kind == RankingWindow::Kind::Items)
        return {QStringLiteral("商品消费排行统计"), {1000, 640}, OpenItemRanking, true};
    return {QStringLiteral("项目类型排行统计"), {1000, 640}, OpenCategoryRanking, true};
}

// The category list has no separate 项目类别 column from RankedRow::category, because its name field
// already holds the category name.
QueryColumns<RankedRow> rankingColumns(RankingWindow::Kind kind) {
    using R = RankedRow;
    constexpr Qt::Alignment plain = {};
    if (kind == RankingWindow::Kind::Items)
        return Columns<R>({TextColumn("项目编码", &R::code), TextColumn("项目名称", &R::name), TextColumn("项目类别", &R::category),
                           MoneyColumn("消费金额", &R::amount, plain), NumberColumn("消费数量", &R::quantity, plain)});
    return Columns<R>({TextColumn("类别编码", &R::code), TextColumn("项目类别", &R::name), MoneyColumn("消费金额", &R::amount, plain),
                       NumberColumn("消费数量", &R::quantity, plain)});
}

}  // namespace

RankingWindow::RankingWindow(Kind kind, Database& db, const Session& session, const ProgramFolder& folder, Prompter& prompter,
                             QWidget* parent)
    : QueryWindow(db, session, prompter, setupOf(kind), parent), kind_(kind), folder_(folder) {
    const bool items = kind == Kind::Items;
    QGridLayout* fields = periodGrid();
    addFields(fields, {{0, 4, "时间类型：", timeKind_ = choiceField(RankingTimeKinds())}});
    if (items) {
        addFields(fields, {{1, 0, "姓名/拼音码：", guest_ = textField()}, {1, 2, "项目/拼音码：", item_ = textField()}});
        // Typing searches at once, so a word of four letters starts four searches. This relies on
        // a new search cancelling the one still running.
        for (QLineEdit* text : {guest_, item_})
            connect(text, &QLineEdit::textChanged, this, [this] { search(); });
    } else {
        connect(timeKind_, &QComboBox::currentIndexChanged, this, [this] { search(); });
    }

    categories_ = new QTreeWidget(this);
    categories_->setHeaderHidden(true);
    loadCategories();
    // Connected after loadCategories(), so that filling the tree cannot start a search while grid_
    // and tabs_ are not yet set.
    connect(categories_, &QTreeWidget::currentItemChanged, this, [this] { search(); });

    grid_ = addTable(rankingColumns(kind), {.titles = QueryGrid::Titles::WithRows, .footer = true,
                                            .failedSums = QueryGrid::FailedSums::Kept});
    auto* listPage = new QWidget(this);
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->addWidget(grid_->view());
    listLayout->addWidget(grid_->footer());

    measure_ = new QComboBox(this);
    measure_->addItems({QStringLiteral("消费金额"), QStringLiteral("消费数量")});
    chartKind_ = new QComboBox(this);
    chartKind_->addItems({QStringLiteral("饼状图"), QStringLiteral("柱形图")});
    chart_ = new QChartView(this);
    chart_->setRenderHint(QPainter::Antialiasing);
    auto* chartPage = new QWidget(this);
    auto* chartLayout = new QVBoxLayout(chartPage);
    auto* chartChoices = new QHBoxLayout;
    chartChoices->addWidget(new QLabel(QStringLiteral("统计目标："), this));
    chartChoices->addWidget(measure_);
    chartChoices->addWidget(new QLabel(QStringLiteral("分析图："), this));
    chartChoices->addWidget(chartKind_);
    chartChoices->addStretch();
    auto* picture = new QPushButton(QStringLiteral("导出图片"), this);
    // In a dialog an auto-default button can take the Enter key typed in a field, so this one is
    // switched off.
    picture->setAutoDefault(false);
    connect(picture, &QPushButton::clicked, this, [this] { ExportChartPicture(chart_, prompter_); });
    chartChoices->addWidget(picture);
    chartLayout->addLayout(chartChoices);
    chartLayout->addWidget(chart_, 1);
    // Connected after the choices are filled and chart_ exists. Adding the first item to an empty
    // combo box moves its index from -1 to 0 and would otherwise call fillChart() too early.
    for (QComboBox* choice : {measure_, chartKind_})
        connect(choice, &QComboBox::currentIndexChanged, this, [this] { fillChart(); });

    tabs_ = new QTabWidget(this);
    tabs_->addTab(listPage, QStringLiteral("排行列表"));
    tabs_->addTab(chartPage, items ? QStringLiteral("图标分析") : QStringLiteral("图表分析"));
    // The chart is drawn when its page comes to the front. Index 1 depends on the order of the two
    // addTab() calls, and showRanking() uses the same number.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            fillChart();
    });

    auto* split = new QSplitter(this);
    split->addWidget(categories_);
    split->addWidget(tabs_);
    split->setStretchFactor(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("打印："), this));
    for (const QString& paper : kPapers) {
        auto* box = new QCheckBox(paper, this);
        papers_[paper] = box;
        buttons->addWidget(box);
        // Ticking a box is the print command. Unticking it does nothing, which lets print() clear
        // the boxes freely.
        connect(box, &QCheckBox::toggled, this, [this, paper](bool on) {
            if (on)
                print(paper);
        });
    }
    addRunner();
    addButtons(buttons, {searchButton(), exportButton(grid_->view()), closeButton()});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);
    KeepEnterForFields(this);
    // This comes last because the search uses the fields and its result needs the grid and the
    // tabs. Within a constructor the virtual call runs RankingWindow::search(), whatever a derived
    // class might override. The category window starts without a search.
    if (items)
        search();
}

void RankingWindow::loadCategories() {
    auto* root = new QTreeWidgetItem(categories_, {kCategoryRootName});
    // The tree stores category codes in UserRole, where filter() reads them back. The root carries
    // kCategoryRootCode, which the ranking query takes as no category filter.
    root->setData(0, Qt::UserRole, kCategoryRootCode);
    std::map<QString, QTreeWidgetItem*> byCode{{kCategoryRootCode, root}};
    // Repeated passes place the rows whose parent is already in the tree. With C under B read
    // before B under the root, the first pass places B and the second places C. A pass that places
    // nothing ends the loop, so rows with an unknown parent, or rows that are each other's
    // parents, are left out and cannot loop forever.
    std::vector<ItemCategory> pending = LoadCategories(db_);
    // Parents before children, whatever order they were read in.
    for (bool placed = true; placed && !pending.empty();) {
        placed = false;
        for (auto it = pending.begin(); it != pending.end();) {
            const auto parent = byCode.find(it->parent);
            if (parent == byCode.end()) {
                ++it;
                continue;
            }
            auto* node = new QTreeWidgetItem(parent->second, {it->name});
            node->setData(0, Qt::UserRole, it->code);
            // Registered at once, so that children later in the same pass find their parent. If a
            // code occurs twice, later children go under the newer node.
            byCode[it->code] = node;
            it = pending.erase(it);
            placed = true;
        }
    }
    root->setExpanded(true);
}

RankingFilter RankingWindow::filter() const {
    RankingFilter f;
    f.period = searchPeriod();
    f.timeKind = static_cast<RankingTimeKind>(std::max(0, timeKind_->currentIndex()));
    // With no node chosen the category stays empty. The guest and item pointers are null in the
    // category window, hence the tests below.
    if (const QTreeWidgetItem* node = categories_->currentItem())
        f.category = node->data(0, Qt::UserRole).toString();
    if (guest_)
        f.guest = guest_->text();
    if (item_)
        f.item = item_->text();
    return f;
}

void RankingWindow::search() {
    const RankingKind kind = kind_ == Kind::Items ? RankingKind::Items : RankingKind::Categories;
    // The filter is built from the widgets here and captured by value along with the settings and
    // the session, so the worker reads neither the widgets nor db_.
    runOnWorker<RankingResult>(
        [settings = db_.settings(), session = session_, kind, filter = filter()](SearchControl& control, const SearchProgress& progress) {
            return SearchRanking(settings, session, kind, filter, control, progress);
        },
        [this](const RankingResult& found) { showRanking(found); });
}

void RankingWindow::showRanking(const RankingResult& found) {
    // Stored first, because the grid, the chart and the printout read ranking_ and not the
    // argument.
    ranking_ = found;
    if (!showFound(grid_, ranking_, ranking_.rows,
                   QStringLiteral("合计：金额 %1　数量 %2").arg(ranking_.amount.toString(), GridNumberText(ranking_.quantity))))
        return;
    // While the list page is in front the chart is not redrawn, since switching to its page draws
    // it from ranking_.
    if (tabs_->currentIndex() == 1)
        fillChart();
}

void RankingWindow::fillChart() {
    const std::vector<ChartPoint> points =
        RankingChart(ranking_, measure_->currentIndex() == 1 ? ChartMeasure::Quantity : ChartMeasure::Amount);
    const QString title = RankingChartTitle(searchPeriod());
    QChart* chart = chartKind_->currentIndex() == 1 ? MakeBarChart(title, points, measure_->currentText())
                                                    : MakePieChart(title, points);
    // setChart() hands ownership of the previous chart back to the caller, so it has to be deleted
    // here, after the view has let go of it. Otherwise each redraw would leak a chart.
    QChart* old = chart_->chart();
    chart_->setChart(chart);
    delete old;
}

void RankingWindow::print(const QString& paper) {
    // One width at a time: the others are cleared first, this one after printing.
    for (auto& [width, box] : papers_) {
        if (width != paper) {
            const QSignalBlocker quiet(box);
            box->setChecked(false);
        }
    }
    const QString base = kind_ == Kind::Items ? kItemRankingTemplate : kCategoryRankingTemplate;
    const OpResult result = PrintRanking(folder_, session_, base, ranking_, searchPeriod(), paper);
    if (!result.message.isEmpty())
        prompter_.info(result.message);
    // The box is cleared so that the same width can be ticked again: toggled is emitted on a
    // change, and a box left ticked would first have to be unticked. Ticking 80 thus clears the
    // other three, prints, and ends with no box ticked.
    const QSignalBlocker quiet(papers_.at(paper));
    papers_.at(paper)->setChecked(false);
}

}  // namespace qarvo
