#pragma once
// The consumption-line grid shared by the problem bills and the sales detail.

#include "data/bill_line_row.h"

#include <QList>
#include <QStringList>

class QStandardItem;

namespace qarvo {

QStringList BillLineGridLabels();
QList<QStandardItem*> BillLineGridRow(const ProblemBillLine& line);

}  // namespace qarvo
