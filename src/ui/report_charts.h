#pragma once
// Charts of the rankings and statistics, readable on a 1366×768 screen: a pie of the ten largest
// and "其它" in distinct colours with outside labels and a named legend; horizontal bars of the
// fifteen largest with the names readable and amounts on round ticks; and the export of a chart
// as a PNG picture.

#include "data/chart_point.h"

#include <QString>
#include <vector>

class QChart;
class QChartView;

namespace qarvo {

class Prompter;

QChart* MakePieChart(const QString& title, const std::vector<ChartPoint>& points);
QChart* MakeBarChart(const QString& title, const std::vector<ChartPoint>& points, const QString& measure);

// "导出图片": the chart as it is shown, to a PNG file the operator chooses.
void ExportChartPicture(QChartView* view, Prompter& prompter);

}  // namespace qarvo
