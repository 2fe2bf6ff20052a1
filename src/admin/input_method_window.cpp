// 系统输入法设置
#include "admin/input_method_window.h"

#include "admin/input_method.h"
#include "ui/prompt_windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qarvo {

TFxtsrf::TFxtsrf(SettingsFile& system, Prompter* prompter, QWidget* parent) : QDialog(parent), system_(system) {
    // The fallback prompter is created only when the caller passes none; prompter_ then points at
    // it, and ownPrompter_ keeps it alive as long as the window.
    if (!prompter)
        ownPrompter_ = std::make_unique<WidgetPrompter>(this);
    prompter_ = prompter ? prompter : ownPrompter_.get();
    setWindowTitle(QStringLiteral("系统输入法设置"));

    auto* layout = new QVBoxLayout(this);
    choices_ = new QComboBox(this);
    choices_->setMinimumWidth(240);
    layout->addWidget(choices_);
    allChinese_ = new QCheckBox(QStringLiteral("全部使用中文"), this);
    layout->addWidget(allChinese_);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TFxtsrf::confirm);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    QString keyboard;
    // If there is no input method object, keyboard stays empty and InstalledInputMethods() adds no
    // entry for it.
    if (QInputMethod* im = QGuiApplication::inputMethod())
        keyboard = im->locale().name();
    const QStringList installed = InstalledInputMethods(keyboard);
    choices_->addItems(installed);
    const InputMethodSetting current = ReadInputMethod(system_, installed);
    // A name stored on another kind of workstation stays visible and selected.
    if (choices_->findText(current.name) < 0)
        choices_->addItem(current.name);
    // The name is in the list by now, having been added above if absent, so findText() gives a
    // valid index.
    choices_->setCurrentIndex(choices_->findText(current.name));
    allChinese_->setChecked(current.allChinese);
}

// Defined here because the header only forward-declares Prompter, and destroying the unique_ptr
// needs the full type.
TFxtsrf::~TFxtsrf() = default;

// Closes the window after the message whether or not saving worked, so the message is what tells
// the user of a failure.
void TFxtsrf::confirm() {
    const OpResult result = SaveInputMethod(system_, choices_->currentText(), allChinese_->isChecked());
    prompter_->info(result.message);
    accept();
}

}  // namespace qarvo
