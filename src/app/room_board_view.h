#pragma once
// The room board of the main window: room-type tabs, tiles of the workstation's area coloured by
// state, the state filters with their counts, and the timed work that keeps the tiles current.

#include "frontdesk/room_board.h"
#include "ui/board_tile.h"

#include <QWidget>
#include <map>
#include <optional>

class QPushButton;
class QScrollArea;
class QTabBar;

namespace qarvo {

class BoardTile;
class Database;
struct Session;

class RoomBoardView : public QWidget {
    Q_OBJECT
public:
    RoomBoardView(Database& db, Session& session, QWidget* parent = nullptr);

    // The room-number bar sits between the tabs and the tiles.
    void setRoomBar(QWidget* bar);
    // Reads the room types again and builds the first tab with all states.
    void rebuildTabs();
    // Rebuilds the tiles of the current tab for the current state filter.
    void rebuild();
    void selectNextTab();

    // After our own room operations: re-read the listed rooms, recolour them, refresh counts.
    void refreshRooms(const QStringList& rooms);
    // Timer1's catch-up: re-reads every tile and the counts, so a missed "01" (or a busy mark
    // whose "01" never came) lasts at most one tick.
    void refreshAllTiles();
    // "01" from another workstation: re-read the listed rooms (counts stay).
    void roomsChangedElsewhere(const QStringList& rooms);
    // "00" from another workstation: another desk works on these rooms.
    void roomsBusyElsewhere(const QStringList& rooms);

    // Timer1 and the room part of Timer3; each returns the rooms it changed (to send "01").
    QStringList freeCleanedRooms();
    QStringList expireReservations();
    void blinkArrivals();

    std::optional<RoomTile> tile(const QString& code) const;  // letters compared without case
    std::optional<RoomTile> lastClicked() const;
    void select(const QString& code);
    int tileCount() const { return static_cast<int>(tiles_.size()); }

Q_SIGNALS:
    void roomActivated(const QString& code);  // double click

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshCounts();
    void applyRows(const std::vector<RoomTile>& rows, bool anyStateButKnown);
    void layOut();
    BoardTile* widgetFor(const QString& code) const;

    Database& db_;
    Session& session_;
    QTabBar* tabs_;
    std::vector<RoomTypeTab> tabCodes_;
    std::vector<QPushButton*> filterButtons_;
    int stateFilter_ = -1;
    QScrollArea* scroll_;
    QWidget* canvas_;
    std::vector<RoomTile> tiles_;
    std::vector<BoardTile*> widgets_;
    TileIndex index_;
    QString lastClicked_;
    bool blinkOn_ = false;
};

}  // namespace qarvo
