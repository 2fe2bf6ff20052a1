/*
 * Opens a free room for a guest. All checks and questions to the operator come first, outside any
 * transaction, so no room row stays locked while a prompt waits for an answer. One write
 * transaction then takes the room, reserves the numbers, writes the occupation record and settles
 * the reservation, so these land together or not at all. The session learns of the new room only
 * after the commit. Refusals carry a message and the field the window should focus.
 */
#include "frontdesk/check_in.h"

#include "admin/permission_check.h"
#include "admin/session.h"
#include "data/database.h"
#include "frontdesk/guest_count.h"
#include "data/lock_pause.h"
#include "data/failure_log.h"
#include "data/numbering.h"
#include "data/prompter.h"
#include "data/server_time.h"
#include "data/write_transaction.h"
#include "frontdesk/reservations.h"
#include "frontdesk/room_board.h"

#include <algorithm>
#include <stdexcept>

namespace qarvo {

namespace {

CheckInOutcome refused(const QString& message, CheckInField focus, bool clearAttendant = false) {
    CheckInOutcome outcome;
    outcome.result = OpResult::failure(message);
    outcome.focus = focus;
    outcome.clearAttendant = clearAttendant;
    return outcome;
}

// Thrown inside the transaction when the room update hits no row, so that everything is rolled
// back. It is not a TransactionGivenUp, so RunWriteTransaction does not try again.
class RoomTaken : public std::runtime_error {
public:
    RoomTaken() : std::runtime_error("room no longer free") {}
};

}  // namespace

// Matches the trimmed number exactly, but only among staff whose position contains "FW". |name|
// may be null when only the existence matters, and it is left untouched on failure.
OpResult LookupAttendant(Database& db, const QString& staffNo, QString* name) {
    const auto row = db.queryOne(QStringLiteral("SELECT yggh, ygxm FROM ygzl WHERE ygzw LIKE ? AND yggh = ?"),
                                 {QStringLiteral("%FW%"), staffNo.trimmed()});
    if (!row)
        return OpResult::failure(kUnknownStaffText);
    if (name)
        *name = row->text(QStringLiteral("ygxm"));
    return OpResult::success();
}

// The order of the checks decides which message the operator sees first: right, ticket, attendant,
// guest count, reservation. The attendant is checked against all staff here, not only the "FW"
// positions LookupAttendant accepts.
CheckInOutcome CheckIn(Database& db, Session& session, Prompter& prompter, const CheckInRequest& request) {
    if (OpResult right = RequirePermission(session, kCheckInRight); !right)
        return refused(right.message, CheckInField::None);
    const QString room = request.room.trimmed();
    const QString attendant = request.attendantNo.trimmed();
    // The two flags of the station's row make the ticket and the attendant compulsory. A station
    // without a row has no such rules, and an empty attendant then passes.
    if (const auto station = db.queryOne(QStringLiteral("SELECT sy_Bfdh, sy_Bfgh FROM Syd WHERE Sydbm = ?"),
                                         {session.workstation.stationCode})) {
        if (station->flag(QStringLiteral("sy_Bfdh")) && request.ticket.trimmed().isEmpty())
            return refused(QStringLiteral("单据编号不能为空,请输入！"), CheckInField::Ticket);
        if (station->flag(QStringLiteral("sy_Bfgh"))) {
            if (attendant.isEmpty())
                return refused(QStringLiteral("服务工号不能为空,请输入！"), CheckInField::Attendant);
            if (!db.exists(QStringLiteral("SELECT 1 FROM ygzl WHERE yggh = ?"), {attendant}))
                return refused(QStringLiteral("该工号不存在,请重新输入！"), CheckInField::Attendant, true);
        }
    }

    // Whatever the window did: a named attendant must exist.
    if (!attendant.isEmpty() && !db.exists(QStringLiteral("SELECT 1 FROM ygzl WHERE yggh = ?"), {attendant}))
        return refused(kUnknownStaffText, CheckInField::Attendant, true);
    // The message may be empty here: the operator was asked about the beds and said No, so there
    // is nothing more to tell.
    if (const OpResult guests = CheckGuestCount(db, prompter, request.persons, {room}); !guests)
        return refused(guests.message, CheckInField::None);

    QString reservation;
    if (!request.reservation.isEmpty()) {
        // Arrival names its reservation; nothing to ask.
    } else if (const auto pending = db.queryOne(QStringLiteral("SELECT YDid FROM BFYD JOIN BFYDRoom ON BFYDRid = YDid "
                                                        "WHERE YDStatus = 0 AND BFYDRbm = ? ORDER BY YDid") +
                                             db.dialect().limit(1),
                                         {room})) {
        // A No leaves |reservation| empty, so the room is still opened and the booking stays
        // pending with status 0.
        if (prompter.question(QStringLiteral("该房间号有预订的信息，是否登记为到达？")))
            reservation = pending->text(QStringLiteral("YDid"));
    }

    // The transaction's work fills this in and may run more than once; each run assigns both
    // numbers afresh, so none from a rolled-back attempt survives.
    CheckInOutcome outcome;
    try {
        const QString roomType = db.scalar(QStringLiteral("SELECT Bf_lx FROM BFH WHERE BF_bm = ?"), {room}).toString().trimmed();
        // Read once, so the room's start time and the times in the occupation record are
        // identical, also after a rerun.
        const QDateTime at = ServerTime(db);
        // COALESCE matters in the update below: with a NULL status, NOT IN would yield NULL and a
        // free room would never be taken.
        RunWriteTransaction(db, [&] {
            // Only a room that is still neither occupied nor under repair is opened. The room is
            // taken before the numbers, as every operation on open rooms takes them: a workstation
            // booking on the room meanwhile holds it and then wants the numbering lock.
            const int changed = db.exec(QStringLiteral("UPDATE BFH SET BF_Start = ?, BF_Status = ?, BF_zsp = ?, BF_ktr = ? "
                                                       "WHERE BF_bm = ? AND COALESCE(BF_Status, 0) NOT IN (?, ?)"),
                                        {at, kRoomOccupied, room, session.operatorNo, room, kRoomOccupied, kRoomRepair});
            // The update itself is the test. If another workstation opened the room after the
            // checks above, its status no longer matches and 0 rows change.
            if (changed != 1)
                throw RoomTaken();
            PauseAfterLock("CheckIn");
            outcome.consumptionNumber = ReserveConsumptionNumber(db);
            outcome.checkInId = NextDayNumber(db, QStringLiteral("code"), QStringLiteral("Table_id"));
            db.exec(QStringLiteral("INSERT INTO TBFXf (BFid, BFbm, KFsj, BFCzy, Bflx, BFsyd, Bfsph, BFmd, BFTJ, TJsj, djh, "
                                   "BFFwGh, BFFwxm, BfKH, KHZJ, KHZJHM, KHTEL, BFBZ, BFzdh, Bfjb, BFrj, BFrs) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, '*', '*', '*', '*', ?, '', ?, ?, ?)"),
                    {outcome.checkInId, room, at, session.operatorNo, roomType, session.workstation.areaCode, room, at,
                     request.ticket.trimmed(), attendant, request.attendantName.trimmed(), request.remark, at, at,
                     std::clamp(request.persons, 1, 100000)});
            // A reservation named by the request goes through MarkReservationArrived; one accepted
            // in the question above only has its status set to 2. Both happen in this transaction,
            // so a failed check-in leaves the reservation as it was.
            if (!request.reservation.isEmpty())
                MarkReservationArrived(db, session, request.reservation);
            else if (!reservation.isEmpty())
                db.exec(QStringLiteral("UPDATE BFYD SET YDStatus = 2 WHERE YDid = ?"), {reservation});
        });
    } catch (const std::exception& e) {
        // A taken room and a database error end alike for the operator; the log keeps the
        // difference.
        LogFailure(QStringLiteral("CheckIn"), e);
        return refused(QStringLiteral("开房失败！"), CheckInField::None);
    }
    // Set only after the commit, so a failed check-in leaves the session on its previous room and
    // number.
    session.consumptionNumber = outcome.consumptionNumber;
    session.currentRoom = room;
    outcome.result = OpResult::success();
    return outcome;
}

}  // namespace qarvo
