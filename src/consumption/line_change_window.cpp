// 消费修改, 消费退单
#include "consumption/line_change_window.h"

#include "consumption/technician_fields_window.h"
#include "data/prompter.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qarvo {

namespace {

// NoFocus keeps these fields out of the Tab order, so the cursor moves just between the fields
// that can be edited.
QLineEdit* readOnlyField(const QString& text, QWidget* parent) {
    auto* field = new QLineEdit(text, parent);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    return field;
}

// The characters are placed inside a regular-expression class, so a leading minus in "-0-9." is
// literal while 0-9 is a range. The validator limits characters, not form: "1..2" can be typed,
// and the parsing in ModifyLine or ReturnLine has to refuse it.
QValidator* typedNumber(const QString& characters, QObject* parent) {
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[") + characters + QStringLiteral("]*")),
                                           parent);
}

// Null is allowed because the technician box exists only for lines with technicians.
void focusOn(QWidget* field) {
    if (!field)
        return;
    field->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
}

}  // namespace

TFxfxg::TFxfxg(Database& db, const Session& session, Prompter& prompter, const ConsumptionLine& line, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter), rowKey_(line.rowKey) {
    setWindowTitle(QStringLiteral("消费修改"));
    // ModifyLine applies the same test to the stored line, so the technician fields offered here
    // are the ones it will read.
    const bool technicianLine = !line.technicians.trimmed().isEmpty();
    auto* layout = new QVBoxLayout(this);
    auto* pages = new QTabWidget(this);
    auto* page = new QWidget(pages);
    pages->addTab(page, technicianLine ? QStringLiteral("技师") : QStringLiteral("数量"));
    auto* form = new QFormLayout(page);
    price_ = new QLineEdit(line.listPrice.toString(), page);
    price_->setValidator(typedNumber(QStringLiteral("-0-9."), this));
    auto* quantity = new QHBoxLayout;
    // Format 'g' drops trailing zeros: 2 appears as "2" and 1.5 as "1.5".
    quantity->addWidget(readOnlyField(QString::number(line.quantity, 'g', 12), page), 1);
    quantity->addWidget(new QLabel(line.unit, page));
    form->addRow(QStringLiteral("消费项目"), readOnlyField(line.itemName, page));
    form->addRow(QStringLiteral("项目单价"), price_);
    form->addRow(QStringLiteral("项目数量"), quantity);
    // The sequence handed to EnterOrder; the attendant is appended after the technician fields, so
    // it comes last.
    std::vector<QWidget*> order{price_};
    if (technicianLine) {
        const TechnicianFields fields = AddTechnicianFields(form, page, line.technicians, LineTurn(line), order);
        technicianBox_ = fields.technicians;
        turn_ = fields.turn;
    }
    attendant_ = new QLineEdit(line.attendant, page);
    form->addRow(QStringLiteral("服务工号"), attendant_);
    order.push_back(attendant_);
    layout->addWidget(pages);
    AddConfirmCancelRow(layout, this, [this] { confirm(); });
    new EnterOrder(order, [this] { confirm(); }, this);
    focusOn(price_);
}

// F2 confirms from whichever field has the focus. Other keys must reach QDialog, which closes the
// window on Escape.
void TFxfxg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F2)
        return confirm();
    QDialog::keyPressEvent(event);
}

// Sends the texts as typed and leaves the checks to ModifyLine. The index of the turn box is cast
// straight to TurnChoice, so its entries must stand in the order of that enum. A refusal leaves
// the window open with the input intact.
void TFxfxg::confirm() {
    ModifyRequest request;
    request.rowKey = rowKey_;
    request.price = price_->text();
    if (technicianBox_)
        request.technicians = technicianBox_->text();
    // No selection counts as 轮钟.
    if (turn_ && turn_->currentIndex() >= 0)
        request.turn = static_cast<TurnChoice>(turn_->currentIndex());
    request.attendant = attendant_->text();
    const LineChangeOutcome outcome = ModifyLine(db_, session_, prompter_, request);
    if (outcome.result) {
        // Stored before accept(), so the list is ready when the caller sees Accepted.
        technicians_ = outcome.technicians;
        accept();
        return;
    }
    if (!outcome.result.message.isEmpty())
        prompter_.info(outcome.result.message);
    // Refusals without a field, such as a failed write, end in the default and select the price.
    switch (outcome.focus) {
    case LineChangeField::Technicians: return focusOn(technicianBox_);
    case LineChangeField::Attendant: return focusOn(attendant_);
    default: return focusOn(price_);
    }
}

TFxftd::TFxftd(Database& db, const Session& session, Prompter& prompter, const ConsumptionLine& line, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter), rowKey_(line.rowKey) {
    setWindowTitle(QStringLiteral("消费退单"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    quantity_ = new QLineEdit(QStringLiteral("1"), this);
    quantity_->setObjectName(QStringLiteral("returnQuantity"));
    // No minus is accepted: the operator types a positive quantity and ReturnLine stores it
    // negated.
    quantity_->setValidator(typedNumber(QStringLiteral("0-9."), this));
    reason_ = new QComboBox(this);
    reason_->setObjectName(QStringLiteral("returnReason"));
    // Editable, so a reason outside the ready-made list can be typed.
    reason_->setEditable(true);
    reason_->addItems(ReturnReasons(db));
    // Entry 0 is the blank one from ReturnReasons. ReturnLine refuses a blank reason, so the
    // operator has to choose or type one.
    reason_->setCurrentIndex(0);
    form->addRow(QStringLiteral("消费项目"), readOnlyField(line.itemName, this));
    form->addRow(QStringLiteral("退单数量"), quantity_);
    form->addRow(QStringLiteral("退单原因"), reason_);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this, {{QStringLiteral("确认"), [this] { confirm(); }},
                               {QStringLiteral("放弃"), [this] { reject(); }}});
    layout->addLayout(buttons);
    new EnterOrder({quantity_, reason_}, [this] { confirm(); }, this);
    focusOn(quantity_);
}

void TFxftd::confirm() {
    // The request is filled by position: row key, quantity, reason. Reordering the members of
    // ReturnRequest would swap the two texts without a compile error.
    const LineChangeOutcome outcome = ReturnLine(db_, session_, {rowKey_, quantity_->text(), reason_->currentText()});
    if (outcome.result) {
        accept();
        return;
    }
    if (!outcome.result.message.isEmpty())
        prompter_.info(outcome.result.message);
    if (outcome.focus == LineChangeField::Reason)
        reason_->setFocus();
    else
        focusOn(quantity_);
}

}  // namespace qarvo
