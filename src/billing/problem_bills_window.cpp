/*
 * Shows the open settled bills above the lines and payments of the current one, and offers
 * reprinting and cancelling. A change to the period or a search field runs search(), which refills
 * the bill table and picks a current row; a change of the current row runs showBill(), which loads
 * the details. Both go by the bill number that currentBill() reads from the table. After a
 * successful cancellation the list is searched again and billCancelled passes on the rooms.
 */
#include "billing/problem_bills_window.h"

#include "admin/session.h"
#include "billing/receipts.h"
#include "billing/settlement_cancellation.h"
#include "data/prompter.h"
#include "data/shown_text.h"
#include "ui/bill_line_grid.h"
#include "ui/form_keys.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace qarvo {

namespace {

// The bill number has to stay the first column, because currentBill() reads it from column 0. The
// station column shows the name found by the search, not the code.
QueryColumns<ProblemBill> billColumns() {
    using B = ProblemBill;
    return Columns<B>({TextColumn("账单号", &B::number), TextColumn("姓名", &B::guest), TextColumn("房间号", &B::room),
                       MoneyColumn("消费金额", &B::consumption), MoneyColumn("折扣优惠", &B::discount),
                       MoneyColumn("赠送", &B::complimentary), MoneyColumn("抹零", &B::roundingOff), MoneyColumn("应收额", &B::due),
                       TimeColumn("结账时间", &B::settledAt), TextColumn("操作员", &B::operatorNo), TextColumn("折扣", &B::discountNote),
                       TextColumn("收银点", &B::stationName),
                       {QStringLiteral("相关手牌"), [](const B& b) { return RoomListShown(b.relatedRooms); }}});
}

}  // namespace

TFwtd::TFwtd(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
    : QueryWindow(db, session, prompter, {QStringLiteral("问题单处理"), {1000, 640}, OpenProblemBills, true}, parent) {
    PeriodFields& period = this->period();
    billNumber_ = textField("billNumber");
    room_ = textField("room");

    auto* filters = new QGridLayout;
    period.addStacked(filters, 0, 0, QStringLiteral("结账起始时间"), QStringLiteral("结账截至时间"));
    addFields(filters, {{0, 3, "账单号", billNumber_}, {1, 3, "房间号", room_}});
    filters->setColumnStretch(4, 1);

    auto* buttons = new QHBoxLayout;
    auto* note = new QLabel(QStringLiteral("注:已交班的单子将不再这里显示，同时不能反结账和补打。"), this);
    note->setStyleSheet(QStringLiteral("color: red"));
    buttons->addWidget(note);
    addButtons(buttons, {searchButton(), {QStringLiteral("补打账单"), [this] { reprintBill(); }},
                         {QStringLiteral("撤销结账"), [this] { cancelBill(); }}, closeButton(QStringLiteral("关闭"))});
    // The visible half of the rights; the logic checks them again.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        // The buttons are recognised by their captions, so these texts must equal the ones given
        // to addButtons above; after a change in just one place the button would no longer follow
        // the right. The state is set once, from the rights held when the window is built.
        if (button->text() == QStringLiteral("补打账单"))
            button->setEnabled(session.permissions.has(kReprintBillRight));
        else if (button->text() == QStringLiteral("撤销结账"))
            button->setEnabled(session.permissions.has(kCancelSettlementRight));
    }

    bills_ = addTable(billColumns(), {.name = "bills", .rowNumbers = false});
    lines_ = addTable(BillLineColumns(), {.name = "lines", .rowNumbers = false});
    payments_ = addTable(PaymentLineColumns(), {.name = "payments", .rowNumbers = false});
    linesCaption_ = new QLabel(this);
    linesCaption_->setObjectName(QStringLiteral("linesCaption"));
    paymentsCaption_ = new QLabel(this);
    paymentsCaption_->setObjectName(QStringLiteral("paymentsCaption"));

    auto* details = new QWidget(this);
    auto* detailLayout = new QVBoxLayout(details);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->addWidget(linesCaption_);
    detailLayout->addWidget(lines_->view(), 3);
    detailLayout->addWidget(paymentsCaption_);
    detailLayout->addWidget(payments_->view(), 2);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(bills_->view());
    split->addWidget(details);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(buttons);
    layout->addWidget(split, 1);
    KeepEnterForFields(this);

    // The connection belongs to the view's present selection model. Calling setModel on the view
    // later would give it a new one, and moving through the bills would no longer update the
    // details.
    connect(bills_->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showBill(); });
    period.onChange(this, [this] { search(); });
    // textChanged fires on every change of the text, so typing a three-digit room number searches
    // three times, each time with the text so far.
    for (QLineEdit* edit : {billNumber_, room_})
        connect(edit, &QLineEdit::textChanged, this, [this] { search(); });
    // Comes last because it reads the filter fields and fills all three tables and both captions.
    search();
}

ProblemBillFilter TFwtd::filter() const {
    ProblemBillFilter f;
    const ReportPeriod period = searchPeriod();
    f.from = period.from;
    f.to = period.to;
    f.billNumber = billNumber_->text();
    f.room = room_->text();
    return f;
}

// Without a current row the result is empty. showBill() takes that as no bill and clears the
// details, and CancelProblemBill refuses it before asking.
QString TFwtd::currentBill() const {
    const QModelIndex current = bills_->view()->currentIndex();
    return current.isValid() ? bills_->model()->index(current.row(), 0).data().toString() : QString();
}

void TFwtd::search() {
    // Has to be read before showFound replaces the rows, so the same bill can be selected again
    // after a refresh.
    const QString keep = currentBill();
    const ProblemBillsResult found = SearchProblemBills(db_, session_, filter());
    showFound(bills_, found, found.bills);
    int row = 0;
    // Table rows are taken to be in the order of found.bills. With bills A, B, C and B kept, row
    // becomes 1; if B is no longer among them, it stays 0 and the first bill is selected.
    for (size_t i = 0; i < found.bills.size(); ++i)
        if (found.bills[i].number == keep)
            row = static_cast<int>(i);
    if (bills_->model()->rowCount() > 0)
        bills_->view()->setCurrentIndex(bills_->model()->index(row, 0));
    // Called directly as well, because currentRowChanged cannot be relied on here: an empty result
    // sets no current index, and the details of the earlier bill could remain.
    showBill();
}

void TFwtd::showBill() {
    const QString bill = currentBill();
    linesCaption_->setText(ProblemBillLinesCaption(bill));
    paymentsCaption_->setText(ProblemBillPaymentsCaption(bill));
    // With no bill there is nothing to load, so the tables are emptied without a query.
    if (bill.isEmpty()) {
        lines_->clear();
        payments_->clear();
        return;
    }
    const ProblemBillDetail detail = LoadProblemBill(db_, session_, bill);
    tell(detail.result);
    // A copy, because detail is const and the station codes are replaced by names for display. A
    // code without a name in the map is shown as it is.
    std::vector<PaymentLine> payments = detail.payments;
    for (PaymentLine& p : payments)
        p.station = detail.stationNames.value(p.station, p.station);
    lines_->show(detail.lines);
    payments_->show(payments);
}

void TFwtd::cancelBill() {
    const ProblemBillCancellation done = CancelProblemBill(db_, session_, prompter_, currentBill());
    // The message is empty when the user answered No, and then no box appears. Success and failure
    // are otherwise reported the same way.
    if (!done.result.message.isEmpty())
        prompter_.info(done.result.message);
    if (!done.result)
        return;
    // The list is refreshed before the signal goes out, so slots called directly by it find this
    // window up to date. A refused or failed cancellation reaches neither step.
    search();
    Q_EMIT billCancelled(done.rooms);
}

// Changes nothing in the tables, so no new search follows. Any message in the result is shown,
// whether the printing succeeded or not.
void TFwtd::reprintBill() {
    const OpResult printed = ReprintSettledBill(db_, session_, currentBill());
    if (!printed.message.isEmpty())
        prompter_.info(printed.message);
}

}  // namespace qarvo
