/*
 * Checks a stored-value card and pays cash out of it. The two loaders decide which member may be
 * shown, and Withdraw looks the member up again by id instead of relying on what was loaded. The
 * cheap checks and the operator's question come before any lock. One two-database write then takes
 * the locks, draws a number, lowers the balance and writes the money record, in that order. A
 * refusal found inside the write leaves it as an exception and comes back to the caller as an
 * ordinary outcome.
 */
#include "members/withdrawal.h"

#include "admin/permission_check.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/lock_pause.h"
#include "data/numbering.h"
#include "data/prompter.h"
#include "data/server_time.h"
#include "admin/session.h"
#include "data/shift_lock.h"
#include "data/two_phase_commit.h"
#include "data/write_transaction.h"
#include "members/card_ledger.h"

namespace qarvo {

namespace {

const QString kOverBalanceText = QStringLiteral("取现金额超过卡内余额！");
const QString kCardStoppedText = QStringLiteral("非储值卡或已停用！");

// Thrown inside the write to get out of the lambda, whose normal way out is to return a number.
struct WithdrawalRefusal {
    QString text;
    WithdrawalFocus focus = WithdrawalFocus::Amount;
};

WithdrawalOutcome refused(const QString& text, WithdrawalFocus focus) {
    WithdrawalOutcome outcome;
    outcome.result = OpResult::failure(text);
    outcome.focus = focus;
    return outcome;
}

}  // namespace

MemberLookup LoadWithdrawalMember(Database& db, const QString& cardNo) {
    const auto member = FindMemberByCard(db, cardNo);
    if (!member || !member->levelFound)
        return {OpResult::failure(QStringLiteral("没有可操作的会员信息！")), std::nullopt};
    if (member->cardType != kStoredValueCard || !member->usable())
        return {OpResult::failure(kCardStoppedText), std::nullopt};
    return {OpResult::success(), member};
}

// One textless failure for every reason, where the lookup by card number tells two cases apart.
MemberLookup LoadWithdrawalMemberByKey(Database& db, const QString& memberKey) {
    const auto member = FindMemberById(db, memberKey);
    if (!member || !member->levelFound || member->cardType != kStoredValueCard || !member->usable())
        return {OpResult::failure(QString()), std::nullopt};
    return {OpResult::success(), member};
}

WithdrawalOutcome Withdraw(Database& db, const Session& session, Prompter& prompter, const QString& memberId, Money shownBalance,
                           const QString& amountText) {
    if (const OpResult right = RequirePermission(session, kWithdrawalRight); !right)
        return refused(right.message, WithdrawalFocus::None);
    Database& members = MemberDatabase(db, session);
    // An empty id counts as no member, without a query.
    const auto member = memberId.isEmpty() ? std::nullopt : FindMemberById(members, memberId);
    if (!member)
        return refused(QStringLiteral("取现的会员信息不存在！"), WithdrawalFocus::Card);
    const auto amount = Money::parse(amountText);
    if (!amount)
        return refused(QStringLiteral("取现金额有误！"), WithdrawalFocus::Amount);
    // With 100.00 shown, 150 stops here before the question is asked; 80 goes on and meets the
    // stored balance inside the write.
    if (*amount > shownBalance)
        return refused(kOverBalanceText, WithdrawalFocus::Amount);
    if (*amount == Money())
        return refused(QStringLiteral("取现金额不能为0！"), WithdrawalFocus::Amount);
    // Declining gives a failure with no text and no focus, so the caller has nothing to report.
    if (!prompter.question(QStringLiteral("将会从") + member->name + QStringLiteral("的卡内取现") + amountText.trimmed() +
                           QStringLiteral("元,是否继续？")))
        return refused(QString(), WithdrawalFocus::None);

    WithdrawalOutcome outcome;
    try {
        OperationToken token(QStringLiteral("取现"));
        RunTwoDatabaseWrite(db, members, {session.workstation.stationCode, QStringLiteral("withdraw")}, [&] {
            TakeShiftLockShared(db);
            PauseAfterLock("Withdraw");
            LockNumbering(members, QStringLiteral("hycz"));
            // Read once, after the locks, and used for both the number and the record, so their
            // dates agree even when midnight passes during the write.
            const QDateTime at = ServerTime(db);
            outcome.number = NextCode(members, QStringLiteral("Czdh"), QStringLiteral("hycz"), at.toString(QStringLiteral("yyMMdd")),
                                      QStringLiteral("0000"));
            // Taking out 50.00 is passed as a change of -50.00.
            BalanceChange change{member->id, -*amount, OverdraftRule::Never, {}, {}};
            change.usableCardOnly = true;  // reported lost since the window read it: nothing is paid out
            switch (ChangeCardBalance(members, change)) {
            case BalanceOutcome::Applied: break;
            case BalanceOutcome::NoMember: throw WithdrawalRefusal{QStringLiteral("取现的会员信息不存在！"), WithdrawalFocus::Card};
            case BalanceOutcome::CardStopped: throw WithdrawalRefusal{kCardStoppedText, WithdrawalFocus::Card};
            // Any outcome not named above is reported as too little balance.
            default: throw WithdrawalRefusal{kOverBalanceText};
            }
            CardMoneyRecord record;
            record.number = outcome.number;
            record.memberId = member->id;
            // Paying out 200.00 is recorded as -200.00 in both cash and credit.
            record.cash = -*amount;
            record.credit = -*amount;
            record.at = at;
            record.operatorNo = session.operatorNo;
            record.remark = QStringLiteral("*");
            // The station names the shop's rows in a member database shared by several shops.
            record.station = session.workstation.stationCode;
            WriteCardMoneyRecord(members, record);
            return outcome.number;
        }, &token);
    } catch (const OutcomeUnknown& error) {
        // It is not known here whether the write went through, so the operator gets that text and
        // not a plain failure.
        LogFailure(QStringLiteral("Withdraw"), error);
        return refused(kOutcomeUnknownText, WithdrawalFocus::None);
    } catch (const WithdrawalRefusal& refusal) {
        // WithdrawalRefusal does not derive from std::exception, so without this handler it would
        // escape from Withdraw.
        LogFailure(QStringLiteral("Withdraw"), refusal.text);
        return refused(refusal.text, refusal.focus);
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("Withdraw"), error);
        return refused(OperationFailureText(QStringLiteral("取现失败！"), error), WithdrawalFocus::None);
    }
    outcome.result = OpResult::success(QStringLiteral("取现成功！"));
    return outcome;
}

}  // namespace qarvo
