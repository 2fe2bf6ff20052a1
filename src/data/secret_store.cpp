#include "data/secret_store.h"

#include <QFile>
#include <sodium.h>
#include <stdexcept>

namespace qarvo {

namespace {

void ensureSodium() {
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

}  // namespace

SecretStore::SecretStore(const QString& keyFile) {
    ensureSodium();
    QFile file(keyFile);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read key file " + keyFile.toStdString());
        key_ = file.readAll();
        if (key_.size() == crypto_secretbox_KEYBYTES)
            return;
        throw std::runtime_error("damaged key file " + keyFile.toStdString());
    }
    key_.resize(crypto_secretbox_KEYBYTES);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key_.data()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw std::runtime_error("cannot create key file " + keyFile.toStdString());
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(key_) != key_.size() || !file.flush())
        throw std::runtime_error("cannot write key file " + keyFile.toStdString());
}

QString SecretStore::seal(const QString& plain) const {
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
