#pragma once
// Reservations booked ahead by telephone (房间预订): the list by state, entry and edit, deletion,
// cancellation and the start of an arrival, which check-in completes.

#include "data/result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qarvo {

class Database;
class Prompter;
struct Session;

// "预订管理".
inline const QString kReservationRight = QStringLiteral("qt_rj");

enum ReservationState { kReservationActive = 0, kReservationCancelled = 1, kReservationArrived = 2 };

struct Reservation {
    QString id;          // YDid; empty for a new one
    QString phone;       // YDPhone 预订手机
    QString name;        // YDname 预订人
    QString telephone;   // YDTel 固定电话
    QDateTime arrival;   // YDReach 预抵时间
    int persons = 1;     // YDRs
    int wakeMinutes = 0; // YDwake 未到提前 N 分提醒
    int holdMinutes = 0; // YDUndo N 分后自动取消预订
    QString way = QStringLiteral("电话预订");  // YDFS
    QString remark;      // YDRemark
    QString initials;    // Ydjp
    int state = kReservationActive;
    bool locked = false; // YDld
};

// Reservations in |state| whose mobile, telephone, name, initials or remark contain |search|
// (trimmed, any case), by id.
std::vector<Reservation> SearchReservations(Database& db, int state, const QString& search);
std::optional<Reservation> LoadReservation(Database& db, const QString& id);

// The side panel: "以下显示 [name] 的预订房间", or "无预订信息" with no reservation.
QString ReservationPanelCaption(const Reservation* reservation);
QStringList ReservationRooms(Database& db, const QString& id);

struct ReservableRoom {
    QString code;
    QString typeName;
    bool checked = false;  // a room the edited reservation holds
};

// Free rooms by type name, and for an active reservation being edited its own rooms, checked.
std::vector<ReservableRoom> ReservableRooms(Database& db, const QString& reservationId);

// The arrival a new reservation proposes: the next full hour after |now|.
QDateTime ProposedArrival(const QDateTime& now);

// A new reservation as the entry window opens it: arrival at the next full hour of the server.
Reservation NewReservation(Database& db);

enum class ReservationField { None, Phone, Name, Arrival, Rooms, Persons };

struct ReservationSaved {
    OpResult result;
    ReservationField focus = ReservationField::None;
    QString id;
    QStringList rooms;  // every room whose state changed, for the boards
};

// Needs the reservation right. Saves a new reservation (id allocated here, rooms 0 → 3) or an
// edited one: an active one gets |rooms| reserved and its unchecked rooms freed; a cancelled or
// arrived one keeps its rooms and saves its customer fields only. A room that is no longer free
// rolls the whole save back with "预订房间失败！".
ReservationSaved SaveReservation(Database& db, const Session& session, Prompter& prompter, const Reservation& draft,
                                 const QStringList& rooms);

struct ReservationChange {
    OpResult result;
    bool done = false;
    QStringList rooms;  // rooms freed, for the boards
};

// Needs the reservation right. Asks "真的要删除吗？"; an active reservation's rooms are freed.
ReservationChange DeleteReservation(Database& db, const Session& session, Prompter& prompter, const QString& id);
// Needs the reservation right. Asks "真的要取消吗？"; an active reservation's rooms are freed.
ReservationChange CancelReservation(Database& db, const Session& session, Prompter& prompter, const QString& id);

struct ArrivalStart {
    OpResult result;
    bool proceed = false;
    QString room;      // the room check-in opens
    QString typeName;  // its type name
    QStringList rooms; // every room of the reservation
};

// Needs the reservation right. Only an active reservation arrives (else "操作失败！"); asks
// "确认达到了吗？" and names the first room for check-in, which marks the reservation arrived in
// its own transaction.
ArrivalStart StartArrival(Database& db, const Session& session, Prompter& prompter, const QString& id);

// Inside check-in's transaction: marks the active reservation |id| arrived and logs it; throws
// when it is no longer active.
void MarkReservationArrived(Database& db, const Session& session, const QString& id);

}  // namespace qarvo
