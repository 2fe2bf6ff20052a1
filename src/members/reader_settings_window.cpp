// IC卡参数设置
#include "members/reader_settings_window.h"

#include "data/prompter.h"
#include "data/secret_store.h"
#include "data/settings_file.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qarvo {

// settings_ is read once, from the constructor's parameter, and the widgets are filled from it;
// save later starts from the same copy.
TFICCSSZ::TFICCSSZ(SettingsFile& system, const SecretStore& secrets, Prompter& prompter, QWidget* parent)
    : QDialog(parent), system_(system), secrets_(secrets), prompter_(prompter), settings_(ReadReaderSettings(system)) {
    setWindowTitle(QStringLiteral("IC卡参数设置"));
    auto* layout = new QVBoxLayout(this);
    // The position is the numeric value of CardKind, both when the box is checked below and when
    // save casts it back.
    const char* captions[] = {"接触式4442", "非接触式LR-800U", "非接触式KRF-35", "非接触式LR-900U"};
    auto* kindRow = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        kinds_[i] = new QCheckBox(QString::fromUtf8(captions[i]), this);
        // A stored kind outside these values leaves the boxes unchecked, and save then keeps it as
        // it was.
        kinds_[i]->setChecked(static_cast<int>(settings_.kind) == i);
        kindRow->addWidget(kinds_[i]);
        // The four boxes are one choice.
        connect(kinds_[i], &QCheckBox::clicked, this, [this, i](bool on) {
            // clicked is emitted for the user's click but not for setChecked, so clearing the
            // other boxes does not call back here. Clicking a checked box off leaves none checked.
            if (on)
                for (int other = 0; other < 4; ++other)
                    if (other != i)
                        kinds_[other]->setChecked(false);
        });
    }
    layout->addLayout(kindRow);
    auto* hint = new QLabel(QStringLiteral("明华SRD-U100(接触式IC卡4442芯片读卡器)"), this);
    hint->setStyleSheet(QStringLiteral("color: #0000a0;"));
    layout->addWidget(hint);
    auto* form = new QFormLayout;
    port_ = new QComboBox(this);
    for (int i = 1; i <= 8; ++i)
        port_->addItem(QStringLiteral("COM%1").arg(i));
    port_->addItem(QStringLiteral("USB"));
    // The stored port is the list index: 0 is COM1, 7 is COM8 and 8 is USB. A value outside that
    // range, such as 9, falls back to COM1.
    port_->setCurrentIndex(settings_.port >= 0 && settings_.port <= 8 ? settings_.port : 0);
    baud_ = new QLineEdit(QString::number(settings_.baud), this);
    // activated is emitted only for a choice by the user, so the stored rate survives opening the
    // window and is replaced once another port is picked.
    connect(port_, &QComboBox::activated, this, [this](int index) { baud_->setText(QString::number(DefaultBaudForPort(index))); });
    backend_ = new QComboBox(this);
    // The order must follow ReaderBackend, as the index is cast to it in save.
    backend_->addItems({QStringLiteral("无"), QStringLiteral("键盘式读卡器"), QStringLiteral("模拟读卡器(文件)"), QStringLiteral("PC/SC读卡器")});
    backend_->setCurrentIndex(static_cast<int>(settings_.backend));
    pcscReader_ = new QLineEdit(settings_.pcscReader, this);
    cardFile_ = new QLineEdit(settings_.cardFile, this);
    code_ = new QLineEdit(this);
    code_->setEchoMode(QLineEdit::Password);
    // The stored code is never shown; a new one replaces it.
    code_->setPlaceholderText(settings_.sealedCode.isEmpty() ? QStringLiteral("未设置") : QStringLiteral("已设置(输入新密码以更换)"));
    form->addRow(QStringLiteral("端口："), port_);
    form->addRow(QStringLiteral("波特率："), baud_);
    form->addRow(QStringLiteral("读卡方式："), backend_);
    form->addRow(QStringLiteral("PC/SC读卡器："), pcscReader_);
    form->addRow(QStringLiteral("模拟卡文件："), cardFile_);
    form->addRow(QStringLiteral("IC卡密码："), code_);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this, {{QStringLiteral("确定退出"), [this] { save(); }}, {QStringLiteral("取消"), [this] { reject(); }}});
    layout->addLayout(buttons);
    KeepEnterForFields(this);
}

void TFICCSSZ::save() {
    // Starting from the loaded copy carries along what has no plain field here, such as the sealed
    // code.
    ReaderSettings s = settings_;
    for (int i = 0; i < 4; ++i)
        if (kinds_[i]->isChecked())
            s.kind = static_cast<CardKind>(i);  // unchanged when none is checked
    s.port = port_->currentIndex();
    s.backend = static_cast<ReaderBackend>(backend_->currentIndex());
    s.pcscReader = pcscReader_->text().trimmed();
    s.cardFile = cardFile_->text().trimmed();
    // The rate and the code go in as typed, outside the struct; s.baud still holds the loaded
    // value.
    const OpResult saved = SaveReaderSettings(system_, secrets_, s, baud_->text(), code_->text());
    // Cleared whether or not saving worked, so the typed code does not stay in the field; after a
    // refusal it has to be entered again.
    code_->clear();
    if (!saved) {
        prompter_.info(saved.message);
        baud_->setFocus();
        return;
    }
    accept();
}

}  // namespace qarvo
