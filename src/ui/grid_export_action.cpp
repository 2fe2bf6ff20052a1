/*
 * Runs an export from the save dialog to the closing message. The start folder comes from the
 * installed settings or, without them, from a variable that lasts for the run; the chosen folder
 * goes back to both before anything is written. The visible columns are then collected and handed
 * with the model to ExportGrid.
 */
#include "ui/grid_export_action.h"

#include "data/grid_export.h"
#include "data/prompter.h"

#include "data/settings_file.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QStandardPaths>
#include <QTableView>
#include <atomic>

namespace qarvo {

namespace {

// Not owned: the settings object must outlive its use here, or be replaced by null first.
std::atomic<SettingsFile*> exportSettings{nullptr};
QString lastFolderThisRun;

const QString kExportSection = QStringLiteral("Export");
const QString kLastFolderKey = QStringLiteral("LastFolder");

QString startFolder() {
    QString folder = lastFolderThisRun;
    if (SettingsFile* settings = exportSettings)
        folder = settings->text(kExportSection, kLastFolderKey, folder);
    // A remembered folder may have been deleted or its drive removed since, so it is checked at
    // each export.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder;
}

void rememberFolder(const QString& file) {
    lastFolderThisRun = QFileInfo(file).absolutePath();
    if (SettingsFile* settings = exportSettings)
        settings->setText(kExportSection, kLastFolderKey, lastFolderThisRun);
}

}  // namespace

void InstallExportSettings(SettingsFile* settings) { exportSettings = settings; }

void ExportGridInteractive(QTableView* view, int kind, Prompter& prompter) {
    const QAbstractItemModel* model = view->model();
    if (!model || model->rowCount() == 0)
        return;
    // Qt's own dialog: its every text comes from the Chinese translation the program loads.
    const QString chosen = QFileDialog::getSaveFileName(view, QStringLiteral("导出"), startFolder(), ExportFilter(kind), nullptr,
                                                        QFileDialog::DontUseNativeDialog);
    // A cancelled dialog returns an empty name; the remembered folder then stays as it was.
    if (chosen.trimmed().isEmpty())
        return;
    // Remembered before the write, so a failed export also starts in this folder next time.
    rememberFolder(chosen);
    std::vector<int> columns;
    // Walks the columns in screen order and stores model indexes. With columns 0, 1, 2, the last
    // dragged to the front and 1 hidden, the list is 2, 0.
    for (int visual = 0; visual < view->horizontalHeader()->count(); ++visual) {
        const int logical = view->horizontalHeader()->logicalIndex(visual);
        if (!view->isColumnHidden(logical))
            columns.push_back(logical);
    }
    const OpResult result = ExportGrid(*model, columns, ExportFileName(chosen, kind), kind);
    // The message alone decides whether the operator is told something; an empty one ends the
    // export silently.
    if (!result.message.isEmpty())
        prompter.info(result.message);
}

}  // namespace qarvo
