/*
 * Lets the user filter payment lines and lists the matches. The constructor builds the filter
 * fields and the table, filter() turns the state of the fields into a PaymentLinesFilter, and
 * search() runs the query with it and hands the lines to the table. The constructor ends with a
 * first search, so each widget that filter() or search() reads has to be created before that call.
 */
#include "billing/payment_lines_window.h"

#include "ui/bill_line_grid.h"
#include "ui/form_keys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace qarvo {

TFfkfsmx::TFfkfsmx(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
    : QueryWindow(db, session, prompter, {QStringLiteral("付款方式明细"), {900, 520}, OpenPaymentLines, true}, parent) {
    method_ = choiceField(PaymentMethodChoices(db));
    operator_ = choiceField(OperatorChoices(db));
    timeKind_ = choiceField(PaymentTimeKinds());
    PeriodFields& period = this->period();
    invoicedOnly_ = new QCheckBox(QStringLiteral("仅显示开具发票的账单"), this);
    guest_ = textField();

    auto* filters = new QGridLayout;
    addFields(filters, {{0, 0, "付款方式：", method_}, {0, 2, "操作员：", operator_}, {0, 4, "姓名/拼音码：", guest_},
                        {1, 0, "时间类型：", timeKind_}});
    period.addTo(filters, 1, 2, QStringLiteral("开始时间："), QStringLiteral("结束时间："));
    filters->addWidget(invoicedOnly_, 2, 1, 1, 3);
    for (int column : {1, 3, 5})
        filters->setColumnStretch(column, 1);

    grid_ = addTable(PaymentLineColumns(), {.rowNumbers = false});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(grid_->view());
    // The export service's title (kPaymentLinesExportTitle) is not written into the file.
    layout->addLayout(buttonRow({searchButton(), exportButton(grid_->view()), closeButton()}));
    KeepEnterForFields(this);
    new EnterOrder({guest_}, [this] { search(); }, this);
    search();
}

PaymentLinesFilter TFfkfsmx::filter() const {
    PaymentLinesFilter f;
    const ReportPeriod period = searchPeriod();
    f.from = period.from;
    f.to = period.to;
    // The cast relies on PaymentTimeKinds() listing its texts in enum order: index 1 becomes
    // Handover. A combo box without a selection reports -1, which is lifted to 0, Checkout.
    f.timeKind = static_cast<PaymentTimeKind>(std::max(0, timeKind_->currentIndex()));
    // Entry 0 is "所有付款方式", which must become an empty method; passed on as text it would be taken
    // for a method's name. The operator list is read by the same rule.
    f.method = method_->currentIndex() > 0 ? method_->currentText() : QString();
    f.operatorNo = operator_->currentIndex() > 0 ? operator_->currentText() : QString();
    f.invoicedOnly = invoicedOnly_->isChecked();
    f.guest = guest_->text();
    return f;
}

void TFfkfsmx::search() {
    PaymentLinesResult found = QueryPaymentLines(db_, session_, filter());
    showFound(grid_, found, std::move(found.lines));
}

}  // namespace qarvo
