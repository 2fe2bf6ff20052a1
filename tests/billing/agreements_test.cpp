// Agreement customers: the ledger and the outstanding amount stay equal to the cent, the credit
// limit holds with two workstations charging at once, the verification code is never stored plain.

#include "billing/agreements.h"
#include "data/database.h"
#include "support/db_snapshot.h"
#include "support/lock_race.h"
#include "support/signed_in_test.h"


using namespace qarvo;

namespace {

// The parse result is dereferenced without a check, so this is only for literals known to be valid
// amounts.
Money agreementYuan(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

// Each test works on the database of the signed-in base fixture. charge() and pay() move money
// through the code under test, while outstanding() reads the stored balance and ledgerSum() adds
// up the ledger rows independently, so the two can be compared.
class AgreementTest : public test::SignedInTest {
protected:
    AgreementTest() : SignedInTest({kSignAgreementRight, kChangeAgreementRight, kDeleteAgreementRight, kAgreementPaymentRight}) {}

    // A skip inside the base SetUp only leaves that function, so it has to be checked here before
    // db() is used.
    void SetUp() override {
        SignedInTest::SetUp();
        if (IsSkipped())
            return;
        // The payment number contains the date, so the expected FK2603050000 depends on this fixed
        // day.
        db().pinClock(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    }

    // The code is confirmed with itself, so a mismatch cannot come from here. A failed ASSERT
    // leaves only this helper and the calling test runs on, which is why the message is printed.
    void add(const QString& code, const QString& limit = {}, const QString& password = {}) {
        AgreementEntry e;
        e.code = code;
        e.name = QStringLiteral("某公司");
        e.limitText = limit;
        e.password = e.confirmation = password;
        const AgreementSaveOutcome out = AddAgreement(db(), session, e);
        ASSERT_TRUE(out.result.ok) << out.result.message.toStdString();
    }

    // Static and given its database, so that the race test can run it on each station's own
    // connection. It uses nothing of the fixture.
    static OpResult charge(Database& on, const QString& code, Money amount, const QString& bill = QStringLiteral("B1")) {
        Transaction transaction(on);
        const OpResult result = ChargeAgreement(on, {code, QStringLiteral("某公司"), amount, bill, QDateTime(QDate(2026, 3, 5), QTime(11, 0)),
                                                     QStringLiteral("001")});
        // A refused charge leaves the scope without a commit, so whatever it did up to that point
        // must not stay in the database.
        if (result)
            transaction.commit();
        return result;
    }

    // Reads the outstanding amount just before paying and hands it over as the figure the cashier
    // saw. The customer must exist, since the lookup is dereferenced unchecked. The blanks around
    // the remark are deliberate: the ledger row is expected to hold it trimmed.
    AgreementPaymentOutcome pay(const QString& code, const QString& received, const QString& credited) {
        const Money shown = FindAgreement(db(), code)->outstanding;
        return PayAgreement(db(), session, prompter, {code, received, credited, QStringLiteral(" 月结 "), shown});
    }

    Money outstanding(const QString& code) { return FindAgreement(db(), code)->outstanding; }
    // SUM over no rows is NULL, and COALESCE turns that into 0, so a customer without charges
    // compares equal to Money().
    Money ledgerSum(const QString& code) {
        return Money::fromDouble(db().scalar(QStringLiteral("SELECT COALESCE(SUM(FKlsgdje), 0) FROM Cus_FKls WHERE FKlsCode = ?"),
                                             {code}).toDouble());
    }
};

TEST_P(AgreementTest, LimitChargesAndPaymentsFollowTheLedger) {
    add(QStringLiteral("XY01"), QStringLiteral("500.00"));
    EXPECT_TRUE(charge(db(), QStringLiteral("XY01"), agreementYuan("130.24")).ok);
    EXPECT_EQ(outstanding(QStringLiteral("XY01")), agreementYuan("130.24"));
    // 130.24 + 369.76 is exactly 500.00: reaching the limit is allowed, and only the next cent
    // goes over it.
    EXPECT_TRUE(charge(db(), QStringLiteral("XY01"), agreementYuan("369.76")).ok);
    EXPECT_EQ(outstanding(QStringLiteral("XY01")), agreementYuan("500"));

    // Comparing whole snapshots shows that the refused charge left no ledger row, balance change
    // or log entry behind.
    const QStringList before = test::DatabaseSnapshot(db());
    const OpResult over = charge(db(), QStringLiteral("XY01"), agreementYuan("0.01"));
    EXPECT_EQ(over.message, kCreditLimitText);
    EXPECT_EQ(test::DatabaseSnapshot(db()), before);

    // 100.00 credited for 90.00 received: the 10.00 discount is asked about, the ledger keeps both.
    prompter.answer(true);
    const AgreementPaymentOutcome paid = pay(QStringLiteral("XY01"), QStringLiteral("90"), QStringLiteral("100.00"));
    ASSERT_TRUE(paid.result.ok) << paid.result.message.toStdString();
    EXPECT_EQ(prompter.shown, QStringList{QStringLiteral("本次付款优惠10.00,是否继续？")});
    // FK, then the pinned day as 260305, then a counter that starts at 0000.
    EXPECT_EQ(paid.number, QStringLiteral("FK2603050000"));
    const auto row = db().queryOne(QStringLiteral("SELECT FKlsgdje, FKlsssje, FKlsfs, FKlslx, FKlsbz, FKlsjbbc FROM Cus_FKls "
                                                  "WHERE FKlszdh = ?"),
                                   {paid.number});
    ASSERT_TRUE(row);
    // Payments are stored as negative amounts. The credited 100 lowers the debt from 500 to 400,
    // while the received 90 is kept beside it in FKlsssje, so the discount can be worked out from
    // the row.
    EXPECT_EQ(row->money(QStringLiteral("FKlsgdje")), agreementYuan("-100"));
    EXPECT_EQ(row->money(QStringLiteral("FKlsssje")), agreementYuan("-90"));
    EXPECT_EQ(row->text(QStringLiteral("FKlsfs")), QStringLiteral("付款"));
    EXPECT_EQ(row->text(QStringLiteral("FKlsbz")), QStringLiteral("月结"));
    EXPECT_EQ(row->text(QStringLiteral("FKlsjbbc")), QStringLiteral("*"));
    EXPECT_EQ(outstanding(QStringLiteral("XY01")), agreementYuan("400"));

    // Paying more than is owed asks, then leaves a negative outstanding amount. Payments have no limit.
    EXPECT_TRUE(charge(db(), QStringLiteral("XY01"), agreementYuan("60")).ok);
    // The check below compares the complete list of questions, so the earlier discount question
    // has to go first.
    prompter.shown.clear();
    prompter.answer(true);
    // 400 + 60 = 460 is owed and 510 is paid, which leaves -50. Received and credited are equal,
    // so the discount question must not appear as well.
    EXPECT_TRUE(pay(QStringLiteral("XY01"), QStringLiteral("510"), QStringLiteral("510")).result.ok);
    EXPECT_EQ(prompter.shown, QStringList{QStringLiteral("本次付款已经超过挂账总金额,是否继续？")});
    EXPECT_EQ(outstanding(QStringLiteral("XY01")), agreementYuan("-50"));
    // The ledger reaches the same figure on its own: 130.24 + 369.76 - 100 + 60 - 510 = -50.
    EXPECT_EQ(ledgerSum(QStringLiteral("XY01")), agreementYuan("-50"));
}

TEST_P(AgreementTest, CentsAddUpExactlyAndACustomerWithHistoryStays) {
    add(QStringLiteral("XY02"));
    // These amounts expose binary fractions: added as doubles they give 0.6000000000000001, so
    // taking off 0.60 would leave a tiny remainder instead of zero.
    for (const char* amount : {"0.10", "0.20", "0.30"})
        ASSERT_TRUE(charge(db(), QStringLiteral("XY02"), agreementYuan(amount)).ok);
    ASSERT_TRUE(pay(QStringLiteral("XY02"), QStringLiteral("0.60"), QStringLiteral("0.60")).result.ok);
    // Read as a raw double and not through Money, because a conversion to cents would hide a
    // remainder such as 1e-16.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT cusje FROM Cus_Gz WHERE CusCode = 'XY02'")).toDouble(), 0.0);  // exactly
    EXPECT_EQ(ledgerSum(QStringLiteral("XY02")), Money());

    // Questions without a scripted answer get a yes, so a refusal below comes from the rules and
    // not from a declined prompt.
    prompter.fallback = true;
    // XY02 owes nothing any more, yet its ledger rows alone are enough to keep it.
    EXPECT_EQ(DeleteAgreement(db(), session, prompter, QStringLiteral("XY02")).message,
              QStringLiteral("该客户有交易历史,不能被删除！"));
    EXPECT_TRUE(prompter.shown.isEmpty());  // refused before the question
    add(QStringLiteral("XY03"));
    ASSERT_TRUE(charge(db(), QStringLiteral("XY03"), agreementYuan("5")).ok);
    // XY03 has a ledger row too, but it still owes 5, and the different message shows that the
    // open amount is reported ahead of the history.
    EXPECT_EQ(DeleteAgreement(db(), session, prompter, QStringLiteral("XY03")).message, QStringLiteral("该客户不能被删除！"));
    add(QStringLiteral("XY04"), QStringLiteral("100"));
    EXPECT_TRUE(DeleteAgreement(db(), session, prompter, QStringLiteral("XY04")).ok);
    EXPECT_FALSE(FindAgreement(db(), QStringLiteral("XY04")));
    // The customer was given a limit, and no Cus_Gzed row may outlive it: a customer signed later
    // under the same number would meet the old row.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Cus_Gzed WHERE CusCode = 'XY04'")).toInt(), 0);
}

// Station one charges and holds its lock; station two charges at the same moment.
TEST_P(AgreementTest, TwoStationsChargingAtOnceKeepTheLimit) {
    struct Case { const char* limit; const char* outstanding; int refused; };
    // Each customer starts at 400 and both stations try to add 60. With a limit of 500 one charge
    // fits (460) and the second would make 520, so one is refused. Without a limit both go through
    // and 520 is owed.
    const Case cases[] = {{"500", "460.00", 1}, {"", "520.00", 0}};
    for (const Case& c : cases) {
        // Runs the race with either station in front, so the outcome cannot depend on which one
        // holds the lock.
        for (int first = 0; first < 2; ++first) {
            SCOPED_TRACE(std::string(c.limit) + " first=" + std::to_string(first));
            // The rounds share one database, so each needs its own customer: R5000 and R5001 with
            // the limit, R0 and R1 without.
            const QString code = QStringLiteral("R%1%2").arg(QString::fromLatin1(c.limit)).arg(first);
            add(code, QString::fromLatin1(c.limit));
            ASSERT_TRUE(charge(db(), code, agreementYuan("400")).ok);
            OpResult results[2];
            const auto chargeOn = [&](int station) {
                // station is captured by value because it is a parameter of the outer lambda and
                // is gone by the time the race calls this one. Results are filed by station
                // number, not by order of arrival.
                return [&, station](Database& on) { results[station] = charge(on, code, agreementYuan("60"), QStringLiteral("B%1").arg(station)); };
            };
            test::LockRace(testDatabase()).runInto("ChargeAgreement", chargeOn(first), chargeOn(1 - first));
            EXPECT_TRUE(results[first].ok);
            // Counts refusals over both stations. Together with the check above, a single refusal
            // must belong to the one that came second.
            EXPECT_EQ(int(!results[0].ok) + int(!results[1].ok), c.refused);
            EXPECT_EQ(outstanding(code).toString(), QString::fromLatin1(c.outstanding));
            // A refused charge that had written only the ledger or only the balance would make
            // these two differ.
            EXPECT_EQ(ledgerSum(code), outstanding(code));
        }
    }
}

TEST_P(AgreementTest, EntryRefusalsWriteNothing) {
    add(QStringLiteral("XY01"));
    struct Case { const char* code; const char* name; const char* password; const char* confirmation; const char* limit;
                  const char* message; AgreementField focus; };
    // Each row has one thing wrong, so message and focus can be traced to a single rule. The
    // second row puts blanks around an existing number, which must still count as a duplicate.
    const Case cases[] = {
        {" ", "甲", "", "", "", "协议编号不能为空！", AgreementField::Code},
        {" XY01 ", "甲", "", "", "", "协议编号已存在！", AgreementField::Code},
        {"XY09", "  ", "", "", "", "客户名称不能为空！", AgreementField::Name},
        {"XY09", "甲", "12", "21", "", "两次输入的验证码不一致！", AgreementField::Confirmation},
        {"XY09", "甲", "", "", "1.234", "挂账额度金额有误！", AgreementField::Limit},
        {"XY09", "甲", "", "", "-5", "挂账额度金额有误！", AgreementField::Limit},
    };
    // Taken after XY01 is signed, because that customer belongs to the expected state.
    const QStringList before = test::DatabaseSnapshot(db());
    for (const Case& c : cases) {
        AgreementEntry e;
        e.code = QString::fromUtf8(c.code);
        e.name = QString::fromUtf8(c.name);
        e.password = QString::fromUtf8(c.password);
        e.confirmation = QString::fromUtf8(c.confirmation);
        e.limitText = QString::fromUtf8(c.limit);
        const AgreementSaveOutcome out = AddAgreement(db(), session, e);
        EXPECT_EQ(out.result.message, QString::fromUtf8(c.message));
        EXPECT_EQ(out.focus, c.focus) << c.message;
    }
    EXPECT_EQ(test::DatabaseSnapshot(db()), before);
}

// A number signed on another workstation between the check and the insert.
TEST_P(AgreementTest, ConcurrentDuplicateNumberIsRefusedByItsKey) {
    // Both stations submit this same entry, so they can only collide on the number.
    AgreementEntry e;
    e.code = QStringLiteral("XY05");
    e.name = QStringLiteral("某公司");
    AgreementSaveOutcome first, second;
    const auto addOn = [&](AgreementSaveOutcome& out) { return [&](Database& station) { out = AddAgreement(station, session, e); }; };
    test::LockRace(testDatabase()).runInto("AddAgreement", addOn(first), addOn(second));
    EXPECT_TRUE(first.result.ok);
    // The station that loses the race must get the same text as an ordinary duplicate, not a raw
    // database error.
    EXPECT_EQ(second.result.message, QStringLiteral("协议编号已存在！"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Cus_Gz WHERE CusCode = 'XY05'")).toInt(), 1);
}

TEST_P(AgreementTest, VerificationCodeIsNeverStoredPlain) {
    // Stored with blanks on both sides and verified below with blanks in front only, so the code
    // has to be trimmed both when saved and when checked.
    add(QStringLiteral("XY01"), {}, QStringLiteral(" 8866 "));
    const QString stored = db().scalar(QStringLiteral("SELECT CusPass FROM Cus_Gz WHERE CusCode = 'XY01'")).toString();
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_FALSE(stored.contains(QStringLiteral("8866")));
    EXPECT_TRUE(FindAgreement(db(), QStringLiteral("XY01"))->needsCode);
    EXPECT_TRUE(VerifyAgreementCode(db(), QStringLiteral("XY01"), QStringLiteral("  8866")).ok);
    // A leading part of the right code must fail as well; the comparison covers the complete code.
    EXPECT_EQ(VerifyAgreementCode(db(), QStringLiteral("XY01"), QStringLiteral("886")).message, QStringLiteral("验证码不正确！"));

    // An old database keeps the code as typed: it still matches once, then it is a hash.
    db().exec(QStringLiteral("UPDATE Cus_Gz SET CusPass = '1234' WHERE CusCode = 'XY01'"));
    EXPECT_TRUE(VerifyAgreementCode(db(), QStringLiteral("XY01"), QStringLiteral("1234")).ok);
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT CusPass FROM Cus_Gz WHERE CusCode = 'XY01'")).toString().startsWith(
        QStringLiteral("$argon2id$")));
    // Same input, different path: the first call matched the plain text and replaced it, this one
    // has to match the hash.
    EXPECT_TRUE(VerifyAgreementCode(db(), QStringLiteral("XY01"), QStringLiteral("1234")).ok);

    struct Step { const char* old; const char* fresh; const char* confirm; const char* message; CodeChangeField focus; };
    // The steps build on each other, so their order matters. Two refusals leave 1234 in force, the
    // third step replaces it with 77, and the last needs 77 as the old code. The trailing blank in
    // "77 " does not count as a difference.
    const Step steps[] = {
        {"9999", "1", "1", "密码不正确,请重新输入！", CodeChangeField::Old},
        {"1234", "1", "2", "两次密码输入不一致,请重新输入！", CodeChangeField::Confirmation},
        {"1234", "77", "77 ", "验证码修改成功！", CodeChangeField::None},
        {"77", "", "", "验证码修改成功！", CodeChangeField::None},  // removes the verification
    };
    for (const Step& s : steps) {
        const CodeChangeOutcome out = ChangeAgreementCode(db(), session, QStringLiteral("XY01"), QString::fromLatin1(s.old),
                                                          QString::fromLatin1(s.fresh), QString::fromLatin1(s.confirm));
        EXPECT_EQ(out.result.message, QString::fromUtf8(s.message));
        EXPECT_EQ(out.focus, s.focus);
    }
    EXPECT_FALSE(FindAgreement(db(), QStringLiteral("XY01"))->needsCode);
    // With the code removed, an empty input passes verification.
    EXPECT_TRUE(VerifyAgreementCode(db(), QStringLiteral("XY01"), QString()).ok);
    // Two of the four steps succeeded, and only those are logged: neither the refusals nor the
    // rehash of the old plain code adds an XG row.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM xtrz WHERE xtrz_lb = 'XG'")).toInt(), 2);
    // Looks through every column of every log row, so the new code cannot slip into a description
    // or a detail field.
    for (const Row& log : db().query(QStringLiteral("SELECT * FROM xtrz")))
        for (int i = 0; i < log.record().count(); ++i)
            EXPECT_FALSE(log.record().value(i).toString().contains(QStringLiteral("77")));
}

TEST_P(AgreementTest, PaymentFieldsParseToCentsOrGiveTheirTip) {
    add(QStringLiteral("XY01"));
    ASSERT_TRUE(charge(db(), QStringLiteral("XY01"), agreementYuan("50")).ok);
    struct Case { const char* received; const char* credited; const char* message; PaymentField focus; };
    // An empty received amount is refused and not read as zero, and a third decimal is refused and
    // not rounded. The focus names the field the cashier has to correct.
    const Case cases[] = {
        {"abc", "10", "实收付款金额有误！", PaymentField::Received},
        {"10.005", "10", "实收付款金额有误！", PaymentField::Received},
        {"", "10", "实收付款金额有误！", PaymentField::Received},
        {"10", "1-0", "挂单付款金额有误！", PaymentField::Credited},
        {"10", "10.123", "挂单付款金额有误！", PaymentField::Credited},
    };
    const QStringList before = test::DatabaseSnapshot(db());
    for (const Case& c : cases) {
        const AgreementPaymentOutcome out = pay(QStringLiteral("XY01"), QString::fromLatin1(c.received), QString::fromLatin1(c.credited));
        EXPECT_EQ(out.result.message, QString::fromUtf8(c.message)) << c.received << " " << c.credited;
        EXPECT_EQ(out.focus, c.focus);
    }
    prompter.answer(false);  // declines the discount question
    // 5 received for 6 credited is a discount of 1.00, so the question comes up, and declining it
    // must write nothing either.
    EXPECT_TRUE(pay(QStringLiteral("XY01"), QStringLiteral("5"), QStringLiteral("6")).declined);
    EXPECT_EQ(test::DatabaseSnapshot(db()), before);
    EXPECT_EQ(PaymentDiscountText(QStringLiteral("90"), QStringLiteral("100")), QStringLiteral("10.00"));
    // For the discount shown while typing, an unreadable amount counts as zero: 3.5 - 0 gives
    // 3.50.
    EXPECT_EQ(PaymentDiscountText(QStringLiteral("x"), QStringLiteral("3.5")), QStringLiteral("3.50"));
}

TEST_P(AgreementTest, ChangeKeepsNumberCodeAndOutstandingAndSearchesFilter) {
    add(QStringLiteral("XY01"), QStringLiteral("300"), QStringLiteral("42"));
    ASSERT_TRUE(charge(db(), QStringLiteral("XY01"), agreementYuan("12.5")).ok);
    // The stored hash is kept as it is, to show later that the change did not touch it.
    const QString code = db().scalar(QStringLiteral("SELECT CusPass FROM Cus_Gz WHERE CusCode = 'XY01'")).toString();
    AgreementEntry e;
    e.code = QStringLiteral("XY01");
    e.name = QStringLiteral(" 乙公司 ");
    e.state = kAgreementSuspended;
    // A code entered here must have no effect; replacing it takes ChangeAgreementCode, which asks
    // for the old one.
    e.password = e.confirmation = QStringLiteral("99");
    ASSERT_TRUE(ChangeAgreement(db(), session, e).result.ok);
    const AgreementCustomer changed = *FindAgreement(db(), QStringLiteral("XY01"));
    EXPECT_EQ(changed.name, QStringLiteral("乙公司"));
    EXPECT_EQ(changed.outstanding, agreementYuan("12.5"));
    // The entry left the limit text empty, and that removes the earlier 300 instead of keeping it.
    EXPECT_EQ(changed.limit, Money());
    EXPECT_EQ(changed.changedBy, QStringLiteral("001"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CusPass FROM Cus_Gz WHERE CusCode = 'XY01'")).toString(), code);

    add(QStringLiteral("XY02"));
    EXPECT_EQ(SelectableAgreements(db(), QString()).size(), 1u);  // the suspended one is not offered
    AgreementFilter f;
    // No dates are set yet, so the time condition has to be off while state and keyword are tried.
    f.byTime = false;
    // XY01 is now suspended and XY02 is active, so each state finds one and the combined choice
    // finds both.
    for (const auto& [state, count] : {std::pair{kAllAgreementStates, 2u}, {kAgreementSuspended, 1u}, {kAgreementActive, 1u}}) {
        f.state = state;
        EXPECT_EQ(SearchAgreements(db(), f).size(), count) << state.toStdString();
    }
    f.state = kAllAgreementStates;
    f.keyword = QStringLiteral("乙");
    EXPECT_EQ(SearchAgreements(db(), f).size(), 1u);
    f.keyword.clear();
    f.byTime = true;
    // The clock stands on 5 March, so a range covering only the 6th must find neither customer.
    f.from = QDateTime(QDate(2026, 3, 6), QTime(0, 0));
    f.to = QDateTime(QDate(2026, 3, 6), QTime(23, 59, 59));
    EXPECT_TRUE(SearchAgreements(db(), f).empty());
}

// Supplies the engines as parameters; the TEST_P bodies above do not run without it.
INSTANTIATE_ENGINES(AgreementTest);

}  // namespace
