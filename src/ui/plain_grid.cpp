/*
 * Builds a table view over a model the caller supplies; the view belongs to the given parent,
 * while setModel leaves the model's ownership unchanged.
 */
#include "ui/plain_grid.h"

#include <QHeaderView>
#include <QTableView>

namespace qarvo {

QTableView* MakePlainGrid(QAbstractItemModel* model, QWidget* parent) {
    auto* grid = new QTableView(parent);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    return grid;
}

}  // namespace qarvo
