#include "consumption/sales_detail_window.h"

#include "admin/operators.h"
#include "data/prompter.h"
#include "data/server_time.h"
#include "ui/bill_line_grid.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"
#include "ui/grid_export_action.h"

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

QComboBox* choices(const QStringList& items, const char* name, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    return box;
}

QLineEdit* textBox(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// The leading "all" entry stands for no condition.
QString chosen(const QComboBox* box) { return box->currentIndex() > 0 ? box->currentText() : QString(); }

}  // namespace

TFxfmxcx::TFxfmxcx(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter) {
    setWindowTitle(QStringLiteral("项目销售明细"));
    resize(1000, 600);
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
    timeKind_ = choices(SalesTimeKinds(), "timeKind", this);
    billKind_ = choices(SalesBillKinds(), "billKind", this);
    technician_ = choices(SalesTechnicianChoices(db), "technician", this);
    attendant_ = choices(SalesAttendantChoices(db), "attendant", this);
    operator_ = choices(OperatorChoices(db), "operator", this);
    room_ = textBox("room", this);
    item_ = textBox("item", this);

    auto* filters = new QGridLayout;
    const auto label = [&](const QString& text, int row, int column) {
        filters->addWidget(new QLabel(text, this), row, column, Qt::AlignRight);
    };
    label(QStringLiteral("起始时间"), 0, 0);
    filters->addWidget(fromDate_, 0, 1);
    filters->addWidget(fromTime_, 0, 2);
    label(QStringLiteral("时间类型"), 0, 3);
    filters->addWidget(timeKind_, 0, 4);
    label(QStringLiteral("技师工号"), 0, 5);
    filters->addWidget(technician_, 0, 6);
    label(QStringLiteral("房间号"), 0, 7);
    filters->addWidget(room_, 0, 8);
    label(QStringLiteral("截至时间"), 1, 0);
    filters->addWidget(toDate_, 1, 1);
    filters->addWidget(toTime_, 1, 2);
    label(QStringLiteral("记账类型"), 1, 3);
    filters->addWidget(billKind_, 1, 4);
    label(QStringLiteral("服务员"), 1, 5);
    filters->addWidget(attendant_, 1, 6);
    label(QStringLiteral("项目名称/手工单"), 1, 7);
    filters->addWidget(item_, 1, 8);
    label(QStringLiteral("操作员"), 2, 5);
    filters->addWidget(operator_, 2, 6);
    filters->setColumnStretch(8, 1);

    model_ = new QStandardItemModel(0, 24, this);
    model_->setHorizontalHeaderLabels(BillLineGridLabels());
    grid_ = MakeReadOnlyGrid(model_, this);
    grid_->setObjectName(QStringLiteral("lines"));
    grid_->verticalHeader()->hide();
    totals_ = new QLabel(this);
    totals_->setObjectName(QStringLiteral("totals"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(totals_);
    buttons->addStretch();
    AddButtons(buttons, this,
               {{QStringLiteral("查找"), [this] { search(); }},
                {QStringLiteral("导出"), [this] { ExportGridInteractive(grid_, 0, prompter_); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(buttons);
    layout->addWidget(grid_, 1);
    KeepEnterForFields(this);
    new EnterOrder({room_, item_}, [this] { search(); }, this);
    search();
}

int TFxfmxcx::exec() {
    if (OpResult right = OpenSalesDetail(session_); !right) {
        prompter_.info(right.message);
        return Rejected;
    }
    return QDialog::exec();
}

SalesDetailFilter TFxfmxcx::filter() const {
    SalesDetailFilter f;
    f.from = QDateTime(fromDate_->date(), fromTime_->time());
    f.to = QDateTime(toDate_->date(), toTime_->time());
    f.timeKind = static_cast<SalesTimeKind>(std::max(0, timeKind_->currentIndex()));
    f.billKind = static_cast<SalesBillKind>(std::max(0, billKind_->currentIndex()));
    f.technician = chosen(technician_);
    f.attendant = chosen(attendant_);
    f.operatorNo = chosen(operator_);
    f.room = room_->text();
    f.item = item_->text();
    return f;
}

void TFxfmxcx::search() {
    model_->removeRows(0, model_->rowCount());
    totals_->clear();
    const SalesDetailResult found = QuerySalesDetail(db_, session_, filter());
    if (!found.result) {
        if (isVisible())
            prompter_.info(found.result.message);
        return;
    }
    for (const ProblemBillLine& line : found.lines)
        model_->appendRow(BillLineGridRow(line));
    totals_->setText(QStringLiteral("数量: %1  金额: %2")
                         .arg(QString::number(found.quantity, 'f', 2), found.amount.toString()));
    grid_->resizeColumnsToContents();
}

}  // namespace qarvo
