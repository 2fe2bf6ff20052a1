// 消费转账
#include "consumption/line_transfer_window.h"

#include "consumption/line_transfer.h"
#include "data/prompter.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qarvo {

// Asks how much of one consumption line goes to which room and hands the typed answers to
// TransferLine. The line's own room and item are shown read-only, and its full quantity is offered
// preselected, so typing replaces it. Both the button row and F2 lead to confirm(), which closes
// the dialog on success and otherwise keeps it open with the cursor on the field to correct.
TFxfzz::TFxfzz(Database& db, const Session& session, Prompter& prompter, const ConsumptionLine& line, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter), rowKey_(line.rowKey) {
    setWindowTitle(QStringLiteral("消费转账"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* source = new QLineEdit(line.room, this);
    source->setReadOnly(true);
    auto* item = new QLineEdit(line.itemName, this);
    item->setReadOnly(true);
    quantity_ = new QLineEdit(QString::number(line.quantity, 'g', 12), this);
    quantity_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9.]*")), this));
    target_ = new QLineEdit(this);
    form->addRow(QStringLiteral("转出房间"), source);
    form->addRow(QStringLiteral("转出项目"), item);
    form->addRow(QStringLiteral("转出数量"), quantity_);
    form->addRow(QStringLiteral("转入房间"), target_);
    layout->addLayout(form);
    AddConfirmCancelRow(layout, this, [this] { confirm(); });
    new EnterOrder({quantity_, target_}, [this] { confirm(); }, this);
    quantity_->setFocus();
    quantity_->selectAll();
}

void TFxfzz::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F2)
        return confirm();
    QDialog::keyPressEvent(event);
}

void TFxfzz::confirm() {
    const TransferOutcome outcome = TransferLine(db_, session_, {rowKey_, quantity_->text(), target_->text()});
    if (outcome.result) {
        // Stored before accept(), so the caller finds it set once the dialog has closed. After a
        // cancel it is still false.
        movedTechnicians_ = outcome.movedTechnicians;
        accept();
        return;
    }
    if (!outcome.result.message.isEmpty())
        prompter_.info(outcome.result.message);
    // Every focus value except Quantity lands on the target room, None included, so a refusal that
    // names no field still leaves the cursor in an input.
    QLineEdit* field = outcome.focus == TransferField::Quantity ? quantity_ : target_;
    field->setFocus();
    field->selectAll();
}

}  // namespace qarvo
