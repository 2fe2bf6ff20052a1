/*
 * Checks a member entry draft and writes it to the hy table, as a new card or as changes to an
 * existing one. SaveMemberCard refuses at the first failed check, naming the field to focus, and
 * derive then turns the typed text into the values to store. The write goes through
 * RunTwoDatabaseWrite because the card row lives in the member database while commissions and log
 * entries go to db. Within an issue the shift lock comes before the numbering lock, and the new
 * key must exist before the commission row that refers to it.
 */
#include "members/card_issue.h"

#include "admin/permission_check.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/lock_pause.h"
#include "data/messages.h"
#include "data/money.h"
#include "data/numbering.h"
#include "data/operation_log.h"
#include "data/password_hash.h"
#include "data/pinyin.h"
#include "data/server_time.h"
#include "admin/session.h"
#include "data/shift_lock.h"
#include "data/two_phase_commit.h"
#include "data/write_transaction.h"
#include "members/card_sale_commission.h"
#include "members/member_notice.h"
#include "members/members.h"

#include <QDate>

namespace qarvo {

namespace {

const QString kCardExistsText = QStringLiteral("会员卡号已存在！");

// The member key is left empty, so a caller must look at the result before using it. Clearing the
// passwords is requested only when the two entries differ.
MemberEntryOutcome refused(const QString& text, MemberEntryFocus focus, bool clearPasswords = false) {
    return {OpResult::failure(text), focus, clearPasswords, {}};
}

// Any caption other than these two, an empty one included, counts as usable. A new state therefore
// needs its own branch here, or its cards would be stored as usable.
QString stateCode(const QString& caption) {
    if (caption == QStringLiteral("作废"))
        return QStringLiteral("JY");
    if (caption == QStringLiteral("挂失"))
        return QStringLiteral("GS");
    return kCardUsable;
}

// The derived values the record is written with.
struct Derived {
    QString type, typeCaption, state, password, expiry, birth;
    QVariant birthday;  // this year's birthday; null without a birth date
    Money balance;
    double points = 0;
    bool storedValueDiscount = false, mayOverdraw = false;
};

// Unreadable input is not refused here; it becomes zero, empty or null. The caller passes in the
// date, so the result depends only on the arguments.
Derived derive(const MemberDraft& d, const QDate& today) {
    Derived out;
    out.type = CardTypeCode(d.cardTypeCaption);
    // An empty caption is replaced so that the stored caption agrees with CardTypeCode, which
    // gives the discount card code for it.
    out.typeCaption = d.cardTypeCaption.isEmpty() ? QStringLiteral("折扣卡") : d.cardTypeCaption;
    out.state = stateCode(d.stateCaption);
    const bool stored = out.type == kStoredValueCard;
    // Only a stored-value card holds money, a password, the discount and the overdraft.
    out.password = stored && d.setPassword ? HashPassword(d.password) : QString();
    out.balance = stored ? Money::parse(d.balanceText).value_or(Money()) : Money();
    out.storedValueDiscount = stored && d.storedValueDiscount;
    out.mayOverdraw = stored && d.mayOverdraw;
    bool isNumber = false;
    const double points = d.pointsText.trimmed().toDouble(&isNumber);
    // Points count only if the box is ticked and the whole text is a number: "12.5" gives 12.5,
    // while "1.2.3" gives 0.
    out.points = d.earnsPoints && isNumber ? points : 0;
    // Text is kept only at the ten-character length of yyyy-MM-dd. A shorter form such as
    // "2025-1-1" is stored as empty, without a message.
    out.expiry = d.expiryText.trimmed().size() == 10 ? d.expiryText.trimmed() : QString();
    const QDate birth = QDate::fromString(d.birthText.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (birth.isValid()) {
        out.birth = birth.toString(QStringLiteral("yyyy-MM-dd"));
        const QDate thisYear(today.year(), birth.month(), birth.day());
        // A birth date of 29 February has no counterpart in a common year: for 2000-02-29 with
        // today in 2025 the date is invalid and the birthday stays null.
        if (thisYear.isValid())
            out.birthday = QDateTime(thisYear, QTime(0, 0));
    }
    return out;
}

// This gives an early, clear refusal but does not reserve the number, so SaveMemberCard asks again
// after a failed insert.
bool cardTaken(Database& db, const QString& cardNo) {
    return db.exists(QStringLiteral("SELECT 1 FROM hy WHERE LOWER(hybh) = LOWER(?)"), {cardNo});
}

}  // namespace

QString CardTypeCode(const QString& caption) {
    if (caption == QStringLiteral("储值卡"))
        return kStoredValueCard;
    if (caption == QStringLiteral("浴资卡"))
        return kBathFeeCard;
    return kDiscountCard;
}

MemberEntryOutcome SaveMemberCard(Database& db, const Session& session, MemberEntryMode mode, const MemberDraft& d) {
    const QString right = mode == MemberEntryMode::Add ? kCardIssueRight : kMemberModifyRight;
    if (const OpResult allowed = RequirePermission(session, right); !allowed)
        return refused(allowed.message, MemberEntryFocus::None);
    // It may be another database than db, so reads and writes of hy below go through it.
    Database& members = MemberDatabase(db, session);
    const QString cardNo = d.cardNo.trimmed();
    if (cardNo.isEmpty())
        return refused(QStringLiteral("会员卡号不能为空！"), MemberEntryFocus::CardNo);
    // Not asked when modifying: the card's own row would match, and the UPDATE leaves the number
    // alone anyway.
    if (mode == MemberEntryMode::Add && cardTaken(members, cardNo))
        return refused(kCardExistsText, MemberEntryFocus::CardNo);
    if (d.name.trimmed().isEmpty())
        return refused(QStringLiteral("会员姓名不能为空！"), MemberEntryFocus::Name);
    if (d.levelCode.trimmed().isEmpty())
        return refused(QStringLiteral("请选择会员等级！"), MemberEntryFocus::Level);
    // The tick box alone triggers the password checks, whatever the card type; derive later drops
    // the password of a card that is not stored-value.
    if (d.setPassword && d.password.isEmpty())
        return refused(QStringLiteral("请设置会员卡密码！"), MemberEntryFocus::Password);
    if (d.setPassword && d.password != d.confirmation)
        return refused(QStringLiteral("两次输入的密码不一致！"), MemberEntryFocus::Password, true);

    // Declared outside the try block because the write body fills in the new key and the code
    // after it still needs it.
    MemberEntryOutcome outcome;
    try {
        // One reading serves the whole save, so the birthday's year, the key prefix, the creation
        // time and the commission agree even around midnight.
        const QDateTime at = ServerTime(db);
        const Derived v = derive(d, at.date());
        const QString name = d.name.trimmed();
        OperationToken token(mode == MemberEntryMode::Add ? QStringLiteral("发卡") : QStringLiteral("改卡"));
        RunTwoDatabaseWrite(db, members, {session.workstation.stationCode, QStringLiteral("member")}, [&] {
            if (mode == MemberEntryMode::Add) {
                // Code that takes both locks should keep this order; taking them the other way
                // round could deadlock with an issue in progress.
                TakeShiftLockShared(db);
                PauseAfterLock("IssueCard");
                // The lock comes before NextCode looks for the newest key, so that two
                // workstations do not work out the same one. On 7 March 2025 the prefix is 250307.
                LockNumbering(members, QStringLiteral("hy"));
                outcome.memberId = NextCode(members, QStringLiteral("Id"), QStringLiteral("hy"), at.toString(QStringLiteral("yyMMdd")),
                                            QStringLiteral("0000"));
                // The opening balance is stored twice: czje changes with each movement, while
                // Kcsje keeps the amount RebuiltBalance starts from. Values are bound by position,
                // so a new column must be added at the same place in the column list, the
                // placeholders and the parameters.
                members.exec(QStringLiteral("INSERT INTO hy (CardNum, Id, KindCard, hybh, hyxm, hydh, hyxb, hydz, hysr, hydj, sfzh, Status, "
                                            "Statusms, Created, endCreated, hyfl, hyflms, hymm, hyjp, czkyh, kjf, Brith, Currdate, dqjf, xfze, "
                                            "czje, xfcs, jbbc, Ktz, Kcsje, cxry, KcsjF, hyfkbm, hyfkmc, czy) VALUES "
                                            "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, 0, 0, ?, 0, '*', ?, ?, ?, ?, "
                                            "?, ?, ?)"),
                             {d.cardSerial.trimmed(), outcome.memberId, d.idKind, cardNo, name, d.phone.trimmed(), d.sex, d.address.trimmed(),
                              v.birth, d.levelCode, d.idNumber.trimmed(), v.state, d.stateCaption, at, v.expiry, v.type, v.typeCaption,
                              v.password, PinyinSearchKey(name), v.storedValueDiscount, d.earnsPoints, v.birthday, v.balance.toDouble(),
                              v.mayOverdraw, v.balance.toDouble(), d.salesperson.trimmed(), v.points, session.workstation.areaCode,
                              session.workstation.areaName, session.operatorNo});
                WriteCardSaleCommissions(db, {d.salesperson.trimmed(), kIssueOccasion, v.typeCaption, d.levelCode, v.balance, QStringLiteral("*"),
                                              outcome.memberId, session.operatorNo, at});
            } else {
                // Card type, password, balance, points and the issue data stay as issued.
                const int changed = members.exec(
                    QStringLiteral("UPDATE hy SET hyxm = ?, hydh = ?, hyxb = ?, hydz = ?, hysr = ?, hydj = ?, sfzh = ?, Status = ?, "
                                   "Statusms = ?, hyjp = ?, czkyh = ?, kjf = ?, CardNum = ?, KindCard = ?, endCreated = ?, Brith = ?, "
                                   "Currdate = NULL, Ktz = ?, cxry = ? WHERE Id = ?"),
                    {name, d.phone.trimmed(), d.sex, d.address.trimmed(), v.birth, d.levelCode, d.idNumber.trimmed(), v.state,
                     d.stateCaption, PinyinSearchKey(name), v.storedValueDiscount, d.earnsPoints, d.cardSerial.trimmed(), d.idKind,
                     v.expiry, v.birthday, v.mayOverdraw, d.salesperson.trimmed(), d.memberId});
                // No match means the row has disappeared since the window was filled. Throwing
                // skips the log entry, and the catch block turns the error into a refusal.
                if (changed != 1)
                    throw DbError(QStringLiteral("member %1 is gone").arg(d.memberId));
                WriteLog(db, session.operatorNo, QStringLiteral("更改会员卡") + name + QStringLiteral("信息,卡号") + cardNo + QStringLiteral("！"),
                         QStringLiteral("XGSC"));
            }
            return mode == MemberEntryMode::Add ? outcome.memberId : d.memberId;
        }, &token);
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("SaveMemberCard"), error);
        // Another workstation issued the same number meanwhile: the unique key refused ours.
        if (mode == MemberEntryMode::Add &&
            members.existsAfterFailure(QStringLiteral("SELECT 1 FROM hy WHERE LOWER(hybh) = LOWER(?)"), {cardNo}))
            return refused(kCardExistsText, MemberEntryFocus::CardNo);
        return refused(OperationFailureText(kOperationFailedText, error), MemberEntryFocus::None);
    }
    // Queued only after the write has returned, so a failed issue produces no notice.
    if (mode == MemberEntryMode::Add)
        QueueMemberNotice(db, session.workstation, outcome.memberId, Money(), 0, &members);
    outcome.result = OpResult::success(QStringLiteral("操作成功！"));
    return outcome;
}

}  // namespace qarvo
