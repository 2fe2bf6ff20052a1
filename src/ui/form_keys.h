#pragma once
// Keyboard helpers of the entry forms: Enter moves through the fields in entry order, and the
// grids of the setup windows are read-only lists of whole rows.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QWidget>

namespace qarvo {

// Moves the focus to the enabled, editable field after the focused one in |order|. Returns false
// when the focus is on the last field, where Enter confirms; outside the list Enter does nothing.
inline bool FocusNextField(const QList<QWidget*>& order) {
    if (order.isEmpty())
        return false;
    QWidget* current = order.first()->window()->focusWidget();
    int at = -1;
    for (int i = 0; i < order.size(); ++i)
        if (order[i] == current || (order[i] && order[i]->isAncestorOf(current)))
            at = i;
    if (at < 0)
        return true;
    if (at == order.size() - 1)
        return false;
    for (int i = at + 1; i < order.size(); ++i) {
        QWidget* next = order[i];
        auto* edit = qobject_cast<QLineEdit*>(next);
        if (next->isEnabled() && next->isVisible() && !(edit && edit->isReadOnly())) {
            next->setFocus();
            if (edit)
                edit->selectAll();
            return true;
        }
    }
    return false;
}

// Buttons must not take Enter away from the fields.
inline void KeepEnterForFields(QDialog* dialog) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

// A read-only grid that selects whole rows.
inline QTableView* MakeGrid(QStandardItemModel* model, QWidget* parent) {
    auto* view = new QTableView(parent);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setAlternatingRowColors(true);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 10);
    view->horizontalHeader()->setHighlightSections(false);
    return view;
}

inline QStandardItem* Cell(const QString& text) {
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

inline QString FlagText(bool on) { return on ? QStringLiteral("√") : QString(); }

// Selects the row whose first column carries |key| in Qt::UserRole; the first row when none does.
inline void SelectRowByKey(QTableView* view, const QVariant& key) {
    const QAbstractItemModel* model = view->model();
    int row = model->rowCount() > 0 ? 0 : -1;
    for (int r = 0; r < model->rowCount(); ++r)
        if (key.isValid() && model->index(r, 0).data(Qt::UserRole) == key)
            row = r;
    if (row >= 0) {
        view->selectRow(row);
        view->scrollTo(model->index(row, 0));
    }
}

// The Qt::UserRole value of the selected row's first column; invalid when no row is selected.
inline QVariant SelectedKey(const QTableView* view) {
    const QModelIndexList rows = view->selectionModel() ? view->selectionModel()->selectedRows() : QModelIndexList();
    if (rows.isEmpty())
        return {};
    return rows.first().data(Qt::UserRole);
}

}  // namespace qarvo
