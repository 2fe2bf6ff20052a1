#include "billing/receipts.h"

namespace qarvo {

// Filled in with the report layer; until then a recharge prints nothing.
OpResult PrintRechargeReceipt(Database&, const Session&, const RechargeReceipt&) { return OpResult::success(); }

}  // namespace qarvo
