#pragma once
// The program folder holds the key of the sealed secrets and the password hashes, so what the
// program creates there is readable by its own user only.

#include <QString>

namespace qarvo {

// Every file and folder the process creates from now on is its owner's only (umask 077 on Unix;
// nothing to do where the folder's access list decides).
void RestrictNewFilesToOwner();

// Creates |path| with its missing parents when needed and gives it owner-only rights (0700).
bool MakeOwnerOnlyFolder(const QString& path);

// Gives an existing file owner-only rights (0600); false when it exists and cannot be changed.
bool MakeOwnerOnlyFile(const QString& path);

}  // namespace qarvo
