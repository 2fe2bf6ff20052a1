#pragma once
// A grid heading of two levels: a column titled "group|title" shows the group above the title.
// The model keeps the full title, so an export names every column apart ("卡余额|实收").

#include <QHeaderView>

namespace qarvo {

class TwoLevelHeader : public QHeaderView {
public:
    explicit TwoLevelHeader(QWidget* parent);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    QString title(int logicalIndex) const;
};

}  // namespace qarvo
