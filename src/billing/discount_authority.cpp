/*
 * Decides whether a discount may be given, first while it is typed and again when it is applied.
 * CheckBillRate, EditItemRate and CheckItemRates work from the limits held in a DiscountAuthority
 * without touching the database; AllowDiscount judges the finished choice and also fetches the
 * authorising operator's stored limits. The authority starts as LoginAuthority's, can be replaced
 * by the one ChangeDiscountAuthority returns, and gets single limits back through the Restore
 * functions. Its note doubles as a flag: discounts are added to it only once an authority change
 * has filled it.
 */
#include "billing/discount_authority.h"

#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "data/operation_log.h"
#include "billing/discount_schemes.h"
#include "data/password_hash.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>

namespace qarvo {

namespace {

const QString kItemLimitColumn = QStringLiteral("SfDPZ");
const QString kBillLimitColumn = QStringLiteral("SfQDZ");

// Rates are compared as their four-decimal forms, so 0.89999 counts as 0.9.
qint64 fourDecimals(double rate) { return std::llround(roundHalfAway(rate, 4) * 10000); }
// A higher limit is stricter. With a limit of 0.85 (8500), 0.84996 rounds to 8500 and passes,
// while 0.8499 gives 8499 and is below.
bool belowLimit(double rate, double lowest) { return fourDecimals(lowest) > fourDecimals(rate); }

std::optional<double> parseRate(const QString& text) {
    bool ok = false;
    const double rate = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(rate))
        return std::nullopt;
    return rate;
}

// An operator's own lowest rate: the logged-in operator's as loaded at login, another's from
// UserQx; an operator nobody can find may give no discount at all.
double operatorLimit(Database& db, const Session& session, const QString& operatorNo, const QString& column) {
    if (operatorNo == session.operatorNo)
        return session.permissions.number(column);
    const auto row = db.queryOne(QStringLiteral("SELECT UserQx.SfDPZ, UserQx.SfQDZ FROM users, UserQx "
                                                "WHERE UserQx.Usercode = users.user_bh AND users.user_bh = ?"),
                                 {operatorNo});
    // With 1.0 as the lowest rate even 0.9999 is refused (9999 against 10000).
    return row ? row->number(column) : 1.0;
}

bool schemePermitted(Database& db, const Session& session, const DiscountAuthority& authority, const QString& code,
                     const QString& memberLevel) {
    if (!memberLevel.isEmpty() && code == memberLevel)
        return true;  // the member's own level, applied by the swipe
    for (const CheckoutScheme& scheme : CheckoutSchemes(db, authority.operatorNo))
        if (scheme.code == code)
            return true;
    // The default scheme is looked up for the logged-in operator, not the authority's, so it stays
    // allowed after someone else has taken over the discounts.
    const auto fallback = DefaultCheckoutScheme(db, session.operatorNo);
    return fallback && fallback->code == code;
}

// An empty note means no authority change took place, so the addition is dropped.
void extendNote(DiscountAuthority& authority, const QString& addition) {
    if (!authority.note.isEmpty())
        authority.note += addition;
}

}  // namespace

DiscountAuthority LoginAuthority(const Session& session) {
    DiscountAuthority authority;
    authority.operatorNo = session.operatorNo;
    authority.lowestItemRate = session.permissions.number(kItemLimitColumn);
    authority.lowestBillRate = session.permissions.number(kBillLimitColumn);
    return authority;
}

// Only the limit goes back; operatorNo and note stay. After a takeover AllowDiscount therefore
// still weighs in the limit of the operator who took over.
void RestoreBillRateLimit(DiscountAuthority& authority, const Session& session) {
    authority.lowestBillRate = session.permissions.number(kBillLimitColumn);
}

void RestoreItemRateLimit(DiscountAuthority& authority, const Session& session) {
    authority.lowestItemRate = session.permissions.number(kItemLimitColumn);
}

QString AuthorityChangeNote(const QString& operatorNo) { return operatorNo + QStringLiteral("通过结账折扣登录系统"); }

// Only returns the new authority; putting it in force is left to the caller. The checks run from
// account to password, and passwordField is set for a wrong password alone.
AuthorityChange ChangeDiscountAuthority(Database& db, const Session& session, const QString& staffNo,
                                        const QString& password) {
    const QString no = staffNo.trimmed();
    auto refuse = [](const char* text, bool passwordField) {
        return AuthorityChange{OpResult::failure(QString::fromUtf8(text)), {}, passwordField};
    };
    if (no.isEmpty())
        return refuse("用户名不能为空！", false);
    AuthorityChange change;
    try {
        const auto rows = db.query(QStringLiteral("SELECT users.user_ztmc, users.user_pass, UserQx.SfDPZ, UserQx.SfQDZ "
                                                  "FROM users, UserQx WHERE UserQx.Usercode = users.user_bh "
                                                  "AND users.user_bh = ?"),
                                   {no});
        // The join needs a UserQx row too, so a user without one is refused here as not existing,
        // as is a number that matches several rows.
        if (rows.size() != 1)
            return refuse("当前用户不存在！", false);
        const Row& user = rows.front();
        if (user.text(QStringLiteral("user_ztmc")) != QStringLiteral("可用"))
            return refuse("当前用户已被停用！", false);
        if (!PasswordMatches(user.text(QStringLiteral("user_pass")), password))
            return refuse("用户密码错误！", true);

        change.authority.operatorNo = no;
        change.authority.lowestItemRate = user.number(kItemLimitColumn);
        change.authority.lowestBillRate = user.number(kBillLimitColumn);
        change.authority.note = AuthorityChangeNote(no);
        // Logged under the logged-in operator, while the text names the one taking over. It stays
        // inside the try: if the write throws DbError, the new authority is discarded.
        WriteLog(db, session.operatorNo, change.authority.note, QStringLiteral("DL"));
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("ChangeDiscountAuthority"), e);
        return {OpResult::failure(kOperationFailedText)};
    }
    return change;
}

// Besides judging the choice, this updates keptFromBill in its item rates, so the caller should go
// on with the same object.
OpResult AllowDiscount(Database& db, const Session& session, const DiscountAuthority& authority,
                       const std::vector<BillLine>& shown, const QString& memberLevel, DiscountChoice& choice) {
    const OpResult tooLow = OpResult::failure(kRightTooLowText);
    switch (choice.mode) {
    case DiscountChoice::Mode::Scheme:
        // Without a code there is nothing to look up, so the choice passes only if its scheme is
        // empty as well.
        if (choice.schemeCode.isEmpty())
            return choice.scheme.empty() ? OpResult::success() : tooLow;
        return schemePermitted(db, session, authority, choice.schemeCode, memberLevel) ? OpResult::success() : tooLow;
    case DiscountChoice::Mode::WholeBill: {
        // Written as a negated range so that NaN, which fails every comparison, is refused too.
        if (!(choice.billRate > 0 && choice.billRate <= 1))
            return OpResult::failure(QStringLiteral("请输入一个不大于1或小于零的数！"));
        // The stricter of the two limits counts: 0.8 in the authority and 0.9 stored for its
        // operator make 0.9 the lowest rate.
        const double lowest = std::max(authority.lowestBillRate, operatorLimit(db, session, authority.operatorNo, kBillLimitColumn));
        return belowLimit(choice.billRate, lowest) ? tooLow : OpResult::success();
    }
    case DiscountChoice::Mode::PerItem: {
        const double lowest = std::max(authority.lowestItemRate, operatorLimit(db, session, authority.operatorNo, kItemLimitColumn));
        for (ItemRate& r : choice.itemRates) {
            if (!(r.rate >= 0 && r.rate <= 1))
                return OpResult::failure(QStringLiteral("有不合法的折扣比例,请修改后再执行此操作"));
            // With a bill at hand the flag is computed afresh, overwriting an earlier value; with
            // an empty one the flag from the previous call is left to decide.
            if (!shown.empty())
                r.keptFromBill = std::any_of(shown.begin(), shown.end(), [&r](const BillLine& line) {
                    return line.rowKey == r.lineKey && fourDecimals(line.rate) == fourDecimals(r.rate);
                });
            // With a limit of 0.8, a line already at 0.7 on the bill may keep 0.7, but changing it
            // to 0.75 is refused.
            if (belowLimit(r.rate, lowest) && !r.keptFromBill)
                return tooLow;
        }
        return OpResult::success();
    }
    }
    return tooLow;
}

void NoteSchemeChosen(DiscountAuthority& authority, const QString& schemeName) {
    extendNote(authority, QStringLiteral("方案折") + schemeName);
}

// After a change to operator 012, a rate of 0.85 makes the note "012通过结账折扣登录系统全单折0.85".
void NoteBillRate(DiscountAuthority& authority, double rate) {
    extendNote(authority, QStringLiteral("全单折") + QString::number(rate));
}

void NoteItemRates(DiscountAuthority& authority) { extendNote(authority, QStringLiteral("执行单品折")); }

// Clearing also stops the recording: later Note calls add nothing until another authority change.
// The limits and operatorNo are untouched.
void NoteCancelled(DiscountAuthority& authority) { authority.note.clear(); }

BillRateCheck CheckBillRate(const QString& text, const DiscountAuthority& authority) {
    static const QRegularExpression digits(QStringLiteral("^[0-9.]+$"));
    const QString typed = text.trimmed();
    const std::optional<double> rate = digits.match(typed).hasMatch() ? parseRate(typed) : std::nullopt;
    if (!rate || *rate > 1 || *rate <= 0)
        return {OpResult::failure(QStringLiteral("请输入一个不大于1或小于零的数！"))};
    if (belowLimit(*rate, authority.lowestBillRate))
        return {OpResult::failure(kRightTooLowText)};
    return {OpResult::success(), *rate, QStringLiteral("全单") + QString::number(*rate)};
}

// Checks only the form and range of the rate; the authority's limit is applied later by
// CheckItemRates. On every path rateText, amount and changed are set together: price 50, quantity
// 2 and rate 0.8 give an amount of 80.
OpResult EditItemRate(ItemRateRow& row, const QString& typed) {
    const QString text = typed.trimmed();
    const auto setRate = [&row](const QString& shown, double rate, bool changed) {
        row.rateText = shown;
        row.amount = row.price.times(row.quantity * rate);
        row.changed = changed;
    };
    if (text.isEmpty()) {
        setRate(QStringLiteral("1"), 1, false);
        return OpResult::success();
    }
    const std::optional<double> rate = parseRate(text);
    QString refusal;
    if (!rate)
        refusal = QStringLiteral("不是合法的折扣比例！");
    else if (*rate > 1)
        refusal = QStringLiteral("折扣比例不能大于1！");
    else if (*rate < 0)
        refusal = QStringLiteral("折扣比例不能小于0");
    if (!refusal.isEmpty()) {
        setRate(QStringLiteral("1"), 1, false);
        return OpResult::failure(refusal);
    }
    setRate(text, *rate, true);
    return OpResult::success();
}

// The first pass proves that every rateText parses, which the second relies on when it
// dereferences parseRate. lineKey goes along so that AllowDiscount can match each rate to its bill
// line.
ItemRatesCheck CheckItemRates(const std::vector<ItemRateRow>& rows, const DiscountAuthority& authority) {
    ItemRatesCheck check;
    for (const ItemRateRow& row : rows) {
        const std::optional<double> rate = parseRate(row.rateText);
        if (!rate || *rate < 0 || *rate > 1)
            return {OpResult::failure(QStringLiteral("有不合法的折扣比例,请修改后再执行此操作"))};
        check.rates.push_back({row.itemCode, *rate, row.lineKey});
    }
    for (const ItemRateRow& row : rows)
        if (row.changed && belowLimit(*parseRate(row.rateText), authority.lowestItemRate))
            return {OpResult::failure(kRightTooLowText)};
    return check;
}

}  // namespace qarvo
