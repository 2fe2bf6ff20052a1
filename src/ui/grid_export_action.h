#pragma once
// The export of a grid as the operator starts it: save dialog, write, message.

class QTableView;

namespace qarvo {

class Prompter;

void ExportGridInteractive(QTableView* view, int kind, Prompter& prompter);

}  // namespace qarvo
