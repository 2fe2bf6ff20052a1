/*
 * Credits stored-value cards and works out the figures shown around a recharge. A window first
 * loads a member by card or fingerprint key, then calls Recharge(), which reads the member again
 * by id, checks the amounts and asks the operator before it writes. Balance, recharge record and
 * commission go through one write spanning the main and the member database; the notice and the
 * receipt follow only after it has succeeded. Refusals come back as an outcome naming the field to
 * return to, with an empty message when the operator declined.
 */
#include "members/recharge.h"

#include "admin/parameters.h"
#include "admin/permission_check.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/lock_pause.h"
#include "data/numbering.h"
#include "data/prompter.h"
#include "data/server_time.h"
#include "data/settings_file.h"
#include "data/shift_lock.h"
#include "data/two_phase_commit.h"
#include "data/write_transaction.h"
#include "admin/session.h"
#include "devices/station_printing.h"
#include "members/card_ledger.h"
#include "members/card_sale_commission.h"
#include "members/card_swipe.h"
#include "members/member_notice.h"

#include <algorithm>

namespace qarvo {

namespace {

const QString kRechargeFailedText = QStringLiteral("储值失败！");
const QString kBadCreditText = QStringLiteral("卡内充值有误！");

// Refusal found inside the transaction.
struct Refusal {
    // Shown to the operator as it stands, so it has to be a finished message.
    QString text;
};

RechargeOutcome refused(const QString& text, RechargeFocus focus) {
    RechargeOutcome outcome;
    outcome.result = OpResult::failure(text);
    outcome.focus = focus;
    return outcome;
}

// Meant for display figures only, where a half-typed field should count as zero; Recharge() parses
// its amounts itself and refuses text that is not a number.
Money amountOrZero(const QString& text) { return Money::parse(text).value_or(Money()); }

}  // namespace

MemberLookup LoadRechargeMember(Database& db, const QString& cardNo, CardEntry entry) {
    const auto member = FindMemberByCard(db, cardNo);
    // A member whose level was not found is turned away like a missing one, because the level
    // supplies the ratio that converts cash to credit.
    if (!member || !member->levelFound)
        return {OpResult::failure(QStringLiteral("没有可操作的会员信息！")), std::nullopt};
    if (!member->usable())
        return {OpResult::failure(entry == CardEntry::Typed ? QStringLiteral("该卡已停用！") : QStringLiteral("非储值卡或已停用！")),
                std::nullopt};
    return {OpResult::success(), member};
}

MemberLookup LoadRechargeMemberByKey(Database& db, const QString& memberKey) {
    auto member = FindFingerprintMember(db, memberKey);
    if (!member)
        return {OpResult::failure(kFingerprintMemberRefusedText), std::nullopt};
    return {OpResult::success(), std::move(member)};
}

// With a ratio of 1.2, cash of 100 buys a credit of 120.
Money RechargeCredit(Money cash, double ratio) { return cash.times(ratio); }

QString RechargeCreditText(const QString& cashText, double ratio) {
    const auto cash = Money::parse(cashText);
    return cash ? RechargeCredit(*cash, ratio).toString() : QString();
}

QString RechargeBonusText(const QString& cashText, const QString& creditText) {
    // Cash 100 and credit 120 give a bonus of 20. The result may be negative: cash 100 with a
    // blank credit gives -100.
    return (amountOrZero(creditText) - amountOrZero(cashText)).toString();
}

Money RechargeCeiling(Database& db) {
    const ParameterRow row = ReadParameter(db, kRechargeCeilingParameter);
    // The parameter is in yuan and Money counts cents, so a value of 5000 becomes 500,000 cents.
    // Zero or a negative value counts as not set, and 100LL keeps the product in 64 bits.
    return row.present && row.intValue > 0 ? Money::fromCents(100LL * row.intValue) : Money::fromCents(100LL * kDefaultRechargeCeiling);
}

RechargeOutcome Recharge(Database& db, const Session& session, Prompter& prompter, const RechargeRequest& request) {
    if (const OpResult right = RequirePermission(session, kRechargeRight); !right)
        return refused(right.message, RechargeFocus::None);
    if (request.memberId.isEmpty())
        return refused(QStringLiteral("充值的会员信息不存在！"), RechargeFocus::Card);
    Database& members = MemberDatabase(db, session);
    // The member is read afresh instead of being taken from the window, so the card type, ratio
    // and forced-ratio flag used below are those stored now.
    const auto member = FindMemberById(members, request.memberId);
    if (member && member->cardType != kStoredValueCard)
        return refused(QStringLiteral("该卡非储值卡,不能充值！"), RechargeFocus::Card);
    if (!member)
        return refused(QStringLiteral("会员信息不存在,充值失败！"), RechargeFocus::Card);
    const auto cash = Money::parse(request.cashText);
    if (!cash)
        return refused(QStringLiteral("实收金额有误！"), RechargeFocus::Cash);
    // A level that fixes its ratio decides the credit, whatever the field says.
    const QString creditText = member->levelForcesRatio ? RechargeCreditText(request.cashText, member->levelRatio)
                                                        : request.creditText;
    // For a forced ratio the text was computed from cash that has already parsed, so it is not
    // empty here; otherwise it is the operator's own entry and may be anything.
    const auto credit = Money::parse(creditText);
    // Blank and zero share one message and are tested before the parse failure, so an empty field
    // is not reported as a malformed number. A negative credit passes this point and is left to
    // the balance change.
    if (creditText.trimmed().isEmpty() || (credit && *credit == Money()))
        return refused(QStringLiteral("卡内充值不能为零！"), RechargeFocus::Credit);
    if (!credit)
        return refused(kBadCreditText, RechargeFocus::Credit);
    // Declining is no error: the empty message tells the window to show nothing.
    if (!prompter.question(QStringLiteral("将会向会员") + member->name + QStringLiteral("的卡内充值") + credit->toString() +
                           QStringLiteral("元,是否继续？")))
        return refused(QString(), RechargeFocus::None);
    // A figure above the shop's ceiling is more often a slip than a sale: it is asked again.
    const Money ceiling = RechargeCeiling(db);
    // The larger of the two figures counts. With a ceiling of 100,000, cash of 80,000 and credit
    // of 120,000 asks again, while exactly 100,000 does not.
    if ((std::max(*cash, *credit) > ceiling) &&
        !prompter.question(QStringLiteral("充值金额超过") + ceiling.toString() + QStringLiteral("元的上限！实收现金") + cash->toString() +
                           QStringLiteral("元，卡内充值") + credit->toString() + QStringLiteral("元，确认无误要继续充值吗？")))
        return refused(QString(), RechargeFocus::Cash);

    // Declared outside the try block because the write fills in the number and time by reference
    // and the receipt needs them afterwards.
    RechargeOutcome outcome;
    try {
        OperationToken token(QStringLiteral("充值"));
        // The balance and the recharge record belong to the member database, the commission to the
        // main one, hence a write over both. Leaving the lambda by an exception skips the
        // remaining steps and ends in one of the handlers below.
        RunTwoDatabaseWrite(db, members, {session.workstation.stationCode, QStringLiteral("recharge")}, [&] {
            // The shift lock comes before the numbering lock and before the time is read, so the
            // recorded time is one taken while the lock is held. Keep this order: changing it in
            // one place invites deadlocks with writers that take the same locks.
            TakeShiftLockShared(db);
            PauseAfterLock("Recharge");
            // Numbering is locked before NextCode() looks for the next number, so that two
            // stations recharging at once do not draw the same one.
            LockNumbering(members, QStringLiteral("hycz"));
            outcome.at = ServerTime(db);
            // The prefix is CZ plus two digits each for year, month and day of the server's time,
            // followed by a four-digit pattern; the workstation's clock plays no part.
            outcome.number = NextCode(members, QStringLiteral("Czdh"), QStringLiteral("hycz"),
                                      QStringLiteral("CZ") + outcome.at.toString(QStringLiteral("yyMMdd")), QStringLiteral("0000"));
            // The balance changes before the record is written, so a refusal here is thrown before
            // a record or commission exists.
            switch (ChangeCardBalance(members, {member->id, *credit, OverdraftRule::CardDecides, {}, {}})) {
            case BalanceOutcome::Applied: break;
            case BalanceOutcome::NoMember: throw Refusal{QStringLiteral("会员信息不存在,充值失败！")};
            default: throw Refusal{kBadCreditText};  // a negative credit would overdraw the card
            }
            CardMoneyRecord record;
            record.recharge = true;
            record.number = outcome.number;
            record.memberId = member->id;
            // Cash and credit are stored separately; the bonus is not, and a reprint derives it
            // from these two.
            record.cash = *cash;
            record.credit = *credit;
            record.at = outcome.at;
            record.operatorNo = session.operatorNo;
            record.remark = request.remark.trimmed();
            record.introducer = request.introducer.trimmed();
            record.station = session.workstation.stationCode;
            record.areaCode = session.workstation.areaCode;
            record.areaName = session.workstation.areaName;
            record.method = request.method;
            WriteCardMoneyRecord(members, record);
            // The commission is given the cash, not the credit: for 1000 paid and 1200 credited it
            // receives 1000. The recharge number and time tie it to the record above.
            WriteCardSaleCommissions(db, {record.introducer, kRechargeOccasion, kStoredValueCaption, member->levelCode, *cash,
                                          outcome.number, member->id, session.operatorNo, outcome.at});
            return outcome.number;
        }, &token);
    } catch (const OutcomeUnknown& error) {
        // The commit may or may not have gone through, so neither success nor plain failure may be
        // reported; a wrong "failed" would invite a second recharge. The handler stands ahead of
        // the general one so that this case keeps its own text.
        LogFailure(QStringLiteral("Recharge"), error);
        return refused(kOutcomeUnknownText, RechargeFocus::None);
    } catch (const Refusal& refusal) {
        // Refusal does not derive from std::exception, so without this handler it would escape the
        // function.
        LogFailure(QStringLiteral("Recharge"), refusal.text);
        return refused(refusal.text, RechargeFocus::Credit);
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("Recharge"), error);
        return refused(OperationFailureText(kRechargeFailedText, error), RechargeFocus::None);
    }
    outcome.cash = *cash;
    outcome.credit = *credit;
    // From here on the money is booked. The notice and the receipt come after the write, so
    // neither can announce a recharge that was refused.
    QueueMemberNotice(db, session.workstation, member->id, *credit, 0, &members);
    QString message = QStringLiteral("储值成功！");
    if (request.printReceipt) {
        // The amounts go in the order bonus, credit, cash: 100 paid for 120 credited is passed as
        // 20, 120, 100.
        const OpResult printed = PrintRechargeReceipt(db, session, {outcome.number, outcome.at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                                                  member->id, *credit - *cash, *credit, *cash});
        if (!printed)
            message = printed.message;  // the recharge stands; the operator learns the receipt failed
    }
    outcome.result = OpResult::success(message);
    return outcome;
}

OpResult ReprintLastRecharge(Database& db, const Session& session, const QString& memberId) {
    if (memberId.isEmpty())
        return OpResult::failure(QStringLiteral("请刷卡后再执行此操作！"));
    Database& members = MemberDatabase(db, session);
    // Restricted to the current operator's own recharges of this member. The number breaks the tie
    // when two rows carry the same time.
    const auto row = members.queryOne(QStringLiteral("SELECT Czdh, CzCreated, Czssje, Czczje FROM hycz WHERE CzHyId = ? AND CzUser = ? AND ") +
                                          kRechargeRows + QStringLiteral(" ORDER BY CzCreated DESC, Czdh DESC") + members.dialect().limit(1),
                                      {memberId, session.operatorNo});
    // Having nothing to reprint is not an error; the empty success lets the window stay silent.
    if (!row)
        return OpResult::success();
    // The bonus is worked out again as credit minus cash, so the reprint passes the same three
    // amounts as the first receipt.
    const Money cash = row->money(QStringLiteral("Czssje"));
    const Money credit = row->money(QStringLiteral("Czczje"));
    return PrintRechargeReceipt(db, session, {row->text(QStringLiteral("Czdh")),
                                              row->dateTime(QStringLiteral("CzCreated")).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                              memberId, credit - cash, credit, cash});
}

QStringList RechargeMethods(Database& db) {
    QStringList names;
    for (const Row& row : db.query(QStringLiteral("SELECT Fkfsmc FROM Fkfs WHERE FkCzxz = 0 AND Fkfsqy = ? ORDER BY fkfspl"),
                                   {QStringLiteral("启用")}))
        names << row.text(QStringLiteral("Fkfsmc"));
    return names;
}

bool RechargeOpensDrawer(const SettingsFile& billPrint) {
    // The defaults matter when the entries are absent: DRiverPrint then counts as true and
    // moneycheck as false, and either one alone keeps the drawer from being opened here.
    return !billPrint.flag(QStringLiteral("DRiverPrint"), QStringLiteral("DRiverPrint"), true) &&
           billPrint.flag(QStringLiteral("money"), QStringLiteral("moneycheck"), false);
}

}  // namespace qarvo
