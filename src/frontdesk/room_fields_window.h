#pragma once
// What the room setup's entry forms share: the room type and cashier area lists, captioned
// fields in two columns, the tab order along the entry order and the keys.

#include <QList>
#include <QString>

#include <functional>

class QComboBox;
class QGridLayout;
class QKeyEvent;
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

// The keys of the entry forms: F2 confirms, Enter moves on along |order| and confirms in the
// last field. False for any other key, which the form passes on.
bool HandleEntryKey(QKeyEvent* event, const QList<QWidget*>& order, const std::function<void()>& confirm);

}  // namespace qarvo
