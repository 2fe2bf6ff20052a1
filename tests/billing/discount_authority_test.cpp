/*
 * Checks who may give which discount at checkout. An authority holds an operator's lowest item and
 * bill rates and a note; the rate checks compare typed values with those limits, and a colleague
 * can lend theirs by number and password. The plain tests need no database, while the fixture
 * further down adds operators to try the change of authority and its log row.
 */
#include "billing/discount_authority.h"
#include "billing/discount_fixture.h"

using namespace qarvo;

namespace {

// Builds an authority directly, without a session. A limit of 0 means that there is no limit.
DiscountAuthority limits(double item, double bill, const QString& note = {}) {
    DiscountAuthority a;
    a.operatorNo = QStringLiteral("001");
    a.lowestItemRate = item;
    a.lowestBillRate = bill;
    a.note = note;
    return a;
}

TEST(DiscountAuthorityTest, LoginAuthorityIsTheOperatorsOwnLimits) {
    Session session;
    session.operatorNo = QStringLiteral("007");
    session.permissions.setNumber(QStringLiteral("SfDPZ"), 0.8);
    session.permissions.setNumber(QStringLiteral("SfQDZ"), 0.9);
    const DiscountAuthority a = LoginAuthority(session);
    EXPECT_EQ(a.operatorNo, QStringLiteral("007"));
    EXPECT_DOUBLE_EQ(a.lowestItemRate, 0.8);
    EXPECT_DOUBLE_EQ(a.lowestBillRate, 0.9);
    EXPECT_TRUE(a.note.isEmpty());

    // Both limits differ from the session's 0.8 and 0.9, so each restore can be seen to change its
    // own limit and leave the other alone.
    DiscountAuthority changed = limits(0.5, 0.95, QStringLiteral("002通过结账折扣登录系统"));
    RestoreBillRateLimit(changed, session);
    EXPECT_DOUBLE_EQ(changed.lowestBillRate, 0.9);
    EXPECT_DOUBLE_EQ(changed.lowestItemRate, 0.5);
    RestoreItemRateLimit(changed, session);
    EXPECT_DOUBLE_EQ(changed.lowestItemRate, 0.8);
    // Restoring limits keeps the note; only a cancel clears it.
    EXPECT_FALSE(changed.note.isEmpty());
}

TEST(DiscountAuthorityTest, WholeBillRateWithinRangeAndAuthority) {
    const QString range = QStringLiteral("请输入一个不大于1或小于零的数！");
    // An empty message stands for a rate that is accepted. The limit is compared at four decimals:
    // 0.89999 rounds to 0.9000 and passes, while 0.8999 stays below 0.9. "1e-1" is refused
    // although it denotes 0.1, so only plain decimal notation counts.
    struct Case { const char* text; double lowest; QString message; const char* caption; };
    const Case cases[] = {
        {"0.85", 0, {}, "全单0.85"},  // 0: no limit
        {"1", 0, {}, "全单1"},
        {"0.85", 0.9, kRightTooLowText, ""},
        {"0.9", 0.9, {}, "全单0.9"},
        {"0.89999", 0.9, {}, "全单0.89999"},  // the same to four decimals
        {"0.8999", 0.9, kRightTooLowText, ""},
        {"1.01", 0, range, ""},
        {"0", 0, range, ""},
        {"", 0, range, ""},
        {"-0.5", 0, range, ""},
        {"1e-1", 0, range, ""},
        {"0.8.5", 0, range, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const BillRateCheck check = CheckBillRate(QString::fromUtf8(c.text), limits(0, c.lowest));
        EXPECT_EQ(check.result.ok, c.message.isEmpty());
        EXPECT_EQ(check.result.message, c.message);
        // The caption is compared only for accepted rates; after a refusal it has no agreed
        // content.
        if (check.result)
            EXPECT_EQ(check.caption, QString::fromUtf8(c.caption));
    }
}

TEST(DiscountAuthorityTest, RateBoxSetsTheRowOrRefusesAndShowsOne) {
    // Without a message the edit succeeded. The empty text is a case of its own: it raises no
    // error, yet puts the row back to rate 1 and unchanged.
    struct Case { const char* typed; const char* message; const char* shown; bool changed; qint64 cents; };
    const Case cases[] = {
        {"0.8", "", "0.8", true, 8000},  // 2 × 50.00 × 0.8
        {" 0.333 ", "", "0.333", true, 3330},
        {"0", "", "0", true, 0},
        {"", "", "1", false, 10000},
        {"1.5", "折扣比例不能大于1！", "1", false, 10000},
        {"-0.2", "折扣比例不能小于0", "1", false, 10000},
        {"八折", "不是合法的折扣比例！", "1", false, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ItemRateRow row;
        row.price = Money::fromCents(5000);
        row.quantity = 2;
        // The row starts with a changed rate of 0.700, so a refusal must visibly reset the text,
        // the flag and the amount: 2 × 50.00 × 1 = 100.00, or 10000 cents.
        row.rateText = QStringLiteral("0.700");
        row.changed = true;
        const OpResult result = EditItemRate(row, QString::fromUtf8(c.typed));
        EXPECT_EQ(result.message, QString::fromUtf8(c.message));
        EXPECT_EQ(row.rateText, QString::fromUtf8(c.shown));
        EXPECT_EQ(row.changed, c.changed);
        EXPECT_EQ(row.amount, Money::fromCents(c.cents));
    }
}

TEST(DiscountAuthorityTest, PerItemLimitBindsOnlyChangedRows) {
    // The line key is taken from the item code, so a numeric code gives each row a key the test
    // can check.
    auto row = [](const char* item, const char* rate, bool changed) {
        ItemRateRow r;
        r.itemCode = QString::fromLatin1(item);
        r.lineKey = r.itemCode.toLongLong();
        r.rateText = QString::fromLatin1(rate);
        r.changed = changed;
        return r;
    };
    // A low rate that came from a scheme does not block; the same rate typed in does.
    const ItemRatesCheck passed = CheckItemRates({row("1", "0.600", false), row("2", "0.95", true)}, limits(0.9, 0));
    ASSERT_TRUE(passed.result.ok) << passed.result.message.toStdString();
    ASSERT_EQ(passed.rates.size(), 2u);
    EXPECT_EQ(passed.rates[0].itemCode, QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(passed.rates[0].rate, 0.6);
    EXPECT_EQ(passed.rates[1].lineKey, 2);

    EXPECT_EQ(CheckItemRates({row("1", "0.6", true)}, limits(0.9, 0)).result.message, kRightTooLowText);
    // The limit of 0.95 is the whole-bill one and does not bind single items.
    EXPECT_TRUE(CheckItemRates({row("1", "0.6", true)}, limits(0, 0.95)).result.ok);
    // A rate that is no number from 0 to 1 blocks the dialog even in an unchanged row and with no
    // limit set. The bad row comes second, so checking the first alone would not find it.
    for (const char* bad : {"x", "1.2", "-0.1", ""})
        EXPECT_EQ(CheckItemRates({row("1", "1", false), row("2", bad, false)}, limits(0, 0)).result.message,
                  QStringLiteral("有不合法的折扣比例,请修改后再执行此操作"))
            << bad;
}

TEST(DiscountAuthorityTest, NoteGrowsOnlyAfterAnAuthorityChangeAndCancelClearsIt) {
    // An empty note means the operator works under their own authority, and the three calls that
    // follow must leave it empty.
    DiscountAuthority own = limits(0, 0);
    NoteSchemeChosen(own, QStringLiteral("八折"));
    NoteBillRate(own, 0.85);
    NoteItemRates(own);
    EXPECT_TRUE(own.note.isEmpty());

    DiscountAuthority other = limits(0, 0, QStringLiteral("002通过结账折扣登录系统"));
    NoteSchemeChosen(other, QStringLiteral("八折"));
    NoteBillRate(other, 0.85);
    NoteItemRates(other);
    // The pieces are joined in the order of the calls, without separators, behind the text left by
    // the change of authority.
    EXPECT_EQ(other.note, QStringLiteral("002通过结账折扣登录系统方案折八折全单折0.85执行单品折"));
    NoteCancelled(other);
    EXPECT_TRUE(other.note.isEmpty());
}

// Adds one operator who can lend authority and two who must be refused, one stopped and one
// without a permission row.
class AuthorityChangeTest : public test::DiscountTest {
protected:
    void SetUp() override {
        DiscountTest::SetUp();
        // The base may have skipped the test; without this return the inserts below would still
        // run.
        if (IsSkipped())
            return;
        test::AddOperator(db(), QStringLiteral("002"), QStringLiteral("店长"), QStringLiteral("pw2"));
        db().exec(QStringLiteral("UPDATE UserQx SET SfQDZ = 0.9, SfDPZ = 0.8 WHERE Usercode = '002'"));
        test::AddOperator(db(), QStringLiteral("003"), QStringLiteral("停用者"), QStringLiteral("pw3"), {}, QStringLiteral("停用"));
        test::AddOperator(db(), QStringLiteral("004"), QStringLiteral("无权限行"), QStringLiteral("pw4"), {}, QStringLiteral("可用"),
                          false);
        // Gives operator 002 scheme D, so the scheme list can show whose authority is in force.
        permit(QStringLiteral("002"), QStringLiteral("D"));
    }
    // Counts log rows with exactly this text in category DL, so a changed wording shows up as 0.
    int logRows(const QString& text) {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM xtrz WHERE xtrz_nr = ? AND xtrz_lb = 'DL'"), {text}).toInt();
    }
};

TEST_P(AuthorityChangeTest, RefusalsSayWhyAndChangeNothing) {
    // The last field tells the caller where to put the cursor: true for a wrong password, false
    // when the operator number is at fault.
    struct Case { const char* no; const char* password; const char* message; bool passwordField; };
    const Case cases[] = {
        {" ", "pw2", "用户名不能为空！", false},
        {"999", "pw2", "当前用户不存在！", false},
        {"004", "pw4", "当前用户不存在！", false},  // no permission row
        {"003", "pw3", "当前用户已被停用！", false},
        {"002", "pw", "用户密码错误！", true},
        {"002", "", "用户密码错误！", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.no);
        const AuthorityChange change = ChangeDiscountAuthority(db(), session, QString::fromUtf8(c.no), QString::fromUtf8(c.password));
        EXPECT_FALSE(change.result.ok);
        EXPECT_EQ(change.result.message, QString::fromUtf8(c.message));
        EXPECT_EQ(change.passwordField, c.passwordField);
    }
    // A refused attempt leaves no trace in the log, whatever the reason.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM xtrz")).toInt(), 0);
}

TEST_P(AuthorityChangeTest, TakesTheOtherOperatorsLimitsSchemesAndNote) {
    DiscountAuthority authority = LoginAuthority(session);
    // Under the session's own limits 0.85 passes; the same rate is tried again after the change.
    EXPECT_TRUE(CheckBillRate(QStringLiteral("0.85"), authority).result.ok);

    // The blanks around the password are dropped before it is compared.
    const AuthorityChange change = ChangeDiscountAuthority(db(), session, QStringLiteral("002"), QStringLiteral(" pw2 "));
    ASSERT_TRUE(change.result.ok) << change.result.message.toStdString();
    // The change only returns the new authority; it takes effect here, where the caller stores it.
    authority = change.authority;
    EXPECT_EQ(authority.operatorNo, QStringLiteral("002"));
    EXPECT_DOUBLE_EQ(authority.lowestItemRate, 0.8);
    EXPECT_DOUBLE_EQ(authority.lowestBillRate, 0.9);
    EXPECT_EQ(authority.note, QStringLiteral("002通过结账折扣登录系统"));
    EXPECT_EQ(logRows(authority.note), 1);

    // The lender's limit binds even though the operator's own was looser: 0.85 is below 0.9, while
    // 0.9 itself is allowed.
    EXPECT_EQ(CheckBillRate(QStringLiteral("0.85"), authority).result.message, kRightTooLowText);
    EXPECT_TRUE(CheckBillRate(QStringLiteral("0.9"), authority).result.ok);
    // The schemes offered follow the lender's number, not the operator who is logged in.
    ASSERT_EQ(CheckoutSchemes(db(), authority.operatorNo).size(), 1u);
    EXPECT_EQ(CheckoutSchemes(db(), authority.operatorNo).front().code, QStringLiteral("D"));
}

INSTANTIATE_ENGINES(AuthorityChangeTest);

}  // namespace
