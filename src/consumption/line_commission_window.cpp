// 技师提成
#include "consumption/line_commission_window.h"

#include "consumption/technician_status.h"
#include "data/prompter.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qarvo {

namespace {

// Read-only but still focusable, so the text can be selected and copied.
QLineEdit* shownEdit(const QString& text, QWidget* parent) {
    auto* edit = new QLineEdit(text, parent);
    edit->setReadOnly(true);
    return edit;
}

// Clicks are blocked by the mouse attribute and the space key by NoFocus. The box stays enabled,
// so it is not greyed out.
QCheckBox* turnBox(const QString& caption, bool on, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setChecked(on);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);  // shown, never changed here
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

}  // namespace

TFjstcxg::TFjstcxg(Database& db, const Session& session, Prompter& prompter, const ConsumptionLine& line,
                   QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter), lineNumber_(line.number) {
    setWindowTitle(QStringLiteral("技师提成"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("消费项目："), shownEdit(line.itemName, this));
    form->addRow(QStringLiteral("项目单价："), shownEdit(line.price.toString(), this));
    auto* quantity = new QHBoxLayout;
    // Two fixed decimals: 1.5 is shown as "1.50".
    quantity->addWidget(shownEdit(QString::number(line.quantity, 'f', 2), this));
    quantity->addWidget(shownEdit(line.unit, this));
    form->addRow(QStringLiteral("项目数量："), quantity);
    auto* turns = new QHBoxLayout;
    turns->addWidget(turnBox(QStringLiteral("点钟"), line.requested, this));
    turns->addWidget(turnBox(QStringLiteral("加钟"), line.extra, this));
    turns->addWidget(turnBox(QStringLiteral("轮钟"), line.rotation, this));
    turns->addStretch();
    form->addRow(QString(), turns);
    // Both lists are filled in the same pass, so the first amount belongs to the first technician:
    // "101,102" goes with "20,15". The operator has to keep that order and the commas when
    // editing.
    QStringList staff, amounts;
    for (const auto& [staffNo, amount] : LineCommissions(db, line.number)) {
        staff << staffNo;
        amounts << amount;
    }
    technicians_ = shownEdit(staff.join(QLatin1Char(',')), this);
    // The one field that can be edited; it starts with the current amounts.
    amounts_ = new QLineEdit(amounts.join(QLatin1Char(',')), this);
    form->addRow(QStringLiteral("技师工号："), technicians_);
    form->addRow(QString(), new QLabel(QStringLiteral("多技师用,隔开"), this));
    form->addRow(QStringLiteral("提成金额："), amounts_);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this, {{QStringLiteral("确认"), [this] { confirm(); }},
                               {QStringLiteral("取消[Esc]"), [this] { reject(); }}});
    layout->addLayout(buttons);
    // With a single field in the order, Enter in the amounts leads straight to confirm().
    new EnterOrder({amounts_}, [this] { confirm(); }, this);
    amounts_->setFocus();
    amounts_->selectAll();
}

// Passes both texts on, the unchanged technician numbers and the edited amounts, and leaves the
// checks to ChangeLineCommissions. After a refusal the window stays open with the typed amounts;
// an empty message shows no box.
void TFjstcxg::confirm() {
    const OpResult result = ChangeLineCommissions(db_, session_, lineNumber_, technicians_->text(), amounts_->text());
    if (!result) {
        if (!result.message.isEmpty())
            prompter_.info(result.message);
        amounts_->setFocus();
        return;
    }
    accept();
}

}  // namespace qarvo
