/*
 * Shows the rooms of the workstation's area as coloured tiles and keeps them in step with the
 * database. rebuild() loads the rows for the current tab and state filter and fills tiles_,
 * widgets_ and index_ together, so one position means the same room in all three. Later changes go
 * through applyRows(), which updates those tiles in place. Timed calls and messages from other
 * desks use the same tiles, and a double click leaves as roomActivated().
 */
#include "app/room_board_view.h"

#include "admin/session.h"
#include "app/board_frame.h"
#include "ui/board_tile.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QVBoxLayout>

namespace qarvo {

namespace {
const QSize kTileSize(100, 60);
}

RoomBoardView::RoomBoardView(Database& db, Session& session, QWidget* parent)
    : QWidget(parent), db_(db), session_(session) {
    const BoardFrame frame = MakeBoardFrame(this, QStringLiteral("roomBoard"));
    QVBoxLayout* layout = frame.layout;
    tabs_ = frame.tabs;
    scroll_ = frame.scroll;
    canvas_ = frame.canvas;
    auto* filters = new QHBoxLayout;
    for (const StateFilter& filter : StateFilters()) {
        auto* button = new QPushButton(QStringLiteral("%1(0)").arg(QString::fromUtf8(filter.label)), this);
        const QColor colour = RoomStateColour(filter.state);
        if (filter.state >= 0 && colour.isValid())
            button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; }").arg(colour.name()));
        const int state = filter.state;
        // The state is captured by value because the loop's filter variable is gone when the
        // button is clicked.
        connect(button, &QPushButton::clicked, this, [this, state] {
            stateFilter_ = state;
            rebuild();
        });
        filters->addWidget(button);
        filterButtons_.push_back(button);
    }
    filters->addStretch();
    layout->addLayout(filters);
    // Changing the tab drops the state filter, so the new tab starts with all states.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int) {
        stateFilter_ = -1;
        rebuild();
    });
}

// Position 1 is directly below the tabs; the cast relies on MakeBoardFrame() having set a
// QVBoxLayout.
void RoomBoardView::setRoomBar(QWidget* bar) {
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, bar);
}

// tabCodes_ is replaced first because rebuild() translates the tab index through it.
void RoomBoardView::rebuildTabs() {
    tabCodes_ = RoomTypeTabs(db_);
    ReplaceTabs(tabs_, tabCodes_, 0);
    stateFilter_ = -1;
    rebuild();
}

void RoomBoardView::selectNextTab() {
    // Wraps round: with three tabs, index 2 leads to (2 + 1) % 3 = 0. The count test also avoids a
    // division by zero.
    if (tabs_->count() > 0)
        tabs_->setCurrentIndex((tabs_->currentIndex() + 1) % tabs_->count());
}

void RoomBoardView::rebuild() {
    const int index = tabs_->currentIndex();
    // Without a current tab the index is -1 and the board falls back to all room types.
    const QString type = index >= 0 && index < static_cast<int>(tabCodes_.size()) ? tabCodes_[index].code : kAllRoomTypes;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    canvas_->setUpdatesEnabled(false);
    for (BoardTile* w : widgets_)
        delete w;
    widgets_.clear();
    tiles_ = LoadRoomTiles(db_, session_.workstation.areaCode, type, stateFilter_);
    index_.clear();
    for (size_t i = 0; i < tiles_.size(); ++i)
        index_.add(tiles_[i].code, i);
    widgets_.reserve(tiles_.size());
    for (const RoomTile& t : tiles_) {
        auto* w = new BoardTile(t.code, kTileSize, canvas_);
        w->setLines(t.lines());
        w->setFill(RoomStateColour(t.state));
        w->setToolTip(t.name);
        connect(w, &BoardTile::clicked, this, &RoomBoardView::select);
        connect(w, &BoardTile::doubleClicked, this, [this](const QString& code) {
            select(code);
            Q_EMIT roomActivated(code);
        });
        widgets_.push_back(w);
        w->show();
    }
    // This marks the first tile only visually; lastClicked_ keeps its value.
    if (!widgets_.empty())
        widgets_.front()->setSelected(true);
    layOut();
    canvas_->setUpdatesEnabled(true);
    refreshCounts();
    QGuiApplication::restoreOverrideCursor();
}

void RoomBoardView::layOut() {
    LayOutTiles(widgets_, kTileSize, scroll_->viewport()->width(), canvas_);
}

bool RoomBoardView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize)
        layOut();
    return QWidget::eventFilter(watched, event);
}

// Buttons were created in StateFilters() order, so position i pairs a button with its filter.
void RoomBoardView::refreshCounts() {
    const RoomCounts counts = LoadRoomCounts(db_, session_.workstation.areaCode);
    const auto& filters = StateFilters();
    for (size_t i = 0; i < filters.size(); ++i)
        filterButtons_[i]->setText(counts.label(filters[i]));
}

BoardTile* RoomBoardView::widgetFor(const QString& code) const {
    const QList<size_t> found = index_.find(code);
    return found.isEmpty() ? nullptr : widgets_[found.front()];
}

// Rooms without a tile here are skipped. The state filter is not applied again, so a tile whose
// new state no longer matches it stays until the next rebuild().
void RoomBoardView::applyRows(const std::vector<RoomTile>& rows, bool knownStatesOnly) {
    for (const RoomTile& row : rows) {
        for (const size_t i : index_.find(row.code)) {
            const bool known = (row.state >= -1 && row.state <= 5) || row.state == kRoomSpecial;
            if (knownStatesOnly && !known)
                continue;
            tiles_[i].state = row.state;
            tiles_[i].name = row.name;
            tiles_[i].beds = row.beds;
            widgets_[i]->setLines(tiles_[i].lines());
            widgets_[i]->setFill(RoomStateColour(row.state));
        }
    }
}

void RoomBoardView::refreshRooms(const QStringList& rooms) {
    applyRows(ReloadRooms(db_, rooms), false);
    refreshCounts();
}

void RoomBoardView::refreshAllTiles() {
    QStringList codes;
    for (const RoomTile& t : tiles_)
        codes << t.code;
    refreshRooms(codes);
}

void RoomBoardView::roomsChangedElsewhere(const QStringList& rooms) { applyRows(ReloadRooms(db_, rooms), true); }

// Nothing is read from the database: the mark lives in this board until the next re-read
// overwrites it.
void RoomBoardView::roomsBusyElsewhere(const QStringList& rooms) {
    for (const QString& room : rooms) {
        for (const size_t i : index_.find(room)) {
            tiles_[i].state = kRoomReserved;  // not open here while another desk works on it
            widgets_[i]->setFill(RoomStateColour(kRoomCleaning));
        }
    }
}

QStringList RoomBoardView::freeCleanedRooms() {
    const QStringList rooms = FreeCleanedRooms(db_, session_.parameters.cleaningMinutes);
    if (!rooms.isEmpty())
        refreshRooms(rooms);
    return rooms;
}

QStringList RoomBoardView::expireReservations() {
    const QStringList rooms = ExpireReservations(db_);
    if (!rooms.isEmpty())
        refreshRooms(rooms);
    return rooms;
}

void RoomBoardView::blinkArrivals() {
    // The codes are looked up in lower case, so the set must hold them that way.
    const QSet<QString> due = RoomsAwaitingArrival(db_, session_.workstation.areaCode);
    // Flips once per call; on the one-second tick a due tile is lit for one second and dark for
    // the next.
    blinkOn_ = !blinkOn_;
    for (size_t i = 0; i < tiles_.size(); ++i)
        widgets_[i]->setAlert(blinkOn_ && due.contains(tiles_[i].code.toLower()));
}

std::optional<RoomTile> RoomBoardView::tile(const QString& code) const {
    const QList<size_t> found = index_.find(code.trimmed());
    return found.isEmpty() ? std::nullopt : std::optional<RoomTile>(tiles_[found.front()]);
}

// Looked up afresh, so the state is the tile's present one, and a room that is not on the current
// tab gives nothing.
std::optional<RoomTile> RoomBoardView::lastClicked() const {
    return lastClicked_.isEmpty() ? std::nullopt : tile(lastClicked_);
}

void RoomBoardView::select(const QString& code) {
    lastClicked_ = code;
    for (size_t i = 0; i < tiles_.size(); ++i)
        widgets_[i]->setSelected(tiles_[i].code.compare(code, Qt::CaseInsensitive) == 0);
}

}  // namespace qarvo
