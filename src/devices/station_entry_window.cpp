// 收银点信息
#include "devices/station_entry_window.h"

#include "data/prompter.h"
#include "devices/stations.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qarvo {

// The adding flag fixes the mode for the window's life: it unlocks the code box and decides
// whether confirm() adds or renames. The database, session and prompter are borrowed and must
// outlive the window.
TFsydxx::TFsydxx(Database& db, const Session& session, Prompter& prompter, bool adding, const QString& code,
                 const QString& name, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter), adding_(adding) {
    setWindowTitle(QStringLiteral("收银点信息"));
    code_ = new QLineEdit(code, this);
    code_->setObjectName(QStringLiteral("code"));
    code_->setEnabled(adding);
    name_ = new QLineEdit(name, this);
    name_->setObjectName(QStringLiteral("name"));
    name_->setMinimumWidth(220);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("收银点编码："), code_);
    form->addRow(QStringLiteral("收银点名称："), name_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    AddConfirmCancelRow(layout, this, [this] { confirm(); });
    new EnterOrder({code_, name_}, [this] { confirm(); }, this);
    // Typing starts at the name because the code is either proposed already or locked.
    name_->setFocus();
}

// F2 confirms and goes no further; other keys pass to QDialog, which keeps Escape closing the
// window.
void TFsydxx::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F2) {
        confirm();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFsydxx::confirm() {
    const StationSaved outcome = adding_ ? AddStation(db_, session_, code_->text(), name_->text())
                                         : RenameStation(db_, session_, code_->text(), name_->text());
    // On failure the entries stay as typed. Focus goes to the code only when it is at fault and
    // can be edited; while modifying, that box is disabled and could not take focus, so the name
    // gets it.
    if (!outcome.result) {
        prompter_.info(outcome.result.message);
        (outcome.field == StationField::Code && adding_ ? code_ : name_)->setFocus();
        return;
    }
    // Emitted before the fields are refilled below, since the code is read from the box.
    Q_EMIT saved(code_->text().trimmed());
    // Only modifying ends in accept(). When adding, the next code is proposed after the save, and
    // callers learn of new stations from saved() rather than from the dialog's result.
    if (!adding_) {
        accept();
        return;
    }
    // Ready for the next station.
    code_->setText(ProposeStationCode(db_));
    name_->clear();
    name_->setFocus();
}

}  // namespace qarvo
