#include "data/money.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace qarvo {

namespace {

// Decimal digits of |text| rounded half away from zero to |decimals| places, as a scaled integer.
// |text| is a plain decimal ("-12.345"), already validated.
std::optional<std::int64_t> scaledHalfAway(const QString& text, int decimals) {
    static const QRegularExpression form(QStringLiteral("^\\s*([+-]?)(\\d*)(?:\\.(\\d*))?\\s*$"));
    const auto m = form.match(text);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    const bool negative = m.captured(1) == QLatin1String("-");
    const QString whole = m.captured(2).isEmpty() ? QStringLiteral("0") : m.captured(2);
    QString fraction = m.captured(3);
    const bool roundUp = fraction.size() > decimals && fraction.at(decimals) >= QLatin1Char('5');
    fraction = fraction.leftJustified(decimals, QLatin1Char('0'), true);
    bool ok = false;
    std::int64_t value = QString(whole + fraction).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    if (roundUp)
        ++value;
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
    const auto scaled = scaledHalfAway(fifteenDigits(value), decimals);
    return scaled ? static_cast<double>(*scaled) / std::pow(10.0, decimals) : value;
}

Money Money::fromDouble(double value) {
    if (!std::isfinite(value))
        return Money();
    return Money(scaledHalfAway(fifteenDigits(value), 2).value_or(0));
}

std::optional<Money> Money::parse(const QString& text) {
    const auto scaled = scaledHalfAway(text, 2);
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
