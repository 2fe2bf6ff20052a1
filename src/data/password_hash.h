#pragma once
// Operator passwords are stored as argon2id hashes; an empty password stays empty ("no password").

#include <QString>

namespace qarvo {

// Hash of the trimmed password; empty text for an empty password.
QString HashPassword(const QString& plain);

// The login rule: both empty passes; otherwise the typed password (trimmed) must match the stored
// one. A stored value that is not a hash (a database from before hashing) is compared as text.
bool PasswordMatches(const QString& stored, const QString& typed);
// Whether |stored| is a non-empty password kept in clear (from before hashing), to be replaced by
// its hash once it has matched.
bool IsPlainPassword(const QString& stored);

}  // namespace qarvo
