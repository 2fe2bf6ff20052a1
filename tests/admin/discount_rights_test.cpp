/*
 * Checks which discount schemes can be granted to an operator and how a grant is saved. The
 * fixture pins the clock to 10:00 on 2024-03-05 and adds five schemes placed around that moment;
 * the tests read the offer through GrantableSchemes, save a selection with SetDiscountRights and
 * read the ZKQx rows back. A save replaces the operator's whole set in one go, or leaves the old
 * set as it was.
 */
#include "admin/admin_fixture.h"
#include "admin/discount_rights.h"
#include "admin/operators.h"
#include "admin/session.h"
#include "support/field_list.h"
#include "support/test_db.h"

using namespace qarvo;
using test::Count;

namespace {

const QDate kToday(2024, 3, 5);

class DiscountRightsTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        if (IsSkipped())
            return;
        db().pinClock(QDateTime(kToday, QTime(10, 0)));
        admin.operatorNo = kSuperUser;
        admin.permissions.grant(kOperatorSetupRight);
        // code, name, kind, start, end
        scheme("0001", "八折", "NORMAL", QDateTime(kToday.addDays(-10), QTime(0, 0)), QDateTime(kToday.addDays(30), QTime(0, 0)));
        scheme("0002", "过期", "NORMAL", QDateTime(kToday.addDays(-40), QTime(0, 0)), QDateTime(kToday.addDays(-1), QTime(0, 0)));
        // Starts at 18:00, eight hours after the pinned clock, yet is expected on offer today;
        // 0004 starts at midnight tomorrow and is not.
        scheme("0003", "今晚", "NORMAL", QDateTime(kToday, QTime(18, 0)), QDateTime(kToday.addDays(1), QTime(0, 0)));
        scheme("0004", "明天", "NORMAL", QDateTime(kToday.addDays(1), QTime(0, 0)), QDateTime(kToday.addDays(9), QTime(0, 0)));
        // Runs today like 0001, so its kind is the one reason it is missing from the offer.
        scheme("0005", "金卡", "VIP", QDateTime(kToday.addDays(-10), QTime(0, 0)), QDateTime(kToday.addDays(9), QTime(0, 0)));
    }
    void scheme(const char* code, const char* name, const char* kind, const QDateTime& from, const QDateTime& to) {
        db().exec(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, djLb, zkBeg, zkend) VALUES (?, ?, ?, ?, ?)"),
                  {QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(kind), from, to});
    }
    QStringList codes(const std::vector<GrantableScheme>& schemes) { return test::FieldList(schemes, &GrantableScheme::code); }
    // The operator's rights as "code:name", sorted by code so that the order of the inserts does
    // not matter.
    QStringList held(const QString& no) {
        QStringList list;
        for (const Row& row : db().query(QStringLiteral("SELECT ZKbm, zkmc FROM ZKQx WHERE ZKgh = ? ORDER BY ZKbm"), {no}))
            list << row.text(QStringLiteral("ZKbm")) + QLatin1Char(':') + row.text(QStringLiteral("zkmc"));
        return list;
    }
    Session admin;
};

TEST_P(DiscountRightsTest, OffersStartedNormalSchemesByStartDate) {
    // Expired schemes stay on offer; the built-in "0000" has no start date.
    EXPECT_EQ(codes(GrantableSchemes(db())),
              (QStringList{QStringLiteral("0002"), QStringLiteral("0001"), QStringLiteral("0003")}));
    // One second into the next day 0004 has started.
    db().pinClock(QDateTime(kToday.addDays(1), QTime(0, 0, 1)));
    EXPECT_TRUE(codes(GrantableSchemes(db())).contains(QStringLiteral("0004")));
}

TEST_P(DiscountRightsTest, TheTickedSchemesReplaceAllEarlierRights) {
    db().exec(QStringLiteral("INSERT INTO ZKQx (ZKgh, ZKbm, zkmc) VALUES ('010', '0009', '旧'), ('011', '0001', '八折')"));
    const auto offered = GrantableSchemes(db());
    // The offer is ordered by start date (0002, 0001, 0003), so these two are 0001 and 0003. The
    // earlier 0009 must go, and the row of operator 011 must stay.
    ASSERT_TRUE(SetDiscountRights(db(), admin, QStringLiteral("010"), {offered[1], offered[2]}).ok);
    EXPECT_EQ(held(QStringLiteral("010")), (QStringList{QStringLiteral("0001:八折"), QStringLiteral("0003:今晚")}));
    EXPECT_EQ(held(QStringLiteral("011")), QStringList{QStringLiteral("0001:八折")});

    // An empty selection is a valid save that takes away every right.
    ASSERT_TRUE(SetDiscountRights(db(), admin, QStringLiteral("010"), {}).ok);
    EXPECT_TRUE(held(QStringLiteral("010")).isEmpty());
}

TEST_P(DiscountRightsTest, AFailedSaveKeepsTheOldRights) {
    db().exec(QStringLiteral("INSERT INTO ZKQx (ZKgh, ZKbm, zkmc) VALUES ('010', '0009', '旧')"));
    // Only INSERT is refused, so a save that deletes the old rows first can get them back only
    // through a rollback.
    test::RefuseWrites(db(), QStringLiteral("ZKQx"), QStringLiteral("INSERT"));
    const OpResult result = SetDiscountRights(db(), admin, QStringLiteral("010"), GrantableSchemes(db()));
    EXPECT_EQ(result.message, QStringLiteral("操作失败！"));
    EXPECT_EQ(held(QStringLiteral("010")), QStringList{QStringLiteral("0009:旧")});
}

TEST(DiscountRightsHeadingTest, NamesTheOperator) {
    EXPECT_EQ(DiscountRightsHeading(QStringLiteral("张三")), QStringLiteral("操作员[张三]的折扣权限，请在下面选择"));
}

INSTANTIATE_ENGINES(DiscountRightsTest);

}  // namespace
