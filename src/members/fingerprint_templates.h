#pragma once
// Fingerprint templates are biometric data: HyFinger.FingerPic holds them sealed (authenticated
// encryption, the member key as associated data, so a template copied to another member's row
// does not open) under one installation key. The key lives in a file beside the settings, made
// while no template exists yet and copied by hand to every workstation; a database backup does
// not hold it.

#include "data/result.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace qarvo {

class Database;
class FingerprintMatcher;

inline const QString kFingerprintKeyFile = QStringLiteral("finger.key");

class FingerprintKey {
public:
    // The key kept in |file|; nullopt when the file is missing, unreadable or not a key.
    static std::optional<FingerprintKey> load(const QString& file);
    // Writes a new key to |file| (0600, whole or not at all); nullopt when it cannot.
    static std::optional<FingerprintKey> create(const QString& file);
    static FingerprintKey random();  // tests and benchmarks

    QByteArray seal(const QString& memberKey, const QByteArray& templateBytes) const;
    // nullopt when the bytes were not sealed by this key for this member, or were changed.
    std::optional<QByteArray> open(const QString& memberKey, const QByteArray& sealed) const;

private:
    explicit FingerprintKey(QByteArray key) : key_(std::move(key)) {}
    QByteArray key_;
};

// This workstation's key: the file's, or a new one when the file is missing and no template is
// stored yet. Missing while templates exist: no key, and |missingFile| names the file.
struct FingerprintKeyLookup {
    std::optional<FingerprintKey> key;
    QString missingFile;
};
FingerprintKeyLookup OpenFingerprintKey(Database& db, const QString& file);

// Puts every stored template that opens into the gallery. A row that does not open is skipped
// (one log line with their count); a database error leaves the rest out.
struct GalleryLoad {
    int loaded = 0;
    int skipped = 0;
};
GalleryLoad LoadFingerprintGallery(Database& db, const FingerprintKey& key, FingerprintMatcher& matcher);

// Replaces the member's template in one transaction, then in the gallery: "已成功存入数据库！".
// On failure the old template stays in both: "存入数据库失败，请重新进行压按提取！".
OpResult SaveEnrolledTemplate(Database& db, const FingerprintKey& key, FingerprintMatcher& matcher, const QString& memberKey,
                              const QByteArray& templateBytes);

}  // namespace qarvo
