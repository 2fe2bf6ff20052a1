/*
 * Checks how payment methods are listed, added, changed and deleted, starting from a database with
 * four built-in ones. The changes go through the calls under test, and the results are read back
 * by loading the method again, by looking at the stored row, or by searching the log. Built-in
 * methods are treated apart: they cannot be deleted, and most changes to them are ignored. The
 * lists offered at checkout and for recharging are derived from the same methods, each by its own
 * rule.
 */
#include "billing/payment_methods.h"
#include "data/messages.h"
#include "support/signed_in_test.h"

using namespace qarvo;

namespace {

// Sets code and name only; the remaining fields keep the defaults of PaymentMethod.
PaymentMethod method(const QString& code, const QString& name) {
    PaymentMethod m;
    m.code = code;
    m.name = name;
    return m;
}

}  // namespace

class PaymentMethodsTest : public test::SignedInTest {
protected:
    PaymentMethodsTest() : SignedInTest({kPaymentMethodRight}) {}

    // The ASSERT ends only this helper, so a test continues after a failed add and may then report
    // further errors.
    void add(const QString& code, const QString& name) {
        const PaymentMethodSaved saved = AddPaymentMethod(db(), session, method(code, name));
        ASSERT_TRUE(saved.result.ok) << saved.result.message.toStdString();
    }
    // Compares the whole log text and also requires operator 001, so an entry written under
    // someone else does not count.
    bool logged(const QString& text) {
        return db().exists(QStringLiteral("SELECT 1 FROM xtrz WHERE xtrz_nr = ? AND xtrz_lb = 'SC' AND xtrz_Czy = '001'"), {text});
    }
    // Keeps the order in which the methods are loaded, which the tests rely on.
    QStringList names() {
        QStringList out;
        for (const PaymentMethod& m : LoadPaymentMethods(db()))
            out << m.name;
        return out;
    }
};

TEST_P(PaymentMethodsTest, ANewDatabaseHoldsTheFourBuiltInMethods) {
    const std::vector<PaymentMethod> methods = LoadPaymentMethods(db());
    ASSERT_EQ(methods.size(), 4u);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("现金"), QStringLiteral("储值卡"), QStringLiteral("挂账"), QStringLiteral("代金券")}));
    for (const PaymentMethod& m : methods) {
        EXPECT_TRUE(m.builtIn) << m.name.toStdString();
        EXPECT_EQ(m.state, kEnabledState);
    }
    // Built-in methods do not take up any of the places for a shop's own methods, so a new
    // database has none filled.
    EXPECT_TRUE(CheckoutPaymentPlaces(db()).isEmpty());
    // Of the four, only cash may pay for a recharge.
    EXPECT_EQ(RechargePaymentMethods(db()), QStringList{QStringLiteral("现金")});
    // The proposal is the next free code after 01 to 04, padded to two digits.
    EXPECT_EQ(ProposePaymentMethodCode(db()), QStringLiteral("05"));
}

TEST_P(PaymentMethodsTest, AddGoesLastWithItsChoicesAndIsLogged) {
    // The blanks around code and name must be gone before storing, or the lookup by 05 and the
    // comparison of the name would fail.
    PaymentMethod m = method(QStringLiteral(" 05 "), QStringLiteral(" 微信支付 "));
    m.state = kDisabledState;
    m.noCommission = true;
    m.recharge = 1;
    ASSERT_TRUE(AddPaymentMethod(db(), session, m).result.ok);

    const auto saved = FindPaymentMethod(db(), QStringLiteral("05"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->name, QStringLiteral("微信支付"));
    // Four built-in methods come first, so the new one is placed fifth.
    EXPECT_EQ(saved->order, 5);
    EXPECT_FALSE(saved->builtIn);
    EXPECT_EQ(saved->state, kDisabledState);
    EXPECT_TRUE(saved->noCommission);
    EXPECT_EQ(saved->recharge, 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT cjr FROM Fkfs WHERE FKbm = '05'")).toString(), QStringLiteral("001"));
    EXPECT_TRUE(logged(QStringLiteral("添加付款方式微信支付")));
    // The proposal counts the method just added and moves on to 06.
    EXPECT_EQ(ProposePaymentMethodCode(db()), QStringLiteral("06"));
}

TEST_P(PaymentMethodsTest, AddRefusesMissingAndTakenCodesAndNames) {
    add(QStringLiteral("05"), QStringLiteral("微信支付"));
    struct Case {
        QString code, name, message;
        PaymentMethodField field;
    };
    // The field tells the window which entry to return to. Where the name is at fault the code 06
    // is free, so the name alone causes the refusal. The last case has a blank after 现金 and
    // clashes with the built-in method once it is trimmed.
    const Case cases[] = {
        {QStringLiteral(" "), QStringLiteral("支付宝"), QStringLiteral("编码不能为空！"), PaymentMethodField::Code},
        {QStringLiteral("06"), QStringLiteral(""), QStringLiteral("付款方式不能为空！"), PaymentMethodField::Name},
        {QStringLiteral("05"), QStringLiteral("支付宝"), QStringLiteral("该编码已经存在！"), PaymentMethodField::Code},
        {QStringLiteral("06"), QStringLiteral("微信支付"), QStringLiteral("该付款方式已经存在！"), PaymentMethodField::Name},
        {QStringLiteral("06"), QStringLiteral("现金 "), QStringLiteral("该付款方式已经存在！"), PaymentMethodField::Name},
    };
    for (const Case& c : cases) {
        const PaymentMethodSaved saved = AddPaymentMethod(db(), session, method(c.code, c.name));
        EXPECT_FALSE(saved.result.ok) << c.message.toStdString();
        EXPECT_EQ(saved.result.message, c.message);
        EXPECT_EQ(saved.field, c.field) << c.message.toStdString();
    }
    // Four built-in methods and the one added at the start: no refused entry was stored.
    EXPECT_EQ(LoadPaymentMethods(db()).size(), 5u);
}

TEST_P(PaymentMethodsTest, ModifyRenamesButNeverOntoAnotherMethodsName) {
    add(QStringLiteral("05"), QStringLiteral("微信支付"));
    add(QStringLiteral("06"), QStringLiteral("支付宝"));

    PaymentMethod m = *FindPaymentMethod(db(), QStringLiteral("05"));
    m.name = QStringLiteral("支付宝");
    // The clash is with method 06. Since m is only a copy, it can be corrected and saved again
    // below.
    const PaymentMethodSaved taken = ModifyPaymentMethod(db(), session, m);
    EXPECT_EQ(taken.result.message, QStringLiteral("该付款方式已经存在！"));
    EXPECT_EQ(taken.field, PaymentMethodField::Name);

    m.name = QStringLiteral("微信");
    m.state = kDisabledState;
    ASSERT_TRUE(ModifyPaymentMethod(db(), session, m).result.ok);
    const PaymentMethod saved = *FindPaymentMethod(db(), QStringLiteral("05"));
    EXPECT_EQ(saved.name, QStringLiteral("微信"));
    EXPECT_EQ(saved.state, kDisabledState);
    // Renaming and disabling keep the method's place in the order.
    EXPECT_EQ(saved.order, 5);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT xgr FROM Fkfs WHERE FKbm = '05'")).toString(), QStringLiteral("001"));
    // The log names both the old and the new name, so the old one has to be read before the row is
    // overwritten.
    EXPECT_TRUE(logged(QStringLiteral("修改付款方式微信支付为微信")));

    // Its own name again is no clash.
    EXPECT_TRUE(ModifyPaymentMethod(db(), session, saved).result.ok);
}

// Changing the name or the state of a built-in method is no error: the call succeeds, drops those
// two changes and stores the others. A caller therefore cannot tell from the result that part of
// its input was ignored.
TEST_P(PaymentMethodsTest, ABuiltInMethodChangesOnlyItsCommissionFlagAndRechargeChoice) {
    PaymentMethod cash = *FindPaymentMethod(db(), QStringLiteral("01"));
    cash.name = QStringLiteral("人民币");
    cash.state = kDisabledState;
    cash.noCommission = false;
    cash.recharge = 1;
    ASSERT_TRUE(ModifyPaymentMethod(db(), session, cash).result.ok);
    // Loaded again, because the copy in cash still holds the values that were not accepted.
    const PaymentMethod saved = *FindPaymentMethod(db(), QStringLiteral("01"));
    EXPECT_EQ(saved.name, QStringLiteral("现金"));
    EXPECT_EQ(saved.state, kEnabledState);
    EXPECT_TRUE(saved.builtIn);
    EXPECT_FALSE(saved.noCommission);
    EXPECT_EQ(saved.recharge, 1);
}

TEST_P(PaymentMethodsTest, DeleteAsksFirstAndKeepsBuiltInMethodsAndPaymentLines) {
    add(QStringLiteral("05"), QStringLiteral("微信支付"));
    // A payment line refers to its method by name and not by code, so it stays readable after the
    // method is gone.
    db().exec(QStringLiteral("INSERT INTO Fkmx (fkZdh, fkmc, fkje) VALUES ('2403050001', '微信支付', 30)"));

    EXPECT_EQ(DeletePaymentMethod(db(), session, prompter, QString()).message, kNoRowText);
    EXPECT_EQ(DeletePaymentMethod(db(), session, prompter, QStringLiteral("02")).message, QStringLiteral("系统默认不能被删除！"));
    // An empty code and a built-in method are both refused before the question is asked, so nobody
    // confirms a deletion that cannot happen.
    EXPECT_TRUE(prompter.shown.isEmpty());

    // The answer has to be set before the call that asks. A no leaves the method in place.
    prompter.answer(false);
    EXPECT_FALSE(DeletePaymentMethod(db(), session, prompter, QStringLiteral("05")).ok);
    EXPECT_EQ(prompter.last(), QStringLiteral("建议你停用,删除可能会造成部分数据的丢失,真的要删除吗？"));
    EXPECT_TRUE(FindPaymentMethod(db(), QStringLiteral("05")));

    prompter.answer(true);
    EXPECT_TRUE(DeletePaymentMethod(db(), session, prompter, QStringLiteral("05")).ok);
    EXPECT_FALSE(FindPaymentMethod(db(), QStringLiteral("05")));
    EXPECT_EQ(LoadPaymentMethods(db()).size(), 4u);
    EXPECT_TRUE(logged(QStringLiteral("删除付款方式:微信支付")));
    // The line paid with the deleted method keeps its name, so old bills still show how they were
    // paid.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT fkmc FROM Fkmx")).toString(), QStringLiteral("微信支付"));
}

TEST_P(PaymentMethodsTest, CheckoutPlacesAreTheFirstFiveOwnMethodsWhateverTheirState) {
    const QStringList own{QStringLiteral("微信"), QStringLiteral("支付宝"), QStringLiteral("银联"), QStringLiteral("美团"),
                          QStringLiteral("抖音"), QStringLiteral("团购券")};
    // Builds the codes 05 to 10 from i + 5, padded to two digits. They continue after the four
    // built-in codes, and the order of adding is the order of the places.
    for (int i = 0; i < own.size(); ++i)
        add(QStringLiteral("%1").arg(i + 5, 2, 10, QLatin1Char('0')), own[i]);
    // 07 is 银联, the third of the own methods, so its place lies among the first five.
    PaymentMethod third = *FindPaymentMethod(db(), QStringLiteral("07"));
    third.state = kDisabledState;
    ASSERT_TRUE(ModifyPaymentMethod(db(), session, third).result.ok);

    EXPECT_EQ(CheckoutPaymentPlaces(db()), own.mid(0, 5));  // the sixth gets none; the disabled one keeps its place
    // Recharging follows another rule than checkout: the disabled 银联 drops out. 支付宝 was added with
    // the same defaults and is offered, so the state makes the difference.
    EXPECT_FALSE(RechargePaymentMethods(db()).contains(QStringLiteral("银联")));
    EXPECT_TRUE(RechargePaymentMethods(db()).contains(QStringLiteral("支付宝")));
}

INSTANTIATE_ENGINES(PaymentMethodsTest);
