#pragma once
// The frame the room board and the technician board share: a tab bar over a scrolling canvas of
// tiles, the tiles laid out again when the visible width changes.

#include <QSignalBlocker>
#include <QString>
#include <QTabBar>

class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace qarvo {

struct BoardFrame {
    QVBoxLayout* layout;
    QTabBar* tabs;
    QScrollArea* scroll;
    QWidget* canvas;
};

// Lays out |board|'s tab bar and scroll area (named |scrollName|, stretching), the board watching
// the viewport's resizes through its event filter.
BoardFrame MakeBoardFrame(QWidget* board, const QString& scrollName);

// Puts the captions of |tabs| in |bar| and makes |current| the current tab, without the bar's
// change signal.
template <typename Tabs>
void ReplaceTabs(QTabBar* bar, const Tabs& tabs, int current) {
    const QSignalBlocker quiet(bar);
    while (bar->count() > 0)
        bar->removeTab(0);
    for (const auto& tab : tabs)
        bar->addTab(tab.caption);
    bar->setCurrentIndex(current);
}

}  // namespace qarvo
