/*
 * Shows messages and yes/no questions as modal windows and hands the answer back to the caller.
 * WidgetPrompter passes info and question to QMessageBox, while tip and confirm run the two
 * dialogs built here. Each call blocks in a nested event loop until its window closes, so the
 * answer is settled when the call returns.
 */
#include "ui/prompt_windows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace qarvo {

namespace {

QLabel* messageLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setMinimumWidth(260);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    // Scaled from the label's own size: 10 points become 11.5.
    font.setPointSizeF(font.pointSizeF() * 1.15);
    label->setFont(font);
    return label;
}

}  // namespace

TFWxts::TFWxts(const QString& text, QWidget* parent) : QDialog(parent) {
    setWindowTitle(kPromptCaption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(messageLabel(text, this));
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignCenter);
}

TFtip::TFtip(const QString& text, QWidget* parent) : QDialog(parent) {
    setWindowTitle(kPromptCaption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(messageLabel(text, this));
    auto* buttons = new QHBoxLayout;
    auto* yes = new QPushButton(QStringLiteral("是[Enter]"), this);
    auto* no = new QPushButton(QStringLiteral("否[Esc]"), this);
    yes->setDefault(true);
    // answer_ is set before the dialog closes. Esc reaches reject() without either lambda and
    // leaves answer_ at its initial false, so it counts as No.
    connect(yes, &QPushButton::clicked, this, [this] { answer_ = true; accept(); });
    connect(no, &QPushButton::clicked, this, [this] { answer_ = false; reject(); });
    buttons->addWidget(yes);
    buttons->addWidget(no);
    layout->addLayout(buttons);
}

void WidgetPrompter::info(const QString& text) {
    QMessageBox::information(parent_, kPromptCaption, text);
}

bool WidgetPrompter::question(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, kPromptCaption, text, QMessageBox::Yes | QMessageBox::No, parent_);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void WidgetPrompter::tip(const QString& text) {
    TFWxts window(text, parent_);
    window.exec();
}

bool WidgetPrompter::confirm(const QString& text) {
    // The constructor's default text applies only when the argument is left out, so an empty text
    // is replaced here.
    TFtip window(text.isEmpty() ? kDefaultConfirmText : text, parent_);
    window.exec();
    return window.answer();
}

}  // namespace qarvo
