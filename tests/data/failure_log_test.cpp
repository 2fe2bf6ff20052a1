/*
 * Checks the failure log by writing entries into a temporary folder and reading the files back.
 * The configuration outlives a single call and is shared by the tests, so each test switches
 * logging off again with an empty folder before its temporary directory goes away.
 */
#include "data/failure_log.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace qarvo;

namespace {

// A file that cannot be opened reads as empty, so a missing log shows up as a failed expectation.
QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

TEST(FailureLog, WritesOperationAndReasonOnOneLineOnlyWhenConfigured) {
    QTemporaryDir dir;
    // This subfolder does not exist yet; the log has to create it, which is why its permissions
    // are checked at the end.
    const QString folder = dir.filePath(QStringLiteral("log"));
    LogFailure(QStringLiteral("SaveRoom"), QStringLiteral("before configuration"));  // a no-op, not a crash
    ConfigureFailureLog(folder);
    // The line break in the reason has to become " | ", otherwise one failure would take up two
    // lines.
    LogFailure(QStringLiteral("SaveRoom"), std::runtime_error("duplicate key value\nDETAIL: Key (bf_bm)=(101)"));
    LogFailure(QStringLiteral("开房"), QStringLiteral("database is locked"));
    ConfigureFailureLog({});
    LogFailure(QStringLiteral("SaveRoom"), QStringLiteral("after switching off"));

    const QStringList lines = readAll(QDir(folder).filePath(QStringLiteral("qarvo.log"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two lines for four calls: the entries before configuration and after switching off must be
    // missing.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("\tSaveRoom\tduplicate key value | DETAIL: Key (bf_bm)=(101)"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("\t开房\tdatabase is locked")));
    EXPECT_EQ(QFile(folder).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
}

TEST(FailureLog, MovesAFullFileAside) {
    QTemporaryDir dir;
    // With a limit of 200 bytes, ten entries of 38 characters of reason each are bound to exceed
    // it.
    ConfigureFailureLog(dir.path(), 200);
    for (int i = 0; i < 10; ++i)
        LogFailure(QStringLiteral("Op%1").arg(i), QStringLiteral("reason of some length to fill the file"));
    ConfigureFailureLog({});
    const QString current = readAll(dir.filePath(QStringLiteral("qarvo.log")));
    const QString previous = readAll(dir.filePath(QStringLiteral("qarvo.log.1")));
    EXPECT_TRUE(current.contains(QStringLiteral("Op9")));
    EXPECT_FALSE(previous.isEmpty());
    // The extra 100 bytes leave room for one entry that carries the file past the limit.
    EXPECT_LE(QFile(dir.filePath(QStringLiteral("qarvo.log"))).size(), 200 + 100);
    // Only one older file is kept; a further move replaces it.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("qarvo.log.2"))));
}
