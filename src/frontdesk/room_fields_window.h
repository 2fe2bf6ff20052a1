#pragma once
// What the room form and the batch form lay out alike: the room type and cashier area lists,
// captioned fields in two columns, and the tab order along the entry order.

#include <QList>
#include <QString>

class QComboBox;
class QGridLayout;
class QWidget;

namespace qarvo {

class Database;

// Every room type and every area by name, with the code as the item's data.
void FillRoomTypeAndAreaLists(Database& db, QComboBox* type, QComboBox* area);

// Lays out captioned fields in two columns of a grid: caption right-aligned, then the field.
class CaptionedGrid {
public:
    CaptionedGrid(QGridLayout* grid, QWidget* parent, int fieldWidth) : grid_(grid), parent_(parent), fieldWidth_(fieldWidth) {}
    void place(int row, int column, const QString& caption, QWidget* field);

private:
    QGridLayout* grid_;
    QWidget* parent_;
    int fieldWidth_;
};

void ChainTabOrder(const QList<QWidget*>& order);

}  // namespace qarvo
