#pragma once
// Secrets kept in settings files (server password, SMS account) are sealed with a per-workstation
// key that lives beside the settings in a file only the owner may read.

#include <QByteArray>
#include <QString>
#include <optional>

namespace qarvo {

class SecretStore {
public:
    // Loads the key file, creating it (mode 0600) when missing. Throws std::runtime_error when the
    // key can be neither read nor created.
    explicit SecretStore(const QString& keyFile);

    QString seal(const QString& plain) const;                    // base64 text
    std::optional<QString> open(const QString& sealed) const;    // nullopt when not ours or damaged

private:
    QByteArray key_;
};

// A random secret as hexadecimal text (keys of keyed codes).
QString RandomSecretHex(int bytes = 32);

}  // namespace qarvo
