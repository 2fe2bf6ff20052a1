/*
 * Shared helpers for the room entry forms: they fill the lists, place captioned fields, and apply
 * one field order to both Tab and Enter.
 */
#include "frontdesk/room_fields_window.h"

#include "frontdesk/room_types.h"
#include "frontdesk/workstation_area.h"
#include "ui/form_keys.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>

namespace qarvo {

void FillRoomTypeAndAreaLists(Database& db, QComboBox* type, QComboBox* area) {
    for (const RoomType& t : LoadRoomTypes(db))
        type->addItem(t.name, t.code);
    for (const AreaChoice& a : LoadAreaChoices(db))
        area->addItem(a.name, a.code);
}

void CaptionedGrid::place(int row, int column, const QString& caption, QWidget* field) {
    // Each logical column takes two grid columns, so column 1 puts its caption in 2 and its field
    // in 3.
    grid_->addWidget(new QLabel(caption, parent_), row, column * 2, Qt::AlignRight);
    grid_->addWidget(field, row, column * 2 + 1);
    field->setMinimumWidth(fieldWidth_);
}

void ChainTabOrder(const QList<QWidget*>& order) {
    // Links neighbours in pairs, so a list with fewer than two fields changes nothing.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

bool HandleEntryKey(QKeyEvent* event, const QList<QWidget*>& order, const std::function<void()>& confirm) {
    switch (event->key()) {
    case Qt::Key_F2: confirm(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // FocusNextField returns false when it has no field to move to, and Enter then confirms.
        if (!FocusNextField(order))
            confirm();
        return true;
    default: return false;
    }
}

}  // namespace qarvo
