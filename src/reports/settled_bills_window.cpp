#include "reports/settled_bills_window.h"

#include "admin/session.h"
#include "data/prompter.h"
#include "data/server_time.h"
#include "ui/bill_line_grid.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"
#include "ui/grid_export_action.h"
#include "ui/period_fields.h"
#include "ui/search_runner.h"
#include "reports/settled_bills_model.h"
#include "reports/settled_bills_search.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace qarvo {

namespace {

QString settledTimeText(const QDateTime& at) { return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(); }

QStandardItem* settledAmountCell(const Money& amount) {
    QStandardItem* cell = ReadOnlyCell(amount.toString());
    cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return cell;
}

QWidget* detailPage(QLabel* caption, QTableView* grid, QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption);
    layout->addWidget(grid);
    return page;
}

}  // namespace

TFjzdtj::TFjzdtj(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter) {
    setWindowTitle(QStringLiteral("结帐单统计"));
    resize(1100, 680);
    period_ = std::make_unique<PeriodFields>(this, ServerDate(db));
    timeKind_ = new QComboBox(this);
    timeKind_->addItems(BillTimeKinds());
    operator_ = new QComboBox(this);
    operator_->addItems(OperatorChoices(db));
    bill_ = new QLineEdit(this);
    room_ = new QLineEdit(this);
    guest_ = new QLineEdit(this);
    showSums_ = new QCheckBox(QStringLiteral("显示合计"), this);
    showSums_->setToolTip(QStringLiteral("选择此项后速度可能会慢点"));

    auto* filters = new QGridLayout;
    period_->addTo(filters, 0, 0, QStringLiteral("起始时间："), QStringLiteral("截至时间："));
    filters->addWidget(new QLabel(QStringLiteral("时间类型："), this), 0, 4, Qt::AlignRight);
    filters->addWidget(timeKind_, 0, 5);
    filters->addWidget(new QLabel(QStringLiteral("操作员："), this), 1, 0, Qt::AlignRight);
    filters->addWidget(operator_, 1, 1);
    filters->addWidget(new QLabel(QStringLiteral("结账单号："), this), 1, 2, Qt::AlignRight);
    filters->addWidget(bill_, 1, 3);
    filters->addWidget(new QLabel(QStringLiteral("房间号："), this), 1, 4, Qt::AlignRight);
    filters->addWidget(room_, 1, 5);
    filters->addWidget(new QLabel(QStringLiteral("姓名/备注："), this), 2, 0, Qt::AlignRight);
    filters->addWidget(guest_, 2, 1);
    filters->addWidget(showSums_, 2, 3);

    billModel_ = new SettledBillsModel(this);
    bills_ = MakeReadOnlyGrid(billModel_, this);
    footer_ = new QLabel(this);
    linesCaption_ = new QLabel(this);
    paymentsCaption_ = new QLabel(this);
    giftsCaption_ = new QLabel(this);
    linesModel_ = new QStandardItemModel(this);
    paymentsModel_ = new QStandardItemModel(this);
    giftsModel_ = new QStandardItemModel(this);
    auto* details = new QTabWidget(this);
    details->addTab(detailPage(linesCaption_, MakeReadOnlyGrid(linesModel_, this), this), QStringLiteral("消费明细"));
    payments_ = MakeReadOnlyGrid(paymentsModel_, this);
    details->addTab(detailPage(paymentsCaption_, payments_, this), QStringLiteral("付款明细"));
    details->addTab(detailPage(giftsCaption_, MakeReadOnlyGrid(giftsModel_, this), this), QStringLiteral("赠送情况"));
    auto* split = new QSplitter(Qt::Vertical, this);
    auto* top = new QWidget(this);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(bills_);
    topLayout->addWidget(footer_);
    split->addWidget(top);
    split->addWidget(details);

    runner_ = new SearchRunner(this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(runner_->progressBar(), 1);
    buttons->addWidget(runner_->cancelButton());
    AddButtons(buttons, this,
               {{QStringLiteral("查找"), [this] { search(); }},
                {QStringLiteral("导出"), [this] { ExportGridInteractive(payments_, 1, prompter_); }},
                {QStringLiteral("退出"), [this] { reject(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);
    KeepEnterForFields(this);
    new EnterOrder({bill_, room_, guest_}, [this] { search(); }, this);
    connect(showSums_, &QCheckBox::toggled, footer_, &QLabel::setVisible);
    footer_->setVisible(false);
    connect(bills_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showDetail(); });
    search();
}

TFjzdtj::~TFjzdtj() = default;

bool TFjzdtj::searching() const { return runner_->running(); }

QPushButton* TFjzdtj::cancelButton() const { return runner_->cancelButton(); }

int TFjzdtj::exec() {
    if (OpResult right = OpenSettledBills(session_); !right) {
        prompter_.info(right.message);
        return Rejected;
    }
    return QDialog::exec();
}

SettledBillsFilter TFjzdtj::filter() const {
    SettledBillsFilter f;
    f.period = period_->period();
    f.timeKind = static_cast<BillTimeKind>(std::max(0, timeKind_->currentIndex()));
    f.operatorNo = operator_->currentIndex() > 0 ? operator_->currentText() : QString();
    f.bill = bill_->text();
    f.room = room_->text();
    f.guest = guest_->text();
    return f;
}

void TFjzdtj::search() {
    billModel_->reset();
    footer_->clear();
    runner_->start([this, settings = db_.settings(), session = session_, filter = filter()](SearchControl& control,
                                                                                        const SearchProgress& progress) {
        // Header and pages go to the window as they are read; a cancelled search's rows are
        // cleared again when it finishes.
        SettledBillsSink sink;
        sink.header = [this](const SettledBillsResult& header) {
            QMetaObject::invokeMethod(this, [this, header] { showHeader(header); }, Qt::QueuedConnection);
        };
        sink.page = [this](std::vector<SettledBill> page, const QStringList& met) {
            QMetaObject::invokeMethod(this, [this, page = std::move(page), met]() mutable { showPage(std::move(page), met); },
                                      Qt::QueuedConnection);
        };
        const SettledBillsResult found = SearchSettledBills(settings, session, filter, control, progress, sink);
        return [this, found](bool cancelled) { finishSearch(found, cancelled); };
    });
}

void TFjzdtj::cancelSearch() { runner_->cancel(); }

void TFjzdtj::showHeader(const SettledBillsResult& header) {
    const int current = bills_->currentIndex().row();
    billModel_->setMethodColumns(header.methods);
    bills_->resizeColumnsToContents();
    if (current >= 0)
        bills_->selectRow(current);
    QStringList sums{QStringLiteral("合计：%1 张").arg(header.billCount)};
    for (qsizetype m = 0; m < header.methods.size(); ++m)
        sums << header.methods[m] + QStringLiteral(" ") + header.paidSums[static_cast<size_t>(m)].toString();
    sums << QStringLiteral("消费额 ") + header.consumption.toString() << QStringLiteral("折优惠 ") + header.discount.toString()
         << QStringLiteral("赠送 ") + header.given.toString() << QStringLiteral("抹零 ") + header.rounding.toString()
         << QStringLiteral("应收 ") + header.due.toString();
    footer_->setText(sums.join(QStringLiteral("　")));
}

void TFjzdtj::showPage(std::vector<SettledBill> page, const QStringList& met) {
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
        billModel_->clear();
        footer_->clear();
        if (!cancelled && !found.result.message.isEmpty())
            prompter_.info(found.result.message);
        showDetail();
        return;
    }
    if (billModel_->rowCount() == 0)
        showDetail();
}

void TFjzdtj::showDetail() {
    const QModelIndex current = bills_->currentIndex();
    const QString bill = current.isValid() ? billModel_->billAt(current.row()) : QString();
    for (QStandardItemModel* model : {linesModel_, giftsModel_}) {
        model->clear();
        model->setHorizontalHeaderLabels(BillLineGridLabels());
    }
    paymentsModel_->clear();
    paymentsModel_->setHorizontalHeaderLabels({QStringLiteral("付款方式"), QStringLiteral("付款金额"), QStringLiteral("付款时间"),
                                               QStringLiteral("操作员"), QStringLiteral("收银点"), QStringLiteral("交班时间"),
                                               QStringLiteral("交班班次"), QStringLiteral("日结时间")});
    linesCaption_->setText(SettledBillLinesCaption(bill));
    paymentsCaption_->setText(SettledBillPaymentsCaption(bill));
    giftsCaption_->setText(SettledBillGiftsCaption(bill));
    if (bill.isEmpty())
        return;
    const SettledBillDetail detail = LoadSettledBillDetail(db_, session_, bill);
    if (!detail.result) {
        prompter_.info(detail.result.message);
        return;
    }
    for (const ProblemBillLine& line : detail.lines)
        linesModel_->appendRow(BillLineGridRow(line));
    for (const ProblemBillLine& line : detail.gifts)
        giftsModel_->appendRow(BillLineGridRow(line));
    for (const PaymentLine& p : detail.payments)
        paymentsModel_->appendRow({ReadOnlyCell(p.method), settledAmountCell(p.amount), ReadOnlyCell(settledTimeText(p.paidAt)),
                                   ReadOnlyCell(p.operatorNo), ReadOnlyCell(p.station), ReadOnlyCell(settledTimeText(p.handedOverAt)),
                                   ReadOnlyCell(p.shift), ReadOnlyCell(settledTimeText(p.closedAt))});
    linesCaption_->setText(SettledBillLinesCaption(bill) + QStringLiteral("　合计：") + detail.linesSum.toString());
    paymentsCaption_->setText(SettledBillPaymentsCaption(bill) + QStringLiteral("　合计：") + detail.paymentsSum.toString());
    giftsCaption_->setText(SettledBillGiftsCaption(bill) + QStringLiteral("　合计：") + detail.giftsSum.toString());
}

}  // namespace qarvo
