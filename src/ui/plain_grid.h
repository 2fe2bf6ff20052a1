#pragma once
// The plain list of the setup windows: whole rows, one at a time, not edited in place, without
// row numbers (MakeReadOnlyGrid in form_keys.h is the striped one with fixed row heights).

class QAbstractItemModel;
class QTableView;
class QWidget;

namespace qarvo {

QTableView* MakePlainGrid(QAbstractItemModel* model, QWidget* parent);

}  // namespace qarvo
