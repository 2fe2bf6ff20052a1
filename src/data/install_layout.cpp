/*
 * Finds the shipped files and chooses the program folder by probing which directories exist around
 * the executable. The two candidate paths, beside the program and at the installed location, serve
 * both to look up a shipped folder and to tell an installed program from a copied one. That
 * answer, with the folder's writability, sets the default program folder, which
 * PrepareProgramFolder uses only when no option is given.
 */
#include "data/install_layout.h"

#include "data/owner_only_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace qarvo {

namespace {

QString besideProgram(const QString& executableFolder, const QString& name) {
    return QDir(executableFolder).filePath(QStringLiteral("shipped/") + name);
}

QString installed(const QString& executableFolder, const QString& name) {
    return QDir::cleanPath(QDir(executableFolder).filePath(QStringLiteral(QARVO_INSTALLED_DATA "/") + name));
}

// The package's layout: shipped files in share/qarvo, none beside the executables.
bool isInstalled(const QString& executableFolder) {
    // An empty name tests the parent folders themselves. A shipped folder beside the executable
    // wins even when the installed one exists too.
    return !QFileInfo(besideProgram(executableFolder, QString())).isDir() &&
           QFileInfo(installed(executableFolder, QString())).isDir();
}

}  // namespace

QString ShippedFolderFor(const QString& executableFolder, const QString& name) {
    for (const QString& folder : {besideProgram(executableFolder, name), installed(executableFolder, name)})
        if (QFileInfo(folder).isDir())
            return folder;
    // The last resort is returned without checking that it exists.
    return QStringLiteral(QARVO_SOURCE_DIR "/resources/") + name;
}

QString ShippedFolder(const QString& name) { return ShippedFolderFor(QCoreApplication::applicationDirPath(), name); }

QString UserProgramFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("Qarvo"));
}

QString DefaultProgramFolder(const QString& executableFolder, const QString& userFolder) {
    // Root may write anywhere, so writability alone would put an installed program's database
    // into /usr/lib.
    if (isInstalled(executableFolder) || !QFileInfo(executableFolder).isWritable())
        return userFolder;
    return executableFolder;
}

QString PrepareProgramFolder(const QString& option, const QString& executableFolder, const QString& userFolder) {
    const QString folder =
        option.isEmpty() ? DefaultProgramFolder(executableFolder, userFolder) : QDir(option).absolutePath();
    // An existing folder keeps the rights it has.
    if (!QFileInfo::exists(folder))
        MakeOwnerOnlyFolder(folder);
    return folder;
}

}  // namespace qarvo
