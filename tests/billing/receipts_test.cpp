/*
 * Checks the printed side of billing: the template, printer, copies, datasets and variables of a
 * document, and when the cash drawer opens. A test books and often settles a bill through the
 * fixture, calls a print function, then reads the ReportJob kept by the recording output and the
 * pulses kept by the recording drawer. One test installs real renderers instead and reads the PDF
 * text back, so it must put the recorder back before it ends. The last test gives paths to the
 * real drawer class and needs no database.
 */
#include "billing/checkout_desk.h"
#include "billing/checkout_window.h"
#include "billing/problem_bills.h"
#include "billing/receipts.h"
#include "data/database.h"
#include "data/messages.h"
#include "devices/cash_drawer.h"
#include "receipts_fixture.h"
#include "ui/report_renderer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace qarvo;
using test::ReceiptsTest;
using test::kSettlementTime;
using test::yuan;

namespace {

// Keys into a job's datasets: the bill's lines, its payments, the station's settings and the
// member. Templates address rows by the same names, as in {{frxDBDtt1.xmmc}} further down.
const QString kLines = QStringLiteral("frxDBDtt1");
const QString kPayments = QStringLiteral("frxDBDtt2");
const QString kStation = QStringLiteral("frxDBDtt3");
const QString kReceiptMember = QStringLiteral("frxDBDtt4");

// Returns a visible marker for a variable the job lacks, so a missing one fails with a readable
// value and is not mistaken for one set to empty text.
QString var(const ReportJob& job, const char* name) {
    const auto it = job.data.variables.find(QString::fromUtf8(name));
    return it == job.data.variables.end() ? QStringLiteral("<unset>") : it->second;
}

}  // namespace

// Prints four documents for each paper and compares the template names in print order. The suffix
// follows the paper setting: 58, 76 and 80 are appended, while 其它 and an empty setting give the
// bare name.
TEST_P(ReceiptsTest, EachDocumentTakesTheTemplateOfItsPaper) {
    const CheckoutState bill = [&] {
        checkIn(QStringLiteral("101"));
        book(QStringLiteral("101"), QStringLiteral("TEA"), "1");
        return openBill(QStringLiteral("101"));
    }();
    const RechargeReceipt recharge{QStringLiteral("CZ0001"), QStringLiteral("03-05 20:15"), QStringLiteral("2403050000"), {}, yuan("100"), yuan("100")};
    const std::pair<const char*, const char*> papers[] = {{"58", "58"}, {"76", "76"}, {"80", "80"}, {"其它", ""}, {"", ""}};
    for (const auto& [paper, suffix] : papers) {
        setStation(QString::fromUtf8(paper), false);
        output.jobs.clear();
        EXPECT_TRUE(PrintCheckoutReceipt(db(), session, PreBillReceipt(bill, kSettlementTime)).ok);
        EXPECT_TRUE(PrintOpenBills(db(), session, QStringLiteral("0000")).ok);
        EXPECT_TRUE(PrintRechargeReceipt(db(), session, recharge).ok);
        EXPECT_TRUE(PrintCheckInTicket(db(), session, QStringLiteral("101")).ok);
        QStringList names;
        for (const ReportJob& job : output.jobs)
            names << job.templateName;
        const QString s = QString::fromUtf8(suffix);
        EXPECT_EQ(names, QStringList({QStringLiteral("结帐单") + s, QStringLiteral("未结单") + s, QStringLiteral("会员充值单") + s,
                                      QStringLiteral("开房单") + s}))
            << paper;
    }

    // Receipts follow sy_dyj; the check-in ticket needs only the station row.
    output.jobs.clear();
    // Cleared directly, because setStation would turn sy_dyj on again. The three receipts still
    // report success, as switched-off printing is not an error; the ticket has the bare name
    // because the last paper set was empty.
    db().exec(QStringLiteral("UPDATE Syd SET sy_dyj = FALSE"));
    EXPECT_TRUE(PrintCheckoutReceipt(db(), session, PreBillReceipt(bill, kSettlementTime)).ok);
    EXPECT_TRUE(PrintOpenBills(db(), session, QStringLiteral("0000")).ok);
    EXPECT_TRUE(PrintRechargeReceipt(db(), session, recharge).ok);
    EXPECT_TRUE(PrintCheckInTicket(db(), session, QStringLiteral("101")).ok);
    ASSERT_EQ(output.jobs.size(), 1u);
    EXPECT_EQ(output.jobs[0].templateName, QStringLiteral("开房单"));
    // This code has no Syd row: the ticket is skipped with success and the job count stays at one.
    session.workstation.stationCode = QStringLiteral("9999");
    EXPECT_TRUE(PrintCheckInTicket(db(), session, QStringLiteral("101")).ok);
    EXPECT_EQ(output.jobs.size(), 1u);
}

// Follows one settled bill through the whole job. Under the first scheme the lines come to 86.24 +
// 24.00 + 0.00 + 20.00 = 130.24, which 100.00 by card and 30.24 in cash cover exactly.
TEST_P(ReceiptsTest, SettledReceiptCarriesLinesPaymentsStationMemberAndVariables) {
    const Settled s = settleFirstBill();
    ASSERT_TRUE(PrintCheckoutReceipt(db(), session, receiptOf(s)).ok);
    ASSERT_EQ(output.jobs.size(), 1u);
    const ReportJob& job = output.jobs[0];
    EXPECT_EQ(job.templateName, QStringLiteral("结帐单58"));
    EXPECT_EQ(job.copies, 2);
    // The workstation's own receiptPrinter is used here, not the station's sy_dyjmc, which the
    // fixture sets to 后台打印机.
    EXPECT_EQ(job.printerName, QStringLiteral("前台小票机"));
    EXPECT_FALSE(job.preview);

    const auto lines = rowsBy(job.data.datasets.at(kLines), QStringLiteral("xmmc"));
    const auto row = [](const char* text) { return QString::fromUtf8(text).split(QLatin1Char(',')); };
    ASSERT_EQ(lines.size(), 4u);
    // ys and xsdj hold the list amount and unit price, sf and dqdj the charged ones: 98.00 × 0.88
    // = 86.24 here, and for the tea 2 × 15.00 = 30.00 against 2 × 12.00 = 24.00.
    EXPECT_EQ(lines.at(QStringLiteral("足浴")), row("sph=101,xmmc=足浴,xsdw=钟,sl=1.00,ys=98.00,sf=86.24,dqdj=86.24,xsdj=98.00"));
    EXPECT_EQ(lines.at(QStringLiteral("茶")), row("sph=101,xmmc=茶,xsdw=壶,sl=2.00,ys=30.00,sf=24.00,dqdj=12.00,xsdj=15.00"));
    // A complimentary line keeps its list price, gets (赠) after its name and charges nothing. Its
    // 28.00 is the 赠送 amount expected below.
    EXPECT_EQ(lines.at(QStringLiteral("果盘(赠)")), row("sph=101,xmmc=果盘(赠),xsdw=份,sl=1.00,ys=28.00,sf=0.00,dqdj=0.00,xsdj=28.00"));
    EXPECT_EQ(lines.at(QStringLiteral("香烟")), row("sph=101,xmmc=香烟,xsdw=包,sl=1.00,ys=20.00,sf=20.00,dqdj=20.00,xsdj=20.00"));

    const ReportDataset& payments = job.data.datasets.at(kPayments);
    ASSERT_EQ(payments.rows.size(), 2u);
    EXPECT_EQ(rowsBy(payments, QStringLiteral("fkmc")).at(kCashMethod), row("je=30.24,fkmc=现金"));
    EXPECT_EQ(rowsBy(payments, QStringLiteral("fkmc")).at(kCardMethod), row("je=100.00,fkmc=储值卡"));

    const ReportDataset& station = job.data.datasets.at(kStation);
    ASSERT_EQ(station.rows.size(), 1u);
    const qsizetype title = columnIndex(station, QStringLiteral("Sy_bt1"));
    ASSERT_GE(title, 0);
    EXPECT_EQ(station.rows[0][title].toString(), QStringLiteral("好再来足浴"));
    EXPECT_FALSE(station.columns.contains(QStringLiteral("Server_mm"), Qt::CaseInsensitive));  // never on paper
    // The member as the settlement left him: 100.00 − 100.00 on the card, and 13 points for 130.24
    // at one point per full 10.
    EXPECT_EQ(rowsBy(job.data.datasets.at(kReceiptMember), QStringLiteral("hyxm")).at(QStringLiteral("张伟")),
              row("dqjf=13,czje=0.00,CardNum=C8001,hyxm=张伟"));

    // The tendered 50.00 and the change 19.76 come from receiptOf and fit the cash part: 50.00 −
    // 30.24. The discount is (98.00 − 86.24) + (30.00 − 24.00) = 17.76; the given-away fruit is
    // counted apart from it.
    const std::pair<const char*, QString> expected[] = {
        {"收银员", QStringLiteral("001")}, {"时间", QStringLiteral("03-05 20:15")}, {"手牌号", QStringLiteral("101")},
        {"账单号", s.outcome.billNumber},  {"应付", QStringLiteral("130.24")},     {"押金", QStringLiteral("0.00")},
        {"付款", QStringLiteral("50.00")}, {"找零", QStringLiteral("19.76")},      {"协议", QStringLiteral("无")},
        {"类型", QStringLiteral("结账单")}, {"本积分", QStringLiteral("13")},       {"赠送", QStringLiteral("28.00")},
        {"优惠", QStringLiteral("17.76")}, {"备注", QStringLiteral("靠窗")},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(var(job, name), value) << name;
    // sy_Box: the drawer opens once, on this workstation's receipt printer.
    ASSERT_EQ(drawer.sent.size(), 1u);
    EXPECT_EQ(drawer.sent[0].first, QStringLiteral("前台小票机"));
}

// A pre-bill goes through the same print function as a settled receipt. SetUp leaves sy_Box on, so
// the shut drawer shows that the kind of receipt decides and not the setting alone.
TEST_P(ReceiptsTest, PreBillHasNoNumberNoPaymentsAndLeavesTheDrawerShut) {
    bookFirstBill();
    const CheckoutState bill = openBill(QStringLiteral("101"), firstScheme());
    ASSERT_TRUE(PrintCheckoutReceipt(db(), session, PreBillReceipt(bill, kSettlementTime)).ok);
    ASSERT_EQ(output.jobs.size(), 1u);
    const ReportJob& job = output.jobs[0];
    EXPECT_EQ(var(job, "账单号"), QStringLiteral("无"));
    EXPECT_EQ(var(job, "类型"), QStringLiteral("预结单"));
    EXPECT_EQ(var(job, "付款"), QStringLiteral("0.00"));
    EXPECT_EQ(var(job, "找零"), QStringLiteral("0.00"));
    EXPECT_EQ(var(job, "应付"), QStringLiteral("130.24"));
    EXPECT_EQ(var(job, "时间"), QStringLiteral("03-05 20:15"));
    EXPECT_TRUE(job.data.datasets.at(kPayments).rows.empty());
    // The payment dataset keeps its columns even without rows, so a template can name je and fkmc
    // on a pre-bill too.
    EXPECT_EQ(job.data.datasets.at(kPayments).columns, QStringList({QStringLiteral("je"), QStringLiteral("fkmc")}));
    EXPECT_EQ(job.data.datasets.at(kLines).rows.size(), 4u);
    EXPECT_TRUE(drawer.sent.empty());
}

TEST_P(ReceiptsTest, InvoiceMarkFollowsTheFlag) {
    const Settled s = settleFirstBill();
    for (const bool invoice : {false, true}) {
        CheckoutReceipt receipt = receiptOf(s);
        receipt.invoice = invoice;
        output.jobs.clear();
        ASSERT_TRUE(PrintCheckoutReceipt(db(), session, receipt).ok);
        EXPECT_EQ(var(output.jobs.at(0), "账单号"), s.outcome.billNumber + (invoice ? QStringLiteral("[开票]") : QString()));
    }
}

// Compares a receipt printed from the checkout state with one rebuilt from the bill number. The
// variables 付款, 找零, 收银员 and 押金 are not part of the comparison.
TEST_P(ReceiptsTest, ReprintReadsTheArchivedBillAndNeedsItsRight) {
    const Settled s = settleFirstBill();
    ASSERT_TRUE(PrintCheckoutReceipt(db(), session, receiptOf(s)).ok);
    drawer.sent.clear();

    // The refusal comes before any printing: the job count stays at the one receipt above.
    EXPECT_EQ(ReprintSettledBill(db(), session, s.outcome.billNumber).message, kNoRightText);
    EXPECT_EQ(output.jobs.size(), 1u);
    session.permissions.grant(kReprintBillRight);
    ASSERT_TRUE(ReprintSettledBill(db(), session, s.outcome.billNumber).ok);
    ASSERT_EQ(output.jobs.size(), 2u);
    // Both references are taken after the last print, because a growing container may move its
    // elements.
    const ReportJob& first = output.jobs[0];
    const ReportJob& again = output.jobs[1];
    for (const QString& set : {kLines, kPayments, kStation, kReceiptMember}) {
        EXPECT_EQ(again.data.datasets.at(set).columns, first.data.datasets.at(set).columns) << set.toStdString();
        EXPECT_EQ(rowsBy(again.data.datasets.at(set), again.data.datasets.at(set).columns.front()),
                  rowsBy(first.data.datasets.at(set), first.data.datasets.at(set).columns.front()))
            << set.toStdString();
    }
    for (const char* name : {"账单号", "手牌号", "应付", "时间", "本积分", "赠送", "优惠", "备注", "类型", "协议"})
        EXPECT_EQ(var(again, name), var(first, name)) << name;
    EXPECT_TRUE(drawer.sent.empty());  // a reprint takes no money
}

TEST_P(ReceiptsTest, OpenBillsTicketAndRechargeReceipt) {
    bookFirstBill();
    checkIn(QStringLiteral("102"));
    book(QStringLiteral("102"), QStringLiteral("TEA"), "1");
    // A second booking of the same item, which the open-bills list has to merge with the first: 1
    // + 2 = 3 teas at 15.00 make one line of 45.00.
    book(QStringLiteral("102"), QStringLiteral("TEA"), "2");
    db().exec(QStringLiteral("UPDATE TBFXf SET BFFwGh = '801' WHERE BFbm = '102'"));
    db().exec(QStringLiteral("INSERT INTO BFLB (BFLb_id, BFLB_mc) VALUES ('001', '豪华包房')"));

    ASSERT_TRUE(PrintOpenBills(db(), session, QStringLiteral("0000")).ok);
    const ReportJob& open = output.jobs.at(0);
    // The open-bills list goes to the station's sy_dyjmc printer in one copy, unlike the checkout
    // receipt, which uses the workstation's printer and prints two.
    EXPECT_EQ(open.printerName, QStringLiteral("后台打印机"));
    EXPECT_EQ(open.copies, 1);
    const ReportDataset& lines = open.data.datasets.at(kLines);
    EXPECT_EQ(lines.rows.size(), 5u);
    QStringList tea102;
    for (const QVariantList& r : lines.rows)
        if (r[0] == QStringLiteral("102"))
            tea102 << r[1].toString() + QLatin1Char('/') + r[3].toString() + QLatin1Char('/') + r[4].toString() + QLatin1Char('/') + r[5].toString();
    EXPECT_EQ(tea102, QStringList{QStringLiteral("茶/3.00/45.00/102")});

    ASSERT_TRUE(PrintCheckInTicket(db(), session, QStringLiteral("102")).ok);
    const ReportJob& ticket = output.jobs.at(1);
    EXPECT_EQ(ticket.printerName, QStringLiteral("开房打印机"));
    // Id, operator and opening time are set during the check-in, so the expected values are read
    // from its record instead of being constants.
    const auto record = db().queryOne(QStringLiteral("SELECT BFid, BFCzy, KFsj, Bfsph FROM TBFXf WHERE BFbm = '102'"));
    ASSERT_TRUE(record);
    EXPECT_EQ(var(ticket, "单号"), record->text(QStringLiteral("BFid")));
    EXPECT_EQ(var(ticket, "收银员"), record->text(QStringLiteral("BFCzy")));
    EXPECT_EQ(var(ticket, "时间"), record->dateTime(QStringLiteral("KFsj")).toString(QStringLiteral("MM-dd HH:mm")));
    EXPECT_EQ(var(ticket, "手牌号"), QStringLiteral("102"));
    EXPECT_EQ(var(ticket, "包房号码"), QStringLiteral("102"));
    EXPECT_EQ(var(ticket, "包房类型"), QStringLiteral("豪华包房"));
    EXPECT_EQ(var(ticket, "服务员"), QStringLiteral("801"));
    // Asked for by this workstation only.
    EXPECT_TRUE(PrintCheckInTicketAfterCheckIn(db(), session, QStringLiteral("102")).ok);
    EXPECT_EQ(output.jobs.size(), 2u);
    // Turns the automatic ticket on; until then the call succeeds and prints nothing. The direct
    // PrintCheckInTicket above printed without this flag.
    session.workstation.checkInTicket = true;
    EXPECT_TRUE(PrintCheckInTicketAfterCheckIn(db(), session, QStringLiteral("102")).ok);
    EXPECT_EQ(output.jobs.size(), 3u);

    const RechargeReceipt recharge{QStringLiteral("CZ0001"), QStringLiteral("03-05 20:15"), QStringLiteral("2403050000"),
                                   yuan("20"), yuan("120"), yuan("100")};
    ASSERT_TRUE(PrintRechargeReceipt(db(), session, recharge).ok);
    const ReportJob& card = output.jobs.back();
    EXPECT_EQ(card.printerName, QStringLiteral("前台小票机"));
    EXPECT_EQ(var(card, "账单号"), QStringLiteral("CZ0001"));
    EXPECT_EQ(var(card, "收款"), QStringLiteral("100.00"));
    EXPECT_EQ(var(card, "充值"), QStringLiteral("120.00"));
    EXPECT_EQ(var(card, "赠送"), QStringLiteral("20.00"));
    EXPECT_EQ(var(card, "类型"), QStringLiteral("会员充值"));
    EXPECT_EQ(rowsBy(card.data.datasets.at(kReceiptMember), QStringLiteral("hyxm")).count(QStringLiteral("张伟")), 1u);
    // None of the documents printed here opens the drawer, although SetUp turned sy_Box on.
    EXPECT_TRUE(drawer.sent.empty());
}

// Takes the drawer through four states: no right, right granted, device failing, station row
// missing. The order matters, since the right and the failure stay in force for the later steps.
TEST_P(ReceiptsTest, DrawerSendsThePulseOnlyWithItsRight) {
    EXPECT_EQ(CashDrawerPulse(), QByteArray::fromHex("1b70003cff"));
    EXPECT_EQ(OpenCashDrawer(db(), session).message, kNoRightText);
    EXPECT_TRUE(drawer.sent.empty());

    session.permissions.grant(kCashDrawerRight);
    ASSERT_TRUE(OpenCashDrawer(db(), session).ok);
    ASSERT_EQ(drawer.sent.size(), 1u);
    EXPECT_EQ(drawer.sent[0], std::make_pair(QStringLiteral("前台小票机"), CashDrawerPulse()));

    drawer.works = false;
    EXPECT_EQ(OpenCashDrawer(db(), session).message, QStringLiteral("不能启动打印机！"));
    // A settled bill stays settled when the drawer fails after its receipt.
    const Settled s = settleFirstBill();
    // The bill is already stored when its receipt prints, so the drawer's error is reported while
    // the Jzzd row remains.
    EXPECT_EQ(PrintCheckoutReceipt(db(), session, receiptOf(s)).message, QStringLiteral("不能启动打印机！"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Jzzd WHERE Zdh = ?"), {s.outcome.billNumber}), 1);

    session.workstation.stationCode = QStringLiteral("9999");  // no station row: nothing is sent
    // Counted here, so the check does not depend on how the failed attempts above were recorded.
    // The drawer is still set to fail, so the ok result also shows that it was not tried.
    const size_t sent = drawer.sent.size();
    EXPECT_TRUE(OpenCashDrawer(db(), session).ok);
    EXPECT_EQ(drawer.sent.size(), sent);
}

// Runs the real renderer end to end. The remark holds markup on purpose: its angle brackets must
// reach the paper as plain text, so values have to be escaped on their way into the HTML template.
TEST_P(ReceiptsTest, ReceiptRendersToPdfAndAMissingTemplateIsNamed) {
    const Settled s = settleFirstBill(QStringLiteral("<i>VIP</i>"));
    QTemporaryDir out, empty;
    QtReportOutput pdf({QStringLiteral(QARVO_SHIPPED_REPORTS)});
    InstallReportOutput(&pdf);
    for (const char* paper : {"58", "80", "其它"}) {
        setStation(QString::fromUtf8(paper), false);
        const QString file = out.filePath(QStringLiteral("receipt%1.pdf").arg(QString::fromUtf8(paper)));
        pdf.setPdfFile(file);
        ASSERT_TRUE(PrintCheckoutReceipt(db(), session, receiptOf(s)).ok) << paper;
        const QString text = pdfText(file);
        for (const QString& expected : {QStringLiteral("好再来足浴"), QStringLiteral("结账单"), s.outcome.billNumber, QStringLiteral("足浴"),
                                        QStringLiteral("98.00"), QStringLiteral("130.24"), QStringLiteral("储值卡"), QStringLiteral("100.00"),
                                        QStringLiteral("张伟"), QStringLiteral("<i>VIP</i>"), QStringLiteral("谢谢惠顾")})
            EXPECT_TRUE(text.contains(expected)) << paper << ": " << expected.toStdString() << "\n" << text.toStdString();
    }

    // Not found: the message names the file; the bill is settled all the same.
    QtReportOutput nowhere({empty.path()});
    InstallReportOutput(&nowhere);
    setStation(QStringLiteral("76"), false);
    const OpResult missing = PrintCheckoutReceipt(db(), session, receiptOf(s));
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.message.contains(QStringLiteral("结帐单76.html"))) << missing.message.toStdString();
    // Broken: named too.
    QFile broken(QDir(empty.path()).filePath(QStringLiteral("结帐单76.html")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The each block is opened and nothing in the text ends it. The file is therefore found and
    // fails as a template, which is a different path from the missing file above.
    broken.write("<!--each frxDBDtt1-->{{frxDBDtt1.xmmc}}");
    broken.close();
    const OpResult wrong = PrintCheckoutReceipt(db(), session, receiptOf(s));
    EXPECT_FALSE(wrong.ok);
    EXPECT_TRUE(wrong.message.contains(QStringLiteral("结帐单76.html"))) << wrong.message.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Jzzd WHERE Zdh = ?"), {s.outcome.billNumber}), 1);
    // pdf and nowhere are destroyed when this test returns, so the recorder has to be installed
    // again before that.
    InstallReportOutput(&output);
}

// Drives the window by keys: the backquote prints the pre-bill, then F10, the tendered amount and
// keypad plus settle the bill and print its receipt.
TEST_P(ReceiptsTest, CheckoutWindowPrintsThePreBillAndTheReceiptAfterSettling) {
    bookFirstBill();
    TFsfjz window(db(), session, prompter, QStringLiteral("101"));
    window.show();
    QApplication::setActiveWindow(&window);
    // The keys go to QApplication::focusWidget(), which is null while none of the application's
    // windows has the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_QuoteLeft);
    ASSERT_EQ(output.jobs.size(), 1u);
    EXPECT_EQ(var(output.jobs[0], "类型"), QStringLiteral("预结单"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);  // "钱箱[Del]" is greyed without 开钱箱
    EXPECT_TRUE(drawer.sent.empty());

    QTest::keyClick(&window, Qt::Key_F10);
    QTest::keyClicks(window.paymentEntry(PaymentPlace::Tendered), QStringLiteral("150"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_TRUE(window.settled());
    ASSERT_EQ(output.jobs.size(), 2u);
    const ReportJob& receipt = output.jobs[1];
    EXPECT_EQ(var(receipt, "类型"), QStringLiteral("结账单"));
    EXPECT_EQ(var(receipt, "账单号"), db().scalar(QStringLiteral("SELECT Zdh FROM Jzzd")).toString());
    // No scheme is chosen in this window, so the due is the undiscounted 98.00 + 30.00 + 20.00 =
    // 148.00, and 150.00 tendered leaves 2.00.
    EXPECT_EQ(var(receipt, "应付"), QStringLiteral("148.00"));
    EXPECT_EQ(var(receipt, "付款"), QStringLiteral("150.00"));
    EXPECT_EQ(var(receipt, "找零"), QStringLiteral("2.00"));
    // The payment row holds what settles the bill, 148.00; the 150.00 handed over appears in 付款
    // alone.
    EXPECT_EQ(rowsBy(receipt.data.datasets.at(kPayments), QStringLiteral("fkmc")).at(kCashMethod),
              QStringList({QStringLiteral("je=148.00"), QStringLiteral("fkmc=现金")}));
    EXPECT_EQ(drawer.sent.size(), 1u);  // sy_Box, after the real receipt only
}

INSTANTIATE_ENGINES(ReceiptsTest);

// A drawer port given as a path takes the pulse only when it is a character device: a mistyped
// path to a file (the database, say) is left exactly as it was.
TEST(RawPrinterDrawerTest, OnlyACharacterDeviceTakesThePulse) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("Qar.dat"));
    {
        // Scoped so that the file is closed, and its bytes written out, before the drawer gets the
        // path.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("SQLite format 3");
    }
    RawPrinterDrawer drawer;
    EXPECT_FALSE(drawer.sendRaw(file, CashDrawerPulse()));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("SQLite format 3"));
    // A missing path has to be refused without being created, which opening it for writing could
    // otherwise do.
    EXPECT_FALSE(drawer.sendRaw(dir.filePath(QStringLiteral("missing")), CashDrawerPulse()));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(drawer.sendRaw(dir.path(), CashDrawerPulse()));
    // On POSIX systems this is a character device that discards what it receives, so the accepted
    // case needs no hardware.
    EXPECT_TRUE(drawer.sendRaw(QStringLiteral("/dev/null"), CashDrawerPulse()));
}
