/*
 * Copies one result row into a plain struct, looking up each column by name, so a query's column
 * order does not matter but its column names or aliases do. The two functions share no state and
 * can be called in any order.
 */
#include "data/bill_line_row.h"

#include "data/database.h"

namespace qarvo {

// Every field listed here is overwritten from the row, so the struct's own defaults, such as a
// rate of 1, do not stand in for what the row returns.
ProblemBillLine ProblemBillLineFrom(const Row& row) {
    ProblemBillLine l;
    l.room = row.text(QStringLiteral("fth"));
    l.bill = row.text(QStringLiteral("JZdh"));
    l.ticket = row.text(QStringLiteral("sjdh"));
    l.category = row.text(QStringLiteral("lbmc"));
    l.item = row.text(QStringLiteral("xmmc"));
    l.listPrice = row.money(QStringLiteral("xsdj"));
    l.rate = row.number(QStringLiteral("dzbl"));
    l.price = row.money(QStringLiteral("dqdj"));
    l.unit = row.text(QStringLiteral("xsdw"));
    l.quantity = row.number(QStringLiteral("xssl"));
    l.amount = row.money(QStringLiteral("xfje"));
    l.operatorNo = row.text(QStringLiteral("Users"));
    l.bookedAt = row.dateTime(QStringLiteral("xfsj"));
    l.extraTurn = row.flag(QStringLiteral("xfjb"));
    l.requested = row.flag(QStringLiteral("xfdz"));
    l.technicians = row.text(QStringLiteral("jsgh"));
    l.complimentary = row.text(QStringLiteral("xfzs"));
    l.givenItem = row.flag(QStringLiteral("xmzs"));
    l.guest = row.text(QStringLiteral("khxm"));
    l.attendant = row.text(QStringLiteral("fwygh"));
    l.transferTag = row.text(QStringLiteral("zdsp"));
    l.handedOverAt = row.dateTime(QStringLiteral("jbsj"));
    l.shift = row.text(QStringLiteral("jbbc"));
    l.settledAt = row.dateTime(QStringLiteral("jzsj"));
    l.closedAt = row.dateTime(QStringLiteral("rjxf"));
    return l;
}

// Handover time and shift use the same column names as in a consumption line, but the closing time
// comes from fkrj here and from rjxf there; swapping the two would ask the row for the wrong
// column.
PaymentLine PaymentLineFrom(const Row& row) {
    PaymentLine p;
    p.method = row.text(QStringLiteral("fkmc"));
    p.amount = row.money(QStringLiteral("fkje"));
    p.paidAt = row.dateTime(QStringLiteral("Created"));
    p.operatorNo = row.text(QStringLiteral("Users"));
    p.station = row.text(QStringLiteral("syd"));
    p.handedOverAt = row.dateTime(QStringLiteral("jbsj"));
    p.shift = row.text(QStringLiteral("jbbc"));
    p.closedAt = row.dateTime(QStringLiteral("fkrj"));
    return p;
}

}  // namespace qarvo
