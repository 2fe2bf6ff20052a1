#pragma once
// 会员发卡: issuing a new card (with its opening balance, points and the salesperson's
// commission) and modifying a member's record.

#include "admin/session.h"
#include "data/result.h"

#include <QString>

namespace qarvo {

class Database;

inline const QString kCardIssueRight = QStringLiteral("hy_fk");

// What the entry window's fields hold, as typed.
struct MemberDraft {
    QString memberId;  // edit mode: the member being modified
    QString cardNo, cardSerial, name, phone, sex, birthText, idKind, idNumber, address;
    QString levelCode;
    QString cardTypeCaption;  // "储值卡", "折扣卡", "浴资卡"; empty counts as "折扣卡"
    QString stateCaption;     // "可用", "作废", "挂失"
    QString expiryText;
    QString pointsText, balanceText;
    QString salesperson;      // staff number; empty for none
    bool storedValueDiscount = false, earnsPoints = false, mayOverdraw = false;
    bool setPassword = false;
    QString password, confirmation;
};

enum class MemberEntryMode { Add, Edit };
enum class MemberEntryFocus { None, CardNo, Name, Level, Password };

struct MemberEntryOutcome {
    OpResult result;
    MemberEntryFocus focus = MemberEntryFocus::None;
    bool clearPasswords = false;
    QString memberId;  // the new member's key after an issue
};

// The card type code of a caption: "CZ", "YZ", else "ZK".
QString CardTypeCode(const QString& caption);

// Checks, then writes the member (and at issue the salesperson's commission) in one transaction.
// A card number that exists, in any letter case, is refused: "会员卡号已存在！".
MemberEntryOutcome SaveMemberCard(Database& db, const Session& session, MemberEntryMode mode, const MemberDraft& draft);

}  // namespace qarvo
