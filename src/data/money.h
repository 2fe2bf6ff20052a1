#pragma once
// Money in integer cents, and the decimal rounding the business rules use: every figure is carried
// as "0.00" text between steps, so amounts round half away from zero at each step.

#include <QString>
#include <cstdint>
#include <optional>

namespace qarvo {

// Whole-number digits an amount column holds: numeric(18,2) keeps 16; a double keeps 15
// significant digits exactly, 13 of them before the cents. Amount fields take no more.
inline constexpr int kDecimalAmountDigits = 16;
inline constexpr int kFloatAmountDigits = 13;

// Rounds half away from zero to the given number of decimals, reading the value the way a person
// reads its printed form (15 significant digits), so 1.005 rounds to 1.01 and 12.25 to 12.3.
double roundHalfAway(double value, int decimals);

class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromCents(std::int64_t cents) { return Money(cents); }
    // Throws std::out_of_range beyond kDecimalAmountDigits whole digits (or not finite): such a
    // value is an error, never an amount of 0.
    static Money fromDouble(double value);
    // Parses decimal text such as "10.125", "-3", " 7.5 "; nullopt when it is not a number or has
    // more whole digits than |wholeDigits|.
    static std::optional<Money> parse(const QString& text, int wholeDigits = kDecimalAmountDigits);

    constexpr std::int64_t cents() const { return cents_; }
    double toDouble() const { return static_cast<double>(cents_) / 100.0; }
    QString toString() const;  // "0.00" form, e.g. "-3.50"

    // Multiplies by a rate or quantity and rounds to cents.
    Money times(double factor) const;

    constexpr Money operator+(Money o) const { return Money(cents_ + o.cents_); }
    constexpr Money operator-(Money o) const { return Money(cents_ - o.cents_); }
    constexpr Money operator-() const { return Money(-cents_); }
    Money& operator+=(Money o) { cents_ += o.cents_; return *this; }
    Money& operator-=(Money o) { cents_ -= o.cents_; return *this; }
    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(std::int64_t cents) : cents_(cents) {}
    std::int64_t cents_ = 0;
};

}  // namespace qarvo
