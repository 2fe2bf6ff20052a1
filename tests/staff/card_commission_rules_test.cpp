/*
 * Checks the rules that pay staff for selling and recharging cards. A rule is entered as captions
 * and text, saved with SaveCardRule and read back as one line by rules(), so one comparison covers
 * both content and order. Saving under an existing key replaces the rule, and a refused or failed
 * save must leave the old one standing.
 */
#include "commission_fixture.h"
#include "data/messages.h"
#include "staff/card_commission_rules.h"
#include "support/refused_writes.h"

using namespace qarvo;

class CardCommissionRulesTest : public test::CommissionTest {
protected:
    // Position, level and card type are fixed, so within this class two entries have the same key
    // exactly when their occasion is the same.
    CardRuleEntry entry(const QString& occasion, const QString& typeCaption, const QString& amount) {
        return {QStringLiteral("JS"), kVip, QStringLiteral("储值卡"), typeCaption, amount, occasion};
    }
    QStringList rules() {
        QStringList out;
        for (const CardRuleRow& r : LoadCardRules(db()))
            out << QStringList{r.positionName, r.levelName, r.cardType, r.occasion, r.type,
                               QString::number(r.amount), r.createdBy}.join("/");
        return out;
    }
};

TEST_P(CardCommissionRulesTest, SavingTheSameKeyReplacesTheRule) {
    ASSERT_TRUE(SaveCardRule(db(), session, entry("充值提成", "按比例提成", "5")).ok);
    ASSERT_TRUE(SaveCardRule(db(), session, entry("办卡时提成", "固定金额提成", "20")).ok);
    ASSERT_TRUE(SaveCardRule(db(), session, entry("充值提成", "无", "0")).ok);
    // The first and third saves share a key although type and amount differ, so two rules remain
    // and the replaced one is listed last. The captions are stored in short form: 固定金额提成 as 元, 无
    // as 无, and 按比例提成, in the tests below, as %.
    EXPECT_EQ(rules(), (QStringList{"技师/金卡/储值卡/办卡时提成/元/20/001", "技师/金卡/储值卡/充值提成/无/0/001"}));
    const auto stamped = db().queryOne(QStringLiteral("SELECT Cardcj FROM Card_Tcsz WHERE Cardsj = ?"), {"充值提成"});
    // The time pinned by the fixture, so the stamp follows the database clock and not that of the
    // machine.
    EXPECT_EQ(stamped->dateTime("Cardcj"), QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15)));
}

TEST_P(CardCommissionRulesTest, RefusalsAndFailuresKeepTheRules) {
    ASSERT_TRUE(SaveCardRule(db(), session, entry("充值提成", "按比例提成", "5")).ok);
    EXPECT_EQ(SaveCardRule(db(), session, entry("充值提成", "按比例提成", "5%")).message,
              QStringLiteral("提成金额不是一个合法的数字！"));
    EXPECT_EQ(SaveCardRule(db(), session, entry("充值提成", "按比例提成", "123456789012345678901234")).message,
              QStringLiteral("提成金额不是一个合法的数字！"));  // more than the column holds, not 0
    Session nobody;
    EXPECT_EQ(SaveCardRule(db(), nobody, entry("充值提成", "按比例提成", "6")).message, kNoRightText);
    // Makes the insert of a JS rule fail. The old rule must survive this, so its removal may not
    // outlast the failed insert.
    test::RefuseInserts(db(), "Card_Tcsz", "Cardzw");
    test::Refuse(db(), "JS");
    EXPECT_EQ(SaveCardRule(db(), session, entry("充值提成", "按比例提成", "7")).message, QStringLiteral("保存失败！"));
    EXPECT_EQ(rules(), QStringList{"技师/金卡/储值卡/充值提成/%/5/001"});
}

TEST_P(CardCommissionRulesTest, DeletingTheChosenRule) {
    EXPECT_EQ(DeleteCardRule(db(), session, {}, 0).message, QStringLiteral("没有可删除的信息！"));
    ASSERT_TRUE(SaveCardRule(db(), session, entry("充值提成", "按比例提成", "5")).ok);
    ASSERT_TRUE(SaveCardRule(db(), session, entry("办卡时提成", "按比例提成", "8")).ok);
    // The index counts in the list that is passed in. Row 0 is the 充值提成 rule, so the other one
    // remains.
    EXPECT_TRUE(DeleteCardRule(db(), session, LoadCardRules(db()), 0).ok);
    EXPECT_EQ(rules(), QStringList{"技师/金卡/储值卡/办卡时提成/%/8/001"});
}

INSTANTIATE_ENGINES(CardCommissionRulesTest);
