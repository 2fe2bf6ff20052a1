/*
 * Corrects a consumption line that is already booked, either by rewriting its price and staff or
 * by adding a negative line against it. Both operations first check the right, the line and the
 * typed values without a lock, so that a refusal can name the field at fault. They then lock the
 * room, read the line again and write from that fresh copy, because another workstation may have
 * changed it in between. Return rows are tied to their line by its number with "T" appended, which
 * is how a modification finds them again. Exceptions are logged and reach the operator as a
 * general message.
 */
#include "consumption/line_changes.h"

#include "admin/parameters.h"
#include "admin/permission_check.h"
#include "admin/session.h"
#include "data/database.h"
#include "data/lock_pause.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "data/prompter.h"
#include "data/refusable_write.h"
#include "data/server_time.h"
#include "data/write_transaction.h"
#include "frontdesk/group_lock.h"
#include "frontdesk/room_board.h"

#include <cmath>

namespace qarvo {

namespace {

// Quantities are compared at three decimals.
constexpr double kQuantityTolerance = 0.0005;

// The focus tells the window where to put the cursor; None means that no single field is at fault.
LineChangeOutcome lineChangeRefused(const QString& message, LineChangeField focus = LineChangeField::None) {
    LineChangeOutcome outcome;
    outcome.result = OpResult::failure(message);
    outcome.focus = focus;
    return outcome;
}

// The room's row lock, as booking and settlement take it; a room no longer occupied has no
// pending lines to change.
void lockRoom(Database& db, const QString& room) {
    // The lock comes before the status query; the other way round, the room could be checked out
    // between the two.
    LockRoomGroups(db, {room});
    if (!db.queryOne(QStringLiteral("SELECT BF_bm FROM BFH WHERE BF_bm = ? AND BF_Status = ?"), {room, kRoomOccupied}))
        throw DbError(QStringLiteral("room %1 is no longer occupied").arg(room));
}

// The line read again under the lock; it must still be the same pending line.
ConsumptionLine reread(Database& db, const ConsumptionLine& line) {
    // Finding the row key is not enough: the consumption number must match too. Callers compute
    // amounts from the returned copy, not from the one loaded before the lock.
    const auto current = LoadLine(db, line.rowKey);
    if (!current || current->number != line.number)
        throw DbError(QStringLiteral("line %1 is no longer pending").arg(line.number));
    return *current;
}

const QString kNotPendingText = QStringLiteral("没有可操作的项目！");

}  // namespace

// The first flag set decides, so a line marked both requested and extra counts as Requested. A
// line with no flag falls through to Rotation.
TurnChoice LineTurn(const ConsumptionLine& line) {
    if (line.requested)
        return TurnChoice::Requested;
    if (line.extra)
        return TurnChoice::Extra;
    if (line.rotation)
        return TurnChoice::Rotation;
    if (line.bought)
        return TurnChoice::Bought;
    return TurnChoice::Rotation;
}

// The tolerance makes a leftover such as 0.0004 count as zero, while the smallest real quantity,
// 0.001, still passes.
bool MayModify(const ConsumptionLine& line) { return !line.isReturn() && line.quantity > kQuantityTolerance; }

// The checks up to the transaction run in field order and stop at the first refusal. What they
// learn about the line is provisional; its state is tested again under the lock.
LineChangeOutcome ModifyLine(Database& db, const Session& session, Prompter& prompter, const ModifyRequest& request) {
    if (const OpResult right = RequirePermission(session, kConsumptionRight); !right)
        return lineChangeRefused(right.message);
    const auto line = LoadLine(db, request.rowKey);
    if (!line || !MayModify(*line))
        return lineChangeRefused(kNotPendingText);
    const auto price = Money::parse(request.price);
    if (!price)
        return lineChangeRefused(QStringLiteral("项目单价不是一个合法的实数！"), LineChangeField::Price);
    // Judged by the stored technicians, not the typed ones. It decides whether the staff checks,
    // the turn columns and the technician rows are handled at all; for other lines the trimmed
    // attendant is stored without a lookup.
    const bool technicianLine = !line->technicians.trimmed().isEmpty();
    const QString attendant = request.attendant.trimmed();
    QStringList technicians;
    if (technicianLine) {
        technicians = SplitTechnicians(request.technicians);
        // Where the workstation does not require a technician, an empty list is accepted. The line
        // then loses its technician rows, and the next modification treats it as a line without
        // technicians.
        if (session.workstation.needsTechnician && technicians.isEmpty())
            return lineChangeRefused(QStringLiteral("技师工号不能为空！"), LineChangeField::Technicians);
        // The line's own technicians are often in a bought turn on it, so that is no refusal here.
        if (const auto refusal = CheckTechnicians(db, prompter, technicians, false))
            return lineChangeRefused(refusal->message, LineChangeField::Technicians);
        if (session.workstation.needsAttendant && attendant.isEmpty())
            return lineChangeRefused(QStringLiteral("服务工号不能为空！"), LineChangeField::Attendant);
        // The attendant must exist in ygzl with a ygzw that contains "FW" at some position.
        if (!attendant.isEmpty() && !db.exists(QStringLiteral("SELECT 1 FROM ygzl WHERE yggh = ? AND ygzw LIKE ?"),
                                               {attendant, QStringLiteral("%FW%")}))
            return lineChangeRefused(QStringLiteral("服务工号不存在！"), LineChangeField::Attendant);
    }
    const TurnChoice turn = request.turn;
    try {
        RunWriteTransaction(db, [&] {
            lockRoom(db, line->room);
            PauseAfterLock("ModifyLine");
            const ConsumptionLine current = reread(db, *line);
            // Repeated on the fresh copy, since the quantity may have changed after the first
            // check.
            if (!MayModify(current))
                throw DbError(QStringLiteral("line %1 is no longer modifiable").arg(current.number));
            // A complimentary line keeps charging nothing, whatever its list price becomes.
            const Money charged = current.complimentary == kComplimentaryMark ? Money() : *price;
            // Taken once, so the line, its return lines and the technician rows carry the same
            // time.
            const QDateTime at = ServerTime(db);
            const QString returns = current.number + QLatin1Char('T');
            // The columns and turnValues must stay in the same order. As turn holds a single
            // value, at most one of the four flags becomes true; Requested gives 0, 1, 0, 0.
            // Technicians are stored joined, as in "101,102".
            const QString turnColumns = QStringLiteral(", xflz = ?, xfdz = ?, xfjb = ?, xfmz = ?, jsgh = ?");
            const Params turnValues{turn == TurnChoice::Rotation, turn == TurnChoice::Requested, turn == TurnChoice::Extra,
                                    turn == TurnChoice::Bought, technicians.join(QLatin1Char(','))};
            // Follows the placeholders of the UPDATE: six fixed values, the five turn values for a
            // technician line, then the row key. At a price of 30.00 and quantity 2 the amount is
            // 60.00; a complimentary line gets list price 30.00 but 0 charged and 0 in total.
            const Params lineValues = Params{price->toDouble(), charged.toDouble(), charged.times(current.quantity).toDouble(),
                                             session.operatorNo, at, attendant}
                                      + (technicianLine ? turnValues : Params{}) + Params{current.rowKey};
            // Exactly one row must change. Otherwise the exception abandons the transaction before
            // return lines or technicians are touched.
            if (db.exec(QStringLiteral("UPDATE Tlbxf SET xsdj = ?, dqdj = ?, xfje = ?, Users = ?, xfsj = ?, fwygh = ?, "
                                       "sjdh = '', xfbz = ''") +
                            (technicianLine ? turnColumns : QString()) + QStringLiteral(" WHERE row_key = ?"),
                        lineValues) != 1)
                throw DbError(QStringLiteral("line %1 vanished").arg(current.number));
            // Return lines follow the line, each priced at its own quantity.
            for (const Row& row : db.query(QStringLiteral("SELECT row_key, xssl FROM Tlbxf WHERE Pkid = ?"), {returns})) {
                // xssl is negative on a return line, so the amount comes out negative: 30.00
                // charged for -1 gives -30.00, which offsets the 60.00 of a line of two.
                const Params prices{price->toDouble(), charged.toDouble(),
                                    charged.times(row.number(QStringLiteral("xssl"))).toDouble(), attendant};
                // Without technicians the return lines keep their own operator, time, ticket and
                // remark. The stamp is then empty, and the SQL below leaves out the matching
                // columns; both conditions must change together.
                const Params stamp = technicianLine ? Params{session.operatorNo, at} + turnValues : Params{};
                db.exec(QStringLiteral("UPDATE Tlbxf SET xsdj = ?, dqdj = ?, xfje = ?, fwygh = ?") +
                            (technicianLine ? QStringLiteral(", Users = ?, xfsj = ?, sjdh = '', xfbz = ''") + turnColumns
                                            : QString()) +
                            QStringLiteral(" WHERE row_key = ?"),
                        prices + stamp + Params{row.integer(QStringLiteral("row_key"))});
            }
            if (technicianLine) {
                const auto item = db.queryOne(QStringLiteral("SELECT xmmc, Xmjp, Xmlong FROM Xfxm WHERE Xmbm = ?"),
                                              {current.itemCode});
                if (!item)
                    throw DbError(QStringLiteral("item %1 vanished").arg(current.itemCode));
                // Xmlong is in minutes: a 45-minute item started at 14:00 ends at 14:45. The LL
                // suffix makes the multiplication 64-bit, as addSecs expects.
                const QDateTime clockOff = at.addSecs(60LL * item->integer(QStringLiteral("Xmlong")));
                // The rows are replaced rather than compared, so a technician dropped from the
                // list leaves no row under this line.
                db.exec(QStringLiteral("DELETE FROM TJSxf WHERE xfid = ?"), {current.number});
                for (const QString& staffNo : technicians) {
                    // A number that has disappeared from ygzl since the check abandons the whole
                    // change, not just this technician.
                    const auto technician = db.queryOne(QStringLiteral("SELECT ygxm, ygjp FROM ygzl WHERE yggh = ?"), {staffNo});
                    if (!technician)
                        throw DbError(QStringLiteral("technician %1 vanished").arg(staffNo));
                    // Also runs for technicians who were already on the line, so that their mark
                    // follows the newly chosen turn kind.
                    db.exec(QStringLiteral("UPDATE ygzl SET ygStatus = ?, bfbm = ?, Ygfwlb = ? WHERE yggh = ?"),
                            {QStringLiteral("忙"), current.room, TurnMark(turn), staffNo});
                    db.exec(QStringLiteral("INSERT INTO TJSxf (xfid, zdh, jsgh, jsxm, jsjp, Fjh, Fwbm, Fwmc, fwjp, Fwzt, fwxfsj, "
                                           "fwxzsj, fwtxsj, Jstc) VALUES (?, '*', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                            {current.number, staffNo, technician->text(QStringLiteral("ygxm")),
                             technician->text(QStringLiteral("ygjp")), current.room, current.itemCode,
                             item->text(QStringLiteral("xmmc")), item->text(QStringLiteral("Xmjp")), QStringLiteral("计时"), at,
                             clockOff, clockOff});
                }
                // Comes last, when the new amounts and technician rows are in place, and in the
                // same transaction, so commissions cannot be saved without them.
                RecomputeLineCommissions(db, current.number);
            }
        });
    } catch (const std::exception& error) {
        // The log gets the cause, the operator the general booking message.
        LogFailure(QStringLiteral("ModifyLine"), error);
        return lineChangeRefused(kBookingFailedText);
    }
    LineChangeOutcome outcome;
    outcome.result = OpResult::success();
    // Stays empty for a line without technicians.
    outcome.technicians = technicians;
    return outcome;
}

// The original line is left as it is. Partial returns may follow one another; each adds a row
// under the same "T" number, so the limit is the net quantity and not the booked one.
LineChangeOutcome ReturnLine(Database& db, const Session& session, const ReturnRequest& request) {
    if (const OpResult right = RequirePermission(session, kConsumptionRight); !right)
        return lineChangeRefused(right.message);
    const auto line = LoadLine(db, request.rowKey);
    if (!line)
        return lineChangeRefused(kNotPendingText);
    const QString typed = request.quantity.trimmed();
    if (typed.isEmpty())
        return lineChangeRefused(QStringLiteral("请填写退单数量！"), LineChangeField::Quantity);
    bool ok = false;
    // Rounding comes before the range checks: "1.2346" becomes 1.235, and "0.0004" becomes 0 and
    // is refused below.
    const double quantity = roundHalfAway(typed.toDouble(&ok), 3);
    if (!ok || !std::isfinite(quantity) || std::abs(quantity) > 1e9)
        return lineChangeRefused(QStringLiteral("数量不是合法的数字！"), LineChangeField::Quantity);
    if (quantity <= 0)
        return lineChangeRefused(QStringLiteral("退单数量不能小于0！"), LineChangeField::Quantity);
    if (request.reason.trimmed().isEmpty())
        return lineChangeRefused(QStringLiteral("请填写退单备注！"), LineChangeField::Reason);
    // Shared by the check here and its repetition under the lock. With a net quantity of 2,
    // returning 2 passes and 2.001 is refused, as it exceeds 2.0005.
    const QString shortage = QStringLiteral("可退的数量不足！");
    // A return line is never returned itself.
    if (line->isReturn() || quantity > NetQuantity(db, line->number) + kQuantityTolerance)
        return lineChangeRefused(shortage, LineChangeField::Quantity);
    try {
        // Read before the room is locked, to keep the lock short, but inside the try, so that a
        // failure here is logged like the others.
        const bool stockKeeping = ReadParameter(db, QStringLiteral("QT_KFGL")).flag;
        // The body returns an outcome to refuse and nullopt when the return has been written; real
        // failures leave it as exceptions.
        const auto refusal = RunRefusableWrite<LineChangeOutcome>(db, [&]() -> std::optional<LineChangeOutcome> {
            lockRoom(db, line->room);
            PauseAfterLock("ReturnLine");
            const ConsumptionLine current = reread(db, *line);
            // Another workstation may have returned some of it since the check above.
            if (quantity > NetQuantity(db, current.number) + kQuantityTolerance)
                return lineChangeRefused(shortage, LineChangeField::Quantity);
            // Price 100.00, discount 0.8 and 2 returned give -160.00.
            const Money amount = current.price.times(current.discount).times(-quantity);
            // Copies the line's row with three values replaced: number, quantity and amount.
            // Operator and time are therefore those of the original line. The column list and the
            // SELECT list must be kept in step.
            if (db.exec(QStringLiteral("INSERT INTO Tlbxf (Pkid, xssl, xfje, fth, JZdh, sjdh, lbbm, lbmc, xmbm, xmmc, jp, xsdj, "
                                       "dzbl, dzzt, dqdj, xsdw, Users, xfsj, xfbz, xfdz, xfjb, fwygh, xmzs, hcdy, khbh, khxm, "
                                       "xfhb, jsgh, xflz, jbbc, xfld, xfzs, xfPk) "
                                       "SELECT ?, ?, ?, fth, JZdh, sjdh, lbbm, lbmc, xmbm, xmmc, jp, xsdj, dzbl, dzzt, dqdj, "
                                       "xsdw, Users, xfsj, xfbz, xfdz, xfjb, fwygh, xmzs, hcdy, khbh, khxm, xfhb, jsgh, xflz, "
                                       "jbbc, xfld, xfzs, xfPk FROM Tlbxf WHERE row_key = ?"),
                        {current.number + QLatin1Char('T'), -quantity, amount.toDouble(), current.rowKey}) != 1)
                throw DbError(QStringLiteral("line %1 vanished").arg(current.number));
            // Runs after the INSERT, so that the return line already exists when the commissions
            // are worked out.
            RecomputeLineCommissions(db, current.number);
            if (stockKeeping)
                MoveStock(db, current.itemCode, quantity);
            return std::nullopt;
        });
        if (refusal)
            return *refusal;
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("ReturnLine"), error);
        return lineChangeRefused(kOperationFailedText);
    }
    LineChangeOutcome outcome;
    outcome.result = OpResult::success();
    return outcome;
}

QStringList ReturnReasons(Database& db) {
    // The list starts with one blank entry, so it is never empty and the window can select index 0
    // even when bzsm has no rows.
    QStringList reasons{QString()};
    for (const Row& row : db.query(QStringLiteral("SELECT mc FROM bzsm ORDER BY id")))
        reasons << row.text(QStringLiteral("mc"));
    return reasons;
}

}  // namespace qarvo
