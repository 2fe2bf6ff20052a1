/*
 * Narrows file rights in two ways: a process-wide umask for what is created later, and explicit
 * permissions set on one named path.
 */
#include "data/owner_only_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace qarvo {

void RestrictNewFilesToOwner() {
#ifdef Q_OS_UNIX
    ::umask(077);
#endif
}

bool MakeOwnerOnlyFolder(const QString& path) {
    if (!QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

bool MakeOwnerOnlyFile(const QString& path) {
    // A missing file counts as success; nothing is created here.
    if (!QFileInfo::exists(path))
        return true;
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace qarvo
