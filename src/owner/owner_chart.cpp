/*
 * Turns a list of labelled values into one self-contained SVG string. A first pass finds the
 * highest value, which sets the scale, and a second stacks one row per point downwards.
 * Coordinates are in viewBox units, so the stylesheet can scale the drawing to the screen.
 */
#include "owner/owner_chart.h"

#include <algorithm>
#include <cmath>

namespace qarvo {

namespace {

// What the label and value columns leave is the bar space: 360 - 92 - 70 = 198 units.
constexpr int kWidth = 360;
constexpr int kLabelWidth = 92;
constexpr int kValueWidth = 70;
constexpr int kRow = 26;
constexpr int kTop = 26;

// 12.003 prints as 12 and 12.5 as 12.50.
QString number(double value) {
    return std::abs(value - std::round(value)) < 0.005 ? QString::number(std::llround(value)) : QString::number(value, 'f', 2);
}

// Labels longer than the space left for them end in "…".
QString shortLabel(const QString& label) { return label.size() > 7 ? label.left(6) + QStringLiteral("…") : label; }

}  // namespace

QString BarChartSvg(const std::vector<ChartPoint>& points, const QString& title) {
    double highest = 0;
    for (const ChartPoint& p : points)
        highest = std::max(highest, p.value);
    // Three points give 26 + 78 + 6 = 110; an empty list still reserves one row for its message.
    const int height = kTop + kRow * std::max<int>(1, static_cast<int>(points.size())) + 6;
    QString svg = QStringLiteral("<svg class=\"chart\" viewBox=\"0 0 %1 %2\" role=\"img\" "
                                 "aria-label=\"%3\">")
                      .arg(kWidth)
                      .arg(height)
                      .arg(title.toHtmlEscaped());
    svg += QStringLiteral("<text x=\"0\" y=\"16\" font-size=\"13\" fill=\"#1f5f99\">%1</text>").arg(title.toHtmlEscaped());
    const int barSpace = kWidth - kLabelWidth - kValueWidth;
    int y = kTop;
    for (const ChartPoint& p : points) {
        // With a highest value of 200, 50 gets 198 * 50 / 200 = 49.5, rounded to 50. A tiny
        // positive value keeps 1 unit to stay visible; zero or less gets no bar, only its figure.
        const int length = highest > 0 && p.value > 0 ? std::max(1, static_cast<int>(std::lround(barSpace * p.value / highest))) : 0;
        // The label is shortened before escaping, so an entity such as &amp; is never cut in half.
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" font-size=\"12\" fill=\"#1d2733\" text-anchor=\"end\">%3</text>")
                   .arg(kLabelWidth - 6)
                   .arg(y + 16)
                   .arg(shortLabel(p.label).toHtmlEscaped());
        svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"18\" rx=\"3\" fill=\"#3b82c4\"/>")
                   .arg(kLabelWidth)
                   .arg(y + 3)
                   .arg(length);
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" font-size=\"12\" fill=\"#1d2733\">%3</text>")
                   .arg(kLabelWidth + length + 4)
                   .arg(y + 16)
                   .arg(number(p.value));
        y += kRow;
    }
    if (points.empty())
        svg += QStringLiteral("<text x=\"0\" y=\"%1\" font-size=\"12\" fill=\"#7a8794\">没有数据</text>").arg(kTop + 16);
    svg += QStringLiteral("</svg>");
    return svg;
}

}  // namespace qarvo
