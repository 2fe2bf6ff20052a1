#include "ui/grid_export_action.h"

#include "data/grid_export.h"
#include "data/prompter.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTableView>

namespace qarvo {

void ExportGridInteractive(QTableView* view, int kind, Prompter& prompter) {
    const QAbstractItemModel* model = view->model();
    if (!model || model->rowCount() == 0)
        return;
    const QString chosen = QFileDialog::getSaveFileName(view, QStringLiteral("导出"), QString(), ExportFilter(kind));
    if (chosen.trimmed().isEmpty())
        return;
    std::vector<int> columns;
    for (int visual = 0; visual < view->horizontalHeader()->count(); ++visual) {
        const int logical = view->horizontalHeader()->logicalIndex(visual);
        if (!view->isColumnHidden(logical))
            columns.push_back(logical);
    }
    const OpResult result = ExportGrid(*model, columns, ExportFileName(chosen, kind));
    if (!result.message.isEmpty())
        prompter.info(result.message);
}

}  // namespace qarvo
