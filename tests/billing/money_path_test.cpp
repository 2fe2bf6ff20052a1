// The money path's guards held by the logic itself, whatever a window checked: what a settlement
// may take, the bill it re-checks under the lock, and the discounts it allows.

#include "admin/admin_fixture.h"
#include "billing/discount_authority.h"
#include "billing/settlement_fixture.h"
#include "consumption/line_changes.h"

using namespace qarvo;
using test::yuan;

namespace {

// The value of hy.Id, which is what a request's memberId carries. The 8001 in hybh is a separate
// column and would not find the member here.
const QString kPathMember = QStringLiteral("2403050000");

}  // namespace

// Every test starts from the same small world: room 101 holds one TEA line of quantity 2 worth
// 30.00, member kPathMember has a balance of 200, and customer C01 exists. The amounts in the
// tests are worked out from that 30.00 and 200, so changing the set-up means recalculating them.
class MoneyPathTest : public test::SettlementTest {
protected:
    void SetUp() override {
        SettlementTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this check is what keeps
        // the inserts below from running in a skipped test.
        if (IsSkipped())
            return;
        // The member row below refers to this level by its code 0001. The discount test later
        // attaches a 0.6 rate to the same code.
        db().exec(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, zkbl, djLb) VALUES ('0001', '银卡', 1, 'VIP')"));
        db().exec(QStringLiteral("INSERT INTO hy (Id, hybh, hyxm, hydj, Status, czje, Kcsje, xfze, dqjf, Ktz, kjf) "
                                 "VALUES (?, '8001', '张伟', '0001', 'KY', 200, 200, 0, 0, FALSE, FALSE)"),
                  {kPathMember});
        db().exec(QStringLiteral("INSERT INTO Cus_Gz (CusCode, Cusxm, Cuszt, cusje) VALUES ('C01', '某公司', '有效', 0)"));
        checkIn(QStringLiteral("101"));
        book(QStringLiteral("101"), QStringLiteral("TEA"), "2");  // 30.00
    }

    int bills() { return count(QStringLiteral("SELECT COUNT(*) FROM Jzzd")); }
    // The row is dereferenced without a check, so this relies on the member inserted in SetUp
    // still being there.
    Money balance() { return db().queryOne(QStringLiteral("SELECT czje FROM hy WHERE Id = ?"), {kPathMember})->money(QStringLiteral("czje")); }
};

// One opened bill serves every refused attempt and the final accepted one. That works only because
// a refusal writes nothing, so the bill stays current throughout.
TEST_P(MoneyPathTest, NonCashPaymentsNeverExceedTheAmountDue) {
    const CheckoutState bill = openBill(QStringLiteral("101"));
    ASSERT_EQ(bill.totals.due, yuan("30"));
    struct Case { QString method; bool member; bool customer; };
    // The card gets a member and the account gets a customer, so each request is complete for its
    // method and the amount guard is what answers. The last entry is a plain named method, which
    // has to obey the same limit.
    const Case places[] = {{kCardMethod, true, false}, {kAccountMethod, false, true}, {kVoucherMethod, false, false},
                           {QStringLiteral("微信"), false, false}};
    for (const Case& c : places) {
        SCOPED_TRACE(c.method.toStdString());
        SettlementRequest request;
        if (c.member)
            request.memberId = kPathMember;
        if (c.customer) {
            request.customerCode = QStringLiteral("C01");
            request.customerName = QStringLiteral("某公司");
        }
        // One cent above the due of 30.00, the smallest excess possible.
        request.payments = {{c.method, yuan("30.01")}};
        EXPECT_EQ(Settle(db(), session, bill, request).result.message, kNonCashAboveDueText);
        // These lines add up to 20 + 20 - 10 = 30, exactly the due, so a check on the sum alone
        // would let them through. The refusal has to come from looking at each line's sign.
        request.payments = {{c.method, yuan("20")}, {kCashMethod, yuan("20")}, {kVoucherMethod, yuan("-10")}};
        EXPECT_EQ(Settle(db(), session, bill, request).result.message, kNegativePaymentText);
    }
    // Four methods with two refusals each must leave no bill behind and the member's 200
    // untouched.
    EXPECT_EQ(bills(), 0);
    EXPECT_EQ(balance(), yuan("200"));

    // Cash may exceed the due: the difference is change, and the lines add up to the due.
    SettlementRequest request;
    request.memberId = kPathMember;
    // 12.50 + 50 is 62.50 against a due of 30, so 32.50 goes back as change. The stored cash line
    // is what was kept, 30 - 12.50 = 17.50, not the 50 handed over, and the card balance falls
    // from 200 to 187.50.
    request.payments = {{kCardMethod, yuan("12.50")}, {kCashMethod, yuan("50")}};
    const SettlementOutcome outcome = Settle(db(), session, bill, request);
    ASSERT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();
    EXPECT_EQ(outcome.change, yuan("32.50"));
    EXPECT_EQ(Money::fromDouble(db().scalar(QStringLiteral("SELECT SUM(fkje) FROM Fkmx")).toDouble()), yuan("30"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT fkje FROM Fkmx WHERE fkmc = ?"), {kCashMethod}).toDouble(), 17.5);
    EXPECT_EQ(balance(), yuan("187.50"));
}

TEST_P(MoneyPathTest, TenderedCashMoreThanTenThousandAboveTheDueIsRefused) {
    const CheckoutState bill = openBill(QStringLiteral("101"));
    // 10030.01 - 30 is 10000.01 of change and is refused, while 10030 gives exactly 10000 and
    // passes, so the limit itself is allowed. The refused attempt comes first because the accepted
    // one settles the bill.
    EXPECT_EQ(Settle(db(), session, bill, cash(yuan("10030.01"))).result.message, kTenderedTooHighText);
    EXPECT_EQ(bills(), 0);
    EXPECT_TRUE(Settle(db(), session, bill, cash(yuan("10030"))).result.ok);
}

TEST_P(MoneyPathTest, ALineChangedAfterTheBillWasComputedIsNotSettled) {
    // The second and third changes update TJSxf, so that table needs a row. Without this line
    // booked with technician 201 they would alter nothing and the settlement would go through.
    book(QStringLiteral("101"), QStringLiteral("F"), "1", QStringLiteral("201"));
    const qint64 tea = db().scalar(QStringLiteral("SELECT row_key FROM Tlbxf WHERE xmbm = 'TEA'")).toLongLong();
    // Each change runs on a connection passed in, not on the one that settles. An ASSERT inside a
    // lambda leaves only the lambda, not the test.
    struct Change { const char* name; std::function<void(Database&)> apply; };
    const Change changes[] = {
        {"price", [&](Database& other) {
             ModifyRequest request;
             request.rowKey = tea;
             request.price = QStringLiteral("18");
             ASSERT_TRUE(ModifyLine(other, session, prompter, request).result.ok);
         }},
        {"technician commission", [](Database& other) { other.exec(QStringLiteral("UPDATE TJSxf SET Jstc = COALESCE(Jstc, 0) + 5")); }},
        {"technician", [](Database& other) { other.exec(QStringLiteral("UPDATE TJSxf SET jsgh = '801'")); }},
    };
    // A second connection plays another workstation, so its changes reach the settling one only
    // through the database. Its clock is pinned separately because it is a Database object of its
    // own.
    auto other = testDatabase().connectAnother();
    other->pinClock(test::kSettlementTime);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // The bill is opened afresh in each round, so the earlier changes are already part of it
        // and the one applied next is the only difference. The change has to fall between opening
        // and settling, or there would be nothing stale to detect.
        const CheckoutState bill = openBill(QStringLiteral("101"));
        change.apply(*other);
        const SettlementOutcome outcome = Settle(db(), session, bill, cash(bill.totals.due));
        EXPECT_FALSE(outcome.result.ok);
        // The flag is checked beside the message so that a settlement failing for some unrelated
        // reason does not pass as a detected change.
        EXPECT_TRUE(outcome.billChanged);
        EXPECT_EQ(outcome.result.message, kSettlementFailedText);
        EXPECT_EQ(bills(), 0);
    }
    // Computed again, the bill settles as it now is, and the archive agrees with it.
    const CheckoutState bill = openBill(QStringLiteral("101"));
    ASSERT_TRUE(Settle(db(), session, bill, cash(bill.totals.due)).result.ok);
    // The tea now counts at its new price, 2 x 18 = 36, so this also shows that the archived lines
    // carry the changed price.
    EXPECT_EQ(Money::fromDouble(db().scalar(QStringLiteral("SELECT SUM(xfje) FROM lbxf")).toDouble()), bill.totals.due);
}

TEST_P(MoneyPathTest, DiscountLimitsHoldInTheLogic) {
    // The limits are lowest allowed rates, and a smaller rate is a bigger discount. SfQDZ governs
    // the whole bill and SfDPZ single items, so 0.85 fails as a whole-bill rate although it would
    // pass for one item.
    session.permissions.setNumber(QStringLiteral("SfQDZ"), 0.9);
    session.permissions.setNumber(QStringLiteral("SfDPZ"), 0.8);
    const qint64 tea = db().scalar(QStringLiteral("SELECT row_key FROM Tlbxf WHERE xmbm = 'TEA'")).toLongLong();
    const DiscountChoice permitted = firstScheme();  // S1, permitted to the operator
    // S2 is visible and its dates cover the whole test, so its refusal comes from the missing
    // permission and not from an expired scheme.
    db().exec(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, djLb, jzxz, jzmr, Visible, zkBeg, zkend) "
                             "VALUES ('S2', '五折', 'NORMAL', TRUE, FALSE, 1, '2024-01-01 00:00:00', '2099-12-31 00:00:00')"));
    // Both rates lie below the item limit of 0.8. S2 is refused, while 0001 is accepted for a
    // member of that level.
    db().exec(QStringLiteral("INSERT INTO zkmx (zklbbm, xmcode, xmdzzt, xmbl) VALUES ('S2', 'TEA', '折', 0.5), ('0001', 'TEA', '折', 0.6)"));
    const QString tooLow = QStringLiteral("折扣的权限不足！");
    // An empty message means the choice is accepted. A null due means it is refused and the bill
    // stays at 30.00.
    struct Case { const char* name; DiscountChoice choice; QString memberLevel; const char* message; const char* due; };
    // The accepted dues follow from 30.00: 0.9 gives 27.00, 0.8 gives 24.00 and the member's 0.6
    // gives 18.00. Rates equal to a limit pass.
    const Case cases[] = {
        {"whole bill below the limit", DiscountChoice::wholeBill(0.85), {}, "折扣的权限不足！", nullptr},
        {"whole bill at the limit", DiscountChoice::wholeBill(0.9), {}, "", "27.00"},
        {"whole bill of 0", DiscountChoice::wholeBill(0), {}, "请输入一个不大于1或小于零的数！", nullptr},
        {"item rate below the limit", DiscountChoice::perItem({{QStringLiteral("TEA"), 0.5, tea}}), {}, "折扣的权限不足！", nullptr},
        {"item rate at the limit", DiscountChoice::perItem({{QStringLiteral("TEA"), 0.8, tea}}), {}, "", "24.00"},
        {"item rate above 1", DiscountChoice::perItem({{QStringLiteral("TEA"), 1.5, tea}}), {}, "有不合法的折扣比例,请修改后再执行此操作", nullptr},
        {"permitted scheme", permitted, {}, "", "24.00"},
        {"scheme not permitted", DiscountChoice::byScheme(QStringLiteral("S2"), {}), {}, "折扣的权限不足！", nullptr},
        {"scheme lines without a scheme", DiscountChoice::byScheme(QString(), permitted.scheme), {}, "折扣的权限不足！", nullptr},
        {"the member's own level", DiscountChoice::byScheme(QStringLiteral("0001"), {}), QStringLiteral("0001"), "", "18.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // RecomputeBill changes the state it is given, so each case needs a newly opened bill to
        // start from the full 30.00.
        CheckoutState state = openBill(QStringLiteral("101"));
        if (!c.memberLevel.isEmpty())
            state.customerClass = c.memberLevel;
        const OpResult result = RecomputeBill(db(), session, state, c.choice);
        // Qt treats null and empty strings as equal, so an accepted case matches however its blank
        // message was built.
        EXPECT_EQ(result.message, QString::fromUtf8(c.message));
        EXPECT_EQ(state.totals.due, c.due ? yuan(c.due) : yuan("30"));  // a refusal leaves the bill as it was
    }

    // A bill forged past the limit after it was computed is refused at settlement, writing nothing.
    CheckoutState forged = openBill(QStringLiteral("101"));
    forged.choice = DiscountChoice::wholeBill(0.5);
    // Applying the discount and adding up by hand goes around the check in RecomputeBill and
    // yields a consistent bill of 15.00. Lowering the limit in the bill's own authority does not
    // help either, as Settle still refuses.
    ApplyDiscount(forged.lines, forged.choice);
    forged.totals = ComputeTotals(forged.lines, forged.rounding);
    forged.authority.lowestBillRate = 0;
    EXPECT_EQ(Settle(db(), session, forged, cash(forged.totals.due)).result.message, tooLow);
    EXPECT_EQ(bills(), 0);

    // A scheme rate below the item limit shown on the bill stays when the per-item dialog keeps it.
    CheckoutState kept = openBill(QStringLiteral("101"));
    kept.customerClass = QStringLiteral("0001");
    // This puts 0.6 on the tea line first. The per-item choice after it repeats that rate, which
    // is below 0.8 and passes only because the bill already shows it; the order of the two calls
    // matters.
    ASSERT_TRUE(RecomputeBill(db(), session, kept, DiscountChoice::byScheme(QStringLiteral("0001"), {})).ok);
    ASSERT_TRUE(RecomputeBill(db(), session, kept, DiscountChoice::perItem({{QStringLiteral("TEA"), 0.6, tea}})).ok);
    EXPECT_EQ(kept.totals.due, yuan("18"));

    // The authority change is the one way past: a manager with a lower limit, named on the bill.
    test::AddOperator(db(), QStringLiteral("002"), QStringLiteral("店长"), QStringLiteral("pw2"));
    // Only operator 002 gets the lower limits. The signed-in session keeps 0.9 and 0.8.
    db().exec(QStringLiteral("UPDATE UserQx SET SfQDZ = 0.5, SfDPZ = 0.5 WHERE Usercode = '002'"));
    CheckoutState managed = openBill(QStringLiteral("101"));
    const AuthorityChange change = ChangeDiscountAuthority(db(), session, QStringLiteral("002"), QStringLiteral("pw2"));
    ASSERT_TRUE(change.result.ok);
    // The caller has to put the returned authority on the bill before recomputing, because the
    // session's own 0.9 would refuse a rate of 0.5.
    managed.authority = change.authority;
    ASSERT_TRUE(RecomputeBill(db(), session, managed, DiscountChoice::wholeBill(0.5)).ok);
    // The note is copied to the bill before settling, and the archive check below expects it at
    // the start of jzbz. The due is 30.00 x 0.5 = 15.00.
    managed.discountNote = managed.authority.note;
    ASSERT_TRUE(Settle(db(), session, managed, cash(managed.totals.due)).result.ok);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT ysje FROM Jzzd")).toDouble(), 15.0);
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT jzbz FROM Jzzd")).toString().startsWith(QStringLiteral("002通过结账折扣登录系统")));
}

INSTANTIATE_ENGINES(MoneyPathTest);
