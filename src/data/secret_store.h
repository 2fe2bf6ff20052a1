#pragma once
// Secrets kept in settings files (server password, SMS account) are sealed with a per-workstation
// key that lives beside the settings in a file only the owner may read.

#include <QByteArray>
#include <QString>
#include <optional>

namespace qarvo {

class SecretStore {
public:
    // Loads the key file, creating it (mode 0600, written whole or not at all) when missing. A key
    // file that cannot be read or is damaged means no stored secret can be opened: open() gives
    // nullopt, so the operator types the secret again, and the next seal() writes a new key.
    explicit SecretStore(const QString& keyFile);

    // Text of our own form. |context| says what the secret is for (the server password: engine,
    // server, port, user and database) and is authenticated with it: the secret opens only for
    // the same context. Throws std::runtime_error when no key could be stored, since a secret
    // sealed with a key that is not kept could never be opened again.
    QString seal(const QString& plain, const QString& context = {}) const;
    // nullopt when not ours, damaged, or sealed for another context. A seal from before contexts
    // opens whatever the context and sets |legacy|: the caller seals it again with its context.
    std::optional<QString> open(const QString& sealed, const QString& context = {}, bool* legacy = nullptr) const;

private:
    bool createKey() const;
    std::optional<QString> openLegacy(const QString& sealed) const;

    QString keyFile_;
    mutable QByteArray key_;  // empty while no usable key is stored
};

// A random secret as hexadecimal text (keys of keyed codes).
QString RandomSecretHex(int bytes = 32);

}  // namespace qarvo
