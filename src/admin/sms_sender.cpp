/*
 * Finds the sender program in the program folder and launches it as an independent process when
 * the DXQF setting allows it.
 */
#include "admin/sms_sender.h"

#include "data/settings_file.h"

#include <QFileInfo>
#include <QProcess>

namespace qarvo {

QString SmsSenderProgram(const ProgramFolder& folder) {
#ifdef Q_OS_WIN
    const QStringList names = {QStringLiteral("SendMessage.exe")};
#else
    const QStringList names = {QStringLiteral("SendMessage"), QStringLiteral("SendMessage.exe")};
#endif
    // The order matters: the first name that is a regular file wins, and a directory of that name
    // is passed over.
    for (const QString& name : names) {
        const QFileInfo file(folder.filePath(name));
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return {};
}

bool StartSmsSender(ProgramFolder& folder) {
    if (!folder.system().flag(QStringLiteral("DXQF"), QStringLiteral("DXQF"), false))
        return false;
    const QString program = SmsSenderProgram(folder);
    if (program.isEmpty())
        return false;
    // Detached, so the sender outlives this program; true says only that it was launched.
    return QProcess::startDetached(program, {}, folder.path());
}

}  // namespace qarvo
