/*
 * Turns operator passwords into libsodium hash strings and checks typed ones against them. Both
 * paths trim the password and encode it as UTF-8 before hashing, so a change to one must be made
 * to the other. The prefix of the stored text decides between hash verification and plain
 * comparison.
 */
#include "data/password_hash.h"

#include <sodium.h>
#include <stdexcept>

namespace qarvo {

namespace {
const QString kHashPrefix = QStringLiteral("$argon2id$");
}

QString HashPassword(const QString& plain) {
    const QByteArray password = plain.trimmed().toUtf8();
    if (password.isEmpty())
        return {};
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
    // The string carries its own salt and cost limits, so raising the limits later leaves stored
    // hashes verifiable.
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.constData(), static_cast<unsigned long long>(password.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(hash);
}

bool PasswordMatches(const QString& stored, const QString& typed) {
    const QString kept = stored.trimmed();
    const QByteArray given = typed.trimmed().toUtf8();
    // One side empty and the other not is a mismatch.
    if (kept.isEmpty() || given.isEmpty())
        return kept.isEmpty() && given.isEmpty();
    if (!kept.startsWith(kHashPrefix))
        return kept == typed.trimmed();
    if (sodium_init() < 0)
        return false;
    const QByteArray hash = kept.toLatin1();
    return crypto_pwhash_str_verify(hash.constData(), given.constData(), static_cast<unsigned long long>(given.size())) == 0;
}

bool IsPlainPassword(const QString& stored) {
    const QString kept = stored.trimmed();
    return !kept.isEmpty() && !kept.startsWith(kHashPrefix);
}

}  // namespace qarvo
