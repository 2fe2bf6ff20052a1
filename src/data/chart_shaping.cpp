/*
 * Ranks report points for drawing and picks a round axis scale; both functions work from their
 * arguments alone.
 */
#include "data/chart_shaping.h"

#include <algorithm>
#include <cmath>

namespace qarvo {

std::vector<ChartPoint> LargestWithOthers(std::vector<ChartPoint> points, int most, bool withOthers) {
    // Negating the comparison also drops NaN, which would break the ordering the sort needs.
    points.erase(std::remove_if(points.begin(), points.end(), [](const ChartPoint& p) { return !(p.value > 0); }), points.end());
    std::stable_sort(points.begin(), points.end(), [](const ChartPoint& a, const ChartPoint& b) { return a.value > b.value; });
    if (static_cast<int>(points.size()) <= most)
        return points;
    double rest = 0;
    for (size_t i = static_cast<size_t>(most); i < points.size(); ++i)
        rest += points[i].value;
    points.resize(static_cast<size_t>(most));
    if (withOthers)
        points.push_back({kOtherPointLabel, rest});
    return points;
}

NiceAxis NiceAxisFor(double largest, int wantedSteps) {
    if (!(largest > 0) || wantedSteps < 1)
        return {};
    const double rough = largest / wantedSteps;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power;
    // For 730 in 5 steps, rough is 146 and power 100; 1 x 100 is too small, so step becomes 200
    // and the axis ends at 800 in 4 steps.
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        step = factor * power;
        if (step >= rough)
            break;
    }
    // The small subtraction keeps a quotient rounded just above a whole number from adding an
    // empty step.
    const int steps = std::max(1, static_cast<int>(std::ceil(largest / step - 1e-9)));
    return {step * steps, steps};
}

}  // namespace qarvo
