#include "support/window_fit_check.h"

#include <QDialog>
#include <QEvent>
#include <QPushButton>
#include <gtest/gtest.h>

namespace qarvo::test {

bool WindowFitCheck::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show)
        return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog || !dialog->isWindow())
        return false;
    const QString title = dialog->windowTitle();
    EXPECT_LE(dialog->width(), kShopScreenWidth) << "window " << title.toStdString() << " is too wide";
    EXPECT_LE(dialog->height() + kTitleBarHeight, kShopScreenHeight)
        << "window " << title.toStdString() << " is " << dialog->height() << " high";
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (!button->isVisibleTo(dialog) || button->text().isEmpty())
            continue;
        const QRect at(button->mapTo(dialog, QPoint(0, 0)), button->size());
        EXPECT_TRUE(dialog->rect().contains(at)) << "button " << button->text().toStdString() << " outside " << title.toStdString();
    }
    return false;
}

}  // namespace qarvo::test
