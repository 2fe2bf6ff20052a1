/*
 * Builds the tab bar and, below it, the scroll area that takes the remaining height, all owned by
 * the board.
 */
#include "app/board_frame.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace qarvo {

BoardFrame MakeBoardFrame(QWidget* board, const QString& scrollName) {
    BoardFrame frame;
    frame.layout = new QVBoxLayout(board);
    frame.layout->setContentsMargins(0, 0, 0, 0);
    frame.tabs = new QTabBar(board);
    frame.tabs->setExpanding(false);
    frame.layout->addWidget(frame.tabs);
    frame.scroll = new QScrollArea(board);
    frame.scroll->setObjectName(scrollName);
    // Made without a parent because setWidget() hands it to the scroll area.
    frame.canvas = new QWidget;
    frame.scroll->setWidget(frame.canvas);
    frame.scroll->viewport()->installEventFilter(board);  // tiles flow with the visible width
    // The canvas keeps its own size, so it may outgrow the viewport.
    frame.scroll->setWidgetResizable(false);
    frame.layout->addWidget(frame.scroll, 1);
    return frame;
}

}  // namespace qarvo
