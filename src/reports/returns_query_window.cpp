/*
 * Builds a modal dialog that lists returned consumption lines in a read-only grid with quantity
 * and amount totals. The constructor creates the fields and connects the buttons to search, export
 * and close, and exec lets only operators with the right see it. A search passes the fields to
 * QueryReturns and rebuilds the model from the lines found.
 */
#include "reports/returns_query_window.h"

#include "billing/payment_lines_query.h"
#include "data/prompter.h"
#include "data/server_time.h"
#include "ui/bill_line_grid.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"
#include "ui/grid_export_action.h"
#include "ui/period_fields.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace qarvo {

// Widgets get the dialog as parent and are deleted with it, so they are held as plain pointers.
// Only period_ is owned through unique_ptr.
TFxftdcx::TFxftdcx(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter) {
    setWindowTitle(QStringLiteral("消费退单查询"));
    resize(1000, 560);
    period_ = std::make_unique<PeriodFields>(this, ServerDate(db));
    timeKind_ = new QComboBox(this);
    timeKind_->addItems(ReturnTimeKinds());
    operator_ = new QComboBox(this);
    operator_->addItems(OperatorChoices(db));
    room_ = new QLineEdit(this);
    item_ = new QLineEdit(this);
    auto* fields = new QGridLayout;
    period_->addTo(fields, 0, 0, QStringLiteral("起始时间："), QStringLiteral("截至时间："));
    fields->addWidget(new QLabel(QStringLiteral("时间类型："), this), 0, 4, Qt::AlignRight);
    fields->addWidget(timeKind_, 0, 5);
    fields->addWidget(new QLabel(QStringLiteral("操作员："), this), 1, 0, Qt::AlignRight);
    fields->addWidget(operator_, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("房间号："), this), 1, 2, Qt::AlignRight);
    fields->addWidget(room_, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("项目名称："), this), 1, 4, Qt::AlignRight);
    fields->addWidget(item_, 1, 5);
    model_ = new QStandardItemModel(this);
    grid_ = MakeReadOnlyGrid(model_, this);
    footer_ = new QLabel(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this,
               {{QStringLiteral("查找"), [this] { search(); }},
                {QStringLiteral("导出"), [this] { ExportGridInteractive(grid_, 0, prompter_); }},
                {QStringLiteral("退出"), [this] { reject(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(grid_, 1);
    layout->addWidget(footer_);
    layout->addLayout(buttons);
    KeepEnterForFields(this);
    // Hands over room and item in the order they are laid out, with search() as the action, so the
    // same search serves the keyboard and the button.
    new EnterOrder({room_, item_}, [this] { search(); }, this);
}

// Must stay in this file, where PeriodFields is complete; the header only forward-declares it.
TFxftdcx::~TFxftdcx() = default;

// The right is tested on each exec, before the modal loop starts; a refusal returns Rejected as if
// the dialog had been closed.
int TFxftdcx::exec() {
    if (OpResult right = OpenReturnsQuery(session_); !right) {
        prompter_.info(right.message);
        return Rejected;
    }
    return QDialog::exec();
}

void TFxftdcx::search() {
    ReturnsFilter f;
    f.period = period_->period();
    // Relies on ReturnTimeKinds listing its labels in enum order; an index of -1 counts as 0.
    f.timeKind = static_cast<ReturnTimeKind>(std::max(0, timeKind_->currentIndex()));
    // The first entry, or no selection, means all operators.
    f.operatorNo = operator_->currentIndex() > 0 ? operator_->currentText() : QString();
    f.room = room_->text();
    f.item = item_->text();
    const ReturnsResult found = QueryReturns(db_, session_, f);
    // Old rows go before the result is tested, so a failed search leaves an empty grid. The
    // headers go as well and are set again on success.
    model_->clear();
    if (!found.result) {
        prompter_.info(found.result.message);
        return;
    }
    model_->setHorizontalHeaderLabels(BillLineGridLabels());
    // Labels and cells both come from the bill line grid helpers, so a column change belongs there
    // and not here.
    for (const ProblemBillLine& line : found.lines)
        model_->appendRow(BillLineGridRow(line));
    footer_->setText(QStringLiteral("合计：数量 %1　金额 %2").arg(QString::number(found.quantity, 'f', 2), found.amount.toString()));
    grid_->resizeColumnsToContents();
}

}  // namespace qarvo
