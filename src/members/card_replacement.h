#pragma once
// 会员卡更换: moving a member to a new card number, serial and password; the key, balance, points
// and history stay with him.

#include "admin/session.h"
#include "data/result.h"

#include <QString>

namespace qarvo {

class Database;

inline const QString kCardReplaceRight = QStringLiteral("hy_hk");

struct CardToReplace {
    OpResult result;
    QString memberId, cardNo, serial, name, sex, cardTypeName;
};

// Exactly one usable member whose card number or serial is |text|, else
// "该会员卡已停用或不存在，请与系统管理员联系！".
CardToReplace FindCardToReplace(Database& db, const QString& text);

struct CardReplacement {
    QString memberId;
    QString shownSerial;  // the old card's serial on the panel; blank: nothing loaded
    QString oldPassword, newPassword, confirmation;
    QString newCardNo, newSerial;
};

enum class ReplacementFault { None, Card, NewCard, Passwords, OldPassword };

struct ReplacementOutcome {
    OpResult result;
    ReplacementFault fault = ReplacementFault::None;
};

ReplacementOutcome ReplaceCard(Database& db, const Session& session, const CardReplacement& request);

}  // namespace qarvo
