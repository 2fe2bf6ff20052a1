#pragma once
// A horizontal bar chart as SVG, drawn by the server: one bar per point, its label on the left
// and its value on the right, so it fits a narrow phone screen.

#include "data/chart_point.h"

#include <QString>
#include <vector>

namespace qarvo {

QString BarChartSvg(const std::vector<ChartPoint>& points, const QString& title);

}  // namespace qarvo
