// Printing through a real CUPS daemon (tools/cups-test-server.sh): a station whose receipt
// printer is the PDF queue prints its documents there, the drawer's pulse goes through a raw queue
// into a file, and a printer that is missing or stopped is reported while the bill stays settled.
// Skipped unless QARVO_TEST_CUPS names that server's folder (and CUPS_SERVER its socket).

#include "billing/checkout_desk.h"
#include "devices/cash_drawer.h"
#include "receipts_fixture.h"
#include "shifts/handover.h"
#include "support/server_lock.h"
#include "ui/report_renderer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

using namespace qarvo;
using test::yuan;

namespace {

const QString kPdfQueue = QStringLiteral("qarvo-pdf");
const QString kDrawerQueue = QStringLiteral("qarvo-drawer");
const QString kStoppedQueue = QStringLiteral("qarvo-stopped");
const QString kMissingQueue = QStringLiteral("qarvo-no-such-printer");
constexpr int kJobWaitMs = 30000;

QString cupsFolder() { return qEnvironmentVariableIsSet("CUPS_SERVER") ? qEnvironmentVariable("QARVO_TEST_CUPS") : QString(); }

// The program's own outputs for the test's life, the recorders' again afterwards.
class RealOutputs {
public:
    RealOutputs() : reports_({QStringLiteral(QARVO_SHIPPED_REPORTS)}) {
        InstallReportOutput(&reports_);
        InstallCashDrawerDevice(&drawer_);
    }
    ~RealOutputs() {
        InstallReportOutput(nullptr);
        InstallCashDrawerDevice(nullptr);
    }
    RealOutputs(const RealOutputs&) = delete;
    RealOutputs& operator=(const RealOutputs&) = delete;

private:
    QtReportOutput reports_;
    RawPrinterDrawer drawer_;
};

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The PDF printer's next file: the first one not in |before| that is complete.
QString waitForNewPdf(const QDir& out, const QStringList& before) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kJobWaitMs) {
        for (const QString& name : out.entryList({QStringLiteral("*.pdf")}, QDir::Files)) {
            if (before.contains(name))
                continue;
            QFile file(out.filePath(name));
            if (file.open(QIODevice::ReadOnly) && file.size() > 16 && (file.seek(file.size() - 16), file.readAll().contains("%%EOF")))
                return file.fileName();
        }
        QThread::msleep(50);
    }
    return {};
}

double pageWidthMm(const QString& pdf) {
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x")).match(run(QStringLiteral("pdfinfo"), {pdf}));
    return size.hasMatch() ? size.captured(1).toDouble() * 25.4 / 72.0 : 0;
}

QByteArray waitForFileContent(const QString& path, qsizetype size) {
    QElapsedTimer waited;
    waited.start();
    QByteArray content;
    while (waited.elapsed() < kJobWaitMs) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && (content = file.readAll()).size() >= size)
            break;
        QThread::msleep(50);
    }
    return content;
}

class CupsPrintingTest : public test::ReceiptsTest {
protected:
    void SetUp() override {
        folder_ = cupsFolder();
        if (folder_.isEmpty())
            GTEST_SKIP() << "QARVO_TEST_CUPS and CUPS_SERVER not set (tools/cups-test-server.sh)";
        ReceiptsTest::SetUp();
        if (IsSkipped())
            return;
        session.permissions.grant(kCashDrawerRight);
        session.permissions.grant(QStringLiteral("czy_jb"));
        // Only the server's own printers: no default from the environment.
        qunsetenv("LPDEST");
        qunsetenv("PRINTER");
    }

    QString folder_;
};

using CupsDocumentsTest = CupsPrintingTest;

}  // namespace

// Each document as a station with the PDF printer as its receipt printer prints it: the job goes
// through the spooler, and the produced page has the paper's width and the document's text.
TEST_P(CupsDocumentsTest, EveryDocumentReachesThePdfPrinterOnItsPaper) {
    const QDir out(folder_ + QStringLiteral("/pdf"));
    if (!QFile::exists(folder_ + QStringLiteral("/etc/ppd/qarvo-pdf.ppd")))
        GTEST_SKIP() << "the PDF printer needs root (see tools/cups-test-server.sh)";
    const Settled s = settleFirstBill();
    session.workstation.receiptPrinter = kPdfQueue;
    session.workstation.mayHandOver = true;
    const RealOutputs outputs;
    const test::ServerLock lock(folder_);

    struct Document {
        const char* name;
        const char* paper;
        std::function<OpResult()> print;
        QStringList texts;
    };
    const CheckoutReceipt receipt = receiptOf(s);
    const CheckoutReceipt preBill = PreBillReceipt(s.bill, test::kSettlementTime);
    const RechargeReceipt recharge{QStringLiteral("CZ0001"), QStringLiteral("03-05 20:15"), QStringLiteral("2403050000"),
                                   yuan("20"), yuan("120"), yuan("100")};
    // The PDF printer takes PostScript: on the way the characters of digits and Latin letters are
    // mostly lost (tools/cups-test-server.sh), so the checks read the Chinese words of each document.
    const std::vector<Document> documents = {
        {"receipt", "58", [&] { return PrintCheckoutReceipt(db(), session, receipt); },
         {QStringLiteral("好再来足浴"), QStringLiteral("结账单"), QStringLiteral("张伟"), QStringLiteral("储值卡"), QStringLiteral("谢谢惠顾")}},
        {"receipt", "80", [&] { return PrintCheckoutReceipt(db(), session, receipt); },
         {QStringLiteral("结账单"), QStringLiteral("足浴"), QStringLiteral("欢迎再来")}},
        {"pre-bill", "80", [&] { return PrintCheckoutReceipt(db(), session, preBill); },
         {QStringLiteral("预结单"), QStringLiteral("足浴")}},
        {"recharge", "58", [&] { return PrintRechargeReceipt(db(), session, recharge); },
         {QStringLiteral("会员充值"), QStringLiteral("张伟")}},
        {"handover", "80",
         [&] {
             return HandOver(db(), session, prompter, OpenShiftPeriod(db(), session.operatorNo), QStringLiteral("30.24"),
                             {kPdfQueue, false})
                 .result;
         },
         {QStringLiteral("操作员交班表"), QStringLiteral("应交现金")}},
    };
    for (const Document& document : documents) {
        setStation(QString::fromLatin1(document.paper), false);
        const QStringList before = out.entryList({QStringLiteral("*.pdf")}, QDir::Files);
        const OpResult printed = document.print();
        ASSERT_TRUE(printed.ok) << document.name << ": " << printed.message.toStdString();
        const QString pdf = waitForNewPdf(out, before);
        ASSERT_FALSE(pdf.isEmpty()) << document.name << ": no PDF within " << kJobWaitMs << " ms";
        EXPECT_NEAR(pageWidthMm(pdf), QByteArray(document.paper).toDouble(), 0.5) << document.name << " " << document.paper;
        const QString text = pdfText(pdf);
        for (const QString& expected : document.texts)
            EXPECT_TRUE(text.contains(expected)) << document.name << " " << document.paper << ": " << expected.toStdString() << "\n"
                                                 << text.toStdString();
    }
}

// The pulse reaches the drawer's queue as exactly its five bytes, also when the printer's name is
// unknown and the default printer takes it.
TEST_P(CupsPrintingTest, TheDrawerPulseGoesThroughTheRawQueueUntouched) {
    const RealOutputs outputs;
    const test::ServerLock lock(folder_);
    const QString drawerFile = folder_ + QStringLiteral("/drawer.bin");
    for (const QString& printer : {kDrawerQueue, kMissingQueue}) {
        if (printer == kMissingQueue)
            qputenv("LPDEST", kDrawerQueue.toUtf8());
        QFile emptied(drawerFile);  // the queue writes its first job into a new file
        ASSERT_TRUE(emptied.open(QIODevice::WriteOnly | QIODevice::Truncate));
        emptied.close();
        session.workstation.receiptPrinter = printer;
        const OpResult opened = OpenCashDrawer(db(), session);
        ASSERT_TRUE(opened.ok) << printer.toStdString() << ": " << opened.message.toStdString();
        EXPECT_EQ(waitForFileContent(drawerFile, CashDrawerPulse().size()).toHex(), CashDrawerPulse().toHex()) << printer.toStdString();
    }
    qunsetenv("LPDEST");
}

// A printer that is missing or stopped: the receipt and the drawer say so, and the bill settled
// before them stays settled.
TEST_P(CupsPrintingTest, AMissingOrStoppedPrinterIsReportedAndTheBillStaysSettled) {
    const Settled s = settleFirstBill();
    setStation(QStringLiteral("58"), true);
    const RealOutputs outputs;
    struct Case {
        QString printer;
        QString receiptMessage;
    };
    for (const Case& c : {Case{kMissingQueue, QStringLiteral("找不到打印机：") + kMissingQueue},
                          Case{kStoppedQueue, QStringLiteral("打印机已停止：") + kStoppedQueue}}) {
        session.workstation.receiptPrinter = c.printer;
        // The station opens the drawer after the receipt: both failures are named.
        EXPECT_EQ(PrintCheckoutReceipt(db(), session, receiptOf(s)).message, c.receiptMessage + QLatin1Char('\n') + kCashDrawerFailedText);
        EXPECT_EQ(OpenCashDrawer(db(), session).message, kCashDrawerFailedText) << c.printer.toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Jzzd WHERE Zdh = ?"), {s.outcome.billNumber}), 1);
    // The stopped queue kept nothing to print later.
    EXPECT_TRUE(run(QStringLiteral("lpstat"), {QStringLiteral("-o"), kStoppedQueue}).trimmed().isEmpty());
}

// The documents' pages do not depend on the engine; the failures are checked on both.
INSTANTIATE_TEST_SUITE_P(Engines, CupsDocumentsTest, ::testing::Values(Engine::SQLite), ::qarvo::test::engineName);
INSTANTIATE_ENGINES(CupsPrintingTest);
