#pragma once
// 会员刷卡 at checkout: finding the card's member, checking the card password, and what is handed
// to the checkout window: the member, his level's scheme and the amount paid by card.

#include "data/money.h"
#include "data/result.h"
#include "members/members.h"

#include <QString>
#include <optional>

namespace qarvo {

class Database;

struct SwipeLookup {
    OpResult result;
    std::optional<Member> member;
    bool needsPassword = false;  // the card has a password: ask it before handing over
};

// Blank "请刷卡或输入卡号！"; no member "没有可操作的会员信息！"; not usable "该卡已停用！".
SwipeLookup FindSwipeMember(Database& db, const QString& cardNo);

// The member of a matched fingerprint: a member with his level and a stored template, whatever the
// card's state, never asked for the password; else "该会员卡不是储值卡或发卡有错误，请联系系统管理员！".
SwipeLookup FindSwipeMemberByKey(Database& db, const QString& memberKey);
// The same member for the recharge window (whose card-path checks it then skips).
std::optional<Member> FindFingerprintMember(Database& db, const QString& memberKey);
inline const QString kFingerprintMemberRefusedText = QStringLiteral("该会员卡不是储值卡或发卡有错误，请联系系统管理员！");

// The typed card password against hymm: "密码错误！" when it differs. A password still kept in
// clear is replaced by its hash once it matches.
OpResult CheckCardPassword(Database& db, const QString& memberId, const QString& typed);

// What the checkout's member panel and discount take from the member.
struct SwipeHandOver {
    QString memberId, cardNo, name, cardTypeName;
    QString balanceText, pointsText, expiryText;
    QString schemeCode;    // the scheme in force; empty when the level has no scheme row
    QString schemeName;
    QString memberScheme;  // "0000" when the level has no scheme row
    QString levelCode;
    bool paysByCard = false;  // stored-value cards only; other cards give their discount, pay 0
    bool mayOverdraw = false;
    Money balance;
    bool byFingerprint = false;  // the settlement then re-checks the member, not a card number
};
SwipeHandOver HandOverMember(Database& db, const Member& member);

// The card amount typed on the member page: a number from 0 to what is still due after the other
// non-cash places ("付款金额有误！"), and without overdraft not above the balance
// ("会员卡金额不足！"). A card that does not pay hands over 0.
struct CardAmount {
    OpResult result;
    Money amount;
};
CardAmount CheckCardAmount(const SwipeHandOver& member, const QString& amountText, Money stillDue);

}  // namespace qarvo
