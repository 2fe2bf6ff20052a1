#include "members/fingerprint_templates.h"

#include "data/database.h"
#include "data/failure_log.h"
#include "data/write_transaction.h"
#include "members/fingerprint_matcher.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <sodium.h>
#include <stdexcept>

namespace qarvo {

namespace {

constexpr int kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr int kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr int kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;

void ensureTemplateSodium() {
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

const unsigned char* bytes(const QByteArray& data) { return reinterpret_cast<const unsigned char*>(data.constData()); }

}  // namespace

std::optional<FingerprintKey> FingerprintKey::load(const QString& file) {
    ensureTemplateSodium();
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray key = in.readAll();
    if (key.size() != kKeyBytes)
        return std::nullopt;
    return FingerprintKey(key);
}

std::optional<FingerprintKey> FingerprintKey::create(const QString& file) {
    FingerprintKey key = random();
    // QSaveFile writes to a temporary file and renames it in commit(), so a failed write leaves no
    // partial key under the final name.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return std::nullopt;
    // Narrowed before the key bytes are written, and set once more on the final name after the
    // commit.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (out.write(key.key_) != key.key_.size() || !out.commit())
        return std::nullopt;
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return key;
}

FingerprintKey FingerprintKey::random() {
    ensureTemplateSodium();
    QByteArray key(kKeyBytes, '\0');
    crypto_aead_xchacha20poly1305_ietf_keygen(reinterpret_cast<unsigned char*>(key.data()));
    return FingerprintKey(key);
}

// Lays the box out as nonce, ciphertext, tag: a 100-byte template becomes 24 + 100 + 16 = 140
// bytes. The member key is authenticated but not stored in the box, so open() must be given the
// same one.
QByteArray FingerprintKey::seal(const QString& memberKey, const QByteArray& templateBytes) const {
    const QByteArray associated = memberKey.toUtf8();
    QByteArray box(kNonceBytes + templateBytes.size() + kTagBytes, '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    // A nonce must not repeat under one key, so a new random one is drawn for every box; sealing
    // the same template twice gives different bytes.
    randombytes_buf(nonce, kNonceBytes);
    unsigned long long written = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + kNonceBytes, &written, bytes(templateBytes),
                                               static_cast<unsigned long long>(templateBytes.size()), bytes(associated),
                                               static_cast<unsigned long long>(associated.size()), nullptr, nonce, bytes(key_));
    return box;
}

std::optional<QByteArray> FingerprintKey::open(const QString& memberKey, const QByteArray& sealed) const {
    // Keeps the size computed below from going negative. A box of exactly 40 bytes passes and can
    // hold an empty template.
    if (sealed.size() < kNonceBytes + kTagBytes)
        return std::nullopt;
    const QByteArray associated = memberKey.toUtf8();
    QByteArray plain(sealed.size() - kNonceBytes - kTagBytes, '\0');
    unsigned long long length = 0;
    // A non-zero result means the tag did not verify: another key, another member key or altered
    // bytes, which the caller cannot tell apart.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(plain.data()), &length, nullptr,
                                                   bytes(sealed) + kNonceBytes,
                                                   static_cast<unsigned long long>(sealed.size() - kNonceBytes), bytes(associated),
                                                   static_cast<unsigned long long>(associated.size()), bytes(sealed), bytes(key_)) != 0)
        return std::nullopt;
    return plain;
}

FingerprintKeyLookup OpenFingerprintKey(Database& db, const QString& file) {
    if (auto key = FingerprintKey::load(file))
        return {std::move(key), {}};
    // A key of our own would leave every stored template unreadable here.
    if (QFileInfo::exists(file) || db.exists(QStringLiteral("SELECT 1 FROM HyFinger")))
        return {std::nullopt, QFileInfo(file).fileName()};
    // Reached when there is neither a file nor a stored template, so a new key orphans nothing. A
    // file of the wrong size is not overwritten.
    if (auto key = FingerprintKey::create(file))
        return {std::move(key), {}};
    return {std::nullopt, QFileInfo(file).fileName()};
}

GalleryLoad LoadFingerprintGallery(Database& db, const FingerprintKey& key, FingerprintMatcher& matcher) {
    GalleryLoad load;
    try {
        for (const Row& row : db.query(QStringLiteral("SELECT Fingerid, FingerPic FROM HyFinger"))) {
            const QString memberKey = row.text(QStringLiteral("Fingerid"));
            if (const auto opened = key.open(memberKey, row.bytes(QStringLiteral("FingerPic")))) {
                matcher.replace(memberKey, *opened);
                ++load.loaded;
            } else {
                // One unreadable row does not stop the rest from loading.
                ++load.skipped;
            }
        }
    } catch (const std::exception& error) {
        // A database error ends the loading, but the templates already placed in the gallery stay
        // there and are counted.
        LogFailure(QStringLiteral("LoadFingerprintGallery"), error);
    }
    if (load.skipped > 0)
        LogFailure(QStringLiteral("LoadFingerprintGallery"),
                   QStringLiteral("%1 stored templates did not open with this workstation's key and were left out").arg(load.skipped));
    return load;
}

OpResult SaveEnrolledTemplate(Database& db, const FingerprintKey& key, FingerprintMatcher& matcher, const QString& memberKey,
                              const QByteArray& templateBytes) {
    if (memberKey.trimmed().isEmpty() || templateBytes.isEmpty())
        return OpResult::failure(QStringLiteral("存入数据库失败，请重新进行压按提取！"));
    try {
        RunWriteTransaction(db, [&] {
            db.exec(QStringLiteral("DELETE FROM HyFinger WHERE Fingerid = ?"), {memberKey});
            db.exec(QStringLiteral("INSERT INTO HyFinger (Fingerid, FingerPic) VALUES (?, ?)"), {memberKey, key.seal(memberKey, templateBytes)});
        });
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("SaveEnrolledTemplate"), error);
        return OpResult::failure(QStringLiteral("存入数据库失败，请重新进行压按提取！"));
    }
    matcher.replace(memberKey, templateBytes);
    return OpResult::success(QStringLiteral("已成功存入数据库！"));
}

}  // namespace qarvo
