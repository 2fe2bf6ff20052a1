// The account part of a settlement: the chosen customer must still be active and within its
// credit limit when the bill is written, or nothing of the bill is.

#include "billing/agreements.h"
#include "data/lock_pause.h"
#include "settlement_fixture.h"
#include "support/db_snapshot.h"
#include "support/group_invariants.h"
#include "support/shop_invariants.h"

#include <QThread>
#include <future>
#include <string>
#include <thread>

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

// Another workstation holds the customer's row and then wants the room the settlement has locked:
// the server gives the settlement up as the deadlock victim, and it runs again whole.
TEST_P(SettlementAgreementTest, DeadlockVictimSettlesOnceWhenRunAgain) {
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "SQLite's write transaction takes the file at BEGIN: two writers never deadlock";
    bookFirstBill();
    db().exec(QStringLiteral("INSERT INTO Cus_Gz (CusCode, Cusxm, Cuszt, cusje) VALUES ('C01', '某公司', '有效', 0)"));
    const CheckoutState bill = openBill(QStringLiteral("101"));
    SettlementRequest request;
    request.customerCode = QStringLiteral("C01");
    request.customerName = QStringLiteral("某公司");
    request.payments = {{kAccountMethod, bill.totals.due}};

    std::promise<void> holdsCustomer, settlementLocked;
    std::thread other([&, settings = testDatabase().settings()] {
        const auto conn = Database::open(settings);
        conn->exec(QStringLiteral("SET deadlock_timeout = '20s'"));  // so the server's choice falls on the settlement
        Transaction t(*conn);
        conn->exec(QStringLiteral("UPDATE Cus_Gz SET Custel = '1' WHERE CusCode = 'C01'"));
        holdsCustomer.set_value();
        settlementLocked.get_future().wait();
        conn->query(QStringLiteral("SELECT BF_bm FROM BFH WHERE BF_bm = '101' FOR UPDATE"));
        t.commit();
    });
    holdsCustomer.get_future().wait();
    int runs = 0;
    SetLockPauseHook([&](const char* operation) {
        if (std::string(operation) == "Settle" && ++runs == 1) {
            settlementLocked.set_value();
            QThread::msleep(200);  // the other workstation now waits for the room
        }
    });
    const SettlementOutcome outcome = Settle(db(), session, bill, request);
    SetLockPauseHook({});
    other.join();

    ASSERT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();
    EXPECT_GE(runs, 2);  // a rerun may lose the race for the room once more
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Jzzd")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Cus_FKls")), 1);
    EXPECT_EQ(FindAgreement(db(), QStringLiteral("C01"))->outstanding, bill.totals.due);
    test::ExpectGroupInvariants(db());
    const QStringList violations = ShopInvariantViolations(db());
    EXPECT_TRUE(violations.isEmpty()) << violations.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_ENGINES(SettlementAgreementTest);

}  // namespace
