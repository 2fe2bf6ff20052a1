#include "billing/discount_authority.h"

#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "data/operation_log.h"
#include "data/password_hash.h"

#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace qarvo {

namespace {

const QString kItemLimitColumn = QStringLiteral("SfDPZ");
const QString kBillLimitColumn = QStringLiteral("SfQDZ");

// Rates are compared as their four-decimal forms, so 0.89999 counts as 0.9.
qint64 fourDecimals(double rate) { return std::llround(roundHalfAway(rate, 4) * 10000); }
bool belowLimit(double rate, double lowest) { return fourDecimals(lowest) > fourDecimals(rate); }

std::optional<double> parseRate(const QString& text) {
    bool ok = false;
    const double rate = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(rate))
        return std::nullopt;
    return rate;
}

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

void RestoreBillRateLimit(DiscountAuthority& authority, const Session& session) {
    authority.lowestBillRate = session.permissions.number(kBillLimitColumn);
}

void RestoreItemRateLimit(DiscountAuthority& authority, const Session& session) {
    authority.lowestItemRate = session.permissions.number(kItemLimitColumn);
}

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
        change.authority.note = no + QStringLiteral("通过结账折扣登录系统");
        WriteLog(db, session.operatorNo, change.authority.note, QStringLiteral("DL"));
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("ChangeDiscountAuthority"), e);
        return {OpResult::failure(kOperationFailedText)};
    }
    return change;
}

void NoteSchemeChosen(DiscountAuthority& authority, const QString& schemeName) {
    extendNote(authority, QStringLiteral("方案折") + schemeName);
}

void NoteBillRate(DiscountAuthority& authority, double rate) {
    extendNote(authority, QStringLiteral("全单折") + QString::number(rate));
}

void NoteItemRates(DiscountAuthority& authority) { extendNote(authority, QStringLiteral("执行单品折")); }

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
