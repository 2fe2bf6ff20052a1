// The server's certificate: made once with a private key file, or the shop's own pair.
#include "owner/owner_certificate.h"

#include "data/settings_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qarvo {
namespace {

TEST(OwnerCertificate, MadeOnceWithAKeyOnlyItsOwnerReads) {
    QTemporaryDir dir;
    ProgramFolder folder(dir.path());
    // The folder is still empty, so this call has to make the pair.
    const OwnerCertificate made = LoadOrMakeCertificate(folder, QStringLiteral("192.168.1.23"));
    ASSERT_TRUE(made.result) << made.result.message.toStdString();
    EXPECT_TRUE(made.made);
    // That is 95 characters: two digits and a colon for each byte, less the colon after the last.
    EXPECT_EQ(made.fingerprint.size(), 32 * 3 - 1);  // "AB:CD:…", 32 bytes
    // Qt reports the current user's access a second time in the User bits. They are masked out,
    // and the rest must be read and write for the owner, with nothing for group or others.
    EXPECT_EQ(QFile::permissions(made.keyFile) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The same folder again: the pair must be read back, as a new one would have another
    // fingerprint.
    const OwnerCertificate again = LoadOrMakeCertificate(folder, QStringLiteral("192.168.1.23"));
    ASSERT_TRUE(again.result);
    EXPECT_FALSE(again.made);
    EXPECT_EQ(again.fingerprint, made.fingerprint);
}

TEST(OwnerCertificate, TheShopsOwnPairMustBelongTogether) {
    QTemporaryDir dir;
    const OwnerCertificate one = MakeSelfSigned(dir.filePath(QStringLiteral("a.pem")), dir.filePath(QStringLiteral("a.key")), {});
    const OwnerCertificate two = MakeSelfSigned(dir.filePath(QStringLiteral("b.pem")), dir.filePath(QStringLiteral("b.key")), {});
    ASSERT_TRUE(one.result && two.result);
    ProgramFolder folder(dir.path());
    // Bare file names, which have to be found in the program folder.
    folder.system().setText(kOwnerSection, kOwnerCertificateKey, QStringLiteral("a.pem"));
    folder.system().setText(kOwnerSection, kOwnerKeyKey, QStringLiteral("a.key"));
    const OwnerCertificate own = LoadOrMakeCertificate(folder, {});
    ASSERT_TRUE(own.result) << own.result.message.toStdString();
    EXPECT_FALSE(own.made);
    EXPECT_EQ(own.fingerprint, one.fingerprint);

    // The key is valid in itself and the file exists, so only a comparison with the certificate
    // can refuse it.
    folder.system().setText(kOwnerSection, kOwnerKeyKey, QStringLiteral("b.key"));
    EXPECT_FALSE(LoadOrMakeCertificate(folder, {}).result) << "a key of another certificate";
    folder.system().setText(kOwnerSection, kOwnerKeyKey, QStringLiteral("missing.key"));
    EXPECT_FALSE(LoadOrMakeCertificate(folder, {}).result);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("owner/owner-cert.pem")))) << "no certificate made beside the shop's own";
}

}  // namespace
}  // namespace qarvo
