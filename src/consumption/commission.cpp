/*
 * Works out what a technician or an attendant earns on a service, in whole mills (thousandths of a
 * yuan). A plan row is looked up by position, item and customer class, the turn flags choose which
 * of its rates applies, and one shared calculation turns rate, quantity and price into an amount.
 * Doubles are converted to scaled integers first, so the product is rounded only once, at the end.
 * Technicians also have a minimum and a possible fixed addition; attendants have neither.
 */
#include "consumption/commission.h"

#include "data/database.h"

#include <cmath>
#include <cstdlib>

namespace qarvo {

namespace {

// Quantities are read to thousandths and plan values to ten-thousandths, so a rate such as
// 12.5% or a quantity of 0.5 turns enters the product exactly.
constexpr int kQuantityPlaces = 3;
constexpr int kValuePlaces = 4;

std::int64_t tenTo(int places) {
    std::int64_t power = 1;
    while (places-- > 0)
        power *= 10;
    return power;
}

// 12.5 at four places becomes 125000. Infinity and NaN become 0, because llround has no defined
// result for them.
std::int64_t scaled(double value, int places) {
    if (!std::isfinite(value))
        return 0;
    return std::llround(roundHalfAway(value, places) * static_cast<double>(tenTo(places)));
}

// a × b × c / divisor, rounded half away from zero once. The product is split around the divisor
// so no step overflows while the result itself fits.
std::int64_t productOver(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t divisor) {
    // The sign is taken out first so that the rounding below works on magnitudes and goes away
    // from zero on both sides.
    const bool negative = ((a < 0) != (b < 0)) != (c < 0);
    const std::int64_t ab = std::llabs(a) * std::llabs(b);
    const std::int64_t absC = std::llabs(c);
    // For 10 × 25 × 3 / 100 the whole part gives 2 × 3 = 6 and the rest 50 × 3 = 150 adds 1. The
    // remainder 50 is half the divisor, so 7.5 ends as 8.
    std::int64_t whole = (ab / divisor) * absC;
    const std::int64_t rest = (ab % divisor) * absC;
    whole += rest / divisor;
    if (2 * (rest % divisor) >= divisor)
        ++whole;
    return negative ? -whole : whole;
}

// Value v of type t for quantity q: "%" of the base price, "元" per unit, anything else nothing.
std::optional<Commission> rawCommission(const QString& type, double value, int priceBase, double quantity,
                                        Money charged, Money list) {
    const std::int64_t q = scaled(quantity, kQuantityPlaces);
    const std::int64_t v = scaled(value, kValuePlaces);
    if (type == kCommissionPercent) {
        // Price base 0 means the price charged; any other value means the list price. It matters
        // for percentages only. One unit at 100.00 with 12.5% is 1000 × 10000 × 125000 / 10⁸ =
        // 12500 mills, or 12.500 yuan.
        const Money base = priceBase == 0 ? charged : list;
        // q·10⁻³ × cents·10⁻² × v·10⁻⁴ × 10⁻² = 10⁻¹¹ yuan; mills are 10⁻³.
        return Commission::fromMills(productOver(q, base.cents(), v, tenTo(8)));
    }
    if (type == kCommissionPerUnit)
        return Commission::fromMills(productOver(q, v, 1, tenTo(kQuantityPlaces + kValuePlaces - 3)));
    return std::nullopt;
}

// Judged after rounding to thousandths, so 0.0004 counts as nothing, as does a negative quantity.
bool noQuantity(double quantity) { return scaled(quantity, kQuantityPlaces) <= 0; }

Commission amountColumn(const Row& row, const QString& column) {
    return Commission::fromDouble(row.number(column));
}

}  // namespace

Commission Commission::fromDouble(double value) {
    return Commission(scaled(value, 3));
}

// The sign is written separately because integer division loses it for small amounts: -50 mills
// gives "-0.050".
QString Commission::toString() const {
    const std::int64_t absolute = std::llabs(mills_);
    return QStringLiteral("%1%2.%3")
        .arg(mills_ < 0 ? QStringLiteral("-") : QString())
        .arg(absolute / 1000)
        .arg(absolute % 1000, 3, 10, QLatin1Char('0'));
}

// A line may carry several flags, but only one rate is paid. The order of these tests is the
// priority: rotation together with requested is paid as rotation.
TurnKind ChosenTurnKind(const TurnFlags& flags) {
    if (flags.extra)
        return TurnKind::Extra;
    if (flags.rotation)
        return TurnKind::Rotation;
    if (flags.bought)
        return TurnKind::Bought;
    if (flags.requested)
        return TurnKind::Requested;
    return TurnKind::None;
}

CommissionPlan CommissionPlanFromRow(const Row& row) {
    CommissionPlan plan;
    plan.tcmxcode = row.integer(QStringLiteral("tcmxcode"));
    plan.tclbbm = row.text(QStringLiteral("tclbbm"));
    plan.tccode = row.text(QStringLiteral("tccode"));
    plan.TCKhLB = row.text(QStringLiteral("TCKhLB"));
    plan.dztc = row.number(QStringLiteral("dztc"));
    plan.dztclx = row.text(QStringLiteral("dztclx"));
    plan.lztc = row.number(QStringLiteral("lztc"));
    plan.lztclx = row.text(QStringLiteral("lztclx"));
    plan.jztc = row.number(QStringLiteral("jztc"));
    plan.jztclx = row.text(QStringLiteral("jztclx"));
    plan.mztc = row.number(QStringLiteral("mztc"));
    plan.mztclx = row.text(QStringLiteral("mztclx"));
    plan.fwtc = row.number(QStringLiteral("fwtc"));
    plan.fwtclx = row.text(QStringLiteral("fwtclx"));
    plan.dzJs = amountColumn(row, QStringLiteral("dzJs"));
    plan.Dzbd = amountColumn(row, QStringLiteral("Dzbd"));
    plan.LzBd = amountColumn(row, QStringLiteral("LzBd"));
    plan.jzbd = amountColumn(row, QStringLiteral("jzbd"));
    plan.mzbd = amountColumn(row, QStringLiteral("mzbd"));
    plan.tcfl = static_cast<int>(row.integer(QStringLiteral("tcfl")));
    return plan;
}

// All three values must match; there is no fallback to another class or position, and nullopt
// leaves the decision to the caller.
std::optional<CommissionPlan> FindCommissionPlan(Database& db, const QString& position, const QString& item,
                                                 const QString& customerClass) {
    const auto row = db.queryOne(QStringLiteral("select * from Ygtcfa where tclbbm=? and tccode=? and TCKhLB=?"),
                                 {position, item, customerClass});
    if (!row)
        return std::nullopt;
    return CommissionPlanFromRow(*row);
}

// Returns zero before any minimum is considered when there is no quantity or no turn flag.
Commission TechnicianCommission(const CommissionPlan& plan, const TurnFlags& flags, double quantity, Money charged,
                                Money list) {
    if (noQuantity(quantity))
        return {};
    const QString* type = nullptr;
    double value = 0;
    Commission minimum;
    // Each case must take type, value and minimum from the same group of plan fields.
    switch (ChosenTurnKind(flags)) {
    case TurnKind::None:
        return {};
    case TurnKind::Extra:
        type = &plan.jztclx, value = plan.jztc, minimum = plan.jzbd;
        break;
    case TurnKind::Rotation:
        type = &plan.lztclx, value = plan.lztc, minimum = plan.LzBd;
        break;
    case TurnKind::Bought:
        type = &plan.mztclx, value = plan.mztc, minimum = plan.mzbd;
        break;
    case TurnKind::Requested:
        type = &plan.dztclx, value = plan.dztc, minimum = plan.Dzbd;
        break;
    }
    const auto raw = rawCommission(*type, value, plan.tcfl, quantity, charged, list);
    Commission earned;
    // The fixed dzJs is added once, not per unit, and only for a requested turn whose type is
    // known. An unknown type leaves the earnings at zero.
    if (raw)
        earned = *raw + (ChosenTurnKind(flags) == TurnKind::Requested ? plan.dzJs : Commission());
    // The minimum covers the whole line, whatever the quantity, and also applies when the type is
    // unknown. Earnings of 3.000 plus a dzJs of 1.000 against a minimum of 5.000 pay 5.000.
    return earned < minimum ? minimum : earned;
}

// Has no quantity check, so a negative quantity gives a negative commission, which
// writeAttendantRows relies on for return lines. An unknown type gives zero.
Commission AttendantCommission(const CommissionPlan& plan, double quantity, Money charged, Money list) {
    return rawCommission(plan.fwtclx, plan.fwtc, plan.tcfl, quantity, charged, list).value_or(Commission());
}

}  // namespace qarvo
