// 客房类型信息
#include "frontdesk/room_type_form_window.h"

#include "data/prompter.h"
#include "frontdesk/room_types.h"
#include "ui/form_keys.h"
#include "ui/button_row.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qarvo {

TFkflxxx::TFkflxxx(Database& db, const Session& session, Prompter& prompter, RoomSetupMode mode, const QString& code,
                   const QString& name, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter), mode_(mode) {
    setWindowTitle(QStringLiteral("客房类型信息"));
    code_ = new QLineEdit(this);
    name_ = new QLineEdit(this);
    name_->setMinimumWidth(200);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("编    码："), code_);
    form->addRow(QStringLiteral("客房类型："), name_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this,
               {{QStringLiteral("确认[F2]"), [this] { confirm(); }},
                {QStringLiteral("退出[Esc]"), [this] { reject(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    KeepEnterForFields(this);
    // The code is the key SaveRoomType looks the type up by, so it is read-only here; an edited
    // code would address another type or none.
    if (mode == RoomSetupMode::Modify) {
        code_->setText(code);
        code_->setReadOnly(true);
        name_->setText(name);
        name_->setFocus();
        name_->selectAll();
    } else {
        // The proposal is selected so that typing replaces it. It is empty when no code could be
        // proposed, and the operator then enters one.
        code_->setText(SuggestRoomTypeCode(db));
        code_->setFocus();
        code_->selectAll();
    }
}

// Saves through SaveRoomType, which does the checking. A refusal keeps the typed text and focuses
// the field at fault; the code field also serves when no field is named, as with a missing right.
void TFkflxxx::confirm() {
    const RoomTypeSaveResult result = SaveRoomType(db_, session_, mode_, code_->text(), name_->text());
    if (!result.outcome) {
        if (!result.outcome.message.isEmpty())
            prompter_.info(result.outcome.message);
        (result.focus == RoomTypeField::Name ? name_ : code_)->setFocus();
        return;
    }
    // Emitted before the fields are cleared, since the code is read from the field.
    Q_EMIT saved(code_->text().trimmed());
    if (mode_ == RoomSetupMode::Modify) {
        accept();
        return;
    }
    // After an add the window stays open for the next type, with a freshly proposed code that
    // takes the row just saved into account.
    code_->setText(SuggestRoomTypeCode(db_));
    name_->clear();
    code_->setFocus();
    code_->selectAll();
}

void TFkflxxx::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F2: confirm(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter walks from code to name; once FocusNextField finds no further field, it saves as
        // F2 does.
        if (!FocusNextField({code_, name_}))
            confirm();
        return;
    default: QDialog::keyPressEvent(event);
    }
}

}  // namespace qarvo
