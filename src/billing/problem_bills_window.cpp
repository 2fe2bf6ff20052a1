#include "billing/problem_bills_window.h"

#include "admin/session.h"
#include "billing/receipts.h"
#include "billing/settlement_cancellation.h"
#include "data/prompter.h"
#include "data/server_time.h"
#include "data/shown_text.h"
#include "ui/bill_line_grid.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace qarvo {

namespace {

QString problemTimeText(const QDateTime& at) { return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(); }

QStandardItem* problemAmountCell(const QString& text) {
    QStandardItem* cell = ReadOnlyCell(text);
    cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return cell;
}

QStandardItem* problemAmountCell(Money amount) { return problemAmountCell(amount.toString()); }

QTableView* grid(QStandardItemModel* model, const char* name, QWidget* parent) {
    QTableView* view = MakeReadOnlyGrid(model, parent);
    view->setObjectName(QString::fromLatin1(name));
    view->verticalHeader()->hide();
    return view;
}

QStringList labels(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* text : texts)
        out << QString::fromUtf8(text);
    return out;
}

}  // namespace

TFwtd::TFwtd(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter) {
    setWindowTitle(QStringLiteral("问题单处理"));
    resize(1000, 640);
    const QDate today = ServerDate(db);
    fromDate_ = new QDateEdit(today, this);
    fromTime_ = new QTimeEdit(QTime(0, 0, 0), this);
    toDate_ = new QDateEdit(today, this);
    toTime_ = new QTimeEdit(QTime(23, 59, 59), this);
    for (QDateEdit* date : {fromDate_, toDate_}) {
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        date->setCalendarPopup(true);
    }
    for (QTimeEdit* time : {fromTime_, toTime_})
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    billNumber_ = new QLineEdit(this);
    billNumber_->setObjectName(QStringLiteral("billNumber"));
    room_ = new QLineEdit(this);
    room_->setObjectName(QStringLiteral("room"));

    auto* filters = new QGridLayout;
    filters->addWidget(new QLabel(QStringLiteral("结账起始时间"), this), 0, 0, Qt::AlignRight);
    filters->addWidget(fromDate_, 0, 1);
    filters->addWidget(fromTime_, 0, 2);
    filters->addWidget(new QLabel(QStringLiteral("账单号"), this), 0, 3, Qt::AlignRight);
    filters->addWidget(billNumber_, 0, 4);
    filters->addWidget(new QLabel(QStringLiteral("结账截至时间"), this), 1, 0, Qt::AlignRight);
    filters->addWidget(toDate_, 1, 1);
    filters->addWidget(toTime_, 1, 2);
    filters->addWidget(new QLabel(QStringLiteral("房间号"), this), 1, 3, Qt::AlignRight);
    filters->addWidget(room_, 1, 4);
    filters->setColumnStretch(4, 1);

    auto* buttons = new QHBoxLayout;
    auto* note = new QLabel(QStringLiteral("注:已交班的单子将不再这里显示，同时不能反结账和补打。"), this);
    note->setStyleSheet(QStringLiteral("color: red"));
    buttons->addWidget(note);
    buttons->addStretch();
    AddButtons(buttons, this,
               {{QStringLiteral("查找"), [this] { search(); }},
                {QStringLiteral("补打账单"), [this] { reprintBill(); }},
                {QStringLiteral("撤销结账"), [this] { cancelBill(); }},
                {QStringLiteral("关闭"), [this] { reject(); }}});
    // The visible half of the rights; the logic checks them again.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("补打账单"))
            button->setEnabled(session.permissions.has(kReprintBillRight));
        else if (button->text() == QStringLiteral("撤销结账"))
            button->setEnabled(session.permissions.has(kCancelSettlementRight));
    }

    bills_ = new QStandardItemModel(0, 13, this);
    bills_->setHorizontalHeaderLabels(labels({"账单号", "姓名", "房间号", "消费金额", "折扣优惠", "赠送", "抹零", "应收额",
                                              "结账时间", "操作员", "折扣", "收银点", "相关手牌"}));
    billGrid_ = grid(bills_, "bills", this);
    lines_ = new QStandardItemModel(0, 24, this);
    lines_->setHorizontalHeaderLabels(BillLineGridLabels());
    lineGrid_ = grid(lines_, "lines", this);
    payments_ = new QStandardItemModel(0, 8, this);
    payments_->setHorizontalHeaderLabels(
        labels({"付款方式", "付款金额", "付款时间", "操作员", "收银点", "交班时间", "交班班次", "日结时间"}));
    paymentGrid_ = grid(payments_, "payments", this);
    linesCaption_ = new QLabel(this);
    linesCaption_->setObjectName(QStringLiteral("linesCaption"));
    paymentsCaption_ = new QLabel(this);
    paymentsCaption_->setObjectName(QStringLiteral("paymentsCaption"));

    auto* details = new QWidget(this);
    auto* detailLayout = new QVBoxLayout(details);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->addWidget(linesCaption_);
    detailLayout->addWidget(lineGrid_, 3);
    detailLayout->addWidget(paymentsCaption_);
    detailLayout->addWidget(paymentGrid_, 2);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(billGrid_);
    split->addWidget(details);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(buttons);
    layout->addWidget(split, 1);
    KeepEnterForFields(this);

    connect(billGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showBill(); });
    for (QDateEdit* date : {fromDate_, toDate_})
        connect(date, &QDateEdit::dateChanged, this, [this] { search(); });
    for (QTimeEdit* time : {fromTime_, toTime_})
        connect(time, &QTimeEdit::timeChanged, this, [this] { search(); });
    for (QLineEdit* edit : {billNumber_, room_})
        connect(edit, &QLineEdit::textChanged, this, [this] { search(); });
    search();
}

int TFwtd::exec() {
    if (OpResult right = OpenProblemBills(session_); !right) {
        prompter_.info(right.message);
        return Rejected;
    }
    return QDialog::exec();
}

ProblemBillFilter TFwtd::filter() const {
    ProblemBillFilter f;
    f.from = QDateTime(fromDate_->date(), fromTime_->time());
    f.to = QDateTime(toDate_->date(), toTime_->time());
    f.billNumber = billNumber_->text();
    f.room = room_->text();
    return f;
}

QString TFwtd::currentBill() const {
    const QModelIndex current = billGrid_->currentIndex();
    return current.isValid() ? bills_->item(current.row(), 0)->text() : QString();
}

void TFwtd::search() {
    const QString keep = currentBill();
    bills_->removeRows(0, bills_->rowCount());
    const ProblemBillsResult found = SearchProblemBills(db_, session_, filter());
    if (!found.result && isVisible())
        prompter_.info(found.result.message);
    int row = 0;
    for (const ProblemBill& b : found.bills) {
        if (b.number == keep)
            row = bills_->rowCount();
        bills_->appendRow({ReadOnlyCell(b.number), ReadOnlyCell(b.guest), ReadOnlyCell(b.room), problemAmountCell(b.consumption),
                           problemAmountCell(b.discount), problemAmountCell(b.complimentary), problemAmountCell(b.roundingOff), problemAmountCell(b.due),
                           ReadOnlyCell(problemTimeText(b.settledAt)), ReadOnlyCell(b.operatorNo), ReadOnlyCell(b.discountNote),
                           ReadOnlyCell(b.stationName), ReadOnlyCell(RoomListShown(b.relatedRooms))});
    }
    if (bills_->rowCount() > 0)
        billGrid_->setCurrentIndex(bills_->index(row, 0));
    showBill();
    billGrid_->resizeColumnsToContents();
}

void TFwtd::showBill() {
    lines_->removeRows(0, lines_->rowCount());
    payments_->removeRows(0, payments_->rowCount());
    const QString bill = currentBill();
    linesCaption_->setText(ProblemBillLinesCaption(bill));
    paymentsCaption_->setText(ProblemBillPaymentsCaption(bill));
    if (bill.isEmpty())
        return;
    const ProblemBillDetail detail = LoadProblemBill(db_, session_, bill);
    if (!detail.result && isVisible())
        prompter_.info(detail.result.message);
    for (const ProblemBillLine& l : detail.lines)
        lines_->appendRow(BillLineGridRow(l));
    for (const PaymentLine& p : detail.payments)
        payments_->appendRow({ReadOnlyCell(p.method), problemAmountCell(p.amount), ReadOnlyCell(problemTimeText(p.paidAt)),
                              ReadOnlyCell(p.operatorNo), ReadOnlyCell(detail.stationNames.value(p.station, p.station)),
                              ReadOnlyCell(problemTimeText(p.handedOverAt)),
                              ReadOnlyCell(p.shift), ReadOnlyCell(problemTimeText(p.closedAt))});
    lineGrid_->resizeColumnsToContents();
    paymentGrid_->resizeColumnsToContents();
}

void TFwtd::cancelBill() {
    const ProblemBillCancellation done = CancelProblemBill(db_, session_, prompter_, currentBill());
    if (!done.result.message.isEmpty())
        prompter_.info(done.result.message);
    if (!done.result)
        return;
    search();
    Q_EMIT billCancelled(done.rooms);
}

void TFwtd::reprintBill() {
    const OpResult printed = ReprintSettledBill(db_, session_, currentBill());
    if (!printed.message.isEmpty())
        prompter_.info(printed.message);
}

}  // namespace qarvo
