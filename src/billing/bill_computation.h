#pragma once
// The bill of a checkout group as a pure computation: pending lines in, one discount mode applied,
// totals and the rounded amount due out. Nothing here reads or writes the database.

#include "data/money.h"

#include <QDateTime>
#include <QString>
#include <map>
#include <vector>

namespace qarvo {

inline const QString kComplimentaryLineMark = QStringLiteral("赠");

// One pending line as the checkout prices it.
struct BillLine {
    qint64 rowKey = 0;
    QString number;         // Pkid
    QString room;           // fth
    QString itemCode;       // xmbm
    Money listPrice;        // xsdj
    double rate = 1;        // dzbl
    double price = 0;       // dqdj, the current unit price
    double quantity = 0;    // xssl
    Money amount;           // xfje
    QString complimentary;  // xfzs: "否" or "赠"
    bool discountable = false;  // the item's xmzk: a whole-bill or per-item rate applies
    bool repriced = false;      // the discount changed rate, price or amount
    // Shown in the bill grid and kept on the archived line.
    QString itemName, itemInitials, unit, ticket, operatorNo, sourceRoom, technicians, attendant;
    QDateTime bookedAt;
    QString technicianRows;  // the line's TJSxf rows (staff number and commission), for the re-check
    bool extra = false, requested = false, rotation = false, bought = false, gift = false;
    bool isComplimentary() const { return complimentary == kComplimentaryLineMark; }
};

// A scheme's line for one item: a rate ("折"), a fixed price ("价"), or any other kind, which
// means the list price.
enum class SchemeLineKind { Rate, FixedPrice, ListPrice };

struct SchemeLine {
    SchemeLineKind kind = SchemeLineKind::Rate;
    double rate = 1;
    Money price;
};

// A per-item rate for one line; a return line always takes its line's rate.
struct ItemRate {
    QString itemCode;
    double rate = 1;
    qint64 lineKey = 0;
    // Set by the checkout when the rate is the one the line already had on the bill shown: a
    // lower rate that came from a scheme stays, whatever the authority's lowest per-item rate.
    bool keptFromBill = false;
};

// Exactly one discount mode is in force; each recomputation starts again from the pending lines.
struct DiscountChoice {
    enum class Mode { Scheme, WholeBill, PerItem } mode = Mode::Scheme;
    QString schemeCode;                    // zkfsbm of the scheme; empty = no scheme
    std::map<QString, SchemeLine> scheme;  // its lines by item code
    double billRate = 1;
    std::vector<ItemRate> itemRates;

    static DiscountChoice none() { return {}; }
    static DiscountChoice byScheme(const QString& code, std::map<QString, SchemeLine> lines);
    static DiscountChoice wholeBill(double rate);
    static DiscountChoice perItem(std::vector<ItemRate> rates);
};

// Rounding of the amount due (JZYSJE): precision "0.00", "0.0" or "0"; mode "+" up, "-" cut off,
// anything else half away from zero.
struct AmountRounding {
    QString precision = QStringLiteral("0.00");
    QString mode;
};

struct BillTotals {
    Money consumption;    // 消费总额, list prices, complimentary lines included
    Money discount;       // 折扣优惠
    Money complimentary;  // 赠送金额
    Money due;            // 应收 after rounding (also 余额)
    Money roundingOff;    // 抹零金额 = consumption - discount - complimentary - due
    QString dueText;      // the amount due in its shortest decimal form ("130.3", "131")
};

// Reprices the lines by the choice (complimentary lines never change).
void ApplyDiscount(std::vector<BillLine>& lines, const DiscountChoice& choice);
// Totals from list and current unit prices; line amounts do not enter them.
BillTotals ComputeTotals(const std::vector<BillLine>& lines, const AmountRounding& rounding);
// Rounds an amount on its magnitude, keeping its sign.
Money RoundAmountDue(Money amount, const AmountRounding& rounding);
QString ShortAmountText(Money amount);

}  // namespace qarvo
