#include "data/secret_store.h"

#include <QFile>
#include <QSaveFile>
#include <sodium.h>
#include <stdexcept>

namespace qarvo {

namespace {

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
        if (key.size() == crypto_secretbox_KEYBYTES)
            key_ = key;
    }
}

bool SecretStore::createKey() const {
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
    // A power cut must leave the old file or the whole new one, never half a key.
    QSaveFile file(keyFile_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(key) != key.size() || !file.commit())
        return false;
    QFile::setPermissions(keyFile_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    key_ = key;
    return true;
}

QString SecretStore::seal(const QString& plain) const {
    if (key_.isEmpty() && !createKey())
        throw std::runtime_error("cannot store key file " + keyFile_.toStdString());
    const QByteArray message = plain.toUtf8();
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(message.constData()),
                          static_cast<unsigned long long>(message.size()), nonce,
                          reinterpret_cast<const unsigned char*>(key_.constData()));
    return QString::fromLatin1(box.toBase64());
}

std::optional<QString> SecretStore::open(const QString& sealed) const {
    if (key_.isEmpty())
        return std::nullopt;
    const QByteArray box = QByteArray::fromBase64(sealed.trimmed().toLatin1());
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

QString RandomSecretHex(int bytes) {
    ensureSodium();
    QByteArray buffer(bytes, '\0');
    randombytes_buf(buffer.data(), static_cast<size_t>(bytes));
    return QString::fromLatin1(buffer.toHex());
}

}  // namespace qarvo
