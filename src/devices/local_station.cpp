/*
 * Reads and stores this workstation's station code and receipt printer, and finds the template
 * file that a design link opens. Values are trimmed both when read and when saved, so stray spaces
 * do not affect comparisons. For a template, the paper choice first gives a name, then
 * PrepareTemplateForDesign turns that name into a path, copying the shipped file if the program
 * folder has none.
 */
#include "devices/local_station.h"

#include "data/report_job.h"
#include "data/settings_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qarvo {

namespace {
// Each of these two names serves as both section and key, so changing one would lose sight of the
// value already stored.
const QString kStationKey = QStringLiteral("sydbm");
const QString kPrinterKey = QStringLiteral("sydPrint");
}  // namespace

QString LocalStationCode(const SettingsFile& system) {
    const QString code = system.text(kStationKey, kStationKey, QStringLiteral("0000")).trimmed();
    // The default above covers a missing entry; this covers an entry that is present but blank.
    return code.isEmpty() ? QStringLiteral("0000") : code;
}

// A blank code is refused with the same message as a failed write, and nothing is stored.
OpResult SaveLocalStation(SettingsFile& system, const QString& code) {
    if (code.trimmed().isEmpty() || !system.setText(kStationKey, kStationKey, code.trimmed()))
        return OpResult::failure(QStringLiteral("保存失败！"));
    return OpResult::success(QStringLiteral("保存成功，重启后生效！"));
}

QString ReceiptPrinterName(const SettingsFile& system) { return system.text(kPrinterKey, kPrinterKey).trimmed(); }

// With B and C installed, a stored A gives B; with no printers installed it gives A. The
// substitute is only returned, not saved, so ReceiptPrinterName still gives A until the user
// saves.
QString ReceiptPrinterChoice(const SettingsFile& system, const QStringList& installed) {
    const QString stored = ReceiptPrinterName(system);
    if (installed.contains(stored))
        return stored;
    return installed.isEmpty() ? stored : installed.front();
}

// Unlike the station code, an empty printer name is accepted and stored.
OpResult SaveReceiptPrinter(SettingsFile& system, const QString& printer) {
    if (!system.setText(kPrinterKey, kPrinterKey, printer.trimmed()))
        return OpResult::failure(QStringLiteral("保存失败！"));
    return OpResult::success();
}

// The order matters: DesignTemplateName takes a position in this list, so inserting or moving an
// entry changes which template an index opens.
const QStringList& PaperChoices() {
    static const QStringList choices = {QStringLiteral("58"), QStringLiteral("76"), QStringLiteral("80"),
                                        QStringLiteral("其它")};
    return choices;
}

QString DesignTemplateName(const QString& base, int paperIndex) {
    // An index outside the list falls back to the first paper: -1, which a combo box gives when
    // nothing is selected, and 4 both become 0, meaning "58".
    const int index = paperIndex < 0 || paperIndex >= PaperChoices().size() ? 0 : paperIndex;
    return TemplateNameForPaper(base, PaperChoices().at(index));
}

DesignTemplate PrepareTemplateForDesign(const ProgramFolder& folder, const QString& shippedFolder,
                                        const QString& templateName) {
    const QString relative = QStringLiteral("Report/") + templateName + QStringLiteral(".html");
    const QString path = folder.filePath(relative);
    // An existing file wins, so a template the user has edited is not replaced by the shipped one.
    if (QFileInfo::exists(path))
        return {OpResult::success(), path};
    const QString shipped = QDir(shippedFolder).filePath(templateName + QStringLiteral(".html"));
    // The order counts: no folder is made when there is nothing to copy, and the folder must exist
    // before QFile::copy, which does not create it. A failure at any of the three steps gives the
    // same message.
    if (QFileInfo::exists(shipped) && QDir().mkpath(QFileInfo(path).absolutePath()) && QFile::copy(shipped, path))
        return {OpResult::success(), path};
    return {OpResult::failure(QStringLiteral("打印格式文件") + relative + QStringLiteral("不存在！")), QString()};
}


}  // namespace qarvo
