// 添加消费
#include "consumption/booking_dialog_window.h"

#include "admin/session.h"
#include "consumption/technician_fields_window.h"
#include "data/prompter.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qarvo {

// Builds the form for one item. The technician and turn fields exist only for a technician's
// service; for goods their pointers stay null, and the other methods test for that.
TFxfsl::TFxfsl(Database& db, Session& session, Prompter& prompter, const QString& room, const SellableItem& item,
               QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter), room_(room), item_(item) {
    setWindowTitle(QStringLiteral("添加消费"));
    auto* layout = new QVBoxLayout(this);
    auto* pages = new QTabWidget(this);
    auto* page = new QWidget(pages);
    pages->addTab(page, item.technician ? QStringLiteral("技师") : QStringLiteral("数量"));
    auto* form = new QFormLayout(page);
    // Digits, sign and point only; Backspace works as ever.
    auto* numeric = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9.]*")), this);

    ticket_ = new QLineEdit(page);
    auto* name = new QLineEdit(item.name, page);
    name->setReadOnly(true);
    price_ = new QLineEdit(item.price.toString(), page);
    price_->setValidator(numeric);
    price_->setReadOnly(!item.marketPrice);  // only a market-price item is sold at a typed price
    quantity_ = new QLineEdit(QStringLiteral("1"), page);
    // At most four whole digits: a line never holds more than 9,999.
    quantity_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,4}(\\.[0-9]{0,3})?")), this));
    salesperson_ = new QLineEdit(page);
    form->addRow(QStringLiteral("单据编号"), ticket_);
    form->addRow(QStringLiteral("消费项目"), name);
    form->addRow(QStringLiteral("项目单价"), price_);
    form->addRow(QStringLiteral("项目数量"), quantity_);
    std::vector<QWidget*> order{ticket_};
    // Enter stops at the price only when it can be typed.
    if (item.marketPrice)
        order.push_back(price_);
    order.push_back(quantity_);
    if (item.technician) {
        const TechnicianFields fields = AddTechnicianFields(form, page, QString(), TurnChoice::Rotation, order);
        technicians_ = fields.technicians;
        turn_ = fields.turn;
    }
    form->addRow(QStringLiteral("推销员工"), salesperson_);
    order.push_back(salesperson_);
    layout->addWidget(pages);
    AddConfirmCancelRow(layout, this, [this] { confirm(); });
    new EnterOrder(order, [this] { confirm(); }, this);

    // Focus starts at the first thing the user has to supply: the ticket if the workstation
    // demands one, otherwise the technicians for a service, otherwise the quantity.
    QLineEdit* first = session.workstation.needsTicket ? ticket_ : technicians_ ? technicians_ : quantity_;
    first->setFocus();
    first->selectAll();
}

void TFxfsl::keyPressEvent(QKeyEvent* event) {
    // F2 confirms from any field and is not passed on to QDialog.
    if (event->key() == Qt::Key_F2)
        return confirm();
    QDialog::keyPressEvent(event);
}

QLineEdit* TFxfsl::fieldFor(BookingField field) const {
    switch (field) {
    case BookingField::Ticket: return ticket_;
    // A read-only price cannot be corrected, so the cursor goes to the quantity instead.
    case BookingField::Price: return price_->isReadOnly() ? quantity_ : price_;
    case BookingField::Quantity: return quantity_;
    case BookingField::Technicians: return technicians_;
    case BookingField::Salesperson: return salesperson_;
    case BookingField::None: return nullptr;
    }
    return nullptr;
}

// Passes the fields on as typed and leaves the checking to BookConsumption. On failure the dialog
// stays open with its contents, so the user can correct and confirm again.
void TFxfsl::confirm() {
    BookingRequest request;
    request.room = room_;
    request.itemCode = item_.code;
    request.ticket = ticket_->text();
    request.price = price_->text();
    request.quantity = quantity_->text();
    if (technicians_)
        request.technicians = technicians_->text();
    // The combo box index is used directly as the enum value, so its entries must stay in the
    // order of TurnChoice.
    if (turn_)
        request.turn = static_cast<TurnChoice>(turn_->currentIndex());
    request.salesperson = salesperson_->text();
    // Overwritten on every attempt; only after acceptance does it describe a booked line.
    outcome_ = BookConsumption(db_, session_, prompter_, request);
    if (outcome_.result) {
        accept();
        return;
    }
    if (!outcome_.result.message.isEmpty())
        prompter_.info(outcome_.result.message);
    // Null when the outcome names no field, or names the technicians on a dialog for goods.
    if (QLineEdit* field = fieldFor(outcome_.focus)) {
        field->setFocus();
        field->selectAll();
    }
}

}  // namespace qarvo
