#pragma once
// The commission formula: what a technician earns for a turn and an attendant for a served line,
// from the plan row of the employee's position, the item and the customer class. Pure functions
// over the plan, so consumption entry, returns and settlement all compute the same figure.

#include "data/money.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace qarvo {

class Database;
class Row;

// Commission amounts are exact to three decimals (thousandths of a yuan, "mills").
class Commission {
public:
    constexpr Commission() = default;
    static constexpr Commission fromMills(std::int64_t mills) { return Commission(mills); }
    static Commission fromDouble(double value);  // rounds half away from zero to 0.001
    static Commission fromMoney(Money money) { return Commission(money.cents() * 10); }

    constexpr std::int64_t mills() const { return mills_; }
    double toDouble() const { return static_cast<double>(mills_) / 1000.0; }
    QString toString() const;  // "0.000", e.g. "-3.500"

    constexpr Commission operator+(Commission o) const { return Commission(mills_ + o.mills_); }
    constexpr Commission operator-(Commission o) const { return Commission(mills_ - o.mills_); }
    constexpr Commission operator-() const { return Commission(-mills_); }
    Commission& operator+=(Commission o) { mills_ += o.mills_; return *this; }
    Commission& operator-=(Commission o) { mills_ -= o.mills_; return *this; }
    constexpr auto operator<=>(const Commission&) const = default;

private:
    constexpr explicit Commission(std::int64_t mills) : mills_(mills) {}
    std::int64_t mills_ = 0;
};

// Types of a plan value.
inline const QString kCommissionPercent = QStringLiteral("%");
inline const QString kCommissionPerUnit = QStringLiteral("元");
inline const QString kCommissionNone = QStringLiteral("无");

// Customer class of a guest who is not a member (otherwise a VIP level code).
inline const QString kOrdinaryCustomerClass = QStringLiteral("0000");
inline const QString kOrdinaryCustomerName = QStringLiteral("普通客户");

// The turn flags of a consumption line: xfdz, xflz, xfjb, xfmz.
struct TurnFlags {
    bool requested = false;
    bool rotation = false;
    bool extra = false;
    bool bought = false;
};

enum class TurnKind { None, Requested, Rotation, Extra, Bought };

// Extra wins, then rotation, then bought, then requested.
TurnKind ChosenTurnKind(const TurnFlags& flags);

// One Ygtcfa row. Values are as typed (a percentage or an amount per unit, by their type);
// minimums and the surcharge are amounts.
struct CommissionPlan {
    std::int64_t tcmxcode = 0;  // row number
    QString tclbbm;             // position code
    QString tccode;             // item code
    QString TCKhLB;             // customer class
    double dztc = 0;            // requested turn
    QString dztclx;
    double lztc = 0;            // rotation turn
    QString lztclx;
    double jztc = 0;            // extra turn
    QString jztclx;
    double mztc = 0;            // bought turn
    QString mztclx;
    double fwtc = 0;            // attendant service
    QString fwtclx;
    Commission dzJs;            // requested-turn surcharge
    Commission Dzbd;            // minimums: requested, rotation, extra, bought
    Commission LzBd;
    Commission jzbd;
    Commission mzbd;
    int tcfl = 0;               // price base of a percentage: 0 the price charged, 1 the list price
};

CommissionPlan CommissionPlanFromRow(const Row& row);

// The plan row for (position code, item code, customer class "0000" or a VIP level code);
// nullopt when none. Throws DbError.
std::optional<CommissionPlan> FindCommissionPlan(Database& db, const QString& position, const QString& item,
                                                 const QString& customerClass);

// Technician commission of one line or group: net quantity, price charged (dqdj), list price
// (xsdj). The kind's minimum applies per line or group, also to type "无". A net quantity of 0
// or less (the service was returned) earns 0, not the minimum.
Commission TechnicianCommission(const CommissionPlan& plan, const TurnFlags& flags, double quantity, Money charged,
                                Money list);

// Attendant commission of one line (no minimum).
Commission AttendantCommission(const CommissionPlan& plan, double quantity, Money charged, Money list);

}  // namespace qarvo
