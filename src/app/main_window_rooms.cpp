// TFmain: the room operations of the room bar and the pop-up menu, and the reservations.
#include "app/main_window.h"

#include "admin/station_link.h"
#include "app/room_board_view.h"
#include "frontdesk/check_in_window.h"
#include "frontdesk/room_change_window.h"
#include "frontdesk/room_merge_window.h"
#include "frontdesk/room_split_window.h"
#include "frontdesk/room_state_window.h"
#include "frontdesk/reservation_window.h"

#include <QLineEdit>

namespace qarvo {

// A room typed in the room field before the key opens the window with it.
QString TFmain::takeTypedRoom() {
    // The field is emptied on each call, so a number serves one operation and the next one does
    // not pick it up again.
    const QString typed = roomNumber_->text().trimmed();
    roomNumber_->clear();
    return typed;
}

void TFmain::buildRoomOperations() {
    handlers_[MainAction::ChangeRoom] = [this] {
        TFghsp window(db_, session_, *prompter_, takeTypedRoom(), this);
        // A cancelled change leaves this board and the other workstations as they are.
        if (window.exec() != QDialog::Accepted)
            return;
        // The technicians moved with the room: their tiles, here and on the other workstations.
        rooms_->rebuild();
        sendRooms(false, window.changedRooms());
        techniciansChanged({});
    };
    // The handlers below copy this lambda, because it is a local of this function and they run
    // long after it has returned.
    const auto afterGroupChange = [this] {
        rooms_->rebuild();
        techniciansChanged({});
    };
    handlers_[MainAction::ReturnRoom] = [this] {
        TFtsp window(db_, session_, *prompter_, takeTypedRoom(), this);
        if (window.exec() == QDialog::Accepted)
            roomsChanged(window.changedRooms());
    };
    handlers_[MainAction::MergeRooms] = [this, afterGroupChange] {
        TFhbsp window(db_, session_, *prompter_, this);
        // The dialog result is not looked at: both boards are rebuilt after merging and after
        // splitting, however the window was closed.
        window.exec();
        afterGroupChange();
    };
    handlers_[MainAction::SplitRoom] = [this, afterGroupChange] {
        TFspxx window(db_, session_, *prompter_, this);
        window.exec();
        afterGroupChange();
    };
    handlers_[MainAction::RoomStates] = [this] {
        TFkfztgl window(db_, session_, *prompter_, takeTypedRoom(), this);
        if (window.exec() == QDialog::Accepted)
            roomsChanged(window.changedRooms());
    };
    handlers_[MainAction::Reservations] = [this] {
        // The reservation window reaches the main window through these two callbacks only. They
        // hold this window's pointer, and the desk is moved into the dialog, which lives on the
        // stack until exec returns.
        ReservationDesk desk;
        desk.roomsChanged = [this](const QStringList& rooms) { roomsChanged(rooms); };
        desk.checkIn = [this](const QString& room, const QString& typeName, const QString& reservation) {
            return checkInReservation(room, typeName, reservation);
        };
        TFfjyd window(db_, session_, *prompter_, std::move(desk), this);
        window.exec();
    };
}

// The room is announced before the check-in window opens, so the notice goes out even if the
// check-in is then cancelled. True comes back only for an accepted check-in, which lets the
// reservation window tell the two apart.
bool TFmain::checkInReservation(const QString& room, const QString& typeName, const QString& reservation) {
    sendRooms(true, {room});
    TFkfdj checkIn(db_, session_, *prompter_, room, typeName, this, reservation);
    return checkIn.exec() == QDialog::Accepted;
}

}  // namespace qarvo
