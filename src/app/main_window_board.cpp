// TFmain: the boards, their timers and the station messages.
#include "app/main_window.h"

#include "admin/station_link.h"
#include "admin/station_message.h"
#include "app/room_board_view.h"
#include "app/running_turns_panel.h"
#include "app/technician_board_view.h"
#include "billing/receipts.h"
#include "consumption/technician_board.h"
#include "data/database.h"
#include "frontdesk/check_in_window.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace qarvo {

// The tiles are built before the link's signals are connected, so a message from another desk
// finds a filled board. The link may be null; the boards and timers then work alone and
// sendRooms() does nothing.
void TFmain::startBoards(StationLink* link) {
    link_ = link;
    rooms_->rebuildTabs();
    technicians_->rebuildTabs();
    if (link_) {
        connect(link_, &StationLink::roomsBusy, rooms_, &RoomBoardView::roomsBusyElsewhere);
        connect(link_, &StationLink::roomsChanged, rooms_, &RoomBoardView::roomsChangedElsewhere);
        connect(link_, &StationLink::techniciansChanged, technicians_, [this](const QStringList&) { technicians_->rebuild(); });
        if (!link_->listenFailure().isEmpty())
            messagePane_->setText(link_->listenFailure());
    }
    // The interval counts from the end of the work, since the timer restarts afterwards: a 400 ms
    // tick that works for 100 ms comes round after about 500 ms. An exception is caught before the
    // restart, so one failed tick does not end the series.
    auto every = [this](int ms, std::function<void()> work) {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, timer, work] {
            timer->stop();  // a slow tick never overlaps the next one
            try {
                work();
            } catch (const std::exception& e) {
                reportTimerError(e);
            }
            timer->start();
        });
        timer->start(ms);
    };
    every(20000, [this] { cleaningTick(); });
    every(5000, [this] { turns_->autoRefreshTick(); });
    every(1000, [this] { secondTick(); });
    every(400, [this] { turns_->blinkTick(); });
}

// Just the first line of the text reaches the pane: "a\nb" shows "a".
void TFmain::reportTimerError(const std::exception& error) {
    if (dynamic_cast<const ConnectionLost*>(&error))
        return;  // the connection watch shows it and reads the boards again once it is back
    // A passing database hiccup must not raise a box every second; the pane shows it.
    messagePane_->setText(QString::fromStdString(error.what()).section(QLatin1Char('\n'), 0, 0));
}

// Messages are never acknowledged: this tick is what bounds how long a board that missed one
// stays wrong.
void TFmain::cleaningTick() {
    const QStringList freed = rooms_->freeCleanedRooms();
    if (!freed.isEmpty())
        sendRooms(false, freed);
    rooms_->refreshAllTiles();
    technicians_->refreshAllTiles();
}

// Expiry comes before the blink, so arrivals are looked up after overdue reservations have been
// dealt with. An exception in one step skips the rest until the next second.
void TFmain::secondTick() {
    const QStringList expired = rooms_->expireReservations();
    if (!expired.isEmpty())
        sendRooms(false, expired);
    rooms_->blinkArrivals();
    ClockOffDueTurns(db_);
    turns_->checkAlert();
}

void TFmain::sendRooms(bool busy, const QStringList& rooms) {
    if (!link_)
        return;
    const QString list = JoinMarked(rooms);
    if (busy)
        link_->sendRoomsBusy(list);
    else
        link_->sendRoomsChanged(list);
}

void TFmain::roomsChanged(const QStringList& rooms) {
    rooms_->refreshRooms(rooms);
    sendRooms(false, rooms);
}

// The tile is a copy, so room->code stays valid while the windows opened below let timers rebuild
// or repaint the board. A code without a tile on the current tab and filter is ignored.
void TFmain::openRoom(const QString& code) {
    const auto room = rooms_->tile(code);
    if (!room)
        return;
    rooms_->select(room->code);
    const bool mayBook = rights_.consumption;
    if (room->state == kRoomOccupied) {
        if (!mayBook)
            return;
        sendRooms(true, {room->code});
        session_.currentRoom = room->code;
        openConsumption(room->code);
        return;
    }
    if (room->state == kRoomRepair) {
        prompter_->info(QStringLiteral("该手牌号正在被维修！"));
        roomNumber_->setFocus();
        return;
    }
    if (!mayBook)
        return;
    // The busy mark goes out before the window opens. A cancelled check-in sends nothing more; the
    // mark lasts until the other desk's next cleaningTick() re-reads its tiles.
    sendRooms(true, {room->code});
    TFkfdj checkIn(db_, session_, *prompter_, room->code, room->typeName, this);
    if (checkIn.exec() != QDialog::Accepted)
        return;
    rooms_->refreshRooms({room->code});
    // Sent directly because of the leading "#", which sendRooms() does not add.
    if (link_)
        link_->sendRoomsChanged(QStringLiteral("#") + JoinMarked({room->code}));
    showResult(PrintCheckInTicketAfterCheckIn(db_, session_, room->code));
    // The tile was re-read above, so a room now stored as occupied takes the consumption branch on
    // this second pass.
    if (checkIn.openConsumption())
        openRoom(room->code);
}

// Typed text wins over the last clicked tile and is cleared even when no tile matches it.
void TFmain::openTypedOrLastRoom() {
    const QString typed = roomNumber_->text().trimmed();
    if (!typed.isEmpty()) {
        roomNumber_->clear();
        if (rooms_->tile(typed))
            openRoom(typed);
        return;
    }
    if (const auto last = rooms_->lastClicked())
        openRoom(last->code);
    else
        prompter_->info(QStringLiteral("请输入或选择房间号！"));
}

// Returning true swallows the key, so the line edit does not see it.
bool TFmain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == roomNumber_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const QString typed = roomNumber_->text().trimmed();
            if (typed.isEmpty()) {
                prompter_->info(QStringLiteral("请输入正确的房号！"));
                return true;
            }
            roomNumber_->clear();
            if (rooms_->tile(typed))
                openRoom(typed);
            return true;
        }
        // These characters are commands here, never part of a room number.
        static const QString commands = QStringLiteral("*+,-./\\`~=_?");
        // A key such as Shift has an empty text, and contains() is true for an empty string;
        // without the first test such keys would be swallowed here.
        if (!key->text().isEmpty() && commands.contains(key->text())) {
            // trigger() does nothing on a disabled action, so the operator's rights hold for these
            // keys too.
            if (const auto command = commandForKey(key->key()))
                actions_[*command]->trigger();
            return true;
        }
        if (key->key() == Qt::Key_F12 || key->key() == Qt::Key_F3 || key->key() == Qt::Key_Escape) {
            keyPressEvent(key);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace qarvo
