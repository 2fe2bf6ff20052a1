#pragma once
// Cancelling a settled bill that has not been handed over: one transaction that undoes every
// money effect of the settlement and puts its rooms, lines, technician turns and occupation
// records back as pending. The bill keeps its header with zero amounts and zero-summing pairs of
// lines and payments.

#include "data/result.h"

#include <QString>

namespace qarvo {

class Database;
struct Session;

inline const QString kCancelSettlementRight = QStringLiteral("xgzd");
inline const QString kCancellationFailedText = QStringLiteral("撤销失败！");
inline const QString kNoBillToCancelText = QStringLiteral("没有发现有撤销的结账单！");
inline const QString kBillRoomsMissingText = QStringLiteral("该账单不符合撤销的条件(无房间或房间基本信息不存在)");
inline const QString kBillRoomsOccupiedText = QStringLiteral("对不起，该账单的房间已经被占用，不能被撤销！");

// Cancels bill |billNumber|; members are credited in |memberDb| (null = the main database).
// Success carries "撤销成功！".
OpResult CancelSettlement(Database& db, const Session& session, const QString& billNumber, Database* memberDb = nullptr);

}  // namespace qarvo
