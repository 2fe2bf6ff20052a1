// 卡余额动态分析 / 卡金额消费分摊表
#include "members/card_analyses_window.h"

#include "data/database.h"
#include "data/failure_log.h"
#include "data/prompter.h"
#include "data/server_time.h"
#include "members/vip_levels.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"
#include "ui/grid_export_action.h"
#include "ui/period_fields.h"
#include "ui/two_level_header.h"
#include "ui/wait_cursor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractTableModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace qarvo {

namespace {

// Sits at index 0 of the level box with an empty code beside it in levelCodes_; an empty code adds
// no level condition to the search.
const QString kAllLevels = QStringLiteral("所有等级");

// Blank rather than 0.00 when SplitByBase gave no split, so a row without a usable base does not
// look like one whose share is zero.
QString shareText(const std::optional<MoneyShares>& shares, bool paid) {
    return shares ? (paid ? shares->paid : shares->bonus).toString() : QString();
}

QString analysisTimeText(const QDateTime& at) { return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(); }

QString countText(size_t rows) { return QStringLiteral("共%1位").arg(rows); }

}  // namespace

// The grid's rows, formatted only when a cell is shown: a year of cards is tens of thousands of
// rows, and building them all as items would cost more than the search.
class AnalysisModel : public QAbstractTableModel {
public:
    using Cell = std::function<QString(int row, int column)>;
    explicit AnalysisModel(QObject* parent) : QAbstractTableModel(parent) {}

    // Titles, row count, cell function and amount columns change together between begin and end,
    // so the view does not ask for a cell with half of them replaced. |cell| is kept and called
    // long after this returns: whatever it refers to must live until the next reset. |amounts|
    // holds the column indexes to align right.
    void reset(const QStringList& titles, int rows, Cell cell, std::vector<int> amounts) {
        beginResetModel();
        titles_ = titles;
        rows_ = rows;
        cell_ = std::move(cell);
        amounts_ = std::move(amounts);
        endResetModel();
    }
    // A valid parent means a cell, and the cells of a flat table have no children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(titles_.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        // There is no cell function before the first reset.
        if (!index.isValid() || !cell_)
            return {};
        if (role == Qt::DisplayRole)
            return cell_(index.row(), index.column());
        if (role == Qt::TextAlignmentRole && std::find(amounts_.begin(), amounts_.end(), index.column()) != amounts_.end())
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return titles_.value(section);
        // The vertical header gets the base model's row numbers, counted from 1.
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    QStringList titles_;
    int rows_ = 0;
    // Borrows the rows it formats; the model holds no copy of them.
    Cell cell_;
    std::vector<int> amounts_;
};

// ---- the shared frame ----

CardAnalysisWindow::CardAnalysisWindow(Database& db, const Session& session, Prompter& prompter, const QString& caption,
                                       const QString& title, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter), title_(title) {
    // The constructor creates the shared widgets but does not lay them out: build() does that once
    // the derived window has put its period fields into the grid.
    setWindowTitle(caption);
    resize(1180, 640);
    model_ = new AnalysisModel(this);
    grid_ = MakeReadOnlyGrid(nullptr, this);  // the read-only grid's settings, over our own model
    grid_->setModel(model_);
    grid_->setHorizontalHeader(new TwoLevelHeader(grid_));
    footer_ = new QLabel(this);
    text_ = new QLineEdit(this);
    level_ = new QComboBox(this);
    level_->setMinimumWidth(120);
    level_->addItem(kAllLevels);
    // levelCodes_ runs parallel to the box: entry i of one belongs to entry i of the other, so
    // each addItem needs its code appended too.
    levelCodes_ << QString();
    // If the levels cannot be read, the failure is logged and the window still opens with the
    // entry for all levels.
    try {
        for (const DiscountHeader& h : LoadDiscountHeaders(db, DiscountKind::Vip)) {
            level_->addItem(h.name);
            levelCodes_ << h.code;
        }
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("LoadDiscountHeaders"), e);
    }
}

// Each derived constructor calls this once, after placing its period rows; |searchRow| is the
// first free row below them: 1 with one period, 2 with two. It installs the dialog's layout and
// leaves |note| out when there is none.
void CardAnalysisWindow::build(QGridLayout* fields, int searchRow, QLabel* note) {
    auto* heading = new QLabel(title_, this);
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    font.setBold(true);
    heading->setFont(font);
    heading->setAlignment(Qt::AlignCenter);
    fields->addWidget(new QLabel(QStringLiteral("卡号/姓名/拼音码"), this), searchRow, 0, Qt::AlignRight);
    fields->addWidget(text_, searchRow, 1);
    fields->addWidget(new QLabel(QStringLiteral("会员等级："), this), searchRow, 2, Qt::AlignRight);
    fields->addWidget(level_, searchRow, 3, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    // The buttons run the derived window's search(), and only on a click, after its constructor
    // has finished.
    AddButtons(buttons, this,
               {{QStringLiteral("查找"), [this] { search(); }},
                {QStringLiteral("导出"), [this] { ExportGridInteractive(grid_, 0, prompter_); }}});
    fields->addLayout(buttons, searchRow, 4);
    // Columns 0 to 4 hold the fields and buttons; the empty column 5 takes the spare width and
    // keeps them together on the left.
    fields->setColumnStretch(5, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(fields);
    if (note) {
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("color: #a00000;"));
        layout->addWidget(note);
    }
    layout->addWidget(grid_, 1);
    layout->addWidget(footer_);
    KeepEnterForFields(this);
    // Enter in the search text or on the level runs the search.
    for (QWidget* field : std::initializer_list<QWidget*>{text_, level_})
        new EnterOrder({field}, [this] { search(); }, this);
}

// With no current entry the index is -1 and value() gives an empty code, the same as all levels.
CardAnalysisFilter CardAnalysisWindow::filter() const {
    return {text_->text(), levelCodes_.value(level_->currentIndex())};
}

void CardAnalysisWindow::setRows(const QStringList& titles, int rows, std::function<QString(int, int)> cell,
                                 std::vector<int> amounts) {
    // The reset comes first because sizing the columns calls |cell| at once: the data behind it
    // must already be in place, and the widths must fit the new rows.
    model_->reset(titles, rows, std::move(cell), std::move(amounts));
    grid_->resizeColumnsToContents();
}

// ---- TFkjefx ----

TFkjefx::TFkjefx(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
    : CardAnalysisWindow(db, session, prompter, QStringLiteral("卡余额动态分析"), QStringLiteral("卡金额动态分析"), parent) {
    period_ = std::make_unique<PeriodFields>(this, ServerDate(db));
    auto* fields = new QGridLayout;
    period_->addTo(fields, 0, 0, QStringLiteral("起始时间："), QStringLiteral("截至时间："));
    build(fields, 1, new QLabel(BalanceAnalysisNote(db), this));
    // Shows the titles and zero totals over an empty grid; the first query for cards waits for
    // search().
    fill(shown_.shown());
}

// Defined here, where PeriodFields is a complete type, which unique_ptr needs to delete it.
TFkjefx::~TFkjefx() = default;

void TFkjefx::setPeriod(const ReportPeriod& issued) { period_->setPeriod(issued); }

void TFkjefx::search() {
    OpResult outcome;
    {
        WaitCursor wait;
        outcome = shown_.take(AnalyseCardBalances(db_, session_, period_->period(), filter()));
    }
    // take() kept the last good analysis, so the grid, the footer and the rows behind them still
    // agree after a failure.
    if (!outcome) {
        prompter_.info(outcome.message);
        return;
    }
    fill(shown_.shown());
}

void TFkjefx::fill(const BalanceAnalysis& analysis) {
    // The cell function below keeps this reference after fill() returns, so |analysis| must be the
    // one held in shown_, never a temporary. take() assigns into that same object, which keeps the
    // reference valid across searches.
    const std::vector<BalanceAnalysisRow>& rows = analysis.rows;
    setRows({QStringLiteral("会员基本信息|编码"), QStringLiteral("会员基本信息|卡号"), QStringLiteral("会员基本信息|姓名"),
             QStringLiteral("会员基本信息|当前余额"), QStringLiteral("会员基本信息|发卡时间"), QStringLiteral("动态分析结果|期初"),
             QStringLiteral("动态分析结果|充值总额"), QStringLiteral("动态分析结果|消费总额"), QStringLiteral("动态分析结果|余额")},
            int(rows.size()),
            [&rows](int row, int column) {
                // Between take() and the model's reset the grid still has the old row count: with
                // 500 rows before and 20 now, rows 20 to 499 come out blank.
                if (size_t(row) >= rows.size())  // the rows are the window's own; a new search replaces them
                    return QString();
                const BalanceAnalysisRow& r = rows[size_t(row)];
                // The case numbers follow the order of the titles above, and the list of amount
                // columns below uses them too; moving a column means changing all three. Opening
                // 100.00, recharged 50.00 and spent 30.00 give 120.00 in the last column, to
                // compare with the stored balance in column 3.
                switch (column) {
                case 0: return r.memberId;
                case 1: return r.cardNo;
                case 2: return r.name;
                case 3: return r.stored.toString();
                case 4: return analysisTimeText(r.issuedAt);
                case 5: return r.opening.toString();
                case 6: return r.recharged.toString();
                case 7: return r.spent.toString();
                default: return r.computed.toString();
                }
            },
            {3, 5, 6, 7, 8});
    const BalanceAnalysisRow& t = analysis.totals;
    // One arg() call with all the values fills the places in a single pass, so no value is
    // searched for place markers.
    footer_->setText(QStringLiteral("%1　当前余额：%2　期初：%3　充值总额：%4　消费总额：%5　余额：%6")
                         .arg(countText(rows.size()), t.stored.toString(), t.opening.toString(), t.recharged.toString(),
                              t.spent.toString(), t.computed.toString()));
}

// ---- TFkjeft ----

TFkjeft::TFkjeft(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
    : CardAnalysisWindow(db, session, prompter, QStringLiteral("卡金额消费分摊表"), QStringLiteral("卡金额消费分摊表"), parent) {
    // Read once for both periods, so they start from the same day even around midnight.
    const QDate today = ServerDate(db);
    issued_ = std::make_unique<PeriodFields>(this, today);
    spending_ = std::make_unique<PeriodFields>(this, today);
    auto* fields = new QGridLayout;
    issued_->addTo(fields, 0, 0, QStringLiteral("发卡起始："), QStringLiteral("发卡截至："));
    spending_->addTo(fields, 1, 0, QStringLiteral("消费起始："), QStringLiteral("消费截至："));
    build(fields, 2);
    fill(shown_.shown());
}

TFkjeft::~TFkjeft() = default;

// The two periods are independent: a card issued outside |issued| still gets rows for its payments
// in |spending|, with no opening or balance amount.
void TFkjeft::setPeriods(const ReportPeriod& issued, const ReportPeriod& spending) {
    issued_->setPeriod(issued);
    spending_->setPeriod(spending);
}

void TFkjeft::search() {
    OpResult outcome;
    {
        WaitCursor wait;
        outcome = shown_.take(AllocateCardMoney(db_, session_, issued_->period(), spending_->period(), filter()));
    }
    if (!outcome) {
        prompter_.info(outcome.message);
        return;
    }
    fill(shown_.shown());
}

void TFkjeft::fill(const Allocation& allocation) {
    // Held by reference in the cell function, so |allocation| must be the one in shown_, as in the
    // balance window. A member takes one row per base: a level ratio of 1.2 with payments at 1.2
    // and 1 gives two rows, the balance standing on the 1.2 row.
    const std::vector<AllocationRow>& rows = allocation.rows;
    setRows({QStringLiteral("会员基本信息|编码"), QStringLiteral("会员基本信息|卡号"), QStringLiteral("会员基本信息|姓名"),
             QStringLiteral("会员基本信息|发卡时间"), QStringLiteral("会员基本信息|期初额"), QStringLiteral("会员基本信息|消费额"),
             QStringLiteral("会员基本信息|卡余额"), QStringLiteral("会员基本信息|分摊基数"), QStringLiteral("卡余额|实收"),
             QStringLiteral("卡余额|赠送"), QStringLiteral("卡消费|实收"), QStringLiteral("卡消费|赠送")},
            int(rows.size()),
            [&rows](int row, int column) {
                if (size_t(row) >= rows.size())  // the rows are the window's own; a new search replaces them
                    return QString();
                const AllocationRow& r = rows[size_t(row)];
                switch (column) {
                case 0: return r.memberId;
                case 1: return r.cardNo;
                case 2: return r.name;
                case 3: return analysisTimeText(r.issuedAt);
                case 4: return r.opening.toString();
                case 5: return r.spent.toString();
                case 6: return r.balance.toString();
                // Trailing zeros drop out, so 1.200 shows as 1.2. A line without a base shows
                // blank, while a base of 0 shows 0 with its shares blank.
                case 7: return r.base ? QString::number(*r.base) : QString();
                // A balance of 120.00 at base 1.2 shows 100.00 here and 20.00 in the next column.
                case 8: return shareText(r.balanceShares, true);
                case 9: return shareText(r.balanceShares, false);
                case 10: return shareText(r.spentShares, true);
                default: return shareText(r.spentShares, false);
                }
            },
            {4, 5, 6, 7, 8, 9, 10, 11});
    // The share totals cover only rows that have a split, so they can add up to less than the
    // amount: 120.00 spent at 1.2 and 30.00 without a base give 150.00 spent, but shares of 100.00
    // and 20.00.
    const AllocationTotals& t = allocation.totals;
    footer_->setText(QStringLiteral("%1　期初额：%2　消费额：%3　卡余额：%4　卡余额实收：%5　卡余额赠送：%6　卡消费实收：%7　卡消费赠送：%8")
                         .arg(countText(rows.size()), t.opening.toString(), t.spent.toString(), t.balance.toString(),
                              t.balanceShares.paid.toString(), t.balanceShares.bonus.toString(), t.spentShares.paid.toString(),
                              t.spentShares.bonus.toString()));
}

}  // namespace qarvo
