/*
 * Encrypts short texts with one symmetric key kept in a file and returns them as Base64 text. The
 * constructor loads or creates the key; seal() and open() then work from the copy in key_. While
 * key_ is empty, open() returns nullopt and seal() first creates a new key. Text without the
 * prefix goes to openLegacy(), which uses the same key with the secretbox format.
 */
#include "data/secret_store.h"

#include <QFile>
#include <QSaveFile>
#include <sodium.h>
#include <stdexcept>

namespace qarvo {

namespace {

// Sealed with what the secret is for as associated data; older seals have no prefix.
const QString kBoundPrefix = QStringLiteral("v2:");

void ensureSodium() {
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

}  // namespace

SecretStore::SecretStore(const QString& keyFile) : keyFile_(keyFile) {
    ensureSodium();
    QFile file(keyFile);
    if (!file.exists()) {
        createKey();
        return;
    }
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray key = file.readAll();
        // Only a key of the exact length is taken; otherwise key_ stays empty and the next seal()
        // replaces the file.
        if (key.size() == crypto_secretbox_KEYBYTES)
            key_ = key;
    }
}

// Sets key_ last, after the commit, so a failed write never leaves seal() using a key that is not
// on disk.
bool SecretStore::createKey() const {
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
    // A power cut must leave the old file or the whole new one, never half a key.
    QSaveFile file(keyFile_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Narrowed before the key is written, so its bytes do not sit in a temporary file with wider
    // permissions.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(key) != key.size() || !file.commit())
        return false;
    QFile::setPermissions(keyFile_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    key_ = key;
    return true;
}

QString SecretStore::seal(const QString& plain, const QString& context) const {
    if (key_.isEmpty() && !createKey())
        throw std::runtime_error("cannot store key file " + keyFile_.toStdString());
    const QByteArray message = plain.toUtf8();
    const QByteArray data = context.toUtf8();
    constexpr size_t kNonce = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    // Layout is nonce (24 bytes), ciphertext, tag (16 bytes): a 5-byte secret gives 45 bytes, 60
    // Base64 characters and 63 with the prefix.
    QByteArray box(qsizetype(kNonce + crypto_aead_xchacha20poly1305_ietf_ABYTES) + message.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    // XChaCha20-Poly1305 must not reuse a nonce under one key, so each seal draws a new one and
    // equal texts seal differently.
    randombytes_buf(nonce, kNonce);
    unsigned long long written = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + kNonce, &written, reinterpret_cast<const unsigned char*>(message.constData()),
                                               static_cast<unsigned long long>(message.size()),
                                               reinterpret_cast<const unsigned char*>(data.constData()),
                                               static_cast<unsigned long long>(data.size()), nullptr, nonce,
                                               reinterpret_cast<const unsigned char*>(key_.constData()));
    return kBoundPrefix + QString::fromLatin1(box.toBase64());
}

std::optional<QString> SecretStore::open(const QString& sealed, const QString& context, bool* legacy) const {
    if (legacy)
        *legacy = false;
    if (key_.isEmpty())
        return std::nullopt;
    const QString text = sealed.trimmed();
    // A colon is not a Base64 character, so an older seal cannot be mistaken for a prefixed one.
    if (!text.startsWith(kBoundPrefix)) {
        const std::optional<QString> plain = openLegacy(text);
        if (legacy)
            *legacy = plain.has_value();
        return plain;
    }
    const QByteArray box = QByteArray::fromBase64(text.mid(kBoundPrefix.size()).toLatin1());
    constexpr size_t kNonce = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    // A shorter box would make the message size below negative; exactly 40 bytes is a sealed empty
    // text and opens as an empty string.
    if (box.size() < qsizetype(kNonce + crypto_aead_xchacha20poly1305_ietf_ABYTES))
        return std::nullopt;
    const QByteArray data = context.toUtf8();
    QByteArray message(box.size() - qsizetype(kNonce + crypto_aead_xchacha20poly1305_ietf_ABYTES), '\0');
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    unsigned long long length = 0;
    // The tag check fails, with a non-zero result, if the key, the context or a single byte of the
    // box differs.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(message.data()), &length, nullptr, nonce + kNonce,
                                                   static_cast<unsigned long long>(box.size()) - kNonce,
                                                   reinterpret_cast<const unsigned char*>(data.constData()),
                                                   static_cast<unsigned long long>(data.size()), nonce,
                                                   reinterpret_cast<const unsigned char*>(key_.constData())) != 0)
        return std::nullopt;
    message.resize(qsizetype(length));
    return QString::fromUtf8(message);
}

// Relies on open() having checked that key_ is not empty, because libsodium reads a full key
// length from it.
std::optional<QString> SecretStore::openLegacy(const QString& sealed) const {
    const QByteArray box = QByteArray::fromBase64(sealed.toLatin1());
    if (box.size() < static_cast<int>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return std::nullopt;
    QByteArray message(box.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(message.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(box.size() - crypto_secretbox_NONCEBYTES), nonce,
                                   reinterpret_cast<const unsigned char*>(key_.constData())) != 0)
        return std::nullopt;
    return QString::fromUtf8(message);
}

// Each byte becomes two digits, so the default 32 bytes give 64 characters. Initialises libsodium
// itself, as no SecretStore need exist yet.
QString RandomSecretHex(int bytes) {
    ensureSodium();
    QByteArray buffer(bytes, '\0');
    randombytes_buf(buffer.data(), static_cast<size_t>(bytes));
    return QString::fromLatin1(buffer.toHex());
}

}  // namespace qarvo
