// Money operations whose server connection is cut at each point of their transaction, through
// a proxy of our own: afterwards the database holds the operation exactly once or not at all,
// and what the operator was told matches it.
#include "admin/operators.h"
#include "admin/permission_catalog.h"
#include "billing/agreements.h"
#include "billing/checkout.h"
#include "billing/settlement.h"
#include "billing/settlement_cancellation.h"
#include "data/write_transaction.h"
#include "maintenance/demo_shop.h"
#include "members/card_issue.h"
#include "members/members.h"
#include "members/recharge.h"
#include "members/withdrawal.h"
#include "shifts/handover.h"
#include "support/pg_cut_proxy.h"
#include "support/scripted_prompter.h"
#include "support/shop_invariants.h"
#include "support/test_db.h"

#include <QFile>
#include <functional>

namespace qarvo::test {
namespace {

enum class Cut { BeforeBegin, MidTransaction, AfterCommitSent, CommitLost, Idle };

struct Desk {
    Database& direct;  // the test's own connection, never cut
    Session& session;
    ScriptedPrompter& prompter;
    QString bill;      // a settled bill, for the cancellation
};

struct MoneyOperation {
    const char* name;
    std::function<OpResult(Database& cut, Desk& desk)> run;
    const char* writtenRows;  // counts what one run writes
    std::function<void(Desk& desk)> prepare = {};
};

QString member(Database& db, const char* card) { return FindMemberByCard(db, QString::fromLatin1(card))->id; }

SettlementOutcome settleInCash(Database& db, const Session& session, const char* room) {
    CheckoutState bill = OpenCheckout(db, session, QString::fromLatin1(room));
    RecomputeBill(db, session, bill, DiscountChoice::none());
    SettlementRequest request;
    request.payments = {{kCashMethod, bill.totals.due}};
    return Settle(db, session, bill, request);
}

const std::vector<MoneyOperation>& moneyOperations() {
    static const std::vector<MoneyOperation> operations = {
        {"Settle", [](Database& cut, Desk& d) { return settleInCash(cut, d.session, "101").result; }, "SELECT COUNT(*) FROM Jzzd"},
        {"CancelSettlement", [](Database& cut, Desk& d) { return CancelSettlement(cut, d.session, d.bill); },
         "SELECT COUNT(*) FROM Fkmx WHERE fkje < 0",
         [](Desk& d) {
             const SettlementOutcome settled = settleInCash(d.direct, d.session, "104");
             ASSERT_TRUE(settled.result.ok) << settled.result.message.toStdString();
             d.bill = settled.billNumber;
         }},
        {"Recharge",
         [](Database& cut, Desk& d) {
             RechargeRequest request;
             request.memberId = member(cut, "8001");
             request.cashText = request.creditText = QStringLiteral("100");
             request.method = kCashMethod;
             return Recharge(cut, d.session, d.prompter, request).result;
         },
         "SELECT COUNT(*) FROM hycz"},
        {"Withdraw",
         [](Database& cut, Desk& d) {
             return Withdraw(cut, d.session, d.prompter, member(cut, "8002"), Money::fromCents(120000), QStringLiteral("10")).result;
         },
         "SELECT COUNT(*) FROM hycz"},
        {"IssueCard",
         [](Database& cut, Desk& d) {
             MemberDraft draft;
             draft.cardNo = QStringLiteral("9100");
             draft.name = QStringLiteral("新会员");
             draft.levelCode = QStringLiteral("0001");
             draft.cardTypeCaption = QStringLiteral("储值卡");
             draft.balanceText = QStringLiteral("500");
             return SaveMemberCard(cut, d.session, MemberEntryMode::Add, draft).result;
         },
         "SELECT COUNT(*) FROM hy"},
        {"PayAgreement",
         [](Database& cut, Desk& d) {
             return PayAgreement(cut, d.session, d.prompter, {QStringLiteral("XY0001"), QStringLiteral("10"), QStringLiteral("10"),
                                                              QString(), Money()})
                 .result;
         },
         "SELECT COUNT(*) FROM Cus_FKls",
         [](Desk& d) {
             AgreementEntry entry;
             entry.code = QStringLiteral("XY0001");
             entry.name = QStringLiteral("某公司");
             ASSERT_TRUE(AddAgreement(d.direct, d.session, entry).result.ok);
         }},
        {"HandOver",
         [](Database& cut, Desk& d) {
             const HandoverOutcome out =
                 HandOver(cut, d.session, d.prompter, OpenShiftPeriod(cut, d.session.operatorNo), QStringLiteral("100"), {});
             return out.handedOver ? OpResult::success() : out.result;
         },
         "SELECT COUNT(*) FROM hbgl"},
    };
    return operations;
}

// What the operator must be told and what the database must hold afterwards.
struct Expected {
    Cut cut;
    const char* name;
    bool succeeds;  // else the message says it did not land, and a repeat lands it once
};
const Expected kCuts[] = {
    {Cut::BeforeBegin, "BeforeBegin", true},         // run again on the new connection
    {Cut::MidTransaction, "MidTransaction", true},   // rolled back by the server, run again
    {Cut::AfterCommitSent, "AfterCommitSent", true}, // landed: the token is found
    {Cut::CommitLost, "CommitLost", false},          // never reached the server: the token is not found
    {Cut::Idle, "Idle", true},                       // the next read finds it and reconnects
};

class ConnectionCutTest : public ::testing::TestWithParam<std::tuple<size_t, size_t>> {
protected:
    void SetUp() override {
        if (!engineAvailable(Engine::PostgreSQL))
            GTEST_SKIP() << "QARVO_TEST_PG is not set";
        database_ = std::make_unique<TestDatabase>(Engine::PostgreSQL);
        ASSERT_TRUE(LoadDemoShop(database_->db()).ok);
        session_.operatorNo = kSuperUser;
        session_.loggedIn = true;
        session_.workstation.mayHandOver = true;
        session_.workstation.stationCode = QStringLiteral("0000");
        session_.workstation.areaCode = QStringLiteral("0000");
        session_.workstation.areaName = QStringLiteral("一楼大厅");
        for (const PermissionDef& p : PermissionCatalog())
            session_.permissions.grant(QString::fromUtf8(p.column));
        prompter_.fallback = true;
        proxy_ = std::make_unique<PgCutProxy>(TestServerSocket());
        ConnectionSettings throughProxy = database_->settings();
        throughProxy.host = QStringLiteral("127.0.0.1");
        throughProxy.port = proxy_->port();
        cut_ = Database::open(throughProxy);
    }
    void TearDown() override {
        cut_.reset();
        proxy_.reset();
        database_.reset();
    }

    std::unique_ptr<TestDatabase> database_;
    Session session_;
    ScriptedPrompter prompter_;
    std::unique_ptr<PgCutProxy> proxy_;
    std::unique_ptr<Database> cut_;
};

TEST_P(ConnectionCutTest, TheOperationLandsOnceOrNotAtAllAndTheOperatorIsToldWhich) {
    const MoneyOperation& operation = moneyOperations()[std::get<0>(GetParam())];
    const Expected& expected = kCuts[std::get<1>(GetParam())];
    Database& direct = database_->db();
    Desk desk{direct, session_, prompter_, {}};
    if (operation.prepare)
        operation.prepare(desk);
    const QString counted = QString::fromLatin1(operation.writtenRows);
    const int before = direct.scalar(counted).toInt();

    switch (expected.cut) {
    case Cut::BeforeBegin: proxy_->arm(CutPoint::BeforeBegin); break;
    case Cut::MidTransaction: proxy_->arm(CutPoint::MidTransaction); break;
    case Cut::AfterCommitSent: proxy_->arm(CutPoint::AfterCommitSent); break;
    case Cut::CommitLost: proxy_->arm(CutPoint::CommitLost); break;
    case Cut::Idle: ASSERT_EQ(proxy_->cutAll(), 1); break;
    }
    const OpResult result = operation.run(*cut_, desk);
    if (expected.cut != Cut::Idle)
        EXPECT_TRUE(proxy_->fired());
    const int landed = direct.scalar(counted).toInt() - before;
    if (expected.succeeds) {
        EXPECT_TRUE(result.ok) << result.message.toStdString();
        EXPECT_EQ(landed, 1);
    } else {
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.message.contains(kNotLandedNote)) << result.message.toStdString();
        EXPECT_EQ(landed, 0);
        // The operator may repeat it: it lands once.
        const OpResult again = operation.run(*cut_, desk);
        EXPECT_TRUE(again.ok) << again.message.toStdString();
        EXPECT_EQ(direct.scalar(counted).toInt() - before, 1);
    }
    EXPECT_FALSE(cut_->connectionLost());
    EXPECT_GE(cut_->reconnections(), 1);
    EXPECT_EQ(ShopInvariantViolations(direct), QStringList());
}

INSTANTIATE_TEST_SUITE_P(MoneyOperations, ConnectionCutTest,
                         ::testing::Combine(::testing::Range<size_t>(0, moneyOperations().size()),
                                            ::testing::Range<size_t>(0, std::size(kCuts))),
                         [](const ::testing::TestParamInfo<std::tuple<size_t, size_t>>& info) {
                             return std::string(moneyOperations()[std::get<0>(info.param)].name) + "_" +
                                    kCuts[std::get<1>(info.param)].name;
                         });

// The answer to COMMIT is lost and the server stays out of reach: the operator is told the
// outcome is unknown, and once the server is back, once, that it landed.
TEST_F(ConnectionCutTest, AnOutcomeThatCannotBeLookedUpIsReportedUnknown) {
    const QString bills = QStringLiteral("SELECT COUNT(*) FROM Jzzd");
    const int before = database_->db().scalar(bills).toInt();
    proxy_->arm(CutPoint::AfterCommitSent);
    proxy_->refuseNewConnections(true);
    const SettlementOutcome outcome = settleInCash(*cut_, session_, "101");
    EXPECT_FALSE(outcome.result.ok);
    EXPECT_TRUE(outcome.result.message.contains(kUnresolvedNote)) << outcome.result.message.toStdString();
    EXPECT_EQ(database_->db().scalar(bills).toInt(), before + 1);  // it did land
    EXPECT_TRUE(cut_->connectionLost());
    EXPECT_EQ(ResolveUnresolvedOperations(*cut_), QStringList());  // still out of reach: it waits
    proxy_->refuseNewConnections(false);
    EXPECT_TRUE(cut_->reconnectIfDue(true));
    const QStringList told = ResolveUnresolvedOperations(*cut_);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.front().contains(QStringLiteral("已经完成"))) << told.front().toStdString();
    const QString bill = database_->db().scalar(QStringLiteral("SELECT MAX(Zdh) FROM Jzzd")).toString();
    EXPECT_TRUE(told.front().contains(bill)) << told.front().toStdString();
    EXPECT_EQ(ResolveUnresolvedOperations(*cut_), QStringList());  // told once
}

// A connection found broken inside a transaction is never replaced before the rollback: the
// rest of the transaction must not run on a new connection outside it.
TEST_F(ConnectionCutTest, NoStatementOfABrokenTransactionRunsOnTheNewConnection) {
    const QString probes = QStringLiteral("SELECT COUNT(*) FROM op_tokens WHERE kind = 'probe'");
    const auto insert = [&](const char* token) {
        cut_->exec(QStringLiteral("INSERT INTO op_tokens (token, kind, written_key, at) VALUES (?, 'probe', '', NULL)"),
                   {QString::fromLatin1(token)});
    };
    Transaction transaction(*cut_);
    insert("t1");
    ASSERT_EQ(proxy_->cutAll(), 1);
    EXPECT_THROW(insert("t2"), ConnectionLost);
    EXPECT_THROW(insert("t3"), ConnectionLost);
    EXPECT_THROW(transaction.commit(), ConnectionLost);
    EXPECT_EQ(database_->db().scalar(probes).toInt(), 0);
    EXPECT_TRUE(cut_->reconnectIfDue(true));
    EXPECT_EQ(cut_->scalar(probes).toInt(), 0);
}

// A connection holding a session-level lock (a restore's) is not replaced while it holds it: the
// work that needs the lock fails instead of going on without it.
TEST_F(ConnectionCutTest, APinnedSessionIsNotReplacedUntilItIsUnpinned) {
    cut_->pinSession();
    ASSERT_EQ(proxy_->cutAll(), 1);
    EXPECT_THROW(cut_->query(QStringLiteral("SELECT 1 FROM ver")), ConnectionLost);
    EXPECT_FALSE(cut_->reconnectIfDue(true));
    EXPECT_THROW(cut_->query(QStringLiteral("SELECT 1 FROM ver")), ConnectionLost);
    cut_->unpinSession();
    EXPECT_TRUE(cut_->reconnectIfDue(true));
    EXPECT_TRUE(cut_->exists(QStringLiteral("SELECT 1 FROM ver")));
}

// The embedded file: a file that vanished under the connection takes no write, and the
// connection comes back once the file is there again.
TEST(EmbeddedFileLoss, AVanishedFileRefusesWritesUntilItIsBack) {
    TestDatabase database(Engine::SQLite);
    Database& db = database.db();
    const QString file = database.settings().sqliteFile;
    db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".away")));
    EXPECT_THROW(RunWriteTransaction(db, [&] { db.exec(QStringLiteral("UPDATE ver SET verDate = NULL")); }), ConnectionLost);
    EXPECT_TRUE(db.connectionLost());
    EXPECT_FALSE(QFile::exists(file));  // no new empty file in its place
    ASSERT_TRUE(QFile::rename(file + QStringLiteral(".away"), file));
    EXPECT_TRUE(db.reconnectIfDue(true));
    EXPECT_TRUE(db.exists(QStringLiteral("SELECT 1 FROM ver")));
}

}  // namespace
}  // namespace qarvo::test
