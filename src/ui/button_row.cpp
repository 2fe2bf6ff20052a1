/*
 * Builds push buttons from captions and actions.
 */
#include "ui/button_row.h"

#include <QBoxLayout>
#include <QPushButton>

namespace qarvo {

void AddButtons(QBoxLayout* row, QWidget* parent, const std::vector<ButtonAction>& buttons) {
    for (const ButtonAction& b : buttons) {
        auto* button = new QPushButton(b.caption, parent);
        button->setAutoDefault(false);
        // With |parent| as context, the action is disconnected when |parent| is destroyed.
        QObject::connect(button, &QPushButton::clicked, parent, b.action);
        row->addWidget(button);
    }
}

}  // namespace qarvo
