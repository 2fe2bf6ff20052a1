/*
 * Builds the settled-bill window and runs its search. search copies the filter, session and
 * connection settings for a worker, which posts pages and the header back to the window; showPage
 * and showHeader put them into the model, and finishSearch keeps or clears the rows. Whichever
 * bill is current decides the three detail tabs, which showDetail reads through the window's own
 * connection.
 */
#include "reports/settled_bills_window.h"

#include "admin/session.h"
#include "billing/payment_lines_query.h"
#include "data/database.h"
#include "data/prompter.h"
#include "ui/bill_line_grid.h"
#include "ui/form_keys.h"
#include "reports/settled_bills_model.h"
#include "reports/settled_bills_search.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace qarvo {

namespace {

QWidget* detailPage(QLabel* caption, QTableView* grid, QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption);
    layout->addWidget(grid);
    return page;
}

// The details keep the widths they were given.
constexpr QueryGrid::Shape kDetailShape{.titles = QueryGrid::Titles::WithRows, .fitColumns = false};

}  // namespace

TFjzdtj::TFjzdtj(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
    : QueryWindow(db, session, prompter, {QStringLiteral("结帐单统计"), {1100, 680}, OpenSettledBills}, parent) {
    QGridLayout* filters = periodGrid();
    addFields(filters, {{0, 4, "时间类型：", timeKind_ = choiceField(BillTimeKinds())},
                        {1, 0, "操作员：", operator_ = choiceField(OperatorChoices(db))},
                        {1, 2, "结账单号：", bill_ = textField()},
                        {1, 4, "房间号：", room_ = textField()},
                        {2, 0, "姓名/备注：", guest_ = textField()}});
    showSums_ = new QCheckBox(QStringLiteral("显示合计"), this);
    showSums_->setToolTip(QStringLiteral("选择此项后速度可能会慢点"));
    filters->addWidget(showSums_, 2, 3);

    billModel_ = new SettledBillsModel(this);
    // The grid has its model from here on, which the selectionModel connection further down relies
    // on.
    bills_ = MakeReadOnlyGrid(billModel_, this);
    footer_ = new QLabel(this);
    linesCaption_ = new QLabel(this);
    paymentsCaption_ = new QLabel(this);
    giftsCaption_ = new QLabel(this);
    auto* details = new QTabWidget(this);
    lines_ = addTable(BillLineColumns(), kDetailShape);
    details->addTab(detailPage(linesCaption_, lines_->view(), this), QStringLiteral("消费明细"));
    payments_ = addTable(PaymentLineColumns(), kDetailShape);
    details->addTab(detailPage(paymentsCaption_, payments_->view(), this), QStringLiteral("付款明细"));
    gifts_ = addTable(BillLineColumns(), kDetailShape);
    details->addTab(detailPage(giftsCaption_, gifts_->view(), this), QStringLiteral("赠送情况"));
    auto* split = new QSplitter(Qt::Vertical, this);
    auto* top = new QWidget(this);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(bills_);
    topLayout->addWidget(footer_);
    split->addWidget(top);
    split->addWidget(details);

    // Has to come before search() at the end of the constructor, which starts its work through the
    // runner.
    addRunner();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(split, 1);
    layout->addLayout(buttonRow({searchButton(), exportButton(payments_->view(), 1), closeButton()}));
    KeepEnterForFields(this);
    new EnterOrder({bill_, room_, guest_}, [this] { search(); }, this);
    connect(showSums_, &QCheckBox::toggled, footer_, &QLabel::setVisible);
    // The box starts unticked and so sends no toggled signal; the label is hidden by hand.
    // showHeader fills it even while hidden, so ticking the box shows the sums without a new
    // search.
    footer_->setVisible(false);
    connect(bills_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showDetail(); });
    search();
}

QPushButton* TFjzdtj::cancelButton() const { return runner()->cancelButton(); }

SettledBillsFilter TFjzdtj::filter() const {
    SettledBillsFilter f;
    f.period = searchPeriod();
    // The list order must match the values of BillTimeKind, because the index is cast directly. No
    // selection (-1) counts as the first kind.
    f.timeKind = static_cast<BillTimeKind>(std::max(0, timeKind_->currentIndex()));
    // The first entry and no selection both give an empty operator number instead of the entry's
    // text.
    f.operatorNo = operator_->currentIndex() > 0 ? operator_->currentText() : QString();
    f.bill = bill_->text();
    f.room = room_->text();
    f.guest = guest_->text();
    return f;
}

void TFjzdtj::search() {
    billModel_->reset();
    footer_->clear();
    // Everything the worker needs is copied here on the window's thread, so later edits to the
    // filter fields do not affect a running search.
    runner()->start([this, settings = db_.settings(), session = session_, filter = filter()](SearchControl& control,
                                                                                         const SearchProgress& progress) {
        // Header and pages go to the window as they are read; a cancelled search's rows are
        // cleared again when it finishes.
        SettledBillsSink sink;
        sink.header = [this](const SettledBillsResult& header) {
            // Queued calls to one object run in the order they were posted, so the first page is
            // shown before the header. The header is copied because the reference need not outlive
            // this call.
            QMetaObject::invokeMethod(this, [this, header] { showHeader(header); }, Qt::QueuedConnection);
        };
        sink.page = [this](std::vector<SettledBill> page, const QStringList& met) {
            // mutable lets the stored page be moved on into showPage instead of copied.
            QMetaObject::invokeMethod(this, [this, page = std::move(page), met]() mutable { showPage(std::move(page), met); },
                                      Qt::QueuedConnection);
        };
        const SettledBillsResult found = SearchSettledBills(settings, session, filter, control, progress, sink);
        return [this, found](bool cancelled) { finishSearch(found, cancelled); };
    });
}

void TFjzdtj::cancelSearch() { runner()->cancel(); }
void TFjzdtj::showHeader(const SettledBillsResult& header) {
    // setMethodColumns resets the model and the view loses its current row, so the row is
    // remembered here and selected again afterwards.
    const int current = bills_->currentIndex().row();
    billModel_->setMethodColumns(header.methods);
    bills_->resizeColumnsToContents();
    if (current >= 0)
        bills_->selectRow(current);
    QStringList sums{QStringLiteral("合计：%1 张").arg(header.billCount)};
    // paidSums runs parallel to methods and needs at least as many entries.
    for (qsizetype m = 0; m < header.methods.size(); ++m)
        sums << header.methods[m] + QStringLiteral(" ") + header.paidSums[static_cast<size_t>(m)].toString();
    sums << QStringLiteral("消费额 ") + header.consumption.toString() << QStringLiteral("折优惠 ") + header.discount.toString()
         << QStringLiteral("赠送 ") + header.given.toString() << QStringLiteral("抹零 ") + header.rounding.toString()
         << QStringLiteral("应收 ") + header.due.toString();
    footer_->setText(sums.join(QStringLiteral("　")));
}

void TFjzdtj::showPage(std::vector<SettledBill> page, const QStringList& met) {
    // Taken before the append. An empty page leaves the grid empty, so the next page with rows
    // still counts as the first; later pages leave column widths and the current row alone.
    const bool first = billModel_->rowCount() == 0;
    billModel_->append(std::move(page), met);
    if (first && billModel_->rowCount() > 0) {
        bills_->resizeColumnsToContents();
        bills_->selectRow(0);
        showDetail();
    }
}

void TFjzdtj::finishSearch(const SettledBillsResult& found, bool cancelled) {
    if (cancelled || !found.result) {
        // Pages shown before a cancel or a failure are dropped here, so a partial result does not
        // stay on screen as if it were complete.
        billModel_->clear();
        footer_->clear();
        if (!cancelled && !found.result.message.isEmpty())
            prompter_.info(found.result.message);
        // A model reset clears the current row without sending currentRowChanged, so the details
        // have to be refreshed explicitly.
        showDetail();
        return;
    }
    // With no rows no bill was selected, and the tabs would go on showing a bill from the previous
    // search.
    if (billModel_->rowCount() == 0)
        showDetail();
}

void TFjzdtj::showDetail() {
    const QModelIndex current = bills_->currentIndex();
    const QString bill = current.isValid() ? billModel_->billAt(current.row()) : QString();
    // Captions are first set without sums, so they name the right bill even if reading its details
    // fails.
    linesCaption_->setText(ProblemBillLinesCaption(bill));
    paymentsCaption_->setText(ProblemBillPaymentsCaption(bill));
    giftsCaption_->setText(SettledBillGiftsCaption(bill));
    // No current bill means no database read.
    const SettledBillDetail detail = bill.isEmpty() ? SettledBillDetail{} : LoadSettledBillDetail(db_, session_, bill);
    const bool shown = !bill.isEmpty() && detail.result;
    // The grids are emptied when there is nothing to show; otherwise the previous bill's lines
    // would stand under the new caption.
    lines_->show(shown ? detail.lines : std::vector<ProblemBillLine>{});
    payments_->show(shown ? detail.payments : std::vector<PaymentLine>{});
    gifts_->show(shown ? detail.gifts : std::vector<ProblemBillLine>{});
    if (!shown) {
        tell(detail.result);
        return;
    }
    linesCaption_->setText(ProblemBillLinesCaption(bill) + QStringLiteral("　合计：") + detail.linesSum.toString());
    paymentsCaption_->setText(ProblemBillPaymentsCaption(bill) + QStringLiteral("　合计：") + detail.paymentsSum.toString());
    giftsCaption_->setText(SettledBillGiftsCaption(bill) + QStringLiteral("　合计：") + detail.giftsSum.toString());
}

}  // namespace qarvo
