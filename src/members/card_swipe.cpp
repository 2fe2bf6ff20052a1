/*
 * Holds the checkout's member rules without any window. A member is found by card or by
 * fingerprint key, a card that has a password goes through CheckCardPassword, and HandOverMember
 * then condenses the member into a SwipeHandOver. CheckCardAmount later judges the typed amount
 * against that snapshot, so it uses the balance as it was read at lookup.
 */
#include "members/card_swipe.h"

#include "data/database.h"
#include "data/failure_log.h"
#include "data/password_hash.h"

namespace qarvo {

SwipeLookup FindSwipeMember(Database& db, const QString& cardNo) {
    if (cardNo.trimmed().isEmpty())
        return {OpResult::failure(QStringLiteral("请刷卡或输入卡号！")), std::nullopt};
    const auto member = FindMemberByCard(db, cardNo);
    if (!member)
        return {OpResult::failure(QStringLiteral("没有可操作的会员信息！")), std::nullopt};
    if (!member->usable())
        return {OpResult::failure(QStringLiteral("该卡已停用！")), std::nullopt};
    // A stored password of nothing but spaces counts as none, so no password is asked.
    const QString stored = db.scalar(QStringLiteral("SELECT hymm FROM hy WHERE Id = ?"), {member->id}).toString().trimmed();
    return {OpResult::success(), member, !stored.isEmpty()};
}

std::optional<Member> FindFingerprintMember(Database& db, const QString& memberKey) {
    auto member = FindMemberById(db, memberKey);
    // Besides the member itself, the level must have been found and a HyFinger row must exist.
    // usable() is not asked here, unlike on the card path.
    if (!member || !member->levelFound || !db.exists(QStringLiteral("SELECT 1 FROM HyFinger WHERE Fingerid = ?"), {memberKey}))
        return std::nullopt;
    return member;
}

SwipeLookup FindSwipeMemberByKey(Database& db, const QString& memberKey) {
    auto member = FindFingerprintMember(db, memberKey);
    if (!member)
        return {OpResult::failure(kFingerprintMemberRefusedText), std::nullopt};
    // The false is needsPassword: the finger stands in for the card password.
    return {OpResult::success(), std::move(member), false};
}

OpResult CheckCardPassword(Database& db, const QString& memberId, const QString& typed) {
    const QString stored = db.scalar(QStringLiteral("SELECT hymm FROM hy WHERE Id = ?"), {memberId}).toString();
    if (!PasswordMatches(stored, typed))
        return OpResult::failure(QStringLiteral("密码错误！"));
    // This runs only after a match, so the typed text is known to be the right password and its
    // hash can replace the clear one.
    if (IsPlainPassword(stored)) {
        try {
            // Only while it still holds the clear text: another station may have replaced it meanwhile.
            db.exec(QStringLiteral("UPDATE hy SET hymm = ? WHERE Id = ? AND hymm = ?"), {HashPassword(typed), memberId, stored});
        } catch (const std::exception& error) {
            LogFailure(QStringLiteral("CheckCardPassword"), error);  // the password matched; hashing waits for next time
        }
    }
    return OpResult::success();
}

SwipeHandOver HandOverMember(Database& db, const Member& m) {
    SwipeHandOver h;
    h.memberId = m.id;
    h.cardNo = m.cardNo;
    h.name = m.name;
    h.cardTypeName = m.cardTypeName;
    // The texts are for display; the Money balance further down is what CheckCardAmount compares.
    h.balanceText = m.balance.toString();
    h.pointsText = QString::number(m.points, 'f', 0);
    h.expiryText = m.expiry;
    h.levelCode = m.levelCode;
    h.paysByCard = m.cardType == kStoredValueCard;
    h.mayOverdraw = m.mayOverdraw;
    h.balance = m.balance;
    // The level code doubles as the key of zkfs. Without a row there, schemeCode and schemeName
    // stay empty and only memberScheme gets a value.
    const auto scheme = db.queryOne(QStringLiteral("SELECT zkfsbm, zkfsmc FROM zkfs WHERE zkfsbm = ?"), {m.levelCode});
    if (scheme) {
        h.schemeCode = scheme->text(QStringLiteral("zkfsbm"));
        h.schemeName = scheme->text(QStringLiteral("zkfsmc"));
        h.memberScheme = h.schemeCode;
    } else {
        h.memberScheme = QStringLiteral("0000");
    }
    return h;
}

CardAmount CheckCardAmount(const SwipeHandOver& member, const QString& amountText, Money stillDue) {
    // Whatever was typed is ignored for such a card, so its amount cannot fail.
    if (!member.paysByCard)
        return {OpResult::success(), Money()};
    // Blank counts as 0. With 50 due, a balance of 30 and no overdraft, 60 fails here as more than
    // is due, 40 passes here but fails the balance check below, and 30 is accepted.
    const auto amount = Money::parse(amountText.trimmed().isEmpty() ? QStringLiteral("0") : amountText);
    if (!amount || *amount < Money() || *amount > stillDue)
        return {OpResult::failure(QStringLiteral("付款金额有误！")), Money()};
    if (!member.mayOverdraw && *amount > member.balance)
        return {OpResult::failure(QStringLiteral("会员卡金额不足！")), Money()};
    return {OpResult::success(), *amount};
}

}  // namespace qarvo
