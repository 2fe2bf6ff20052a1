/*
 * Checks what a workstation keeps in its own settings file, the station code and receipt printer,
 * and how a print template is made ready for editing. Temporary folders stand for the workstation
 * and the shipped templates, so each test starts with nothing stored.
 */
#include "data/settings_file.h"
#include "devices/local_station.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace qarvo;

TEST(LocalStation, TheStationAndPrinterChoicesAreThisWorkstationsOwn) {
    QTemporaryDir dir;
    SettingsFile system(dir.filePath(QStringLiteral("System.ini")));
    EXPECT_EQ(LocalStationCode(system), QStringLiteral("0000"));
    const OpResult saved = SaveLocalStation(system, QStringLiteral("001"));
    EXPECT_EQ(saved.message, QStringLiteral("保存成功，重启后生效！"));
    EXPECT_EQ(system.text(QStringLiteral("sydbm"), QStringLiteral("sydbm")), QStringLiteral("001"));

    const QStringList installed = {QStringLiteral("前台热敏"), QStringLiteral("后厨")};
    EXPECT_EQ(ReceiptPrinterChoice(system, installed), QStringLiteral("前台热敏"));  // none stored: the first
    ASSERT_TRUE(SaveReceiptPrinter(system, QStringLiteral("后厨")).ok);
    EXPECT_EQ(ReceiptPrinterName(system), QStringLiteral("后厨"));
    EXPECT_EQ(ReceiptPrinterChoice(system, installed), QStringLiteral("后厨"));
}

TEST(LocalStation, DesignLinksOpenTheTemplateOfThePaperChoiceCopyingTheDefault) {
    // Index -1, which a Qt combo box reports when nothing is selected, gives the same 58 name as
    // index 0. Index 3 adds no width at all.
    const std::vector<std::pair<int, QString>> cases = {
        {-1, QStringLiteral("结帐单58")}, {0, QStringLiteral("结帐单58")}, {1, QStringLiteral("结帐单76")},
        {2, QStringLiteral("结帐单80")},  {3, QStringLiteral("结帐单")}};
    for (const auto& [index, name] : cases)
        EXPECT_EQ(DesignTemplateName(QStringLiteral("结帐单"), index), name) << index;

    QTemporaryDir programDir;
    QTemporaryDir shippedDir;
    ProgramFolder folder(programDir.path());
    QFile shipped(shippedDir.filePath(QStringLiteral("结帐单80.html")));
    ASSERT_TRUE(shipped.open(QIODevice::WriteOnly));
    shipped.write("<p>{{账单号}}</p>");
    // Closing flushes the buffered text, so the copy made next finds the whole template.
    shipped.close();

    const DesignTemplate copied = PrepareTemplateForDesign(folder, shippedDir.path(), QStringLiteral("结帐单80"));
    ASSERT_TRUE(copied.result.ok);
    EXPECT_EQ(copied.path, folder.filePath(QStringLiteral("Report/结帐单80.html")));
    QFile kept(copied.path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("<p>{{账单号}}</p>"));

    // This template exists in neither folder, so there is nothing to copy, and the message must
    // name the path that was wanted.
    const DesignTemplate missing = PrepareTemplateForDesign(folder, shippedDir.path(), QStringLiteral("开房单"));
    EXPECT_FALSE(missing.result.ok);
    EXPECT_TRUE(missing.result.message.contains(QStringLiteral("Report/开房单.html")));
}
