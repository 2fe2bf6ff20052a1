/*
 * Keeps three tables in step: the reservations in BFYD, their rooms in BFYDRoom and the room
 * states in BFH. Saving, deleting and cancelling check the right and the input first, then open a
 * write transaction that locks the reservation and its rooms, compares them with what was seen
 * before and throws to undo everything if they no longer fit. Arrival is split in two:
 * StartArrival() checks and picks a room without writing, and MarkReservationArrived() later runs
 * inside the check-in's transaction. Rooms whose state changed are handed back so the caller can
 * announce them.
 */
#include "frontdesk/reservations.h"

#include "admin/permission_check.h"
#include "admin/session.h"
#include "data/contains_search.h"
#include "data/database.h"
#include "data/write_transaction.h"
#include "frontdesk/guest_count.h"
#include "data/failure_log.h"
#include "data/lock_pause.h"
#include "data/messages.h"
#include "data/numbering.h"
#include "data/operation_log.h"
#include "data/pinyin.h"
#include "data/prompter.h"
#include "data/server_time.h"
#include "frontdesk/group_lock.h"
#include "frontdesk/room_board.h"

#include <algorithm>
#include <stdexcept>

namespace qarvo {

namespace {

const QString kReservationFailedText = QStringLiteral("预订房间失败！");
const QString kReservationLogKind = QStringLiteral("XGSC");

// Needs every BFYD column named here, which is why its callers select the whole row.
Reservation reservationFromRow(const Row& row) {
    Reservation r;
    r.id = row.text(QStringLiteral("YDid"));
    r.phone = row.text(QStringLiteral("YDPhone"));
    r.name = row.text(QStringLiteral("YDname"));
    r.telephone = row.text(QStringLiteral("YDTel"));
    r.arrival = row.dateTime(QStringLiteral("YDReach"));
    r.persons = static_cast<int>(row.integer(QStringLiteral("YDRs")));
    r.wakeMinutes = static_cast<int>(row.integer(QStringLiteral("YDwake")));
    r.holdMinutes = static_cast<int>(row.integer(QStringLiteral("YDUndo")));
    r.way = row.text(QStringLiteral("YDFS"));
    r.remark = row.text(QStringLiteral("YDRemark"));
    r.initials = row.text(QStringLiteral("Ydjp"));
    r.state = static_cast<int>(row.integer(QStringLiteral("YDStatus")));
    r.locked = row.flag(QStringLiteral("YDld"));
    return r;
}

// Frees reserved rooms (3 → 0); a room taken meanwhile by another state is left alone.
void freeRooms(Database& db, const QStringList& rooms) {
    if (rooms.isEmpty())
        return;
    // Parameters bind in the order of the question marks: new state, required state, then the
    // codes CodesIn() adds. With 101 reserved and 102 already occupied, the update changes 101 and
    // passes over 102.
    Params params{kRoomFree, kRoomReserved};
    const QString in = CodesIn(QStringLiteral("BF_bm"), rooms, params);
    db.exec(QStringLiteral("UPDATE BFH SET BF_Status = ? WHERE BF_Status = ? AND ") + in, params);
}

// The reservation's row, locked, and its rooms while it is active.
std::optional<Reservation> lockReservation(Database& db, const QString& id, QStringList* activeRooms) {
    // The lock lasts until the transaction ends, so this belongs inside one; outside it the state
    // read here could change before it is used.
    const auto row = db.queryOne(QStringLiteral("SELECT * FROM BFYD WHERE YDid = ?") + db.dialect().forUpdate(), {id});
    if (!row)
        return std::nullopt;
    Reservation r = reservationFromRow(*row);
    // For a cancelled or arrived reservation the list is left as it was, so callers must pass in
    // an empty one. A null pointer means the rooms are not wanted.
    if (activeRooms && r.state == kReservationActive)
        *activeRooms = ReservationRooms(db, id);
    return r;
}

// Operator number, action and phone run together into one sentence: operator 8 cancelling 555
// gives "8取消555的预订信息！".
QString logText(const Session& session, const char* what, const QString& phone) {
    return session.operatorNo + QString::fromUtf8(what) + phone + QStringLiteral("的预订信息！");
}

ReservationSaved refused(const QString& text, ReservationField focus) {
    ReservationSaved saved;
    saved.result = OpResult::failure(text);
    saved.focus = focus;
    return saved;
}

// Delete and cancel: the reservation goes, or turns cancelled, and its active rooms are freed.
ReservationChange endReservation(Database& db, const Session& session, Prompter& prompter, const QString& id, bool remove) {
    ReservationChange change;
    if (OpResult right = RequirePermission(session, kReservationRight); !right) {
        change.result = right;
        return change;
    }
    // Read without a lock, so no row stays locked while the operator thinks about the question.
    // The transaction below reads the reservation again.
    const auto shown = LoadReservation(db, id);
    if (!shown)
        return change;
    // The flag bars deletion alone; a locked reservation can still be cancelled.
    if (remove && shown->locked) {
        change.result = OpResult::failure(QStringLiteral("该单不允许删除！"));
        return change;
    }
    if (!prompter.question(remove ? QStringLiteral("真的要删除吗？") : QStringLiteral("真的要取消吗？")))
        return change;
    try {
        RunWriteTransaction(db, [&] {
            // Must start empty, because lockReservation() does not touch it for a reservation that
            // is no longer active; such a one then frees no rooms.
            change.rooms.clear();
            const auto current = lockReservation(db, id, &change.rooms);
            if (!current)
                throw std::runtime_error("the reservation is gone");
            // The reservation row is locked before the rooms, as in SaveReservation(). Taking them
            // in the opposite order in one of the two could let two operators block each other.
            LockRoomGroups(db, change.rooms);
            PauseAfterLock(remove ? "DeleteReservation" : "CancelReservation");
            if (remove) {
                db.exec(QStringLiteral("DELETE FROM BFYD WHERE YDid = ?"), {id});
                // The room list was read above, before these rows go. Cancelling keeps them, so
                // the side panel can still show which rooms a cancelled reservation had.
                db.exec(QStringLiteral("DELETE FROM BFYDRoom WHERE BFYDRid = ?"), {id});
            } else {
                db.exec(QStringLiteral("UPDATE BFYD SET YDStatus = ? WHERE YDid = ?"), {kReservationCancelled, id});
            }
            freeRooms(db, change.rooms);
            // Written in the same transaction, so the log entry stands or falls with the change
            // itself.
            WriteLog(db, session.operatorNo, logText(session, remove ? "删除" : "取消", current->phone), kReservationLogKind);
        });
    } catch (const std::exception& error) {
        LogFailure(remove ? QStringLiteral("DeleteReservation") : QStringLiteral("CancelReservation"), error);
        // The rollback left the rooms reserved, so none may be reported as freed.
        change.rooms.clear();
        change.result = OpResult::failure(kOperationFailedText);
        return change;
    }
    change.done = true;
    return change;
}

}  // namespace

std::vector<Reservation> SearchReservations(Database& db, int state, const QString& search) {
    const Dialect& d = db.dialect();
    QString sql = QStringLiteral("SELECT * FROM BFYD WHERE YDStatus = ?");
    Params params{state};
    // Adds its condition to the SQL text and its values to the parameters, so the state must
    // already be in both, and the ORDER BY can follow only afterwards.
    AddContainsAny(d, search,
                   {QStringLiteral("YDTel"), QStringLiteral("YDname"), QStringLiteral("Ydjp"), QStringLiteral("YDRemark"),
                    QStringLiteral("YDPhone")},
                   sql, params);
    std::vector<Reservation> found;
    for (const Row& row : db.query(sql + QStringLiteral(" ORDER BY YDid"), params))
        found.push_back(reservationFromRow(row));
    return found;
}

std::optional<Reservation> LoadReservation(Database& db, const QString& id) {
    const auto row = db.queryOne(QStringLiteral("SELECT * FROM BFYD WHERE YDid = ?"), {id});
    if (!row)
        return std::nullopt;
    return reservationFromRow(*row);
}

QString ReservationPanelCaption(const Reservation* reservation) {
    if (!reservation)
        return QStringLiteral("无预订信息");
    return QStringLiteral("以下显示 [") + reservation->name + QStringLiteral("] 的预订房间");
}

QStringList ReservationRooms(Database& db, const QString& id) {
    QStringList rooms;
    for (const Row& row : db.query(QStringLiteral("SELECT BFYDRbm FROM BFYDRoom WHERE BFYDRid = ? ORDER BY BFYDRbm"), {id}))
        rooms << row.text(QStringLiteral("BFYDRbm"));
    return rooms;
}

// Rooms are joined to their type for the name, so a room whose type is not registered does not
// appear.
std::vector<ReservableRoom> ReservableRooms(Database& db, const QString& reservationId) {
    QStringList own;
    if (!reservationId.isEmpty()) {
        // Only an active reservation holds its rooms; those of a cancelled or arrived one may
        // belong to somebody else by now and are not offered as its own.
        if (const auto r = LoadReservation(db, reservationId); r && r->state == kReservationActive)
            own = ReservationRooms(db, reservationId);
    }
    Params params{kRoomFree};
    // The edited reservation's rooms are in the reserved state, so the test for free rooms alone
    // would drop them. With 101 and 102 free and 205 held, the list has 101 and 102 unchecked and
    // 205 checked.
    const QString in = CodesIn(QStringLiteral("BF_bm"), own, params);
    std::vector<ReservableRoom> rooms;
    for (const Row& row : db.query(QStringLiteral("SELECT BF_bm, BFLB_mc FROM BFH JOIN BFLB ON Bf_lx = BFLb_id "
                                                  "WHERE BF_Status = ? OR ") +
                                       in + QStringLiteral(" ORDER BY BFLB_mc, BF_bm"),
                                   params)) {
        const QString code = row.text(QStringLiteral("BF_bm"));
        rooms.push_back({code, row.text(QStringLiteral("BFLB_mc")), own.contains(code)});
    }
    return rooms;
}

// Adds an hour and then cuts the minutes: 14:20 becomes 15:20 and then 15:00, and 14:00 sharp
// gives 15:00. The date comes from the later time as well, so 23:30 proposes 00:00 of the next
// day.
QDateTime ProposedArrival(const QDateTime& now) {
    const QDateTime later = now.addSecs(3600);
    return QDateTime(later.date(), QTime(later.time().hour(), 0, 0));
}

Reservation NewReservation(Database& db) {
    Reservation r;
    // Uses the server's clock because SaveReservation() judges the arrival by it too; a
    // workstation with a wrong clock would otherwise propose a time that is refused.
    r.arrival = ProposedArrival(ServerTime(db));
    return r;
}

// The checks run from right to input to guest count, and the first that fails returns its message
// with the field to focus. Nothing is written before the transaction starts.
ReservationSaved SaveReservation(Database& db, const Session& session, Prompter& prompter, const Reservation& draft,
                                 const QStringList& rooms) {
    if (OpResult right = RequirePermission(session, kReservationRight); !right)
        return refused(right.message, ReservationField::None);
    if (draft.phone.trimmed().isEmpty())
        return refused(QStringLiteral("预订手机不能为空！"), ReservationField::Phone);
    if (draft.name.trimmed().isEmpty())
        return refused(QStringLiteral("预订人不能为空！"), ReservationField::Name);
    // An arrival equal to the server's present time is refused as well; it must lie in the future.
    if (!draft.arrival.isValid() || draft.arrival <= ServerTime(db))
        return refused(QStringLiteral("预抵时间无效！"), ReservationField::Arrival);
    const std::optional<Reservation> existing = draft.id.isEmpty() ? std::nullopt : LoadReservation(db, draft.id);
    // True for a new reservation too. It decides whether rooms are required and whether the room
    // tables are touched at all.
    const bool active = !existing || existing->state == kReservationActive;
    if (active && rooms.isEmpty())
        return refused(QStringLiteral("请选择预订的房间！"), ReservationField::Rooms);
    // Gets the prompter, so it stays ahead of the transaction: a question asked inside would keep
    // rows locked until it was answered.
    if (const OpResult guests = CheckGuestCount(db, prompter, draft.persons, rooms); !guests)
        return refused(guests.message, ReservationField::Persons);

    ReservationSaved saved;
    try {
        RunWriteTransaction(db, [&] {
            QStringList held;
            if (existing) {
                const auto current = lockReservation(db, draft.id, &held);
                // The save was planned for the state seen earlier. If another workstation has
                // cancelled the reservation since, reserving rooms for it would leave them held by
                // nobody, so the save is abandoned.
                if (!current || (current->state == kReservationActive) != active)
                    throw std::runtime_error("the reservation changed meanwhile");
                saved.id = draft.id;
            } else {
                // Numbering is locked before the next code is read; otherwise two workstations
                // could be given the same id.
                LockNumbering(db, QStringLiteral("BFYD"));
                saved.id = NextCode(db, QStringLiteral("YDid"), QStringLiteral("BFYD"), QString(), ServerDayPrefix(db));
            }
            const QStringList booked = active ? rooms : QStringList();
            // Covers the rooms given up and the rooms taken in one call. The copy leaves the held
            // list unchanged for the comparisons below.
            LockRoomGroups(db, QStringList(held) << booked);
            PauseAfterLock("SaveReservation");
            // The order serves both statements below: UPDATE appends the id for its WHERE, INSERT
            // goes on with id, state, operator, time and lock flag. Out-of-range numbers are
            // raised, so 0 persons is stored as 1 and -5 minutes as 0. The initials are derived
            // anew from the name on each save, so a renamed customer is found under the new ones.
            const Params fields{draft.telephone.trimmed(), PinyinInitials(draft.name, 2, 255), draft.name.trimmed(),
                                draft.phone.trimmed(),     std::max(1, draft.persons),          draft.arrival,
                                std::max(0, draft.holdMinutes), std::max(0, draft.wakeMinutes),  draft.remark.trimmed(),
                                draft.way.trimmed()};
            if (existing) {
                Params params = fields;
                params.push_back(saved.id);
                db.exec(QStringLiteral("UPDATE BFYD SET YDTel = ?, Ydjp = ?, YDname = ?, YDPhone = ?, YDRs = ?, YDReach = ?, "
                                       "YDUndo = ?, YDwake = ?, YDRemark = ?, YDFS = ? WHERE YDid = ?"),
                        params);
            } else {
                Params params = fields;
                // State, operator, time and lock flag are set here once; an edit leaves them as
                // they are.
                params << saved.id << kReservationActive << session.operatorNo << ServerTime(db) << false;
                db.exec(QStringLiteral("INSERT INTO BFYD (YDTel, Ydjp, YDname, YDPhone, YDRs, YDReach, YDUndo, YDwake, YDRemark, "
                                       "YDFS, YDid, YDStatus, YDUser, YDsj, YDld) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        params);
            }
            if (active) {
                // With 101 and 102 held and 102 and 103 now booked, 101 is freed, 102 stays
                // reserved untouched, 103 is reserved, and 101 and 103 are reported as changed.
                QStringList released;
                for (const QString& room : held)
                    if (!booked.contains(room))
                        released << room;
                freeRooms(db, released);
                // The room list is replaced as a whole rather than compared row by row; the room
                // states are what the comparison with the held rooms protects.
                db.exec(QStringLiteral("DELETE FROM BFYDRoom WHERE BFYDRid = ?"), {saved.id});
                // A newly booked code must not occur twice: the second update would find the room
                // already reserved, count no row and throw.
                for (const QString& room : booked) {
                    db.exec(QStringLiteral("INSERT INTO BFYDRoom (BFYDRid, BFYDRbm) VALUES (?, ?)"), {saved.id, room});
                    // A room is in at most one active reservation: it must still be free now.
                    if (!held.contains(room) &&
                        db.exec(QStringLiteral("UPDATE BFH SET BF_Status = ? WHERE BF_Status = ? AND BF_bm = ?"),
                                {kRoomReserved, kRoomFree, room}) != 1)
                        throw std::runtime_error("a booked room is no longer free");
                }
                saved.rooms = released;
                for (const QString& room : booked)
                    if (!held.contains(room))
                        saved.rooms << room;
            }
        });
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("SaveReservation"), error);
        // Builds a fresh result, so an id or room list filled in before the rollback does not
        // reach the caller.
        return refused(kReservationFailedText, ReservationField::None);
    }
    saved.result = OpResult::success();
    return saved;
}

ReservationChange DeleteReservation(Database& db, const Session& session, Prompter& prompter, const QString& id) {
    return endReservation(db, session, prompter, id, true);
}

ReservationChange CancelReservation(Database& db, const Session& session, Prompter& prompter, const QString& id) {
    return endReservation(db, session, prompter, id, false);
}

// Writes nothing: the reservation stays active and its rooms stay reserved if the operator
// declines here or gives up during check-in.
ArrivalStart StartArrival(Database& db, const Session& session, Prompter& prompter, const QString& id) {
    ArrivalStart start;
    if (OpResult right = RequirePermission(session, kReservationRight); !right) {
        start.result = right;
        return start;
    }
    const auto reservation = LoadReservation(db, id);
    // A reservation that is missing, not active or without rooms ends in the same empty list, and
    // so in the same refusal.
    start.rooms = reservation && reservation->state == kReservationActive ? ReservationRooms(db, id) : QStringList();
    if (start.rooms.isEmpty()) {
        start.result = OpResult::failure(kOperationFailedText);
        return start;
    }
    if (!prompter.question(QStringLiteral("确认达到了吗？")))
        return start;
    // ReservationRooms() sorts by code, so this is the lowest one: of 105 and 203 it is 105.
    start.room = start.rooms.front();
    start.typeName = db.scalar(QStringLiteral("SELECT BFLB_mc FROM BFH JOIN BFLB ON BFLb_id = Bf_lx WHERE BF_bm = ?"), {start.room})
                         .toString()
                         .trimmed();
    start.proceed = true;
    return start;
}

// Opens no transaction of its own. Throwing lets the caller's transaction fail, so no room is
// checked in against a reservation that was cancelled meanwhile.
void MarkReservationArrived(Database& db, const Session& session, const QString& id) {
    // Returns the row whatever its state; the active state is tested by the WHERE of the update,
    // which must change exactly one row.
    const auto reservation = lockReservation(db, id, nullptr);
    if (!reservation ||
        db.exec(QStringLiteral("UPDATE BFYD SET YDStatus = ? WHERE YDid = ? AND YDStatus = ?"),
                {kReservationArrived, id, kReservationActive}) != 1)
        throw std::runtime_error("the reservation is no longer active");
    WriteLog(db, session.operatorNo, logText(session, "预订抵达", reservation->phone), kReservationLogKind);
}

}  // namespace qarvo
