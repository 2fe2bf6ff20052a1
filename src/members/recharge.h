#pragma once
// 储值卡充值: loading the member, the credit and bonus figures, the recharge itself (balance,
// HyCz row, introducer's commission in one transaction) and the reprint of the last recharge.

#include "admin/session.h"
#include "data/money.h"
#include "data/result.h"
#include "members/members.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace qarvo {

class Database;
class Prompter;
class SettingsFile;

inline const QString kRechargeRight = QStringLiteral("hy_cz");
inline const QString kStoredValueCaption = QStringLiteral("储值卡");

// How a card number reached a window: typed (or swiped on a keyboard-wedge reader) or read.
enum class CardEntry { Typed, Read };

struct MemberLookup {
    OpResult result;
    std::optional<Member> member;
};

// A usable member with his level: "没有可操作的会员信息！"; a card not usable "该卡已停用！"
// when typed, "非储值卡或已停用！" when read.
MemberLookup LoadRechargeMember(Database& db, const QString& cardNo, CardEntry entry);
// A member identified by fingerprint, without the state check:
// "该会员卡不是储值卡或发卡有错误，请联系系统管理员！" when there is none.
MemberLookup LoadRechargeMemberByKey(Database& db, const QString& memberKey);

// The credit a cash amount buys: cash × ratio, to cents.
Money RechargeCredit(Money cash, double ratio);
// The figures the window shows: the credit for typed cash (empty when the cash is not a number),
// and the bonus credit − cash with blank or non-numeric fields counting 0.
QString RechargeCreditText(const QString& cashText, double ratio);
QString RechargeBonusText(const QString& cashText, const QString& creditText);

struct RechargeRequest {
    QString memberId;     // empty: none loaded
    QString cashText;     // "实收现金"
    QString creditText;   // "卡内充值"; ignored when the level forces its ratio
    QString introducer;   // staff number; empty for none
    QString method;       // payment method name
    QString remark;
    bool printReceipt = false;
};

enum class RechargeFocus { None, Card, Cash, Credit };

struct RechargeOutcome {
    OpResult result;
    RechargeFocus focus = RechargeFocus::None;
    QString number;
    QDateTime at;
    Money cash, credit;
};

// The recharge ceiling in yuan: xtcs row "QT_CZSX" (Intvalue), 100,000 when not set. Cash or
// credit above it asks a second, explicit confirmation.
inline const QString kRechargeCeilingParameter = QStringLiteral("QT_CZSX");
inline constexpr qint64 kDefaultRechargeCeiling = 100000;
Money RechargeCeiling(Database& db);

// Checks, asks the operator, then credits the card. |db| is the connection holding the members.
RechargeOutcome Recharge(Database& db, const Session& session, Prompter& prompter, const RechargeRequest& request);

// F8: reprints the newest recharge of |memberId| made by the current operator.
OpResult ReprintLastRecharge(Database& db, const Session& session, const QString& memberId);

// The payment methods the window offers: those that take recharges (FkCzxz 0, "启用") in their
// order. "介绍员工" offers every staff number (EmployeeNumbers).
QStringList RechargeMethods(Database& db);

// After a recharge the cash drawer opens when BillPrint.ini says the drawer is not driven by the
// receipt printer (DRiverPrint false) and money checks are on (moneycheck true).
bool RechargeOpensDrawer(const SettingsFile& billPrint);

}  // namespace qarvo
