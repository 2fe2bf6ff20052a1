/*
 * Two modal dialogs maintain the payment methods: a grid of them, and a form for a single one. The
 * grid is filled from the database on each reload and keeps nothing but the displayed cells and
 * each row's code. Adding and modifying open the form, which passes its entries to the save
 * functions and emits saved with the code; the grid dialog answers by reloading and selecting that
 * row. Disabled fields mirror the rules for built-in methods, but the save functions have the last
 * word.
 */
#include "billing/payment_methods_window.h"

#include "admin/permission_check.h"
#include "data/messages.h"
#include "data/prompter.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace qarvo {

// ---- TFfkfssz ----

TFfkfssz::TFfkfssz(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter) {
    setWindowTitle(QStringLiteral("付款方式设置"));
    resize(560, 420);
    auto* layout = new QVBoxLayout(this);

    auto* help = new QLabel(kPaymentMethodHelpText, this);
    help->setWordWrap(true);
    QPalette helpColours = help->palette();
    helpColours.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x00));
    help->setPalette(helpColours);
    layout->addWidget(help);

    model_ = new QStandardItemModel(0, 4, this);
    model_->setHorizontalHeaderLabels(
        {QStringLiteral("付款方式"), QStringLiteral("系统内置"), QStringLiteral("状态"), QStringLiteral("不提成")});
    grid_ = MakeReadOnlyGrid(model_, this);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    layout->addWidget(grid_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this,
               {{QStringLiteral("修改"), [this] { modifyMethod(); }},
                {QStringLiteral("添加"), [this] { addMethod(); }},
                {QStringLiteral("刷新"), [this] { reload(currentCode()); }},
                {QStringLiteral("删除"), [this] { deleteMethod(); }},
                {QStringLiteral("退出"), [this] { reject(); }}});
    layout->addLayout(buttons);
    connect(grid_, &QTableView::doubleClicked, this, &TFfkfssz::modifyMethod);
    reload();
}

// The right is tested here and not in the constructor, which has already filled the grid, so the
// window has to be opened through exec(). A refusal returns Rejected, the same value as leaving by
// the exit button.
int TFfkfssz::exec() {
    if (OpResult right = RequirePermission(session_, kPaymentMethodRight); !right) {
        prompter_.info(right.message);
        return Rejected;
    }
    return QDialog::exec();
}

// Rebuilds the rows from the database, then selects the one with the given code. An empty code is
// passed on as an invalid QVariant, not as an empty key.
void TFfkfssz::reload(const QString& code) {
    model_->removeRows(0, model_->rowCount());
    for (const PaymentMethod& m : LoadPaymentMethods(db_)) {
        auto* name = ReadOnlyCell(m.name);
        // The code has no column of its own; it stays on the name cell as the row's key, because a
        // name can be changed later.
        name->setData(m.code, Qt::UserRole);
        QList<QStandardItem*> row{name, ReadOnlyCell(CheckMarkText(m.builtIn)), ReadOnlyCell(m.state),
                                  ReadOnlyCell(CheckMarkText(m.noCommission))};
        for (int column = 1; column < row.size(); ++column)
            row[column]->setTextAlignment(Qt::AlignCenter);
        model_->appendRow(row);
    }
    SelectRowByKey(grid_, code.isEmpty() ? QVariant() : QVariant(code));
}

QString TFfkfssz::currentCode() const { return SelectedKey(grid_).toString(); }

void TFfkfssz::addMethod() {
    PaymentMethod fresh;
    fresh.code = ProposePaymentMethodCode(db_);
    TFfkfsxx dialog(db_, session_, prompter_, true, fresh, this);
    // Connected before exec(), since in adding mode the form stays open and emits saved once per
    // added method.
    connect(&dialog, &TFfkfsxx::saved, this, [this](const QString& code) { reload(code); });
    dialog.exec();
}

// Reads the method afresh instead of using the cells, which lack the recharge choice and may be
// out of date. A method gone from the database since the last reload gives the same message as no
// selection.
void TFfkfssz::modifyMethod() {
    const std::optional<PaymentMethod> method = currentCode().isEmpty() ? std::nullopt : FindPaymentMethod(db_, currentCode());
    if (!method) {
        prompter_.info(kNoRowText);
        return;
    }
    TFfkfsxx dialog(db_, session_, prompter_, false, *method, this);
    connect(&dialog, &TFfkfsxx::saved, this, [this](const QString& code) { reload(code); });
    dialog.exec();
}

// Message and outcome are handled apart: a text is shown whether or not the deletion succeeded,
// and the grid is reloaded on success alone, without a code because the deleted row cannot be
// selected again.
void TFfkfssz::deleteMethod() {
    const OpResult result = DeletePaymentMethod(db_, session_, prompter_, currentCode());
    if (!result.message.isEmpty())
        prompter_.info(result.message);
    if (result)
        reload();
}

// ---- TFfkfsxx ----

TFfkfsxx::TFfkfsxx(Database& db, const Session& session, Prompter& prompter, bool adding, const PaymentMethod& method,
                   QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter), adding_(adding) {
    setWindowTitle(QStringLiteral("付款方式信息"));
    code_ = new QLineEdit(method.code, this);
    code_->setEnabled(adding);
    name_ = new QLineEdit(method.name, this);
    state_ = new QComboBox(this);
    state_->addItems(PaymentMethodStates());
    // indexOf gives -1 for a stored state that is not among the choices; the box then shows the
    // enabled state, and confirming passes that on.
    const qsizetype state = PaymentMethodStates().indexOf(method.state);
    state_->setCurrentIndex(state >= 0 ? int(state) : int(PaymentMethodStates().indexOf(kEnabledState)));
    noCommission_ = new QCheckBox(QStringLiteral("不参与技师提成"), this);
    noCommission_->setChecked(method.noCommission);
    recharge_ = new QComboBox(this);
    recharge_->addItems(RechargeChoices());
    // An index outside the list falls back to 0: with two choices, a stored 2 shows the first.
    recharge_->setCurrentIndex(method.recharge >= 0 && method.recharge < RechargeChoices().size() ? method.recharge : 0);
    // A built-in method keeps its name and state.
    name_->setEnabled(!method.builtIn);
    state_->setEnabled(!method.builtIn);
    for (QWidget* field : std::initializer_list<QWidget*>{code_, name_, state_, recharge_})
        field->setMinimumWidth(200);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("编    码"), code_);
    form->addRow(QStringLiteral("付款方式"), name_);
    form->addRow(QStringLiteral("当前状态"), state_);
    form->addRow(QString(), noCommission_);
    form->addRow(QStringLiteral("支持充值"), recharge_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this, {{QStringLiteral("确认"), [this] { confirm(); }}, {QStringLiteral("退出"), [this] { reject(); }}});
    layout->addLayout(buttons);

    new EnterOrder({code_, name_, state_, recharge_}, [this] { confirm(); }, this);
    setTabOrder(code_, name_);
    setTabOrder(name_, state_);
    setTabOrder(state_, noCommission_);
    setTabOrder(noCommission_, recharge_);
    // When a built-in method is modified, code and name are both disabled, so the focus starts on
    // the check box instead.
    QLineEdit* first = adding ? code_ : name_;
    if (first->isEnabled())
        first->setFocus();
    else
        noCommission_->setFocus();
}

void TFfkfsxx::confirm() {
    PaymentMethod m;
    m.code = code_->text();
    m.name = name_->text();
    m.state = state_->currentText();
    m.noCommission = noCommission_->isChecked();
    m.recharge = recharge_->currentIndex();
    const PaymentMethodSaved outcome = adding_ ? AddPaymentMethod(db_, session_, m) : ModifyPaymentMethod(db_, session_, m);
    // A refusal leaves the form open with the entries as typed, so they can be corrected and
    // confirmed again.
    if (!outcome.result) {
        prompter_.tip(outcome.result.message);
        if (outcome.field == PaymentMethodField::Code)
            code_->setFocus();
        else if (outcome.field == PaymentMethodField::Name)
            name_->setFocus();
        return;
    }
    Q_EMIT saved(m.code.trimmed());
    if (!adding_) {
        accept();
        return;
    }
    // Ready for the next method.
    code_->setText(ProposePaymentMethodCode(db_));
    // State, commission flag and recharge choice are not reset, so the next method starts with
    // those of the last one.
    name_->clear();
    name_->setFocus();
}

}  // namespace qarvo
