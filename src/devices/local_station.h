#pragma once
// This workstation's own choices in System.ini: its cashier station, its receipt printer and the
// template files the station window's design links open.

#include "data/result.h"

#include <QString>
#include <QStringList>

namespace qarvo {

class ProgramFolder;
class SettingsFile;

// System.ini sydbm: this workstation's station code, "0000" when none is set.
QString LocalStationCode(const SettingsFile& system);

// "保存" of "本机所在收银点": "保存成功，重启后生效！" (the program then ends) or "保存失败！".
OpResult SaveLocalStation(SettingsFile& system, const QString& code);

// System.ini sydPrint: the receipt printer's name; empty asks with the print dialog.
QString ReceiptPrinterName(const SettingsFile& system);
// The printer to show: the stored one when installed, else the first installed one.
QString ReceiptPrinterChoice(const SettingsFile& system, const QStringList& installed);
OpResult SaveReceiptPrinter(SettingsFile& system, const QString& printer);

// The paper choices of the station pages.
const QStringList& PaperChoices();  // "58", "76", "80", "其它"

// The template a design link opens: |base| with the paper suffix of choice |paperIndex| (0 or
// none "58", 1 "76", 2 "80", 3 none).
QString DesignTemplateName(const QString& base, int paperIndex);

// Report/<name>.html of the program folder, copied from |shippedFolder| when missing. Failure
// names the file.
struct DesignTemplate {
    OpResult result;
    QString path;
};
DesignTemplate PrepareTemplateForDesign(const ProgramFolder& folder, const QString& shippedFolder,
                                        const QString& templateName);

}  // namespace qarvo
