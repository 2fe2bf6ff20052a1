#pragma once
// The owner server's TLS certificate: the shop's own (certificate and key files named in
// System.ini [Owner]) or a self-signed one made at first start in the program folder, its key
// readable by the owner of the process only.

#include "data/result.h"

#include <QString>
#include <memory>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace qarvo {

class ProgramFolder;

struct X509Free {
    void operator()(X509* x) const;
};
struct PKeyFree {
    void operator()(EVP_PKEY* k) const;
};

struct OwnerCertificate {
    OpResult result;
    std::unique_ptr<X509, X509Free> certificate;
    std::unique_ptr<EVP_PKEY, PKeyFree> key;
    QString certificateFile, keyFile;
    bool made = false;     // made just now
    QString fingerprint;   // SHA-256 of the certificate, "AB:CD:..."
};

inline const QString kOwnerSection = QStringLiteral("Owner");
inline const QString kOwnerCertificateKey = QStringLiteral("CertificateFile");
inline const QString kOwnerKeyKey = QStringLiteral("KeyFile");

// The shop's own pair when System.ini names it; otherwise owner/owner-cert.pem and
// owner/owner-key.pem of the program folder, made (self-signed, 10 years, for localhost,
// 127.0.0.1 and |address| when it is one) when they are not there yet.
OwnerCertificate LoadOrMakeCertificate(ProgramFolder& folder, const QString& address);

// Reads a PEM certificate and its key; the key must belong to the certificate.
OwnerCertificate LoadCertificate(const QString& certificateFile, const QString& keyFile);

// Makes a self-signed pair and writes it (key file 0600, written only once its mode is set).
OwnerCertificate MakeSelfSigned(const QString& certificateFile, const QString& keyFile, const QString& address);

QString CertificateFingerprint(X509* certificate);

}  // namespace qarvo
