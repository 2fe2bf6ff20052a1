#pragma once
// One tile of the room or technician board: a coloured box with a few lines of text that paints
// itself (hundreds of them are rebuilt at once), raises its border under the mouse and may show
// the selection marker.

#include <QColor>
#include <QMultiHash>
#include <QWidget>

namespace qarvo {

// Board colours by room state; technicians reuse free/occupied and have their own resting colour.
QColor RoomStateColour(int state);  // invalid colour: keep the default face colour
QColor TechnicianStateColour(const QString& state);

// A tile wide |width| that holds |lines| lines of text in the application font, with the border
// and margins the tile paints.
QSize TileSizeFor(int width, int lines);

class BoardTile : public QWidget {
    Q_OBJECT
public:
    BoardTile(const QString& key, QSize size, QWidget* parent = nullptr);

    QString key() const { return key_; }
    void setLines(const QString& lines);
    void setFill(const QColor& colour);
    void setAlert(bool red);       // text drawn red (blinking reminder)
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }

Q_SIGNALS:
    void clicked(const QString& key);
    void doubleClicked(const QString& key);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QString key_;
    QString lines_;
    QColor fill_;
    bool alert_ = false;
    bool selected_ = false;
    bool hovered_ = false;
};

// Tile positions by key, letters compared without case: a refresh of n rows costs n look-ups
// instead of n passes over a board of thousands of tiles.
class TileIndex {
public:
    void clear() { positions_.clear(); }
    void add(const QString& key, size_t position) { positions_.insert(key.toLower(), position); }
    QList<size_t> find(const QString& key) const { return positions_.values(key.toLower()); }

private:
    QMultiHash<QString, size_t> positions_;
};

// Places tiles left to right, as many to a row as |width| holds, with 2-pixel gaps and margins,
// and sizes |canvas| to hold them all.
void LayOutTiles(const std::vector<BoardTile*>& tiles, QSize tileSize, int width, QWidget* canvas);

}  // namespace qarvo
