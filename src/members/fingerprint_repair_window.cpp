// 指纹仪错误解决方案
#include "members/fingerprint_repair_window.h"

#include "data/prompter.h"
#include "members/fingerprint_router.h"
#include "members/fingerprint_start.h"
#include "ui/button_row.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace qarvo {

// Both buttons can end in accept(), the second one at once and the first one when check() passes,
// so the dialog's result does not tell whether the set-up was checked.
TFZwyjjfa::TFZwyjjfa(Database& db, ProgramFolder& folder, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), folder_(folder), prompter_(prompter) {
    setWindowTitle(QStringLiteral("指纹仪错误解决方案"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    AddButtons(row, this, {{QStringLiteral("软件自动检测问题"), [this] { check(); }},
                           {QStringLiteral("我自己手动解决问题"), [this] { accept(); }}});
    layout->addLayout(row);
    // The check button is looked up as the first QPushButton child, so it has to stay first in the
    // list above.
    check_ = findChildren<QPushButton*>().value(0);
    if (check_)
        check_->setFocus();
}

void TFZwyjjfa::check() {
    check_->setEnabled(false);
    // An installed router means the engine is already running.
    const OpResult checked = CheckFingerprintSetup(db_, folder_, InstalledFingerprintRouter() != nullptr);
    if (checked) {
        accept();
        return;
    }
    prompter_.info(checked.message);
    check_->setEnabled(true);
    check_->setFocus();
}

}  // namespace qarvo
