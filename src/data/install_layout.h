#pragma once
// Where the program's own files are: the shipped templates and guide, and the program folder a
// workstation starts in, for a program run from its build tree (or a copied folder) and for one
// installed by the package (executables in lib/qarvo, shipped files in share/qarvo).

#include <QString>

namespace qarvo {

// The shipped folder |name| ("Report", "help") for the executable in |executableFolder|:
// shipped/<name> beside it, else the installed share/qarvo/<name>, else the source tree's
// resources/<name> (test programs run from the build tree).
QString ShippedFolderFor(const QString& executableFolder, const QString& name);
QString ShippedFolder(const QString& name);

// The user's own data folder for Qarvo: ~/.local/share/Qarvo on Linux.
QString UserProgramFolder();

// The program folder when no --folder is given: the executable's folder, unless the program is
// installed or that folder is not writable; then |userFolder|.
QString DefaultProgramFolder(const QString& executableFolder, const QString& userFolder);

// |option| (--folder) when given, else the default above; created owner-only (0700) when missing.
QString PrepareProgramFolder(const QString& option, const QString& executableFolder, const QString& userFolder);

}  // namespace qarvo
