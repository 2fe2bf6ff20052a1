/*
 * Checks how a bill template is found and filled in. Expansion takes template text and one
 * ReportData, and gives back either finished HTML or an error with empty HTML. Lookup walks a list
 * of folders in order and gives back the text and path of the first match, or an error. The
 * expansion tests share one set of sample data, while the lookup tests build their own temporary
 * folders.
 */
#include "data/report_template.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qarvo;

namespace {

// Each dataset is its column names followed by its rows. The odd entries serve particular cases:
// markup characters in a variable, a dataset with columns but no rows, and a column name in mixed
// case.
ReportData sample() {
    ReportData d;
    d.variables[QStringLiteral("账单号")] = QStringLiteral("2403050001");
    d.variables[QStringLiteral("备注")] = QStringLiteral("<b>&");
    d.datasets[QStringLiteral("lines")] = {{QStringLiteral("xmmc"), QStringLiteral("ys")},
                                           {{QStringLiteral("足浴"), QStringLiteral("98.00")}, {QStringLiteral("茶"), QStringLiteral("30.00")}}};
    d.datasets[QStringLiteral("pay")] = {{QStringLiteral("fkmc"), QStringLiteral("je")}, {}};
    d.datasets[QStringLiteral("station")] = {{QStringLiteral("Sy_bt1")}, {{QStringLiteral("一号店")}}};
    return d;
}

TEST(ReportTemplate, FillsVariablesColumnsAndSections) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"单号{{账单号}}", "单号2403050001"},
        {"{{ 账单号 }}|{{未知}}|", "2403050001||"},
        {"{{备注}}", "&lt;b&gt;&amp;"},                                  // values never add markup
        {"{{station.sy_BT1}}", "一号店"},                                // columns by any case
        {"{{lines.xmmc}}", "足浴"},                                       // outside a section: the first row
        {"<!--each lines-->[{{lines.xmmc}}={{lines.ys}}]<!--end lines-->", "[足浴=98.00][茶=30.00]"},
        {"a<!--each pay-->x{{pay.je}}<!--end pay-->b", "ab"},           // no rows: nothing
        {"<!--each nothing-->x<!--end nothing-->", ""},                  // unknown dataset: no rows
        {"<!--each lines-->{{lines.xmmc}}<!--each station-->/{{station.Sy_bt1}}<!--end station-->;<!--end lines-->",
         "足浴/一号店;茶/一号店;"},
    };
    for (const Case& c : cases) {
        // The data is built anew for each case, so no expansion can affect the next.
        const TemplateExpansion out = ExpandReportTemplate(QString::fromUtf8(c.text), sample());
        EXPECT_TRUE(out.ok()) << c.text << ": " << out.error.toStdString();
        EXPECT_EQ(out.html, QString::fromUtf8(c.expected)) << c.text;
    }
}

TEST(ReportTemplate, UnbalancedSectionsAreErrors) {
    // In order: a section never closed, an end without a start, and an end naming another dataset
    // than the open one. Each must leave no partial HTML behind.
    for (const char* text : {"<!--each lines-->x", "x<!--end lines-->", "<!--each lines-->x<!--end pay-->"}) {
        const TemplateExpansion out = ExpandReportTemplate(QString::fromUtf8(text), sample());
        EXPECT_FALSE(out.ok()) << text;
        EXPECT_TRUE(out.html.isEmpty()) << text;
    }
}

TEST(ReportTemplate, PaperWidthFromTheTemplateName) {
    // The number at the end of the name is the width, so 结帐单58 gives 58; a name without one gives
    // 0.
    const std::pair<const char*, int> cases[] = {{"结帐单58", 58}, {"结帐单76", 76}, {"开房单80", 80}, {"结帐单", 0}, {"未结单", 0}};
    for (const auto& [name, width] : cases)
        EXPECT_EQ(ReportPaperWidth(QString::fromUtf8(name)), width) << name;
}

TEST(ReportTemplate, ShopTemplateFirstThenShippedThenAMessageNamingTheFile) {
    QTemporaryDir shop, shipped;
    // The file object closes at the end of the call, so the text is on disk before the lookup
    // reads it. A failed assertion here leaves only the lambda, not the test.
    const auto write = [](const QString& folder, const QString& text) {
        QFile f(QDir(folder).filePath(QStringLiteral("结帐单58.html")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    };
    write(shipped.path(), QStringLiteral("shipped"));
    EXPECT_EQ(FindReportTemplate({shop.path(), shipped.path()}, QStringLiteral("结帐单58")).text, QStringLiteral("shipped"));
    // Both folders now hold the file, so the result depends on their order alone.
    write(shop.path(), QStringLiteral("own"));
    EXPECT_EQ(FindReportTemplate({shop.path(), shipped.path()}, QStringLiteral("结帐单58")).text, QStringLiteral("own"));
    const ReportTemplateFile missing = FindReportTemplate({shop.path(), shipped.path()}, QStringLiteral("结帐单80"));
    EXPECT_TRUE(missing.text.isEmpty());
    EXPECT_TRUE(missing.error.contains(QStringLiteral("结帐单80.html"))) << missing.error.toStdString();
}

// Only a file is a template: a folder of that name in the shop's Report/ leaves the shipped one in use.
TEST(ReportTemplate, AFolderNamedLikeATemplateIsPassedOver) {
    QTemporaryDir shop, shipped;
    ASSERT_TRUE(QDir(shop.path()).mkdir(QStringLiteral("结帐单58.html")));
    QFile f(QDir(shipped.path()).filePath(QStringLiteral("结帐单58.html")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("shipped");
    // Closed by hand because f lives on to the end of the test, and the buffered text must reach
    // the disk before the lookup.
    f.close();
    const ReportTemplateFile found = FindReportTemplate({shop.path(), shipped.path()}, QStringLiteral("结帐单58"));
    EXPECT_EQ(found.path, f.fileName());
    EXPECT_EQ(found.text, QStringLiteral("shipped"));
}

}  // namespace
