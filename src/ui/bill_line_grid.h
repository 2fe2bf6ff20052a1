#pragma once
// The columns of the consumption-line grid and of the payment-line grid, shared by the problem
// bills, the sales detail, the returns, the member ranking and the settled bills.

#include "data/bill_line_row.h"
#include "ui/query_grid.h"

namespace qarvo {

QueryColumns<ProblemBillLine> BillLineColumns();
QueryColumns<PaymentLine> PaymentLineColumns();

}  // namespace qarvo
