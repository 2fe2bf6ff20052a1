#include "data/money.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace qarvo {

namespace {

constexpr std::int64_t tenToThe(int exponent) {
    std::int64_t value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

// Decimal digits of |text| rounded half away from zero to |decimals| places, as a scaled integer;
// nullopt when |text| is not a plain decimal ("-12.345") or, rounded, has more than |wholeDigits|
// digits before the point.
// At most 18 digits in all, as a numeric(18,n) column and an int64 hold.
std::optional<std::int64_t> scaledHalfAway(const QString& text, int decimals, int wholeDigits) {
    static const QRegularExpression form(QStringLiteral("^\\s*([+-]?)(\\d*)(?:\\.(\\d*))?\\s*$"));
    const auto m = form.match(text);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    const bool negative = m.captured(1) == QLatin1String("-");
    const QString whole = m.captured(2).isEmpty() ? QStringLiteral("0") : m.captured(2);
    QString fraction = m.captured(3);
    const bool roundUp = fraction.size() > decimals && fraction.at(decimals) >= QLatin1Char('5');
    fraction = fraction.leftJustified(decimals, QLatin1Char('0'), true);
    const int allDigits = std::min(wholeDigits + decimals, 18);
    QString digits = whole + fraction;
    while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        digits.remove(0, 1);
    if (digits.size() > allDigits)
        return std::nullopt;
    bool ok = false;
    std::int64_t value = digits.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    if (roundUp)
        ++value;
    if (value >= tenToThe(allDigits))
        return std::nullopt;
    return negative ? -value : value;
}

QString fifteenDigits(double value) {
    // 'f' with enough places keeps the 15 significant digits without an exponent.
    const int magnitude = value == 0.0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(value))));
    const int places = std::clamp(14 - magnitude, 0, 30);
    return QString::number(value, 'f', places);
}

}  // namespace

double roundHalfAway(double value, int decimals) {
    if (!std::isfinite(value))
        return value;
    const auto scaled = scaledHalfAway(fifteenDigits(value), decimals, 18 - decimals);
    return scaled ? static_cast<double>(*scaled) / std::pow(10.0, decimals) : value;
}

Money Money::fromDouble(double value) {
    const auto scaled = std::isfinite(value) ? scaledHalfAway(fifteenDigits(value), 2, kDecimalAmountDigits) : std::nullopt;
    if (!scaled)
        throw std::out_of_range("amount out of range: " + std::to_string(value));
    return Money(*scaled);
}

std::optional<Money> Money::parse(const QString& text, int wholeDigits) {
    const auto scaled = scaledHalfAway(text, 2, wholeDigits);
    if (!scaled)
        return std::nullopt;
    return Money(*scaled);
}

QString Money::toString() const {
    const std::int64_t absolute = cents_ < 0 ? -cents_ : cents_;
    return QStringLiteral("%1%2.%3")
        .arg(cents_ < 0 ? QStringLiteral("-") : QString())
        .arg(absolute / 100)
        .arg(absolute % 100, 2, 10, QLatin1Char('0'));
}

Money Money::times(double factor) const {
    return fromDouble(toDouble() * factor);
}

}  // namespace qarvo
