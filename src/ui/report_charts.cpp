/*
 * Turns labelled values into a finished pie or horizontal bar chart and saves a displayed chart as
 * a PNG. Both makers first cut the points down with LargestWithOthers, then build the series with
 * its colours and labels and return a new chart without a parent, which the caller has to take
 * over. The export works from the view, so the picture has the size and look of the widget at that
 * moment.
 */
#include "ui/report_charts.h"

#include "data/chart_shaping.h"
#include "data/prompter.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFileDialog>
#include <QHorizontalBarSeries>
#include <QLegendMarker>
#include <QPieSeries>
#include <QStandardPaths>
#include <QValueAxis>
#include <algorithm>
#include <iterator>

namespace qarvo {

namespace {

// A qualitative palette: neighbours never look alike.
constexpr int kMostBars = 15;

// Eleven colours, taken in order by the pie's slices; the bars use just the first.
const QColor kPalette[] = {QColor(0x1f77b4), QColor(0xff7f0e), QColor(0x2ca02c), QColor(0xd62728), QColor(0x9467bd),
                           QColor(0x8c564b), QColor(0xe377c2), QColor(0x17becf), QColor(0xbcbd22), QColor(0x393b79),
                           QColor(0x7f7f7f)};

}  // namespace

QChart* MakePieChart(const QString& title, const std::vector<ChartPoint>& points) {
    auto* chart = new QChart;
    chart->setTitle(title);
    auto* pie = new QPieSeries(chart);
    const std::vector<ChartPoint> shown = LargestWithOthers(points);
    // Summed over the slices shown, so the percentages refer to this pie: values of 30, 50 and 20
    // give 30.0%, 50.0% and 20.0%.
    double total = 0;
    for (const ChartPoint& p : shown)
        total += p.value;
    int colour = 0;
    for (const ChartPoint& p : shown) {
        // If the values add up to zero the share is 0, which avoids dividing 0 by 0.
        const double share = total > 0 ? p.value / total * 100 : 0;
        QPieSlice* slice = pie->append(QStringLiteral("%1 %2%").arg(p.label).arg(share, 0, 'f', 1), p.value);
        // The collected rest is grey and uses up no palette colour. A twelfth named slice would
        // start again at the first colour, as 11 % 11 is 0.
        slice->setColor(p.label == kOtherPointLabel ? QColor(0xc7c7c7) : kPalette[colour++ % std::size(kPalette)]);
        slice->setLabelPosition(QPieSlice::LabelOutside);
        slice->setLabelVisible(true);
    }
    pie->setPieSize(0.6);
    chart->addSeries(pie);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->legend()->setVisible(true);
    return chart;
}

QChart* MakeBarChart(const QString& title, const std::vector<ChartPoint>& points, const QString& measure) {
    auto* chart = new QChart;
    chart->setTitle(title);
    // The fifteen largest: a bar for all the rest would dwarf them.
    std::vector<ChartPoint> shown = LargestWithOthers(points, kMostBars, false);
    // Horizontal bars list from the top: the largest first.
    std::reverse(shown.begin(), shown.end());
    auto* set = new QBarSet(measure);
    set->setColor(kPalette[0]);
    QStringList names;
    double largest = 0;
    for (const ChartPoint& p : shown) {
        *set << p.value;
        // Names and values are appended in the same pass, because a bar finds its category by
        // position.
        names << p.label;
        largest = std::max(largest, p.value);
    }
    auto* bars = new QHorizontalBarSeries(chart);
    bars->append(set);
    bars->setLabelsVisible(true);
    bars->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
    bars->setLabelsFormat(QStringLiteral("@value"));
    set->setLabelColor(Qt::white);
    chart->addSeries(bars);
    auto* nameAxis = new QBarCategoryAxis(chart);
    nameAxis->append(names);
    nameAxis->setTruncateLabels(false);  // an item is known by its name
    chart->addAxis(nameAxis, Qt::AlignLeft);
    // attachAxis works only once both the series and the axis have been added to the chart.
    bars->attachAxis(nameAxis);
    // A tenth is added beyond the longest bar: a largest value of 200 asks for an axis fit for
    // 220.
    const NiceAxis axis = NiceAxisFor(largest * 1.1);
    auto* values = new QValueAxis(chart);
    values->setRange(0, axis.top);
    // Both ends carry a tick, so 5 steps need 6 ticks.
    values->setTickCount(axis.steps + 1);
    values->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(values, Qt::AlignBottom);
    bars->attachAxis(values);
    chart->legend()->setVisible(false);
    return chart;
}

void ExportChartPicture(QChartView* view, Prompter& prompter) {
    const QString file = QFileDialog::getSaveFileName(view, QStringLiteral("导出图片"),
                                                      QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                                      QStringLiteral("PNG 图片 (*.png)"), nullptr, QFileDialog::DontUseNativeDialog);
    if (file.isEmpty())
        return;
    // A name typed without the extension gets it: "sales" becomes "sales.png", while "sales.PNG"
    // stays as it is.
    const QString target = file.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) ? file : file + QStringLiteral(".png");
    prompter.info(view->grab().save(target, "PNG") ? QStringLiteral("导出成功！") : QStringLiteral("导出失败！"));
}

}  // namespace qarvo
