// 操作员信息
#include "admin/operator_entry_window.h"

#include "admin/permission_catalog.h"
#include "data/database.h"
#include "ui/db_error_shown.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qarvo {

// |existing| is read here and not kept, so it need not outlive the constructor; what remains of it
// is isNew_ and the field contents.
TFczyxx::TFczyxx(Database& db, const Session& session, const OperatorRecord* existing, Prompter* prompter,
                 QWidget* parent)
    : QDialog(parent), db_(db), session_(session), isNew_(existing == nullptr), prompter_(prompter ? *prompter : ownPrompter_) {
    setWindowTitle(QStringLiteral("操作员信息"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    staffNo_ = new QLineEdit(this);
    staffNo_->setObjectName(QStringLiteral("staffNo"));
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("name"));
    form->addRow(QStringLiteral("操作员工号："), staffNo_);
    form->addRow(QStringLiteral("操作员姓名："), name_);
    layout->addLayout(form);

    // The rights scroll, so the buttons stay on a 768-line screen whatever the catalogue holds.
    auto* scroll = new QScrollArea(this);
    // Lets the inner widget widen with the scroll area instead of staying at its own size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* rights = new QWidget(scroll);
    auto* rightsLayout = new QVBoxLayout(rights);
    rightsLayout->setContentsMargins(0, 0, 0, 0);
    constexpr int kColumns = 4;
    for (const QString& group : PermissionGroups()) {
        auto* box = new QGroupBox(group, rights);
        auto* grid = new QGridLayout(box);
        int placed = 0;
        for (const PermissionDef& p : PermissionCatalog()) {
            // A permission of kind None gets no check box and so never enters the draft. If its
            // column is among those saved, SaveOperator writes it as false.
            if (p.group != group || p.box == PermissionBox::None)
                continue;
            const QString column = QString::fromUtf8(p.column);
            auto* check = new QCheckBox(p.caption, box);
            check->setObjectName(column);
            // Hidden boxes are registered too: save then writes back the flag that was loaded,
            // although the user cannot see it. Leaving them out would turn these rights off at the
            // next save.
            boxes_.insert(column, check);
            if (p.box == PermissionBox::Hidden) {
                check->setVisible(false);
                continue;
            }
            // placed counts visible boxes only, so hidden ones leave no gap. The sixth visible box
            // has placed = 5 and lands in row 5 / 4 = 1, column 5 % 4 = 1.
            grid->addWidget(check, placed / kColumns, placed % kColumns);
            ++placed;
        }
        rightsLayout->addWidget(box);
    }
    // Handed over only after its layout is filled; QScrollArea needs the layout in place first,
    // and the size hint below depends on the finished content.
    scroll->setWidget(rights);
    // Leaves room for the vertical scroll bar beside the widest row, so that its appearance does
    // not force a horizontal one.
    scroll->setMinimumWidth(rights->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
    layout->addWidget(scroll, 1);
    resize(sizeHint().width(), 640);

    if (existing) {
        staffNo_->setText(existing->staffNo);
        // SaveOperator finds the row to update by this number, so it must not change during an
        // edit.
        staffNo_->setReadOnly(true);
        name_->setText(existing->name);
        // A column missing from the loaded flags leaves its box unticked.
        for (auto it = boxes_.begin(); it != boxes_.end(); ++it)
            it.value()->setChecked(existing->flags.value(it.key(), false));
    }

    auto* buttons = new QHBoxLayout;
    auto* saveButton = new QPushButton(QStringLiteral("保存"), this);
    saveButton->setObjectName(QStringLiteral("save"));
    auto* close = new QPushButton(QStringLiteral("退出"), this);
    // With no auto-default button, Enter in a text field neither saves nor closes the window.
    saveButton->setAutoDefault(false);
    close->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(saveButton, &QPushButton::clicked, this, &TFczyxx::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    (isNew_ ? staffNo_ : name_)->setFocus();
}

// Collects the fields as typed, trimming being left to SaveOperator, and closes only after a
// successful save.
void TFczyxx::save() {
    OperatorDraft draft;
    draft.staffNo = staffNo_->text();
    draft.name = name_->text();
    for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it)
        draft.flags.insert(it.key(), it.value()->isChecked());
    const std::optional<OperatorSaveOutcome> ran = RunShowingDbError(prompter_, [&] { return SaveOperator(db_, session_, draft, isNew_); });
    // No outcome means the save broke off; the window stays open with everything that was entered.
    if (!ran)
        return;
    const OperatorSaveOutcome& outcome = *ran;
    if (outcome.result) {
        accept();
        return;
    }
    prompter_.tip(outcome.result.message);
    // Other refusals do not concern a particular field, so the focus stays where it is.
    if (outcome.focus == OperatorField::StaffNo)
        staffNo_->setFocus();
}

}  // namespace qarvo
