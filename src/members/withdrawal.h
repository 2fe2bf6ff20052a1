#pragma once
// 会员取现: paying money out of a stored-value card. Never below zero, whatever the card's
// overdraft flag says: the balance is checked in the same statement that lowers it.

#include "admin/session.h"
#include "data/result.h"
#include "members/recharge.h"

#include <QString>

namespace qarvo {

class Database;
class Prompter;

inline const QString kWithdrawalRight = QStringLiteral("hy_qx");

// A usable stored-value card: "没有可操作的会员信息！", else "非储值卡或已停用！".
MemberLookup LoadWithdrawalMember(Database& db, const QString& cardNo);
// A member identified by fingerprint: the same card checks, and a refusal shows nothing.
MemberLookup LoadWithdrawalMemberByKey(Database& db, const QString& memberKey);

enum class WithdrawalFocus { None, Card, Amount };

struct WithdrawalOutcome {
    OpResult result;
    WithdrawalFocus focus = WithdrawalFocus::None;
    QString number;
};

// |shownBalance| is the balance the window shows ("可用余额"); the amount is checked against it
// first and against the stored balance again when it is lowered.
WithdrawalOutcome Withdraw(Database& db, const Session& session, Prompter& prompter, const QString& memberId,
                           Money shownBalance, const QString& amountText);

}  // namespace qarvo
