/*
 * Maps F2 to the derived dialog's confirm() and leaves other keys, such as Esc, to QDialog.
 */
#include "frontdesk/room_dialog_window.h"

#include <QKeyEvent>

namespace qarvo {

void RoomDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F2) {
        confirm();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace qarvo
