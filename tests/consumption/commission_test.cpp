/*
 * Pins down the commission arithmetic as plain function calls, then checks that a plan read from a
 * database feeds the same arithmetic. A base plan comes from one helper and is altered per case by
 * another, so a table row states just what differs. Results are compared as text with three
 * decimals, which makes a deviation of one mill fail. The lookup test runs per database engine and
 * ends by passing the row it read to the formula, tying column mapping and calculation together.
 */
#include "consumption/commission.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

using namespace qarvo;

namespace {

Money yuan(double v) { return Money::fromDouble(v); }

// A plan where every turn kind has its own value, so the chosen kind shows in the result.
CommissionPlan everyKind(const QString& type) {
    CommissionPlan p;
    // Minimums, surcharge and tcfl keep the struct's defaults. The table relies on that: "percent
    // of charged" expects 3% of 50 × 2 = 3.000, which holds while tcfl defaults to the charged
    // price and no default minimum lies above the result.
    p.dztclx = p.lztclx = p.jztclx = p.mztclx = p.fwtclx = type;
    p.dztc = 1, p.lztc = 2, p.jztc = 3, p.mztc = 4, p.fwtc = 5;
    return p;
}

struct FormulaCase {
    const char* name;
    CommissionPlan plan;
    TurnFlags flags;
    // Rows fill these fields by position, and quantity, charged and list are all doubles, so
    // swapping two of them still compiles and merely changes the result.
    double quantity;
    double charged;
    double list;
    const char* expected;
};

// Takes the plan by value, so a case never alters another one. The change is a plain function
// pointer, which means the lambdas passed here can't capture anything.
CommissionPlan with(CommissionPlan p, void (*change)(CommissionPlan&)) {
    change(p);
    return p;
}

// The positions are requested, rotation, extra, bought. This is not the order of precedence, so a
// new constant must be filled in by position and not by rank.
const TurnFlags kRequested{true, false, false, false};
const TurnFlags kRotation{false, true, false, false};
const TurnFlags kExtra{false, false, true, false};
const TurnFlags kBought{false, false, false, true};
const TurnFlags kAll{true, true, true, true};

}  // namespace

// Starts from all four flags and drops the winner at each step, so the next kind in rank has to
// surface. Requested is the weakest: it counts when no other flag is set.
TEST(CommissionFormula, ChosenKindFollowsExtraRotationBoughtRequested) {
    EXPECT_EQ(ChosenTurnKind(kAll), TurnKind::Extra);
    EXPECT_EQ(ChosenTurnKind({true, true, false, true}), TurnKind::Rotation);
    EXPECT_EQ(ChosenTurnKind({true, false, false, true}), TurnKind::Bought);
    EXPECT_EQ(ChosenTurnKind(kRequested), TurnKind::Requested);
    EXPECT_EQ(ChosenTurnKind({}), TurnKind::None);
}

TEST(CommissionFormula, TechnicianTable) {
    // "元" multiplies the kind's value by the quantity and ignores both prices: extra gives 3 × 2 =
    // 6.000. "%" works on a price: 3% of 60 × 2 = 3.600. The chosen kind's minimum is then held
    // against the total for the line, not against one unit: 10% of 88 × 2 = 17.600 rises to a
    // minimum of 20.000 but ignores one of 5.000.
    const FormulaCase cases[] = {
        // Each kind takes its own value ("元" per unit).
        {"requested", everyKind("元"), kRequested, 2, 50, 60, "2.000"},
        {"rotation", everyKind("元"), kRotation, 2, 50, 60, "4.000"},
        {"extra", everyKind("元"), kExtra, 2, 50, 60, "6.000"},
        {"bought", everyKind("元"), kBought, 2, 50, 60, "8.000"},
        {"extra wins over every flag", everyKind("元"), kAll, 2, 50, 60, "6.000"},
        {"no flag earns nothing", everyKind("元"), {}, 2, 50, 60, "0.000"},
        // "%" of the price charged (base 0) or of the list price (base 1).
        {"percent of charged", everyKind("%"), kExtra, 2, 50, 60, "3.000"},
        {"percent of list", with(everyKind("%"), [](CommissionPlan& p) { p.tcfl = 1; }), kExtra, 2, 50, 60, "3.600"},
        {"percent 10 of 88 twice", with(everyKind("%"), [](CommissionPlan& p) { p.lztc = 10; }), kRotation, 2, 88, 88,
         "17.600"},
        {"minimum above raw", with(everyKind("%"), [](CommissionPlan& p) { p.lztc = 10, p.LzBd = Commission::fromMills(20000); }),
         kRotation, 2, 88, 88, "20.000"},
        {"minimum below raw", with(everyKind("%"), [](CommissionPlan& p) { p.lztc = 10, p.LzBd = Commission::fromMills(5000); }),
         kRotation, 2, 88, 88, "17.600"},
        {"each kind has its own minimum", with(everyKind("无"), [](CommissionPlan& p) {
             // Four different minimums, so the result tells which one was used. A bought turn
             // yields 4.500 once, although the quantity is 3.
             p.Dzbd = Commission::fromMills(1000), p.LzBd = Commission::fromMills(2000);
             p.jzbd = Commission::fromMills(3000), p.mzbd = Commission::fromMills(4500);
         }), kBought, 3, 50, 50, "4.500"},
        // Surcharge: added to a requested turn's "元" and "%" results, never to other kinds.
        {"requested 15 plus surcharge 5", with(everyKind("元"), [](CommissionPlan& p) {
             // 15 × 1 + 5 = 20.000.
             p.dztc = 15, p.dzJs = Commission::fromMills(5000);
         }), kRequested, 1, 100, 100, "20.000"},
        {"surcharge on percent", with(everyKind("%"), [](CommissionPlan& p) {
             p.dztc = 10, p.dzJs = Commission::fromMills(5000);
         }), kRequested, 1, 100, 100, "15.000"},
        {"no surcharge on type none", with(everyKind("无"), [](CommissionPlan& p) { p.dzJs = Commission::fromMills(5000); }),
         kRequested, 1, 100, 100, "0.000"},
        {"no surcharge on rotation", with(everyKind("元"), [](CommissionPlan& p) { p.dzJs = Commission::fromMills(5000); }),
         kRotation, 1, 100, 100, "2.000"},
        // A saved plan with every type "无" and the default minimums pays 1 per line.
        {"none with default minimum", with(everyKind("无"), [](CommissionPlan& p) {
             // With type "无" the calculated part is zero, so the minimum decides, and a quantity
             // of 5 does not multiply it.
             p.Dzbd = p.LzBd = p.jzbd = p.mzbd = Commission::fromMills(1000);
         }), kExtra, 5, 100, 100, "1.000"},
        // A fully returned service earns nothing, not the minimum.
        {"net quantity zero", with(everyKind("元"), [](CommissionPlan& p) { p.jzbd = Commission::fromMills(1000); }),
         kExtra, 0, 100, 100, "0.000"},
        // Exact arithmetic: 12.5% of 33.33 × 0.5 = 2.083125 → 2.083; 0.1 × 3 does not drift.
        {"fractions round once", with(everyKind("%"), [](CommissionPlan& p) { p.jztc = 12.5; }), kExtra, 0.5, 33.33, 0,
         "2.083"},
        {"half a mill rounds away", with(everyKind("%"), [](CommissionPlan& p) { p.jztc = 5; }), kExtra, 1, 0.01, 0,
         "0.001"},
        {"per unit tenths", with(everyKind("元"), [](CommissionPlan& p) { p.jztc = 0.1; }), kExtra, 3, 0, 0, "0.300"},
    };
    for (const FormulaCase& c : cases) {
        const Commission got = TechnicianCommission(c.plan, c.flags, c.quantity, yuan(c.charged), yuan(c.list));
        EXPECT_EQ(got.toString().toStdString(), c.expected) << c.name;
    }
}

TEST(CommissionFormula, AttendantHasNoMinimum) {
    CommissionPlan plan = everyKind("%");
    plan.fwtc = 10;
    // Every turn kind gets a minimum of 50.000, far above the results expected below, so a minimum
    // that slipped into the attendant's formula would show at once.
    plan.Dzbd = plan.LzBd = plan.jzbd = plan.mzbd = Commission::fromMills(50000);
    EXPECT_EQ(AttendantCommission(plan, 2, yuan(88), yuan(100)).toString(), QStringLiteral("17.600"));
    // Switches the base from the charged 88 to the list price 100: 10% of 100 × 2 = 20.000 instead
    // of 17.600.
    plan.tcfl = 1;
    EXPECT_EQ(AttendantCommission(plan, 2, yuan(88), yuan(100)).toString(), QStringLiteral("20.000"));
    // The same 20.000 reached without a price: 10 per unit × 2.
    plan.fwtclx = QStringLiteral("元");
    EXPECT_EQ(AttendantCommission(plan, 2, yuan(88), yuan(100)).toString(), QStringLiteral("20.000"));
    plan.fwtclx = QStringLiteral("无");
    EXPECT_EQ(AttendantCommission(plan, 2, yuan(88), yuan(100)).toString(), QStringLiteral("0.000"));
    // An empty type pays nothing, just like "无".
    plan.fwtclx.clear();
    EXPECT_EQ(AttendantCommission(plan, 2, yuan(88), yuan(100)).toString(), QStringLiteral("0.000"));
}

TEST(CommissionFormula, AmountsRoundHalfAwayToMills) {
    // Ties move away from zero on both sides, so a negative amount is the exact mirror of the
    // positive one: 1001 and -1001 mills.
    EXPECT_EQ(Commission::fromDouble(1.0005).mills(), 1001);
    EXPECT_EQ(Commission::fromDouble(-1.0005).mills(), -1001);
    EXPECT_EQ(Commission::fromDouble(2.0004).toString(), QStringLiteral("2.000"));
    EXPECT_EQ(Commission::fromMills(-3500).toString(), QStringLiteral("-3.500"));
    // 1.75 has an exact binary form, so comparing doubles for equality is sound here.
    EXPECT_EQ((Commission::fromMills(1500) + Commission::fromMills(250)).toDouble(), 1.75);
    EXPECT_LT(Commission::fromMills(1), Commission::fromMills(2));
}

class CommissionPlanLookup : public test::EngineTest {};

TEST_P(CommissionPlanLookup, FindsTheRowOfPositionItemAndClass) {
    // The key is position JS, item 001 and class 0000. tcfl is 1, so the calculation at the end
    // has to use the list price.
    db().exec(QStringLiteral("INSERT INTO Ygtcfa (tclbbm, tccode, TCKhLB, dztc, dztclx, lztc, lztclx, jztc, jztclx, "
                             "mztc, mztclx, fwtc, fwtclx, dzJs, Dzbd, LzBd, jzbd, mzbd, tcfl) "
                             "VALUES ('JS', '001', '0000', 12.5, '%', 2, '元', 3, '无', 4, '元', 5, '%', 5, 1, 2, 3, 4.125, 1)"));
    // Two near misses, each wrong in a single part of the key. Both must come back empty instead
    // of falling back to the row that matches the other two parts.
    EXPECT_FALSE(FindCommissionPlan(db(), QStringLiteral("JS"), QStringLiteral("001"), QStringLiteral("0001")));
    EXPECT_FALSE(FindCommissionPlan(db(), QStringLiteral("FW"), QStringLiteral("001"), QStringLiteral("0000")));
    const auto plan = FindCommissionPlan(db(), QStringLiteral("JS"), QStringLiteral("001"), QStringLiteral("0000"));
    // Stops the test here when nothing was found, since the lines below dereference the result.
    ASSERT_TRUE(plan);
    // The INSERT leaves tcmxcode out, so a positive value must come from the database itself.
    EXPECT_GT(plan->tcmxcode, 0);
    EXPECT_EQ(plan->dztc, 12.5);
    EXPECT_EQ(plan->dztclx, QStringLiteral("%"));
    EXPECT_EQ(plan->mztclx, QStringLiteral("元"));
    EXPECT_EQ(plan->fwtc, 5);
    EXPECT_EQ(plan->dzJs.mills(), 5000);
    // 4.125 uses all three decimals, so a minimum cut to cents on the way would not give 4125
    // mills.
    EXPECT_EQ(plan->mzbd.mills(), 4125);
    EXPECT_EQ(plan->tcfl, 1);
    // 12.5% of the list price 100 plus the surcharge 5.
    EXPECT_EQ(TechnicianCommission(*plan, kRequested, 1, yuan(80), yuan(100)).toString(), QStringLiteral("17.500"));
}

INSTANTIATE_ENGINES(CommissionPlanLookup);
