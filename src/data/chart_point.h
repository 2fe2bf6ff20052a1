#pragma once
// One slice or bar of a report chart: its label and the value it stands for.

#include <QString>

namespace qarvo {

struct ChartPoint {
    QString label;
    double value = 0;
};

}  // namespace qarvo
