#include "app/technician_board_view.h"

#include "app/board_frame.h"
#include "ui/board_tile.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScrollArea>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

namespace qarvo {

namespace {
// Three lines: staff number and sex, state and room, turn kind.
QSize tileSize() { return TileSizeFor(76, 3); }
}

TechnicianBoardView::TechnicianBoardView(Database& db, QWidget* parent) : QWidget(parent), db_(db) {
    const BoardFrame frame = MakeBoardFrame(this, QStringLiteral("technicianBoard"));
    tabs_ = frame.tabs;
    scroll_ = frame.scroll;
    canvas_ = frame.canvas;
    // At least one whole row of tiles, with the canvas margins and the frame: the third line of a
    // tile is its turn kind.
    scroll_->setMinimumHeight(tileSize().height() + 6 + 2 * scroll_->frameWidth());
    connect(tabs_, &QTabBar::currentChanged, this, [this](int) { rebuild(); });
}

void TechnicianBoardView::rebuildTabs() {
    tabCodes_ = TechnicianKindTabs(db_);
    ReplaceTabs(tabs_, tabCodes_, tabCodes_.empty() ? -1 : 0);
    rebuild();
}

void TechnicianBoardView::rebuild() {
    const int index = tabs_->currentIndex();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    for (BoardTile* w : widgets_)
        delete w;
    widgets_.clear();
    tiles_.clear();
    if (index >= 0 && index < static_cast<int>(tabCodes_.size()))
        tiles_ = LoadTechnicianTiles(db_, tabCodes_[index].code);
    index_.clear();
    for (size_t i = 0; i < tiles_.size(); ++i)
        index_.add(tiles_[i].staffNo, i);
    for (size_t i = 0; i < tiles_.size(); ++i) {
        auto* w = new BoardTile(tiles_[i].staffNo, tileSize(), canvas_);
        connect(w, &BoardTile::clicked, this, &TechnicianBoardView::technicianClicked);
        connect(w, &BoardTile::doubleClicked, this, [this](const QString& staffNo) {
            for (const TechnicianTile& t : tiles_)
                if (t.staffNo == staffNo)
                    Q_EMIT technicianActivated(staffNo, t.state);
        });
        widgets_.push_back(w);
        show(i);
        w->show();
    }
    layOut();
    QGuiApplication::restoreOverrideCursor();
}

void TechnicianBoardView::show(size_t index) {
    const TechnicianTile& t = tiles_[index];
    widgets_[index]->setLines(t.lines());
    widgets_[index]->setToolTip(t.hint());
    widgets_[index]->setFill(TechnicianStateColour(t.state));
}

void TechnicianBoardView::refreshTechnicians(const QStringList& staffNos) {
    for (const TechnicianTile& row : ReloadTechnicians(db_, staffNos)) {
        for (const size_t i : index_.find(row.staffNo)) {
            tiles_[i] = row;
            show(i);
        }
    }
}

void TechnicianBoardView::refreshAllTiles() {
    const int index = tabs_->currentIndex();
    if (index < 0 || index >= static_cast<int>(tabCodes_.size()))
        return;
    std::vector<TechnicianTile> rows = LoadTechnicianTiles(db_, tabCodes_[index].code);
    // The four-iterator form also compares lengths, so an added or removed technician counts as a
    // change. For example, A, B, C against A, C, B differs at the second place and leads to a
    // rebuild.
    const bool sameOrder = std::equal(rows.begin(), rows.end(), tiles_.begin(), tiles_.end(),
                                      [](const TechnicianTile& a, const TechnicianTile& b) { return a.staffNo == b.staffNo; });
    if (!sameOrder) {
        rebuild();
        return;
    }
    // Replacing the data without touching the widgets is valid only because the staff numbers have
    // just been found equal place by place.
    tiles_ = std::move(rows);
    for (size_t i = 0; i < tiles_.size(); ++i)
        show(i);
}

std::optional<TechnicianTile> TechnicianBoardView::tile(const QString& staffNo) const {
    const QList<size_t> found = index_.find(staffNo);
    return found.isEmpty() ? std::nullopt : std::optional<TechnicianTile>(tiles_[found.front()]);
}

void TechnicianBoardView::layOut() {
    LayOutTiles(widgets_, tileSize(), scroll_->viewport()->width(), canvas_);
}

// The resize is only observed: the event goes on to the base class, so the viewport still handles
// it.
bool TechnicianBoardView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize)
        layOut();
    return QWidget::eventFilter(watched, event);
}

}  // namespace qarvo
