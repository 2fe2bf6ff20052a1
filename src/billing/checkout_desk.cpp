/*
 * Answers the checkout window's smaller questions from a CheckoutState or a short query. The
 * functions take the state as const and show nothing themselves; a refusal comes back as a result
 * or a bool, and the caller acts on it.
 */
#include "billing/checkout_desk.h"

#include "admin/parameters.h"
#include "admin/session.h"
#include "consumption/technician_status.h"
#include "data/database.h"
#include "frontdesk/room_board.h"

namespace qarvo {

OpResult CheckCheckoutRoom(Database& db, const Session& session, const QString& room) {
    const bool occupied = db.queryOne(QStringLiteral("SELECT BF_bm FROM BFH WHERE BF_bm = ? AND BF_syd = ? AND BF_Status = ?"),
                                      {room.trimmed(), session.workstation.areaCode, kRoomOccupied})
                              .has_value();
    return occupied ? OpResult::success() : OpResult::failure(kNoCheckoutRoomText);
}

Money BillLinesTotal(const CheckoutState& state) {
    Money sum;
    for (const BillLine& line : state.lines)
        sum += line.amount;
    return sum;
}

std::vector<ItemRateRow> ItemRateRowsFor(const CheckoutState& state) {
    std::vector<ItemRateRow> rows;
    for (const BillLine& line : state.lines) {
        if (!line.discountable)
            continue;
        ItemRateRow row;
        // The row key, not the item code, ties a rate to its line, since one item can be on the
        // bill twice.
        row.lineKey = line.rowKey;
        row.itemCode = line.itemCode;
        row.itemName = line.itemName;
        row.price = line.listPrice;
        // Three decimals, so a rate of 0.88 is handed over as 0.880.
        row.rateText = QString::number(line.rate, 'f', 3);
        row.quantity = line.quantity;
        row.amount = line.amount;
        rows.push_back(row);
    }
    return rows;
}

bool LineCommissionEditable(const Session& session, const BillLine& line) {
    return session.parameters.typedCommission && line.quantity > 0;
}

QStringList TechniciansToRate(Database& db, const CheckoutState& state) {
    // Tested first, so no technicians are looked up while ratings are off.
    if (!ReadParameter(db, QStringLiteral("QT_TEACHER_PJ")).flag)
        return {};
    return GroupTechnicians(db, state.group);
}

bool RefusedInRoomEntry(const QString& typed) {
    static const QString refused = QStringLiteral("*+,./\\`~");
    // One refused character anywhere is enough; an empty text passes.
    for (QChar c : typed)
        if (refused.contains(c))
            return true;
    return false;
}

QString CheckoutBusyText(const QString& room) { return QLatin1Char('|') + room + QLatin1Char('|'); }

QString CheckoutClosedText(const CheckoutState& state) {
    // relatedRoomsText brings bars of its own, so rooms 101 and 102 give "#||101||102||".
    return QStringLiteral("#|") + state.relatedRoomsText() + QLatin1Char('|');
}

}  // namespace qarvo
