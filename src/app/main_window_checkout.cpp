// TFmain: "房间结账[*]", "账单处理[F12]" and the checkout window's notices to the boards and the other workstations.
#include "app/main_window.h"

#include "admin/station_link.h"
#include "app/room_board_view.h"
#include "app/technician_board_view.h"
#include "billing/checkout_desk.h"
#include "billing/checkout_window.h"
#include "billing/problem_bills_window.h"
#include "data/failure_log.h"

#include <QLineEdit>

namespace qarvo {

// A typed number wins over the last clicked tile. A refused typed room ends here without a
// message, while a refused clicked room shows the message of the check.
void TFmain::checkoutTypedOrLastRoom() {
    const QString typed = roomNumber_->text().trimmed();
    if (!typed.isEmpty()) {
        // Cleared before the check, so a refused number does not stay in the field and the next
        // press falls back to the clicked tile.
        roomNumber_->clear();
        if (CheckCheckoutRoom(db_, session_, typed))
            openCheckout(typed);
        return;
    }
    // Also empty when the clicked room is not among the tiles of the current tab and state filter.
    const auto last = rooms_->lastClicked();
    if (!last) {
        prompter_->info(QStringLiteral("请输入或选择房间号！"));
        return;
    }
    if (const OpResult room = CheckCheckoutRoom(db_, session_, last->code); !room) {
        prompter_->info(room.message);
        return;
    }
    openCheckout(last->code);
}

void TFmain::openCheckout(const QString& room) {
    session_.currentRoom = room;
    TFsfjz window(db_, session_, *prompter_, room, &folder_, this);
    connect(&window, &TFsfjz::roomInCheckout, this, [this](const QString& text) {
        if (link_)
            link_->sendRoomsBusy(text);
    });
    // Whether settled or not; a failure here only delays the boards until their next refresh.
    connect(&window, &TFsfjz::checkoutClosed, this, [this](const QStringList& rooms, const QString& text) {
        // Qt does not support exceptions that leave a slot, so they are caught here.
        try {
            rooms_->refreshRooms(rooms);
            technicians_->rebuild();
        } catch (const std::exception& error) {
            LogFailure(QStringLiteral("openCheckout"), error);
        }
        // Sent even when the repaint above failed, because the messages use the text that came
        // with the signal and not the state of this board.
        if (link_) {
            link_->sendRoomsChanged(text);
            link_->sendTechniciansChanged(QString());
        }
    });
    window.exec();
}

void TFmain::openBillHandling() {
    TFwtd window(db_, session_, *prompter_, this);
    connect(&window, &TFwtd::billCancelled, this, [this](const QStringList& rooms) {
        try {
            roomsChanged(rooms);
        } catch (const std::exception& error) {
            LogFailure(QStringLiteral("openBillHandling"), error);
        }
    });
    window.exec();
}

}  // namespace qarvo
