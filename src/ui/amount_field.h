#pragma once
// Entry fields for amounts: digits and at most two decimals, no more whole digits than the
// amount's column holds, so nothing typed can fall outside Money.

#include "data/money.h"

class QLineEdit;

namespace qarvo {

void MakeAmountField(QLineEdit* edit, int wholeDigits = kDecimalAmountDigits);

}  // namespace qarvo
