// The account part of a settlement: the chosen customer must still be active and within its
// credit limit when the bill is written, or nothing of the bill is.

#include "billing/agreements.h"
#include "settlement_fixture.h"
#include "support/db_snapshot.h"

using namespace qarvo;

namespace {

class SettlementAgreementTest : public test::SettlementTest {};

TEST_P(SettlementAgreementTest, ChargeIsRefusedForAnUnfitCustomerAndTheBillRollsBack) {
    bookFirstBill();
    struct Case { const char* name; const char* setup; const char* message; };
    const Case cases[] = {
        {"over limit", "INSERT INTO Cus_Gzed (CusCode, Gzed) VALUES ('C01', 50)", "挂账额度不足！"},
        {"suspended", "UPDATE Cus_Gz SET Cuszt = '中止'", "请选择挂账客户！"},
        {"deleted", "DELETE FROM Cus_Gz", "请选择挂账客户！"},
        {"within limit", "INSERT INTO Cus_Gzed (CusCode, Gzed) VALUES ('C01', 1000)", nullptr},  // last: settles the rooms
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec(QStringLiteral("DELETE FROM Cus_Gz"));
        db().exec(QStringLiteral("DELETE FROM Cus_Gzed"));
        db().exec(QStringLiteral("INSERT INTO Cus_Gz (CusCode, Cusxm, Cuszt, cusje) VALUES ('C01', '某公司', '有效', 20)"));
        db().exec(QString::fromUtf8(c.setup));
        const CheckoutState bill = openBill(QStringLiteral("101"));
        SettlementRequest request;
        request.customerCode = QStringLiteral("C01");
        request.customerName = QStringLiteral("某公司");
        request.payments = {{kAccountMethod, bill.totals.due}};
        const QStringList before = test::DatabaseSnapshot(db());
        const SettlementOutcome outcome = Settle(db(), session, bill, request);
        if (!c.message) {
            ASSERT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();
            EXPECT_EQ(FindAgreement(db(), QStringLiteral("C01"))->outstanding, test::yuan("20") + bill.totals.due);
            EXPECT_EQ(db().scalar(QStringLiteral("SELECT FKlszdh FROM Cus_FKls")).toString(), outcome.billNumber);
            continue;
        }
        EXPECT_EQ(outcome.result.message, QString::fromUtf8(c.message));
        EXPECT_EQ(outcome.focus, SettlementFocus::Account);
        EXPECT_EQ(test::DatabaseSnapshot(db()), before);
    }
}

INSTANTIATE_ENGINES(SettlementAgreementTest);

}  // namespace
