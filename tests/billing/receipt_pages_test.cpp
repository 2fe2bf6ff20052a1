// The demo shop's checkout receipt on 58 mm and 80 mm paper, rendered through the shipped
// templates. With QARVO_RECEIPT_OUT set the PDFs are kept there (tools/screenshots.sh makes
// PNG pages of them).

#include "admin/session.h"
#include "billing/checkout.h"
#include "billing/receipts.h"
#include "billing/settlement.h"
#include "data/database.h"
#include "maintenance/demo_shop.h"
#include "support/test_db.h"
#include "ui/report_renderer.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qarvo;

// Settles one room of the demo shop at ninety percent, prints its receipt on both papers and reads
// the PDF text back to find the bill number and the amount due.
TEST(ReceiptPages, DemoShopCheckoutOnNarrowAndWidePaper) {
    test::TestDatabase database(Engine::SQLite);
    Database& db = database.db();
    ASSERT_TRUE(LoadDemoShop(db).ok);
    // Receipts print only while sy_dyj is set; with sy_Box off, printing one does not also try to
    // open a cash drawer.
    db.exec(QStringLiteral("UPDATE Syd SET sy_dyj = TRUE, sy_Box = FALSE, NoPrint = FALSE, Sy_bt1 = '好再来足浴养生会所', "
                           "Sy_bt2 = '中山路88号  电话 0571-88886666', Sy_wz1 = '谢谢惠顾，欢迎再次光临！', "
                           "Sy_wz2 = '本单为消费凭证，请妥善保管'"));
    Session session;
    session.operatorNo = QStringLiteral("001");
    session.loggedIn = true;
    session.permissions.grant(kCheckoutRight);
    session.workstation.stationCode = QStringLiteral("0000");
    session.workstation.areaCode = QStringLiteral("0000");

    // Taking the lowest room number with bookings avoids tying the test to a room the demo data
    // might change.
    const QString room = db.scalar(QStringLiteral("SELECT MIN(fth) FROM Tlbxf")).toString();
    ASSERT_FALSE(room.isEmpty());
    CheckoutState bill = OpenCheckout(db, session, room);
    // The discount has to be applied before the request is built, because the payment below copies
    // the due amount.
    RecomputeBill(db, session, bill, DiscountChoice::wholeBill(0.9));
    SettlementRequest request;
    request.payments = {{QStringLiteral("现金"), bill.totals.due}};
    const SettlementOutcome outcome = Settle(db, session, bill, request);
    ASSERT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();
    // Rounds up to the next whole hundred in cents: 130.24 gives 13024 / 10000 + 1 = 2, so 200.00
    // is tendered and 69.76 is the change. An exact 100.00 also becomes 200.00, so there is always
    // change.
    const Money tendered = Money::fromCents((bill.totals.due.cents() / 10000 + 1) * 10000);
    const CheckoutReceipt receipt = SettledBillReceipt(bill, request, outcome, tendered, tendered - bill.totals.due);

    QTemporaryDir temporary;
    const QString keep = qEnvironmentVariable("QARVO_RECEIPT_OUT");
    // The temporary folder is deleted with its object, so the PDFs outlive the test only when the
    // variable names another folder.
    const QDir out(keep.isEmpty() ? temporary.path() : keep);
    QtReportOutput pdf({QStringLiteral(QARVO_SHIPPED_REPORTS)});
    InstallReportOutput(&pdf);
    for (const char* paper : {"58", "80"}) {
        db.exec(QStringLiteral("UPDATE Syd SET sy_Paper = ?"), {QString::fromLatin1(paper)});
        const QString file = out.filePath(QStringLiteral("receipt-%1mm.pdf").arg(QString::fromLatin1(paper)));
        pdf.setPdfFile(file);
        ASSERT_TRUE(PrintCheckoutReceipt(db, session, receipt).ok);
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
        // If pdftotext cannot be started the text stays empty, and the checks below fail instead
        // of passing unnoticed.
        text.waitForFinished(60000);
        const QString printed = QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
        EXPECT_TRUE(printed.contains(outcome.billNumber)) << printed.toStdString();
        EXPECT_TRUE(printed.contains(bill.totals.due.toString())) << printed.toStdString();
    }
    // The installed pointer refers to a local object, so it is cleared before that object goes
    // away.
    InstallReportOutput(nullptr);
}
