/*
 * Draws a table heading whose "group|title" text is split at the bar into lines, and sizes the
 * sections to match. Both overrides fetch the text through title(), so painting and measuring work
 * from the same string.
 */
#include "ui/two_level_header.h"

#include <QPainter>
#include <QStyleOptionHeader>

namespace qarvo {

TwoLevelHeader::TwoLevelHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setHighlightSections(false);
}

QString TwoLevelHeader::title(int logicalIndex) const {
    return model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
}

void TwoLevelHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid())
        return;
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = rect;
    option.text = title(logicalIndex).replace(QLatin1Char('|'), QLatin1Char('\n'));
    option.textAlignment = Qt::AlignCenter;
    painter->save();
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->restore();
}

QSize TwoLevelHeader::sectionSizeFromContents(int logicalIndex) const {
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    const QString text = title(logicalIndex);
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const QString& level : text.split(QLatin1Char('|')))
        widest = qMax(widest, metrics.horizontalAdvance(level));
    // The base width counts the title as one line, which is exchanged for its widest part: a title
    // of 90 with parts of 40 and 45 makes the section 45 narrower.
    size.setWidth(size.width() - metrics.horizontalAdvance(text) + widest);
    // Two lines are reserved even for a title without a bar.
    size.setHeight(qMax(size.height(), 2 * metrics.lineSpacing() + 6));
    return size;
}

}  // namespace qarvo
