// 本机所在区域选择
#include "frontdesk/area_choice_window.h"

#include "data/prompter.h"
#include "data/settings_file.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qarvo {

// Lets the operator pick the area this workstation belongs to. The areas are loaded once, and the
// combo box is filled in the order of choices_, so a combo index is also an index into that
// vector; sorting or filtering one without the other would store the wrong area. Saving hands the
// picked entry to SaveWorkstationArea together with the session, and the dialog is accepted only
// when that succeeds.
TFbjqyxz::TFbjqyxz(Database& db, Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent)
    : QDialog(parent), folder_(folder), session_(session), prompter_(prompter), choices_(LoadAreaChoices(db)) {
    setWindowTitle(QStringLiteral("本机所在区域选择"));
    area_ = new QComboBox(this);
    area_->setMinimumWidth(200);
    for (const AreaChoice& choice : choices_)
        area_->addItem(choice.name, choice.code);
    area_->setCurrentIndex(PreselectArea(choices_, session.workstation.areaCode));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("本机所在区域："), this));
    row->addWidget(area_, 1);
    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral("保存"), this);
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, &TFbjqyxz::save);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addSpacing(8);
    layout->addLayout(buttons);
}

void TFbjqyxz::save() {
    const int index = area_->currentIndex();
    // With no areas loaded the combo's index is -1; the dialog then closes as cancelled and
    // nothing is stored.
    if (index < 0 || index >= int(choices_.size())) {
        reject();
        return;
    }
    const OpResult result = SaveWorkstationArea(folder_.system(), session_, choices_[size_t(index)]);
    // A failed save leaves the dialog open with the choice intact, so the operator can try again
    // or quit.
    if (!result) {
        prompter_.info(result.message);
        return;
    }
    accept();
}

}  // namespace qarvo
