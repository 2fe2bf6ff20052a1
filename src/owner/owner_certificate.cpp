/*
 * Supplies the certificate and private key for HTTPS, either read from PEM files or newly
 * generated and saved. Configured paths win, then a pair already in the program folder, and only
 * when neither is there is a new one made. Each route returns one OwnerCertificate, whose result
 * tells whether the OpenSSL objects in it may be used. Those objects are owned by unique pointers,
 * so an early return on failure frees whatever was built up to then.
 */
#include "owner/owner_certificate.h"

#include "data/owner_only_files.h"
#include "data/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace qarvo {

// The deleters are defined here because the header only forward-declares the OpenSSL types, which
// keeps the OpenSSL headers out of the files that include it.
void X509Free::operator()(X509* x) const { X509_free(x); }
void PKeyFree::operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }

namespace {

struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
using Bio = std::unique_ptr<BIO, BioFree>;

// A refusal carries only the message: both pointers stay null and the paths and fingerprint empty,
// so callers must test result before using the rest.
OwnerCertificate refused(const QString& text) {
    OwnerCertificate out;
    out.result = OpResult::failure(text);
    return out;
}

// The memory belongs to the BIO, so the bytes are copied into the QByteArray before the BIO goes
// away.
QByteArray bioBytes(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, static_cast<int>(size));
}

// Creates |path| new with mode 0600 before a byte of it is written.
bool writePrivate(const QString& path, const QByteArray& bytes) {
    // NewOnly fails on an existing file, so an old one is removed first. Opening it in place would
    // keep its former mode, because the permissions passed to open apply only to a file being
    // created.
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    // A short write or a failed flush, such as on a full disk, counts as failure and not as a
    // saved file.
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    return written && MakeOwnerOnlyFile(path);
}

// Takes the value in OpenSSL's configuration syntax, for example "critical,CA:FALSE". The
// certificate stands as both issuer and subject of the context because it signs itself.
bool addExtension(X509* certificate, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension)
        return false;
    // X509_add_ext stores a copy, so the extension is freed here whether or not it was added;
    // position -1 appends it.
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

}  // namespace

// SHA-256 gives 32 bytes, so the text is 32 two-digit pairs with 31 colons, 95 characters; a byte
// of 10 prints as 0A. An empty string means the digest failed.
QString CertificateFingerprint(X509* certificate) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (X509_digest(certificate, EVP_sha256(), digest, &length) != 1)
        return {};
    QStringList parts;
    for (unsigned int i = 0; i < length; ++i)
        parts << QStringLiteral("%1").arg(digest[i], 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(':'));
}

OwnerCertificate LoadCertificate(const QString& certificateFile, const QString& keyFile) {
    QFile certFile(certificateFile), keyIn(keyFile);
    if (!certFile.open(QIODevice::ReadOnly))
        return refused(QStringLiteral("证书文件无法读取：") + certificateFile);
    if (!keyIn.open(QIODevice::ReadOnly))
        return refused(QStringLiteral("私钥文件无法读取：") + keyFile);
    const QByteArray certBytes = certFile.readAll(), keyBytes = keyIn.readAll();
    // The BIOs read straight from the byte arrays without copying, so the arrays must outlive
    // them. Being declared earlier, they are destroyed later.
    Bio certBio(BIO_new_mem_buf(certBytes.constData(), static_cast<int>(certBytes.size())));
    Bio keyBio(BIO_new_mem_buf(keyBytes.constData(), static_cast<int>(keyBytes.size())));
    OwnerCertificate out;
    out.certificate.reset(PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr));
    out.key.reset(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
    if (!out.certificate)
        return refused(QStringLiteral("证书文件不是PEM格式的证书：") + certificateFile);
    if (!out.key)
        return refused(QStringLiteral("私钥文件不是PEM格式的私钥：") + keyFile);
    // Two readable files may still come from different pairs; finding that here gives a message
    // naming the key file instead of failing handshakes later.
    if (X509_check_private_key(out.certificate.get(), out.key.get()) != 1)
        return refused(QStringLiteral("私钥与证书不配对：") + keyFile);
    out.certificateFile = certificateFile;
    out.keyFile = keyFile;
    out.fingerprint = CertificateFingerprint(out.certificate.get());
    out.result = OpResult::success();
    return out;
}

OwnerCertificate MakeSelfSigned(const QString& certificateFile, const QString& keyFile, const QString& address) {
    OwnerCertificate out;
    out.key.reset(EVP_EC_gen("P-256"));
    out.certificate.reset(X509_new());
    if (!out.key || !out.certificate)
        return refused(QStringLiteral("无法生成证书"));
    X509* cert = out.certificate.get();
    // The field counts from zero, so 2 means X.509 version 3, the version that allows the
    // extensions added below.
    X509_set_version(cert, 2);
    // A random serial: a browser that met an earlier certificate of this name does not mix them up.
    BIGNUM* number = BN_new();
    // At most 127 bits keeps the serial positive and within 16 bytes.
    BN_rand(number, 127, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert));
    BN_free(number);
    // Validity starts an hour in the past, so a phone whose clock runs a little behind does not
    // find the certificate not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 10L * 365 * 24 * 3600);
    X509_set_pubkey(cert, out.key.get());
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("qarvo-owner"), -1, -1, 0);
    // Issuer equal to subject is what makes the certificate self-issued.
    X509_set_issuer_name(cert, name);
    QString alternatives = QStringLiteral("DNS:localhost,IP:127.0.0.1");
    const QHostAddress host(address);
    if (!host.isNull() && host != QHostAddress(QHostAddress::LocalHost) && host != QHostAddress(QHostAddress::AnyIPv4))
        alternatives += QStringLiteral(",IP:") + host.toString();
    const QByteArray san = alternatives.toLatin1();
    // Signing comes last because the signature covers the extensions; X509_sign returns the
    // signature's size, and 0 on failure.
    if (!addExtension(cert, NID_subject_alt_name, san.constData()) || !addExtension(cert, NID_basic_constraints, "critical,CA:FALSE") ||
        !addExtension(cert, NID_ext_key_usage, "serverAuth") || X509_sign(cert, out.key.get(), EVP_sha256()) == 0)
        return refused(QStringLiteral("无法生成证书"));

    // Both PEM texts are completed in memory first, so a failure to encode one leaves the files on
    // disk untouched.
    Bio keyPem(BIO_new(BIO_s_mem())), certPem(BIO_new(BIO_s_mem()));
    if (PEM_write_bio_PrivateKey(keyPem.get(), out.key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1 ||
        PEM_write_bio_X509(certPem.get(), cert) != 1)
        return refused(QStringLiteral("无法生成证书"));
    MakeOwnerOnlyFolder(QFileInfo(keyFile).absolutePath());
    if (!writePrivate(keyFile, bioBytes(keyPem.get())))
        return refused(QStringLiteral("私钥文件无法写入：") + keyFile);
    if (!writePrivate(certificateFile, bioBytes(certPem.get())))
        return refused(QStringLiteral("证书文件无法写入：") + certificateFile);
    out.certificateFile = certificateFile;
    out.keyFile = keyFile;
    out.made = true;
    out.fingerprint = CertificateFingerprint(cert);
    out.result = OpResult::success();
    return out;
}

OwnerCertificate LoadOrMakeCertificate(ProgramFolder& folder, const QString& address) {
    const QString ownCertificate = folder.system().text(kOwnerSection, kOwnerCertificateKey).trimmed();
    const QString ownKey = folder.system().text(kOwnerSection, kOwnerKeyKey).trimmed();
    // Naming just one of the two files also takes this branch, so an incomplete setting is
    // reported and not covered up by a self-signed pair.
    if (!ownCertificate.isEmpty() || !ownKey.isEmpty()) {
        const auto inFolder = [&](const QString& path) { return QDir::isAbsolutePath(path) ? path : folder.filePath(path); };
        return LoadCertificate(inFolder(ownCertificate), inFolder(ownKey));
    }
    const QString certificateFile = folder.filePath(QStringLiteral("owner/owner-cert.pem"));
    const QString keyFile = folder.filePath(QStringLiteral("owner/owner-key.pem"));
    // One existing file is enough to load and not make, so a file already there is never
    // overwritten. |address| therefore counts only on the start that makes the pair.
    if (QFileInfo::exists(certificateFile) || QFileInfo::exists(keyFile))
        return LoadCertificate(certificateFile, keyFile);
    return MakeSelfSigned(certificateFile, keyFile, address);
}

}  // namespace qarvo
