/*
 * Turns caption and action pairs into push buttons; the confirm and cancel row goes through the
 * same function, so its buttons treat Enter alike.
 */
#include "ui/button_row.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

namespace qarvo {

void AddButtons(QBoxLayout* row, QWidget* parent, const std::vector<ButtonAction>& buttons) {
    for (const ButtonAction& b : buttons) {
        auto* button = new QPushButton(b.caption, parent);
        button->setAutoDefault(false);
        // With the parent as context, the connection ends when the parent is destroyed.
        QObject::connect(button, &QPushButton::clicked, parent, b.action);
        row->addWidget(button);
    }
}

void AddConfirmCancelRow(QBoxLayout* layout, QDialog* dialog, const std::function<void()>& confirm) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    // The keys in brackets are caption text; no shortcut is installed here.
    AddButtons(row, dialog,
               {{QStringLiteral("确认[F2]"), confirm}, {QStringLiteral("取消[Esc]"), [dialog] { dialog->reject(); }}});
    layout->addLayout(row);
}

}  // namespace qarvo
