// 协议客户选择 and 收费挂单验证.
#include "billing/agreement_choice_window.h"

#include "billing/agreements.h"
#include "data/prompter.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace qarvo {

// The grid is filled before the dialog is shown, with the search text still empty. Both input
// widgets send their key presses through eventFilter(), so Enter chooses a customer from either of
// them.
TFxykhxz::TFxykhxz(Database& db, Prompter& prompter, QWidget* parent) : QDialog(parent), db_(db), prompter_(prompter) {
    setWindowTitle(QStringLiteral("协议客户选择"));
    resize(640, 420);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("search"));
    search_->installEventFilter(this);
    model_ = new QStandardItemModel(0, 5, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("协议号"), QStringLiteral("客户名称"), QStringLiteral("负责人"),
                                       QStringLiteral("地址"), QStringLiteral("备注")});
    grid_ = MakeReadOnlyGrid(model_, this);
    grid_->setObjectName(QStringLiteral("customers"));
    grid_->verticalHeader()->hide();
    grid_->installEventFilter(this);
    connect(grid_, &QTableView::doubleClicked, this, [this] { choose(); });
    // Each change of the search text queries the database again through fill(), rather than
    // filtering rows already loaded.
    connect(search_, &QLineEdit::textChanged, this, [this] { fill(); });

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("查找："), this));
    top->addWidget(search_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this, {{QStringLiteral("选择"), [this] { choose(); }}, {QStringLiteral("关闭"), [this] { reject(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    KeepEnterForFields(this);
    fill();
}

// Replaces all rows with the customers matching the search text, in the order the query returns
// them.
void TFxykhxz::fill() {
    model_->removeRows(0, model_->rowCount());
    for (const AgreementCustomer& c : SelectableAgreements(db_, search_->text())) {
        QList<QStandardItem*> row{ReadOnlyCell(c.code), ReadOnlyCell(c.name), ReadOnlyCell(c.manager), ReadOnlyCell(c.address),
                                  ReadOnlyCell(c.remark)};
        // The customer code is stored as data on the first cell, so a row can be identified
        // without reading its displayed text.
        row.front()->setData(c.code, Qt::UserRole);
        model_->appendRow(row);
    }
    // Preselecting the first match lets the operator type part of a name and press Enter at once.
    // With no match nothing is selected, and choose() returns early on the empty model.
    if (model_->rowCount() > 0)
        grid_->selectRow(0);
    grid_->resizeColumnsToContents();
}

// Shared by double-click, the button and Enter. The dialog closes only once a customer is found
// and any verification has passed; otherwise it stays open for another choice.
void TFxykhxz::choose() {
    if (model_->rowCount() == 0)
        return;
    const QString code = SelectedKey(grid_).toString();
    // The record is read again by its code, so whether a verification code is needed comes from
    // the database now and not from when the grid was filled. A customer no longer found leaves
    // the dialog open.
    const std::optional<AgreementCustomer> customer = FindAgreement(db_, code);
    if (!customer)
        return;
    if (customer->needsCode) {
        // The chosen values go back to "*" before verification, so a cancelled check cannot leave
        // an earlier choice in place for the caller to read.
        code_ = name_ = QStringLiteral("*");
        TFsfgdyz verification(db_, prompter_, customer->code, this);
        if (verification.exec() != Accepted)
            return;  // stays open with no customer chosen
    }
    code_ = customer->code;
    name_ = customer->name;
    accept();
}

// Enter is consumed here, for the search field and the grid alike. Up or Down in the search field
// only moves the focus to the grid: that key press is swallowed, so the selected row does not move
// until the next one. Arrow keys already in the grid pass through.
bool TFxykhxz::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            choose();
            return true;
        }
        if (watched == search_ && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            grid_->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Holds the code of the customer being checked; the outcome is reported only through the dialog
// result, which choose() compares with Accepted.
TFsfgdyz::TFsfgdyz(Database& db, Prompter& prompter, const QString& customerCode, QWidget* parent)
    : QDialog(parent), db_(db), prompter_(prompter), customerCode_(customerCode) {
    setWindowTitle(QStringLiteral("收费挂单验证"));
    entry_ = new QLineEdit(this);
    entry_->setObjectName(QStringLiteral("code"));
    entry_->setEchoMode(QLineEdit::Password);
    auto* form = new QHBoxLayout;
    form->addWidget(new QLabel(QStringLiteral("验证码："), this));
    form->addWidget(entry_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this, {{QStringLiteral("确认"), [this] { confirm(); }}, {QStringLiteral("取消"), [this] { reject(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    KeepEnterForFields(this);
    new EnterOrder({entry_}, [this] { confirm(); }, this);
}

// A wrong code shows the reason, empties the masked field and keeps the dialog open for another
// try. Only a successful check accepts.
void TFsfgdyz::confirm() {
    if (const OpResult verified = VerifyAgreementCode(db_, customerCode_, entry_->text()); !verified) {
        prompter_.tip(verified.message);
        entry_->clear();
        entry_->setFocus();
        return;
    }
    accept();
}

}  // namespace qarvo
