#include "data/money.h"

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

bool isRegexSpace(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// Decimal digits of |text| rounded half away from zero to |decimals| places, as a scaled integer;
// nullopt when |text| is not a plain decimal ("-12.345", blanks around it allowed) or, rounded, has
// more than |wholeDigits| digits before the point. Read by hand: reports convert millions of
// amounts, and a regular expression per amount cost more than the query.
// At most 18 digits in all, as a numeric(18,n) column and an int64 hold.
std::optional<std::int64_t> scaledHalfAway(QStringView text, int decimals, int wholeDigits) {
    qsizetype at = 0;
    qsizetype end = text.size();
    while (at < end && isRegexSpace(text[at]))
        ++at;
    while (end > at && isRegexSpace(text[end - 1]))
        --end;
    bool negative = false;
    if (at < end && (text[at] == u'-' || text[at] == u'+'))
        negative = text[at++] == u'-';
    const qsizetype wholeFrom = at;
    while (at < end && isDigit(text[at]))
        ++at;
    const QStringView whole = text.sliced(wholeFrom, at - wholeFrom);
    QStringView fraction;
    if (at < end && text[at] == u'.') {
        const qsizetype fractionFrom = ++at;
        while (at < end && isDigit(text[at]))
            ++at;
        fraction = text.sliced(fractionFrom, at - fractionFrom);
    }
    if (at != end || (whole.isEmpty() && fraction.isEmpty()))
        return std::nullopt;
    const bool roundUp = fraction.size() > decimals && fraction[decimals] >= u'5';
    const int allDigits = std::min(wholeDigits + decimals, 18);
    // The whole digits then |decimals| fraction digits (zeros past the text), leading zeros dropped.
    std::int64_t value = 0;
    int significant = 0;
    const auto take = [&](char16_t digit) {
        if (significant == 0 && digit == u'0')
            return true;
        if (++significant > allDigits)
            return false;
        value = value * 10 + (digit - u'0');
        return true;
    };
    for (const QChar c : whole)
        if (!take(c.unicode()))
            return std::nullopt;
    for (int i = 0; i < decimals; ++i)
        if (!take(i < fraction.size() ? fraction[i].unicode() : u'0'))
            return std::nullopt;
    if (roundUp)
        ++value;
    if (value >= tenToThe(allDigits))
        return std::nullopt;
    return negative ? -value : value;
}

// The cents fifteenDigits(value) rounds to, without printing it: away from a half cent by more
// than the error of the 15-digit form and of the product, they are value * 100 rounded half away
// from zero. Nullopt near a half cent and from 10^11 on, where only the printed form decides.
std::optional<std::int64_t> centsOfPrintedForm(double value) {
    const double magnitude = std::fabs(value * 100.0);
    if (!(magnitude < 1e13))
        return std::nullopt;
    const double whole = std::floor(magnitude);
    const double rest = magnitude - whole;
    if (std::fabs(rest - 0.5) <= 1e-6 + magnitude * 1e-12)
        return std::nullopt;
    const std::int64_t cents = static_cast<std::int64_t>(whole) + (rest > 0.5 ? 1 : 0);
    return value < 0 ? -cents : cents;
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
    if (const auto cents = centsOfPrintedForm(value))
        return Money(*cents);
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
