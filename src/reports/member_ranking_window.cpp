/*
 * Ranks members by consumption over a period and lists the bill lines of the member picked in the
 * upper grid. search() copies the fields and the session for a SearchRunner job, and showRanking()
 * keeps the result in ranking_ and fills the grid from it. Moving to another row calls
 * showLines(), which finds the member in ranking_ by row number and queries the lines on db_. Grid
 * rows and ranking_.rows must therefore stay in the same order.
 */
#include "reports/member_ranking_window.h"

#include "admin/session.h"
#include "data/prompter.h"
#include "data/server_time.h"
#include "ui/bill_line_grid.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"
#include "ui/grid_export_action.h"
#include "ui/period_fields.h"
#include "ui/search_runner.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace qarvo {

TFhyxfph::TFhyxfph(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter) {
    setWindowTitle(QStringLiteral("会员消费排行"));
    resize(1000, 640);
    period_ = std::make_unique<PeriodFields>(this, ServerDate(db));
    timeKind_ = new QComboBox(this);
    timeKind_->addItems(RankingTimeKinds());
    guest_ = new QLineEdit(this);
    auto* fields = new QGridLayout;
    period_->addTo(fields, 0, 0, QStringLiteral("起始时间："), QStringLiteral("截至时间："));
    fields->addWidget(new QLabel(QStringLiteral("时间类型："), this), 1, 0, Qt::AlignRight);
    fields->addWidget(timeKind_, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("姓名/拼音码："), this), 1, 2, Qt::AlignRight);
    fields->addWidget(guest_, 1, 3);

    model_ = new QStandardItemModel(this);
    grid_ = MakeReadOnlyGrid(model_, this);
    footer_ = new QLabel(this);
    caption_ = new QLabel(this);
    detailModel_ = new QStandardItemModel(this);
    auto* detail = MakeReadOnlyGrid(detailModel_, this);
    // Setting another model on a view gives it a new selection model, which would lose this
    // connection. showRanking() therefore clears and refills model_ and never replaces it.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showLines(); });

    runner_ = new SearchRunner(this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(runner_->progressBar(), 1);
    buttons->addWidget(runner_->cancelButton());
    AddButtons(buttons, this,
               {{QStringLiteral("查找"), [this] { search(); }},
                {QStringLiteral("导出"), [this] { ExportGridInteractive(grid_, 0, prompter_); }},
                {QStringLiteral("退出"), [this] { reject(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(grid_, 2);
    layout->addWidget(footer_);
    layout->addWidget(caption_);
    layout->addWidget(detail, 1);
    layout->addLayout(buttons);
    KeepEnterForFields(this);
    new EnterOrder({guest_}, [this] { search(); }, this);
}

// Defined here because the header only forward-declares PeriodFields, and unique_ptr needs the
// complete type to delete it.
TFhyxfph::~TFhyxfph() = default;

// Without the right, the operator gets the message and the caller gets Rejected, and the dialog
// does not appear.
int TFhyxfph::exec() {
    if (OpResult right = OpenMemberRanking(session_); !right) {
        prompter_.info(right.message);
        return Rejected;
    }
    return QDialog::exec();
}

bool TFhyxfph::searching() const { return runner_->running(); }

void TFhyxfph::search() {
    // The fields are read here, before the job starts, and everything the job needs is captured by
    // value, so the search itself touches no widget. A combo box with no selection reports -1,
    // which max() turns into 0, the first time type. The index is cast straight to the enum, so
    // the RankingTimeKinds() texts must keep the enum's order.
    runner_->start([this, settings = db_.settings(), session = session_, period = period_->period(),
                    kind = static_cast<RankingTimeKind>(std::max(0, timeKind_->currentIndex())),
                    guest = guest_->text()](SearchControl& control, const SearchProgress&) {
        const MemberRankingResult found = SearchMemberRanking(settings, session, period, kind, guest, control);
        // Widgets are touched in this returned step, not in the search above. A cancelled search
        // drops its rows and goes through showRanking() like a failed one.
        return [this, found](bool cancelled) {
            MemberRankingResult shown = found;
            if (cancelled)
                shown = MemberRankingResult{CancelledSearch(), {}, {}};
            showRanking(shown);
        };
    });
}

void TFhyxfph::showRanking(const MemberRankingResult& found) {
    ranking_ = found;
    model_->clear();
    detailModel_->clear();
    caption_->clear();
    // An empty message means there is nothing to tell the operator, so the grid is just left
    // empty.
    if (!ranking_.result) {
        if (!ranking_.result.message.isEmpty())
            prompter_.info(ranking_.result.message);
        return;
    }
    // clear() removed the headers along with the rows, so they are set again for each result.
    model_->setHorizontalHeaderLabels({QStringLiteral("客户编号"), QStringLiteral("客户姓名"), QStringLiteral("消费金额"),
                                       QStringLiteral("优惠金额"), QStringLiteral("应收金额"), QStringLiteral("赠送金额"),
                                       QStringLiteral("免单金额"), QStringLiteral("抹零金额")});
    for (const MemberRanking& m : ranking_.rows)
        model_->appendRow({ReadOnlyCell(m.memberKey), ReadOnlyCell(m.name), ReadOnlyCell(m.consumption.toString()),
                           ReadOnlyCell(m.discount.toString()), ReadOnlyCell(m.due.toString()), ReadOnlyCell(m.given.toString()),
                           ReadOnlyCell(m.free.toString()), ReadOnlyCell(m.rounding.toString())});
    const MemberRanking& s = ranking_.sums;
    footer_->setText(QStringLiteral("合计：消费 %1　优惠 %2　应收 %3　赠送 %4　免单 %5　抹零 %6")
                         .arg(s.consumption.toString(), s.discount.toString(), s.due.toString(), s.given.toString(),
                              s.free.toString(), s.rounding.toString()));
    grid_->resizeColumnsToContents();
}

void TFhyxfph::showLines() {
    const QModelIndex current = grid_->currentIndex();
    // The current index can be invalid, for example when no row is chosen, and the row is also
    // checked against ranking_ before it is used as a subscript.
    if (!current.isValid() || static_cast<size_t>(current.row()) >= ranking_.rows.size())
        return;
    const MemberRanking& member = ranking_.rows[static_cast<size_t>(current.row())];
    const MemberLinesResult lines = QueryMemberLines(db_, session_, period_->period(),
                                                     static_cast<RankingTimeKind>(std::max(0, timeKind_->currentIndex())), member.memberKey);
    // Labels and caption are set before the result is checked, so after a failed query the lower
    // grid is empty but still names the chosen member.
    detailModel_->clear();
    detailModel_->setHorizontalHeaderLabels(BillLineGridLabels());
    caption_->setText(MemberLinesCaption(member.name));
    if (!lines.result) {
        prompter_.info(lines.result.message);
        return;
    }
    for (const ProblemBillLine& line : lines.lines)
        detailModel_->appendRow(BillLineGridRow(line));
}

}  // namespace qarvo
