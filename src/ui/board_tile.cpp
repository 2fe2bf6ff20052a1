/*
 * Paints the board's tiles and places them on their canvas. The setters store a state and ask for
 * a repaint just when it changed; paintEvent then draws from the stored state alone, so a refresh
 * that repeats the same values costs no painting. Mouse presses leave as signals carrying the
 * tile's key, and the tile does not select itself: its owner calls setSelected. Colours come from
 * the state functions, where an invalid colour means the default face.
 */
#include "ui/board_tile.h"

#include "data/room_state_colours.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFrame>

namespace qarvo {

QColor RoomStateColour(int state) {
    const auto rgb = KnownRoomStateRgb(state);
    return rgb ? QColor((*rgb)[0], (*rgb)[1], (*rgb)[2]) : QColor();
}

QColor TechnicianStateColour(const QString& state) {
    // The state text must match exactly; a state not listed here gets the invalid colour, which
    // paintEvent replaces with the palette's button colour.
    if (state == QStringLiteral("闲"))
        return RoomStateColour(0);
    if (state == QStringLiteral("忙"))
        return RoomStateColour(1);
    if (state == QStringLiteral("休"))
        return {255, 255, 0};
    return {};
}

BoardTile::BoardTile(const QString& key, QSize size, QWidget* parent) : QWidget(parent), key_(key) {
    setFixedSize(size);
    // Qt does not erase the background under this attribute, so paintEvent has to fill the whole
    // rectangle before it draws anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize TileSizeFor(int width, int lines) {
    const QFontMetrics metrics(QApplication::font());
    // The 10 extra pixels leave room for the border and for the 2 pixels the text is inset at top
    // and bottom.
    return {width, lines * metrics.lineSpacing() + 10};
}

void BoardTile::setLines(const QString& lines) {
    if (lines_ != lines) {
        lines_ = lines;
        update();
    }
}

void BoardTile::setFill(const QColor& colour) {
    if (fill_ != colour) {
        fill_ = colour;
        update();
    }
}

void BoardTile::setAlert(bool red) {
    if (alert_ != red) {
        alert_ = red;
        update();
    }
}

void BoardTile::setSelected(bool selected) {
    if (selected_ != selected) {
        selected_ = selected;
        update();
    }
}

void BoardTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect box = rect();
    p.fillRect(box, fill_.isValid() ? fill_ : palette().button().color());
    // Raised border under the mouse, flat otherwise.
    const QColor light = hovered_ ? QColor(Qt::white) : palette().mid().color();
    const QColor dark = hovered_ ? QColor(60, 60, 60) : palette().mid().color();
    p.setPen(light);
    p.drawLine(box.topLeft(), box.topRight());
    p.drawLine(box.topLeft(), box.bottomLeft());
    p.setPen(dark);
    p.drawLine(box.bottomLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomRight());
    if (selected_) {
        p.setBrush(Qt::yellow);
        p.setPen(Qt::black);
        // The marker is a triangle in the top left corner, drawn before the text so that a long
        // line stays on top of it.
        p.drawPolygon(QPolygon({QPoint(2, 2), QPoint(12, 2), QPoint(2, 12)}));
    }
    // Dark fills (special, reserved) take white text so the room code stays readable.
    const bool darkFill = fill_.isValid() && qGray(fill_.rgb()) < 100;
    // The alert wins over the fill: red text stays red on a dark tile. For yellow (255, 255, 0)
    // qGray gives 215, so the text is black; for pure blue it gives 39, so the text is white.
    p.setPen(alert_ ? QColor(Qt::red) : darkFill ? QColor(Qt::white) : QColor(Qt::black));
    p.drawText(box.adjusted(3, 2, -3, -2), Qt::AlignCenter, lines_);
}

void BoardTile::enterEvent(QEnterEvent*) {
    hovered_ = true;
    update();
}

void BoardTile::leaveEvent(QEvent*) {
    hovered_ = false;
    update();
}

void BoardTile::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked(key_);
}

void BoardTile::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked(key_);
}

void LayOutTiles(const std::vector<BoardTile*>& tiles, QSize tileSize, int width, QWidget* canvas) {
    // Width 500 with tiles 100 wide gives 498 / 102 = 4 per row. At least one column is kept, so a
    // canvas narrower than a tile does not lead to a division by zero below.
    const int perRow = std::max(1, (width - 2) / (tileSize.width() + 2));
    for (size_t k = 0; k < tiles.size(); ++k) {
        const int column = static_cast<int>(k) % perRow;
        const int row = static_cast<int>(k) / perRow;
        tiles[k]->move(2 + column * (tileSize.width() + 2), 2 + row * (tileSize.height() + 2));
    }
    // Rounds up: 9 tiles at 4 per row give (9 + 3) / 4 = 3 rows. No tiles give 0 rows and a canvas
    // 4 pixels high.
    const int rows = (static_cast<int>(tiles.size()) + perRow - 1) / perRow;
    canvas->resize(width, 4 + rows * (tileSize.height() + 2));
}

}  // namespace qarvo
