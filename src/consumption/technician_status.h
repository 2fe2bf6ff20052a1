#pragma once
// A technician's state set by hand from the board (busy, idle, resting), the commissions of a
// technician line changed at checkout, and the guest's rating of the bill's technicians.

#include "data/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace qarvo {

class Database;
struct Session;

inline const QString kCommissionChangeRight = QStringLiteral("tcfa");

// "转忙": the technician serves |room|, which must be occupied.
OpResult SetTechnicianBusy(Database& db, const QString& staffNo, const QString& room);
// "转空闲" (|state| "闲") and "转休假" ("休"): clears room and turn, queue time now. A bought turn
// is released too; a technician never booked is set all the same.
OpResult SetTechnicianFree(Database& db, const QString& staffNo, const QString& state);

// The technicians of a line and their summed commissions, "0.###" texts, in staff-number order.
std::vector<std::pair<QString, QString>> LineCommissions(Database& db, const QString& lineNumber);
// "确认" of the commission dialog: both lists comma-separated, in the same order.
OpResult ChangeLineCommissions(Database& db, const Session& session, const QString& lineNumber,
                               const QString& technicians, const QString& amounts);

inline const QStringList kRatings{QStringLiteral("满意"), QStringLiteral("基本满意"), QStringLiteral("不满意")};
inline constexpr int kRatingSlots = 8;

// The distinct technicians of a bill group's pending lines, at most eight.
QStringList GroupTechnicians(Database& db, const QString& group);
// Writes each technician's rating on the group's technician rows; every listed technician must
// have one ("请您对技师" + number + "进行评价！" names the first without).
OpResult RateTechnicians(Database& db, const QString& group, const QStringList& technicians,
                         const std::map<QString, QString>& ratings);

}  // namespace qarvo
