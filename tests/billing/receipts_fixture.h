#pragma once
// A settled member bill and the station's print settings, for the printed documents' tests.

#include "billing/receipts.h"
#include "settlement_fixture.h"
#include "support/recording_report.h"

#include <QProcess>

namespace qarvo::test {

class ReceiptsTest : public SettlementTest {
protected:
    void SetUp() override {
        SettlementTest::SetUp();
        if (IsSkipped())
            return;
        session.workstation.receiptPrinter = QStringLiteral("前台小票机");
        setStation(QStringLiteral("58"), true);
        db().exec(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, zkbl, djLb) VALUES ('0001', '银卡', 1.2, 'VIP')"));
        db().exec(QStringLiteral("INSERT INTO hy (Id, hybh, CardNum, hyxm, hydj, Status, czje, xfze, dqjf, Ktz, kjf) "
                                 "VALUES ('2403050000', '8001', 'C8001', '张伟', '0001', 'KY', 100, 0, 0, FALSE, TRUE)"));
        if (db().exec(QStringLiteral("UPDATE xtcs SET BooValue = TRUE, Intvalue = 10 WHERE code = 'HYJFBZ'")) == 0)
            db().exec(QStringLiteral("INSERT INTO xtcs (code, BooValue, Intvalue) VALUES ('HYJFBZ', TRUE, 10)"));
    }

    // Prints on |paper|; the drawer after a receipt when |drawer|.
    void setStation(const QString& paper, bool drawer) {
        db().exec(QStringLiteral("UPDATE Syd SET sy_dyj = TRUE, sy_Box = ?, sy_Paper = ?, KF_Paper = ?, Sy_fs = 2, KF_fs = 1, "
                                 "NoPrint = FALSE, BF_Print = FALSE, sy_dyjmc = '后台打印机', KF_dyjmc = '开房打印机', "
                                 "Sy_bt1 = '好再来足浴', Sy_bt2 = '中山路88号', Sy_wz1 = '谢谢惠顾', Sy_wz2 = '欢迎再来', "
                                 "KF_bt1 = '好再来足浴', KF_wz1 = '请保管好手牌', Server_mm = 'member-secret' WHERE Sydbm = '0000'"),
                  {drawer, paper, paper});
    }

    // The first bill under the first scheme, paid 100.00 by card and 30.24 in cash by member 8001.
    struct Settled {
        CheckoutState bill;
        SettlementRequest request;
        SettlementOutcome outcome;
    };
    Settled settleFirstBill(const QString& remark = QStringLiteral("靠窗")) {
        bookFirstBill();
        Settled s{openBill(QStringLiteral("101"), firstScheme()), {}, {}};
        s.request.memberId = QStringLiteral("2403050000");
        s.request.payments = {{kCardMethod, yuan("100")}, {kCashMethod, yuan("30.24")}};
        s.request.remark = remark;
        s.outcome = Settle(db(), session, s.bill, s.request);
        EXPECT_TRUE(s.outcome.result.ok) << s.outcome.result.message.toStdString();
        return s;
    }

    CheckoutReceipt receiptOf(const Settled& s) { return SettledBillReceipt(s.bill, s.request, s.outcome, yuan("50"), yuan("19.76")); }

    static qsizetype columnIndex(const ReportDataset& set, const QString& column) {
        for (qsizetype i = 0; i < set.columns.size(); ++i)
            if (set.columns[i].compare(column, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    // Rows of |set| as "column=value" lists keyed by the value of |key|.
    static std::map<QString, QStringList> rowsBy(const ReportDataset& set, const QString& key) {
        std::map<QString, QStringList> out;
        const qsizetype k = columnIndex(set, key);
        for (const QVariantList& row : set.rows) {
            QStringList cells;
            for (qsizetype i = 0; i < set.columns.size(); ++i)
                cells << set.columns[i] + QLatin1Char('=') + row[i].toString();  // as the engine names them
            out[row[k].toString()] = cells;
        }
        return out;
    }

    static QString pdfText(const QString& pdf) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(60000);
        // The extractor may give a radical's code point for its ideograph (⾜ for 足).
        return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    }

    RecordingReportOutput output;
    RecordingCashDrawer drawer;
};

}  // namespace qarvo::test
