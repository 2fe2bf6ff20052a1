#include "data/install_layout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qarvo;

namespace {

// A prefix laid out as the package installs it: lib/qarvo with the programs, share/qarvo with
// the shipped files.
struct InstalledTree {
    QTemporaryDir root;
    QString programs = root.filePath(QStringLiteral("usr/lib/qarvo"));
    QString user = root.filePath(QStringLiteral("home/.local/share/Qarvo"));
    InstalledTree() {
        QDir().mkpath(programs);
        QDir().mkpath(root.filePath(QStringLiteral("usr/share/qarvo/Report")));
        QDir().mkpath(root.filePath(QStringLiteral("usr/share/qarvo/help")));
    }
};

}  // namespace

TEST(InstallLayout, ShippedFilesAreFoundBesideTheProgramOrInTheInstalledLayout) {
    InstalledTree installed;
    EXPECT_EQ(ShippedFolderFor(installed.programs, QStringLiteral("Report")),
              installed.root.filePath(QStringLiteral("usr/share/qarvo/Report")));
    EXPECT_EQ(ShippedFolderFor(installed.programs, QStringLiteral("help")), installed.root.filePath(QStringLiteral("usr/share/qarvo/help")));

    QTemporaryDir buildTree;
    QDir().mkpath(buildTree.filePath(QStringLiteral("shipped/help")));
    EXPECT_EQ(ShippedFolderFor(buildTree.path(), QStringLiteral("help")), buildTree.filePath(QStringLiteral("shipped/help")));

    // A test program has neither: the source tree's copy.
    QTemporaryDir bare;
    const QString fallback = ShippedFolderFor(bare.path(), QStringLiteral("Report"));
    EXPECT_TRUE(fallback.endsWith(QStringLiteral("resources/Report")));
    EXPECT_TRUE(QFileInfo::exists(QDir(fallback).filePath(QStringLiteral("结帐单80.html"))));
}

TEST(InstallLayout, ProgramFolderIsTheUsersWhenInstalledAndTheOptionAlwaysWins) {
    InstalledTree installed;
    // Installed: the user's data folder, made for its owner only, even for root (who may write
    // the program's folder).
    const QString chosen = PrepareProgramFolder(QString(), installed.programs, installed.user);
    EXPECT_EQ(chosen, installed.user);
    EXPECT_EQ(QFile(chosen).permissions() & 0x0FFF, QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);

    // Run from a writable folder of its own (the build tree, a copied folder): that folder.
    QTemporaryDir portable;
    QDir().mkpath(portable.filePath(QStringLiteral("shipped/Report")));
    EXPECT_EQ(DefaultProgramFolder(portable.path(), installed.user), portable.path());

    // --folder wins over both.
    QTemporaryDir elsewhere;
    const QString own = elsewhere.filePath(QStringLiteral("station 2"));
    EXPECT_EQ(PrepareProgramFolder(own, installed.programs, installed.user), own);
    EXPECT_TRUE(QFileInfo(own).isDir());
    EXPECT_EQ(PrepareProgramFolder(own, portable.path(), installed.user), own);

    // A folder the user cannot write (root can write any; then the case cannot be made here).
    QTemporaryDir locked;
    QFile::setPermissions(locked.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (!QFileInfo(locked.path()).isWritable()) {
        EXPECT_EQ(DefaultProgramFolder(locked.path(), installed.user), installed.user);
    }
    QFile::setPermissions(locked.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
