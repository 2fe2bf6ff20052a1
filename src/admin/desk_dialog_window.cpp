#include "admin/desk_dialog_window.h"

#include "ui/form_keys.h"

#include <QKeyEvent>

namespace qarvo {

void DeskDialog::setEnterOrder(const QList<QWidget*>& order, LastEnter last) {
    enterOrder_ = order;
    lastEnter_ = last;
}

void DeskDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F2: confirm(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (enterOrder_.isEmpty())
            break;
        if (!FocusNextField(enterOrder_) && lastEnter_ == LastEnter::Confirms)
            confirm();
        return;
    default: break;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace qarvo
