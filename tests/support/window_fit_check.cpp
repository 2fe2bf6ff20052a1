/*
 * Watches show events and fails the running test when a dialog is too big or has a button outside
 * its area.
 */
#include "support/window_fit_check.h"

#include <QDialog>
#include <QEvent>
#include <QPushButton>
#include <gtest/gtest.h>

namespace qarvo::test {

void ExpectFitsShopScreen(QWidget& window) {
    const QString title = window.windowTitle();
    EXPECT_LE(window.width(), kShopScreenWidth) << "window " << title.toStdString() << " is too wide";
    // The widget's height leaves out the title bar, so at most 728 - 30 = 698 remain for the
    // content.
    EXPECT_LE(window.height() + kTitleBarHeight, kShopScreenHeight)
        << "window " << title.toStdString() << " is " << window.height() << " high";
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (!button->isVisibleTo(&window) || button->text().isEmpty())
            continue;
        // Mapped to window coordinates, since a button's own position is relative to its direct
        // parent.
        const QRect at(button->mapTo(&window, QPoint(0, 0)), button->size());
        EXPECT_TRUE(window.rect().contains(at)) << "button " << button->text().toStdString() << " outside " << title.toStdString();
    }
}

bool WindowFitCheck::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show)
        return false;
    if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow())
        ExpectFitsShopScreen(*dialog);
    // False lets the event go on to the dialog.
    return false;
}

}  // namespace qarvo::test
