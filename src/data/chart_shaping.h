#pragma once
// What a report chart shows, decided before any drawing: the largest points with the rest as one
// "其它", and an amount axis on round numbers.

#include "data/chart_point.h"

#include <vector>

namespace qarvo {

inline const QString kOtherPointLabel = QStringLiteral("其它");

// The |most| largest points, largest first, and the sum of the rest as one "其它" point (none when
// the rest is nothing, or when |withOthers| is false). Points of no value are left out.
std::vector<ChartPoint> LargestWithOthers(std::vector<ChartPoint> points, int most = 10, bool withOthers = true);

// An axis from 0 to |top| in |steps| equal steps of 1, 2 or 5 times a power of ten, covering
// |largest| (at least one step).
struct NiceAxis {
    double top = 1;
    int steps = 1;
};
NiceAxis NiceAxisFor(double largest, int wantedSteps = 5);

}  // namespace qarvo
