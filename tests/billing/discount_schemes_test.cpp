/*
 * Checks how the item lines of discount schemes are saved, shown in the grid, removed and applied
 * at checkout, and which schemes are offered on a given day. The tests write mostly through the
 * fixture's save and read back through its lines, as text such as "0001 折 0.9", or through the
 * loaders. Later steps of a test build on the lines that earlier ones left, so their order
 * matters. Whether a scheme has started or ended is judged by the database's pinned clock, which
 * two tests move on by a day.
 */
#include "admin/discount_rights.h"
#include "billing/discount_fixture.h"
#include "consumption/item_categories.h"
#include "data/operation_log.h"
#include "support/field_list.h"
#include "support/refused_writes.h"

using namespace qarvo;

namespace {

class DiscountSchemesTest : public test::DiscountTest {};

QStringList codes(const std::vector<CheckoutScheme>& schemes) { return test::FieldList(schemes, &CheckoutScheme::code); }

// A category is not stored as a line of its own: saving it writes one line for each item below it,
// which is why lines lists item codes only.
TEST_P(DiscountSchemesTest, CategoryRateReplacesEveryLineOfItsItemsIncludingSingleItemLines) {
    ASSERT_TRUE(save("A", item("0002"), LineValue::Price, "60").result.ok);
    ASSERT_TRUE(save("A", item("0021"), LineValue::Rate, "0.5").result.ok);
    ASSERT_TRUE(save("B", item("0001"), LineValue::Rate, "0.7").result.ok);

    // In scheme A, 0001 has no line yet and 0002 has a price, so this one save has to add a line
    // as well as turn a price into a rate.
    const SchemeLineSave saved = save("A", category(test::kFootCategory), LineValue::Rate, "0.9");
    EXPECT_TRUE(saved.result.ok) << saved.result.message.toStdString();
    // The sub-category's item too; the drink and the other scheme keep their lines.
    EXPECT_EQ(lines("A"), (QStringList{"0001 折 0.9", "0002 折 0.9", "0021 折 0.5"}));
    EXPECT_EQ(lines("B"), QStringList{"0001 折 0.7"});
}

TEST_P(DiscountSchemesTest, FixedPriceReplacesTheRateAndWinsAtCheckout) {
    ASSERT_TRUE(save("A", item("0001"), LineValue::Rate, "0.8").result.ok);
    // The blanks around the number are accepted, and the price takes the place of the rate 0.8: an
    // item has one line in a scheme, so the list below holds two entries, not three. Checkout
    // reads 50.5 as 5050 cents.
    ASSERT_TRUE(save("A", item("0001"), LineValue::Price, " 50.5 ").result.ok);
    ASSERT_TRUE(save("A", item("0021"), LineValue::Rate, "0.85").result.ok);
    EXPECT_EQ(lines("A"), (QStringList{"0001 价 50.5", "0021 折 0.85"}));

    const auto checkout = LoadSchemeLines(db(), QStringLiteral("A"));
    ASSERT_EQ(checkout.size(), 2u);
    EXPECT_EQ(checkout.at("0001").kind, SchemeLineKind::FixedPrice);
    EXPECT_EQ(checkout.at("0001").price, Money::fromCents(5050));
    EXPECT_EQ(checkout.at("0021").kind, SchemeLineKind::Rate);
    EXPECT_DOUBLE_EQ(checkout.at("0021").rate, 0.85);
}

TEST_P(DiscountSchemesTest, LinesOfAnyOtherKindKeepTheListPrice) {
    // Older or upgraded scheme lines: a kind that is neither rate nor price, a NULL rate.
    db().exec(QStringLiteral("INSERT INTO zkmx (zklbbm, xmcode, xmdzzt, xmbl, xmhyj) VALUES "
                             "('A', '0001', '原价', NULL, NULL), ('A', '0002', '', NULL, 5), ('A', '0021', NULL, 0.5, NULL)"));
    // The rows go straight into the table, with an unknown word, an empty text and NULL as their
    // kind. The kind decides alone: neither the 5 stored as a price for 0002 nor the 0.5 stored as
    // a rate for 0021 may have an effect.
    const auto scheme = LoadSchemeLines(db(), QStringLiteral("A"));
    std::vector<BillLine> lines;
    for (const char* code : {"0001", "0002", "0021"}) {
        BillLine line;
        line.itemCode = QString::fromLatin1(code);
        line.listPrice = Money::fromCents(9800);
        line.price = 80;  // an earlier discount on the pending line
        line.rate = 0.8;
        line.quantity = 2;
        line.complimentary = QStringLiteral("否");
        lines.push_back(line);
    }
    // Applying the scheme has to reset the pending discount, not just leave such lines alone:
    // 98.00 at rate 1.0 for a quantity of 2 gives 196.00, or 19600 cents, whereas the earlier
    // price of 80 would give 160.00.
    ApplyDiscount(lines, DiscountChoice::byScheme(QStringLiteral("A"), scheme));
    for (const BillLine& line : lines) {
        SCOPED_TRACE(line.itemCode.toStdString());
        EXPECT_DOUBLE_EQ(line.rate, 1.0);
        EXPECT_DOUBLE_EQ(line.price, 98.0);
        EXPECT_EQ(line.amount, Money::fromCents(19600));
    }
}

TEST_P(DiscountSchemesTest, RefusedValuesWriteNothing) {
    // Each refusal also says which field gets the focus; it is None when the fault lies in the
    // tree, where the root or nothing is selected.
    struct Case { ItemNode node; LineValue kind; const char* value; const char* message; LineField focus; };
    const Case cases[] = {
        {item("0001"), LineValue::Rate, "abc", "折扣比率不是一个合法的数字！", LineField::Rate},
        {item("0001"), LineValue::Rate, "", "折扣比率不是一个合法的数字！", LineField::Rate},
        {item("0001"), LineValue::Rate, "1.01", "折扣比率取值范围不大于1和不应该小于0！", LineField::Rate},
        {item("0001"), LineValue::Rate, "-0.1", "折扣比率取值范围不大于1和不应该小于0！", LineField::Rate},
        {item("0001"), LineValue::Price, "5元", "会员价不是一个合法的数字！", LineField::Price},
        {{ItemNode::Root, kCategoryRootCode, kCategoryRootName}, LineValue::Rate, "0.8", "请在左边选择要设置的项目或类别！",
         LineField::None},
        {{}, LineValue::Rate, "0.8", "请在左边选择要设置的项目或类别！", LineField::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const SchemeLineSave saved = save("A", c.node, c.kind, QString::fromUtf8(c.value));
        EXPECT_FALSE(saved.result.ok);
        EXPECT_EQ(saved.result.message, QString::fromUtf8(c.message));
        EXPECT_EQ(saved.focus, c.focus);
    }
    // All the cases save to scheme A, so one look at its lines shows that no refused value was
    // written.
    EXPECT_TRUE(lines("A").isEmpty());
    // Both ends of the range are allowed: 0 and 1 pass, while -0.1 and 1.01 above are refused.
    EXPECT_TRUE(save("A", item("0001"), LineValue::Rate, "0").result.ok);  // free is a rate too
    EXPECT_TRUE(save("A", item("0001"), LineValue::Rate, "1").result.ok);
}

TEST_P(DiscountSchemesTest, FailedCategorySaveKeepsTheOldLines) {
    ASSERT_TRUE(save("A", item("0001"), LineValue::Rate, "0.8").result.ok);
    ASSERT_TRUE(save("A", item("0002"), LineValue::Rate, "0.7").result.ok);
    // Set up only after the two saves above, because they insert into zkmx too and the one for
    // 0002 would be refused.
    test::RefuseInserts(db(), QStringLiteral("zkmx"), QStringLiteral("xmcode"));
    test::Refuse(db(), QStringLiteral("0002"));

    // The category covers 0001 and 0002, and only the insert for 0002 is refused. Unless the whole
    // save is undone, 0001 would be left with the price 40, or an old line would be missing.
    const SchemeLineSave saved = save("A", category(test::kFootCategory), LineValue::Price, "40");
    EXPECT_FALSE(saved.result.ok);
    EXPECT_EQ(saved.result.message, QStringLiteral("保存失败！"));
    EXPECT_EQ(lines("A"), (QStringList{"0001 折 0.8", "0002 折 0.7"}));
}

TEST_P(DiscountSchemesTest, GridShowsTheLinesOfTheSchemeAndNode) {
    ASSERT_TRUE(save("A", category(test::kFootCategory), LineValue::Rate, "0.9").result.ok);
    ASSERT_TRUE(save("A", item("0021"), LineValue::Price, "3").result.ok);
    ASSERT_TRUE(save("B", item("0001"), LineValue::Rate, "0.7").result.ok);
    // An item shows under each category above it: 0002 belongs to the fine category and therefore
    // to the foot category as well. Scheme B's line for 0001 must not add a second 0001 to the
    // rows of A.
    struct Case { ItemNode node; QStringList items; };
    const Case cases[] = {
        {{ItemNode::Root, kCategoryRootCode, kCategoryRootName}, {"0001", "0002", "0021"}},
        {category(test::kFootCategory), {"0001", "0002"}},
        {category(test::kFineCategory), {"0002"}},
        {category(test::kDrinkCategory), {"0021"}},
        {item("0002"), {"0002"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node.key.toStdString());
        QStringList shown;
        for (const SchemeLineRow& row : LoadSchemeLineRows(db(), QStringLiteral("A"), c.node))
            shown << row.itemCode;
        EXPECT_EQ(shown, c.items);
    }
    const auto water = LoadSchemeLineRows(db(), QStringLiteral("A"), item("0021"));
    ASSERT_EQ(water.size(), 1u);
    EXPECT_EQ(water[0].itemName, QStringLiteral("矿泉水"));
    // The row carries both prices: the item's list price of 500 cents and the scheme's price of
    // 300 cents.
    EXPECT_EQ(water[0].listPrice, Money::fromCents(500));
    EXPECT_EQ(water[0].categoryName, QStringLiteral("饮品"));
    EXPECT_EQ(water[0].price, Money::fromCents(300));
    EXPECT_EQ(water[0].kind, QStringLiteral("价"));
}

TEST_P(DiscountSchemesTest, RemovingLinesAsksFirstAndTakesOnlyWhatTheGridShows) {
    ASSERT_TRUE(save("A", category(test::kFootCategory), LineValue::Rate, "0.9").result.ok);
    ASSERT_TRUE(save("A", item("0021"), LineValue::Rate, "0.5").result.ok);
    ASSERT_TRUE(save("B", item("0001"), LineValue::Rate, "0.7").result.ok);

    // With no node, no row or no lines to remove, the call is refused before the operator is
    // asked, so the prompter has shown nothing by the end of these three.
    EXPECT_EQ(RemoveNodeLines(db(), session, prompter, "A", {}).message, QStringLiteral("请选择左边的分类或项目后再进行此操作！"));
    EXPECT_EQ(RemoveSchemeLine(db(), session, prompter, std::nullopt).message, QStringLiteral("没有可删除的信息！"));
    EXPECT_EQ(RemoveNodeLines(db(), session, prompter, "E", category(test::kFootCategory)).message,
              QStringLiteral("没有可删除的信息！"));
    EXPECT_TRUE(prompter.shown.isEmpty());

    // Declining counts as a failed result, and all three lines of scheme A stay.
    prompter.answer(false);
    EXPECT_FALSE(RemoveNodeLines(db(), session, prompter, "A", category(test::kFootCategory)).ok);
    EXPECT_EQ(prompter.last(), QStringLiteral("真的要删除类别 足疗 的折扣信息吗？"));
    EXPECT_EQ(lines("A").size(), 3);

    prompter.answer(true);
    EXPECT_TRUE(RemoveNodeLines(db(), session, prompter, "A", category(test::kFootCategory)).ok);
    EXPECT_EQ(lines("A"), QStringList{"0021 折 0.5"});
    EXPECT_EQ(lines("B"), QStringList{"0001 折 0.7"});

    // The row is loaded as the grid would hold it, since RemoveSchemeLine takes a loaded row and
    // not a node; the question names its item.
    const SchemeLineRow water = LoadSchemeLineRows(db(), "A", item("0021")).front();
    prompter.answer(true);
    EXPECT_TRUE(RemoveSchemeLine(db(), session, prompter, water).ok);
    EXPECT_EQ(prompter.last(), QStringLiteral("真的要删除 矿泉水 的折扣信息吗？"));
    EXPECT_TRUE(lines("A").isEmpty());
}

TEST_P(DiscountSchemesTest, CheckoutOffersStartedUnexpiredPermittedSchemes) {
    EXPECT_EQ(codes(CheckoutSchemes(db(), "001")), QStringList{"A"});
    EXPECT_EQ(DefaultCheckoutScheme(db(), "001")->code, QStringLiteral("A"));
    EXPECT_TRUE(CheckoutSchemes(db(), "002").empty());  // nothing permitted
    EXPECT_FALSE(DefaultCheckoutScheme(db(), "002"));

    // The last day still counts; a late start time on the first day too.
    db().exec(QStringLiteral("UPDATE zkfs SET zkBeg = ?, zkend = ? WHERE zkfsbm = 'A'"),
              {test::kDiscountNow.addSecs(3600), QDateTime(test::kDiscountNow.date(), QTime(0, 0))});
    // Only the dates count: A now starts an hour after the pinned time and ends at midnight at the
    // start of today, yet it is on offer all day.
    EXPECT_EQ(codes(CheckoutSchemes(db(), "001")), QStringList{"A"});

    db().pinClock(test::kDiscountNow.addDays(1));
    EXPECT_EQ(codes(CheckoutSchemes(db(), "001")), QStringList{"B"});  // A ended yesterday
    // B is on offer by now, but an expired default is not replaced by another scheme.
    EXPECT_FALSE(DefaultCheckoutScheme(db(), "001"));
}

TEST_P(DiscountSchemesTest, PermissionDialogListsStartedSchemesExpiredOnesToo) {
    auto grantable = [this] {
        QStringList out;
        for (const GrantableScheme& s : GrantableSchemes(db()))
            if (s.code != QStringLiteral("0000"))  // the built-in customer scheme has no dates
                out << s.code;
        return out;
    };
    // B is missing because it starts tomorrow; once the clock has moved on a day it comes last, as
    // the latest to start. A stays in the list then, although its end date may lie behind.
    EXPECT_EQ(grantable(), (QStringList{"D", "A", "C", "E"}));  // by start date
    db().pinClock(test::kDiscountNow.addDays(1));
    EXPECT_EQ(grantable(), (QStringList{"D", "A", "C", "E", "B"}));
}

INSTANTIATE_ENGINES(DiscountSchemesTest);

}  // namespace
