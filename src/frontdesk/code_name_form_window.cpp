#include "frontdesk/code_name_form_window.h"

#include "data/prompter.h"
#include "frontdesk/room_fields_window.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qarvo {

CodeNameForm::CodeNameForm(Prompter& prompter, RoomSetupMode mode, const QString& title, QWidget* parent)
    : QDialog(parent), mode_(mode), prompter_(prompter) {
    setWindowTitle(title);
    code_ = new QLineEdit(this);
    name_ = new QLineEdit(this);
    name_->setMinimumWidth(200);
}

void CodeNameForm::finish(const std::vector<Row>& rows, const QString& code, const QString& name, bool selectName) {
    auto* form = new QFormLayout;
    for (const auto& [caption, field] : rows) {
        form->addRow(caption, field);
        order_ << field;
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this,
               {{QStringLiteral("确认[F2]"), [this] { confirm(); }},
                {QStringLiteral("退出[Esc]"), [this] { reject(); }}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    KeepEnterForFields(this);
    if (mode_ == RoomSetupMode::Modify) {
        code_->setText(code);
        code_->setReadOnly(true);
        name_->setText(name);
        name_->setFocus();
        if (selectName)
            name_->selectAll();
    } else {
        startNewEntry();
    }
}

void CodeNameForm::confirm() {
    const SaveOutcome result = save();
    if (!result.outcome) {
        if (!result.outcome.message.isEmpty())
            prompter_.info(result.outcome.message);
        (result.focusName ? name_ : code_)->setFocus();
        return;
    }
    Q_EMIT saved(code_->text().trimmed());
    if (mode_ == RoomSetupMode::Modify)
        accept();
    else
        startNewEntry();
}

void CodeNameForm::startNewEntry() {
    code_->setText(proposeCode());
    name_->clear();
    code_->setFocus();
    code_->selectAll();
}

void CodeNameForm::keyPressEvent(QKeyEvent* event) {
    if (!HandleEntryKey(event, order_, [this] { confirm(); }))
        QDialog::keyPressEvent(event);
}

}  // namespace qarvo
