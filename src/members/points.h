#pragma once
// Points by hand (积分冲减), the points list (积分明细统计) and the card password change.

#include "admin/session.h"
#include "data/result.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace qarvo {

class Database;
class Prompter;

inline const QString kPointsAdjustRight = QStringLiteral("jfcj");
inline const QString kPointsListRight = QStringLiteral("jfmx");

struct PointsMember {
    QString id, cardNo, name;
    double points = 0;
};

// The first member, by card number, whose card number, name, telephone or serial contains the
// text, whatever its card type or state: "该客户信息不存在！".
struct PointsLookup {
    OpResult result;
    std::optional<PointsMember> member;
};
PointsLookup FindPointsMember(Database& db, const QString& text);
// The member of a matched fingerprint, by key: "该客户信息不存在！".
PointsLookup FindPointsMemberByKey(Database& db, const QString& memberKey);

struct PointsChange {
    QString cardText;   // the card field as typed
    QString memberId;   // empty: none loaded
    QString amountText; // "本次冲减": negative deducts
    QString remark;
};

// Checks, asks "确认要进行此次操作吗？", then changes dqjf and writes the "CJ" points line.
OpResult AdjustPoints(Database& db, const Session& session, Prompter& prompter, const PointsChange& change);

enum class PointsTime { Points, Handover, DailyClose };
enum class PointsKind { All, Checkout, Deducted, Added };

struct PointsFilter {
    QDateTime from, to;
    PointsTime time = PointsTime::Points;
    PointsKind kind = PointsKind::All;
    QString text;  // card number, serial, name, initials, telephone or remark
};

struct PointsLine {
    QString number;  // jfzdh
    QDateTime at;
    QString serial, name;
    double points = 0;
    QString operatorNo, kind, remark;
};
struct PointsList {
    OpResult result;
    std::vector<PointsLine> lines;
    double total = 0;  // the footer's sum of the points
};
// 积分明细统计: opening and "查找" need the points-list right (jfmx).
OpResult OpenPointsList(const Session& session);
PointsList ListPoints(Database& db, const Session& session, const PointsFilter& filter);

// 会员卡密码修改: the member of a card ("没有可操作的会员信息！"), then the change.
struct PasswordCard {
    OpResult result;
    QString memberId, name;
};
PasswordCard FindPasswordCard(Database& db, const QString& cardNo);
enum class CardPasswordFault { None, OldPassword, NewPassword };
struct CardPasswordOutcome {
    OpResult result;
    CardPasswordFault fault = CardPasswordFault::None;
};
CardPasswordOutcome ChangeCardPassword(Database& db, const Session& session, const QString& memberId, const QString& oldPassword,
                                       const QString& newPassword, const QString& confirmation);

}  // namespace qarvo
