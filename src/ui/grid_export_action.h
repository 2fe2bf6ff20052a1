#pragma once
// The export of a grid as the operator starts it: save dialog, write, message.

class QTableView;

namespace qarvo {

class Prompter;
class SettingsFile;

// The workstation's settings, where the folder of the last export is kept; null (tests) keeps it
// for the run only. Set by start-up.
void InstallExportSettings(SettingsFile* settings);

// Qt's own dialog (its texts translated), starting in the folder of the last export, else the
// user's documents folder.
void ExportGridInteractive(QTableView* view, int kind, Prompter& prompter);

}  // namespace qarvo
