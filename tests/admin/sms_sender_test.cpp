#include "admin/sms_sender.h"

#include "data/settings_file.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace qarvo;

namespace {

// A stand-in sender that leaves a mark in the folder it was started in.
void placeSender(const QString& folder) {
    QFile script(QDir(folder).filePath(QStringLiteral("SendMessage")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\ntouch started\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

}  // namespace

TEST(SmsSender, StartedOnlyWhenSwitchedOnAndPresent) {
    QTemporaryDir dir;
    ProgramFolder folder(dir.path());
    EXPECT_FALSE(StartSmsSender(folder));  // DXQF off, no program

    folder.system().setFlag(QStringLiteral("DXQF"), QStringLiteral("DXQF"), true);
    EXPECT_FALSE(StartSmsSender(folder));  // on, but no program

    placeSender(dir.path());
    folder.system().setFlag(QStringLiteral("DXQF"), QStringLiteral("DXQF"), false);
    EXPECT_FALSE(StartSmsSender(folder));  // present, but off
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("started"))));

    folder.system().setFlag(QStringLiteral("DXQF"), QStringLiteral("DXQF"), true);
    EXPECT_TRUE(StartSmsSender(folder));
    EXPECT_TRUE(QTest::qWaitFor([&dir] { return QFileInfo::exists(dir.filePath(QStringLiteral("started"))); }, 10000));
}
