#include "billing/payment_lines_window.h"

#include "data/prompter.h"
#include "data/server_time.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"
#include "ui/grid_export_action.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace qarvo {

namespace {

QString paymentTimeText(const QDateTime& at) { return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(); }

}  // namespace

TFfkfsmx::TFfkfsmx(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter) {
    setWindowTitle(QStringLiteral("付款方式明细"));
    resize(900, 520);
    method_ = new QComboBox(this);
    method_->addItems(PaymentMethodChoices(db));
    operator_ = new QComboBox(this);
    operator_->addItems(OperatorChoices(db));
    timeKind_ = new QComboBox(this);
    timeKind_->addItems(PaymentTimeKinds());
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
    invoicedOnly_ = new QCheckBox(QStringLiteral("仅显示开具发票的账单"), this);
    guest_ = new QLineEdit(this);

    auto* filters = new QGridLayout;
    filters->addWidget(new QLabel(QStringLiteral("付款方式："), this), 0, 0, Qt::AlignRight);
    filters->addWidget(method_, 0, 1);
    filters->addWidget(new QLabel(QStringLiteral("操作员："), this), 0, 2, Qt::AlignRight);
    filters->addWidget(operator_, 0, 3);
    filters->addWidget(new QLabel(QStringLiteral("姓名/拼音码："), this), 0, 4, Qt::AlignRight);
    filters->addWidget(guest_, 0, 5);
    filters->addWidget(new QLabel(QStringLiteral("时间类型："), this), 1, 0, Qt::AlignRight);
    filters->addWidget(timeKind_, 1, 1);
    filters->addWidget(new QLabel(QStringLiteral("开始时间："), this), 1, 2, Qt::AlignRight);
    auto* from = new QHBoxLayout;
    from->addWidget(fromDate_);
    from->addWidget(fromTime_);
    filters->addLayout(from, 1, 3);
    filters->addWidget(new QLabel(QStringLiteral("结束时间："), this), 1, 4, Qt::AlignRight);
    auto* to = new QHBoxLayout;
    to->addWidget(toDate_);
    to->addWidget(toTime_);
    filters->addLayout(to, 1, 5);
    filters->addWidget(invoicedOnly_, 2, 1, 1, 3);
    for (int column : {1, 3, 5})
        filters->setColumnStretch(column, 1);

    model_ = new QStandardItemModel(0, 8, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("付款方式"), QStringLiteral("付款金额"), QStringLiteral("付款时间"),
                                       QStringLiteral("操作员"), QStringLiteral("收银点"), QStringLiteral("交班时间"),
                                       QStringLiteral("交班班次"), QStringLiteral("日结时间")});
    grid_ = MakeReadOnlyGrid(model_, this);
    grid_->verticalHeader()->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // The export service's title (kPaymentLinesExportTitle) is not written into the file.
    AddButtons(buttons, this,
               {{QStringLiteral("查找"), [this] { search(); }},
                {QStringLiteral("导出"), [this] { ExportGridInteractive(grid_, 0, prompter_); }},
                {QStringLiteral("退出"), [this] { reject(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(grid_);
    layout->addLayout(buttons);
    KeepEnterForFields(this);
    new EnterOrder({guest_}, [this] { search(); }, this);
    search();
}

int TFfkfsmx::exec() {
    if (OpResult right = OpenPaymentLines(session_); !right) {
        prompter_.info(right.message);
        return Rejected;
    }
    return QDialog::exec();
}

PaymentLinesFilter TFfkfsmx::filter() const {
    PaymentLinesFilter f;
    f.from = QDateTime(fromDate_->date(), fromTime_->time());
    f.to = QDateTime(toDate_->date(), toTime_->time());
    f.timeKind = static_cast<PaymentTimeKind>(std::max(0, timeKind_->currentIndex()));
    f.method = method_->currentIndex() > 0 ? method_->currentText() : QString();
    f.operatorNo = operator_->currentIndex() > 0 ? operator_->currentText() : QString();
    f.invoicedOnly = invoicedOnly_->isChecked();
    f.guest = guest_->text();
    return f;
}

void TFfkfsmx::search() {
    model_->removeRows(0, model_->rowCount());
    const PaymentLinesResult found = QueryPaymentLines(db_, session_, filter());
    if (!found.result) {
        if (isVisible())
            prompter_.info(found.result.message);
        return;
    }
    for (const PaymentLine& line : found.lines) {
        auto* amount = ReadOnlyCell(line.amount.toString());
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model_->appendRow({ReadOnlyCell(line.method), amount, ReadOnlyCell(paymentTimeText(line.paidAt)),
                           ReadOnlyCell(line.operatorNo), ReadOnlyCell(line.station), ReadOnlyCell(paymentTimeText(line.handedOverAt)),
                           ReadOnlyCell(line.shift), ReadOnlyCell(paymentTimeText(line.closedAt))});
    }
    grid_->resizeColumnsToContents();
}

}  // namespace qarvo
