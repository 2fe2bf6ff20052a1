/*
 * Collects the details for opening a room and passes them to CheckIn, which makes the decisions.
 * Enter walks from ticket to attendant, guests and remark and then confirms, while the function
 * keys jump to a field or confirm directly. Leaving the attendant field looks up the name, and
 * editing the number clears it again. A refusal keeps the window open with the cursor in the field
 * to correct; success accepts it and records whether consumption should be booked next.
 */
#include "frontdesk/check_in_window.h"

#include "frontdesk/check_in.h"
#include "frontdesk/guest_count.h"
#include "data/prompter.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qarvo {

// Room and type are shown read-only, since both come from the caller. |reservation| is only kept
// until confirm() puts it in the request; when empty, CheckIn itself looks for a pending one.
TFkfdj::TFkfdj(Database& db, Session& session, Prompter& prompter, const QString& room, const QString& roomTypeName,
               QWidget* parent, const QString& reservation)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter), reservation_(reservation) {
    setWindowTitle(QStringLiteral("新开房间登记"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    room_ = new QLineEdit(room, this);
    room_->setReadOnly(true);
    auto* type = new QLineEdit(roomTypeName, this);
    type->setReadOnly(true);
    ticket_ = new QLineEdit(this);
    ticket_->setObjectName(QStringLiteral("ticket"));
    attendant_ = new QLineEdit(this);
    attendant_->setObjectName(QStringLiteral("attendant"));
    attendantName_ = new QLabel(this);
    attendantName_->setObjectName(QStringLiteral("attendantName"));
    attendantName_->setMinimumWidth(80);
    auto* attendantRow = new QHBoxLayout;
    attendantRow->addWidget(attendant_);
    attendantRow->addWidget(attendantName_);
    persons_ = new QSpinBox(this);
    // The same ceiling CheckGuestCount enforces, so a count typed here is not refused for being
    // too high; the question about beds can still come.
    persons_->setRange(1, kMostGuests);
    persons_->setValue(1);
    remark_ = new QPlainTextEdit(this);
    remark_->setFixedHeight(70);
    form->addRow(QStringLiteral("房 间 号"), room_);
    form->addRow(QStringLiteral("房间类型"), type);
    form->addRow(QStringLiteral("单据编号[F4]"), ticket_);
    form->addRow(QStringLiteral("服务工员[F5]"), attendantRow);
    form->addRow(QStringLiteral("人    数[F4]"), persons_);
    form->addRow(QStringLiteral("房间备注"), remark_);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("确认[F7]"), this);
    auto* consume = new QPushButton(QStringLiteral("开房并加单[F8]"), this);
    auto* cancel = new QPushButton(QStringLiteral("退出[Esc]"), this);
    // Buttons in a dialog are auto-default, so Enter could press one of them. Here Enter belongs
    // to the fields.
    for (QPushButton* b : {ok, consume, cancel})
        b->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, [this] { confirm(false); });
    connect(consume, &QPushButton::clicked, this, [this] { confirm(true); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(consume);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // A name shown for an earlier number must not be saved with a new one.
    connect(attendant_, &QLineEdit::textEdited, attendantName_, &QLabel::clear);
    // These four fields send their events through eventFilter(), which needs them for the Enter
    // chain and for noticing that the attendant field was left.
    for (QWidget* field : std::initializer_list<QWidget*>{ticket_, attendant_, persons_, remark_})
        field->installEventFilter(this);
    setTabOrder(ticket_, attendant_);
    setTabOrder(attendant_, persons_);
    setTabOrder(persons_, remark_);
    ticket_->setFocus();
}

// An empty number is valid and just clears the name. An unknown one is reported and the cursor
// goes back to the field, with the typed number left in place for correction.
bool TFkfdj::lookUpAttendant() {
    if (attendant_->text().trimmed().isEmpty()) {
        attendantName_->clear();
        return true;
    }
    QString name;
    const OpResult found = LookupAttendant(db_, attendant_->text(), &name);
    if (!found) {
        prompter_.info(found.message);
        attendant_->setFocus();
        return false;
    }
    attendantName_->setText(name);
    return true;
}

// Watches the input fields. A focus change is only observed and still reaches the field, while
// Enter is consumed.
bool TFkfdj::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && watched == attendant_) {
        // Opening a popup such as the context menu, or switching to another window, is not leaving
        // the field. Without this test a message box taking the focus could itself set off a
        // lookup.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && !showingRefusal_)
            lookUpAttendant();
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == ticket_)
                attendant_->setFocus();
            else if (watched == attendant_)
                persons_->setFocus();
            else if (watched == persons_)
                remark_->setFocus();
            else if (watched == remark_)
                confirm(false);
            // Consuming the key keeps it from the field and the dialog. In the remark, Enter
            // therefore confirms and does not start a new line.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Receives the keys the focused field did not use, so the shortcuts work from wherever the cursor
// stands. Esc falls through to QDialog, which rejects.
void TFkfdj::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F4: ticket_->setFocus(); return;
    case Qt::Key_F5: attendant_->setFocus(); return;
    case Qt::Key_F7: confirm(false); return;
    case Qt::Key_F8: confirm(true); return;
    default: QDialog::keyPressEvent(event);
    }
}

// The attendant lookup belongs to leaving the field; confirming checks only what CheckIn checks,
// in its order, so a station that requires any employee number accepts a technician here.
void TFkfdj::confirm(bool thenConsume) {
    // The texts go in as typed; CheckIn trims the room, ticket, attendant number and name itself.
    CheckInRequest request;
    request.room = room_->text();
    request.ticket = ticket_->text();
    request.attendantNo = attendant_->text();
    request.attendantName = attendantName_->text();
    request.persons = persons_->value();
    request.remark = remark_->toPlainText();
    request.reservation = reservation_;
    const CheckInOutcome outcome = CheckIn(db_, session_, prompter_, request);
    if (!outcome.result) {
        // An empty message means the operator answered No to the bed question, so the window just
        // stays open.
        if (!outcome.result.message.isEmpty())
            prompter_.info(outcome.result.message);
        // clear() does not emit textEdited, so the name label is not emptied by the connection
        // made in the constructor and has to be cleared here as well.
        if (outcome.clearAttendant) {
            attendant_->clear();
            attendantName_->clear();
        }
        // The window moves the cursor here, not the operator: no second message from the lookup.
        showingRefusal_ = true;
        // setFocus() delivers the focus-out event before it returns, so the flag has to be raised
        // around these calls and can be dropped right after them.
        if (outcome.focus == CheckInField::Ticket)
            ticket_->setFocus();
        else if (outcome.focus == CheckInField::Attendant)
            attendant_->setFocus();
        showingRefusal_ = false;
        return;
    }
    // Set before accept(), because the caller reads openConsumption() as soon as the dialog has
    // closed.
    openConsumption_ = thenConsume;
    accept();
}

}  // namespace qarvo
