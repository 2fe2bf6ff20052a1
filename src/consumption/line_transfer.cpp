/*
 * Moves a quantity of a booked line from its room to another occupied room. The request is checked
 * first without a lock, so that each refusal can point to its field; then both rooms are locked
 * and the line and the target are read again. The source row is reduced and a copy with a new
 * number is inserted in the target room. When nothing is left of the source row it is deleted, and
 * its technicians move along where they have no other service in the old room.
 */
#include "consumption/line_transfer.h"

#include "admin/permission_check.h"
#include "admin/session.h"
#include "consumption/consumption_booking.h"
#include "consumption/consumption_lines.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/lock_pause.h"
#include "data/messages.h"
#include "data/numbering.h"
#include "data/operation_log.h"
#include "data/write_transaction.h"
#include "frontdesk/group_lock.h"
#include "frontdesk/room_board.h"

#include <cmath>
#include <stdexcept>

namespace qarvo {

namespace {

TransferOutcome refused(const QString& message, TransferField focus) {
    TransferOutcome outcome;
    outcome.result = OpResult::failure(message);
    outcome.focus = focus;
    return outcome;
}

// Far below the 0.001 step of typed quantities, so it absorbs floating-point error without letting
// a real excess through.
constexpr double kTransferQuantityTolerance = 0.00001;
const QString kTransferAboveNetText = QStringLiteral("转出数量超过当前总数量！");

// Another workstation returned some of the line since the check before the transaction.
class NetTooSmall : public std::runtime_error {
public:
    // A type of its own lets this case return the quantity message instead of the general one. It
    // derives from std::runtime_error, so its handler must stand before the one for
    // std::exception.
    NetTooSmall() : std::runtime_error("the line's net quantity fell meanwhile") {}
};

}  // namespace

TransferOutcome TransferLine(Database& db, const Session& session, const TransferRequest& request) {
    if (const OpResult right = RequirePermission(session, kConsumptionRight); !right)
        return refused(right.message, TransferField::None);
    const auto line = LoadLine(db, request.rowKey);
    if (!line)
        return refused(QStringLiteral("没有可操作的项目！"), TransferField::None);
    bool ok = false;
    // Rounded to three decimals before the tests, so "0.0004" becomes 0 and is refused. Text that
    // cannot be read also gives 0, which is why ok is tested first.
    const double quantity = roundHalfAway(request.quantity.trimmed().toDouble(&ok), 3);
    if (!ok || !std::isfinite(quantity))
        return refused(QStringLiteral("转出数量不是一个合法的实数！"), TransferField::Quantity);
    if (quantity <= 0)
        return refused(QStringLiteral("转出数量必须大于0！"), TransferField::Quantity);
    // Returned quantity stays behind: only what the guest still owes can move.
    if (quantity > line->quantity + kTransferQuantityTolerance || quantity > NetQuantity(db, line->number) + kTransferQuantityTolerance)
        return refused(kTransferAboveNetText, TransferField::Quantity);
    const QString target = request.targetRoom.trimmed();
    if (target.isEmpty())
        return refused(QStringLiteral("转入房间不能为空！"), TransferField::TargetRoom);
    if (target == line->room)
        return refused(QStringLiteral("转入房间和转出房间一致！"), TransferField::TargetRoom);
    // The status is read rather than put in the condition, so that an unknown room and an
    // unoccupied one get different messages.
    const auto room = db.queryOne(QStringLiteral("SELECT BF_Status FROM BFH WHERE BF_bm = ?"), {target});
    if (!room)
        return refused(QStringLiteral("该转入房间号不存在，请重输！"), TransferField::TargetRoom);
    if (room->integer(QStringLiteral("BF_Status")) != kRoomOccupied)
        return refused(QStringLiteral("该转入房间号还没有发出，请重输！"), TransferField::TargetRoom);

    TransferOutcome outcome;
    try {
        RunWriteTransaction(db, [&] {
            // Both rooms and the line are read again under the write lock.
            // Both rooms: a return on the source line waits for the transfer, or the other way round.
            LockRoomGroups(db, {line->room, target});
            PauseAfterLock("TransferLine");
            // Set at the start of the body, so the flag reflects this run alone.
            outcome.movedTechnicians = false;
            // Here the status is part of the condition: a target that is no longer occupied yields
            // no row, and the transfer is abandoned.
            const auto targetRow = db.queryOne(QStringLiteral("SELECT BF_zsp FROM BFH WHERE BF_bm = ? AND BF_Status = ?"),
                                               {target, kRoomOccupied});
            // The statements below use the price, room and quantity loaded before the lock, so a
            // changed quantity has to stop the transfer.
            const auto current = LoadLine(db, request.rowKey);
            if (!targetRow || !current || std::abs(current->quantity - line->quantity) > kTransferQuantityTolerance)
                throw DbError(QStringLiteral("line or target room changed meanwhile"));
            // Needed besides the comparison above, because a return adds a row and leaves the
            // line's quantity alone: a line of 3 still reads 3 after 1 is returned, but its net
            // quantity is 2.
            if (quantity > NetQuantity(db, current->number) + kTransferQuantityTolerance)
                throw NetTooSmall();
            // A target room with an empty BF_zsp stands for its own group.
            QString group = targetRow->text(QStringLiteral("BF_zsp"));
            if (group.isEmpty())
                group = target;
            // The same amount is taken from the source row and given to the new one, so their sum
            // does not change: 2 at 30.00 moves 60.00.
            const Money amount = line->price.times(quantity);
            const QString number = ReserveConsumptionNumber(db);
            db.exec(QStringLiteral("UPDATE Tlbxf SET xssl = xssl - ?, xfje = xfje - ? WHERE row_key = ?"),
                    {quantity, amount.toDouble(), line->rowKey});
            // Must run before the DELETE below, since it copies the source row. Six values are
            // replaced, and the old fth goes into zdsp, so the new row still names the room it
            // came from. The time is copied, while the operator is the one making the transfer.
            db.exec(QStringLiteral("INSERT INTO Tlbxf (Pkid, fth, xssl, xfje, Users, xfhb, zdsp, JZdh, sjdh, lbbm, lbmc, xmbm, "
                                   "xmmc, jp, xsdj, dzbl, dzzt, dqdj, xsdw, xfsj, xfbz, xfdz, xfjb, xflz, xfmz, fwygh, xmzs, "
                                   "hcdy, khbh, khxm, jsgh, xfzs, xfPk, xfcb, jbbc, xfld) "
                                   "SELECT ?, ?, ?, ?, ?, ?, fth, JZdh, sjdh, lbbm, lbmc, xmbm, xmmc, jp, xsdj, dzbl, dzzt, "
                                   "dqdj, xsdw, xfsj, xfbz, xfdz, xfjb, xflz, xfmz, fwygh, xmzs, hcdy, khbh, khxm, jsgh, xfzs, "
                                   "xfPk, xfcb, '*', 0 FROM Tlbxf WHERE row_key = ?"),
                    {number, target, quantity, amount.toDouble(), session.operatorNo, group, line->rowKey});
            // True only when the full quantity moves. Moving 2 of 3 leaves a row of 1 with its
            // technicians. If 1 of 3 was returned, at most 2 can move, so the source row stays to
            // offset its return line.
            if (std::abs(line->quantity - quantity) <= kTransferQuantityTolerance) {
                // The TJSxf rows must move before ygzl is updated, because its first subquery
                // looks for them under the new room and number. The IS NOT NULL in the second
                // matters as well: a single NULL in a NOT IN list would keep every technician from
                // matching.
                db.exec(QStringLiteral("DELETE FROM Tlbxf WHERE row_key = ?"), {line->rowKey});
                // The whole service moved, so its technician rows follow the new line.
                db.exec(QStringLiteral("UPDATE TJSxf SET Fjh = ?, xfid = ? WHERE Fjh = ? AND xfid = ?"),
                        {target, number, line->room, line->number});
                // So do its technicians, unless another service of theirs stays in the source room:
                // the source room's checkout would otherwise free them while they still serve here.
                outcome.movedTechnicians = db.exec(
                    QStringLiteral("UPDATE ygzl SET bfbm = ? WHERE bfbm = ? "
                                   "AND yggh IN (SELECT jsgh FROM TJSxf WHERE Fjh = ? AND xfid = ?) "
                                   "AND yggh NOT IN (SELECT jsgh FROM TJSxf WHERE Fjh = ? AND jsgh IS NOT NULL)"),
                    {target, line->room, target, number, line->room}) > 0;
            }
            // Written inside the transaction, so the log entry stands or falls with the transfer.
            WriteLog(db, session.operatorNo,
                     QStringLiteral("从") + line->room + QStringLiteral("转入") + target + QStringLiteral(" ") + line->itemName,
                     QStringLiteral("QTCZ"));
            outcome.newNumber = number;
        });
    } catch (const NetTooSmall&) {
        return refused(kTransferAboveNetText, TransferField::Quantity);
    } catch (const std::exception& error) {
        // Also covers a line or target room that changed meanwhile; the operator gets the general
        // message with the focus on the target room.
        LogFailure(QStringLiteral("TransferLine"), QString::fromUtf8(error.what()));
        return refused(kOperationFailedText, TransferField::TargetRoom);
    }
    // Reached only when the transaction ended without an exception, so success is not reported for
    // an abandoned transfer.
    outcome.result = OpResult::success();
    return outcome;
}

}  // namespace qarvo
