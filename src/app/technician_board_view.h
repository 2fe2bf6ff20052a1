#pragma once
// The technician board: kind tabs and one tile per technician of the chosen kind, in queue order,
// coloured by state.

#include "consumption/technician_board.h"
#include "ui/board_tile.h"

#include <QWidget>
#include <optional>

class QScrollArea;
class QTabBar;

namespace qarvo {

class BoardTile;
class Database;

class TechnicianBoardView : public QWidget {
    Q_OBJECT
public:
    explicit TechnicianBoardView(Database& db, QWidget* parent = nullptr);

    void rebuildTabs();
    void rebuild();                                  // current tab; also on "02"
    void refreshTechnicians(const QStringList& staffNos);
    // Timer1's catch-up: re-reads the current tab; rebuilt only when its technicians or their
    // order changed, otherwise repainted in place.
    void refreshAllTiles();
    int tileCount() const { return static_cast<int>(tiles_.size()); }
    std::optional<TechnicianTile> tile(const QString& staffNo) const;

Q_SIGNALS:
    void technicianClicked(const QString& staffNo);
    void technicianActivated(const QString& staffNo, const QString& state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut();
    void show(size_t index);

    Database& db_;
    QTabBar* tabs_;
    std::vector<TechnicianKindTab> tabCodes_;
    QScrollArea* scroll_;
    QWidget* canvas_;
    std::vector<TechnicianTile> tiles_;
    std::vector<BoardTile*> widgets_;
    TileIndex index_;
};

}  // namespace qarvo
