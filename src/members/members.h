#pragma once
// Member records (hy): the one lookup every window uses, the member list of the member window and
// the deletion of a member. The placeholder card "NOCARD" stands for guests without a card and is
// never found, listed or deleted.

#include "admin/session.h"
#include "data/money.h"
#include "data/result.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace qarvo {

class Database;
class Prompter;
class SettingsFile;

inline const QString kNoCardNumber = QStringLiteral("NOCARD");

// Card types (hyfl) and states (Status).
inline const QString kStoredValueCard = QStringLiteral("CZ");
inline const QString kDiscountCard = QStringLiteral("ZK");
inline const QString kBathFeeCard = QStringLiteral("YZ");
inline const QString kCardUsable = QStringLiteral("KY");

inline const QString kMemberQueryRight = QStringLiteral("hy_hycx");
inline const QString kMemberModifyRight = QStringLiteral("hy_xgsc");
inline const QString kMemberDeleteRight = QStringLiteral("schy");

struct Member {
    QString id;              // Id: "yymmdd" + four digits; other tables refer to this
    QString cardNo;          // hybh
    QString cardSerial;      // CardNum
    QString name;            // hyxm
    QString initials;        // hyjp
    QString phone;           // hydh
    QString sex;             // hyxb
    QString address;         // hydz
    QString idKind;          // KindCard
    QString idNumber;        // sfzh
    QString birthText;       // hysr, "yyyy-MM-dd" or empty
    QString levelCode;       // hydj
    QString cardType;        // hyfl: CZ, ZK, YZ
    QString cardTypeName;    // hyflms
    QString status;          // Status: KY, JY, GS
    QString statusName;      // Statusms
    QDateTime created;       // Created
    QString expiry;          // endCreated
    bool storedValueDiscount = false;  // czkyh
    bool earnsPoints = false;          // kjf
    bool mayOverdraw = false;          // Ktz
    Money balance;           // czje
    Money openingBalance;    // Kcsje
    double openingPoints = 0;  // KcsjF
    double points = 0;       // dqjf
    Money totalSpent;        // xfze
    int visits = 0;          // xfcs
    QDateTime lastSpent;     // xfsj
    QString salesperson;     // cxry
    QString areaCode;        // hyfkbm
    QString areaName;        // hyfkmc
    QString issuedBy;        // czy
    // The member's VIP level row; absent when that row is missing.
    bool levelFound = false;
    QString levelName;       // zkfs.zkfsmc
    double levelRatio = 1;   // zkfs.zkbl: card credit per unit paid at recharge
    bool levelForcesRatio = false;  // zkfs.ZkUse

    bool usable() const { return status == kCardUsable; }
};

// The member holding card |cardNo| (trimmed), or the member with key |id|; never "NOCARD".
std::optional<Member> FindMemberByCard(Database& db, const QString& cardNo);
std::optional<Member> FindMemberById(Database& db, const QString& id);

enum class MemberSearchMode { CardNamePhone, Address };

// The conditions of the member window; the default lists every member.
struct MemberFilter {
    QString text;
    MemberSearchMode mode = MemberSearchMode::CardNamePhone;
    std::optional<QDate> createdFrom;  // "建档日期从(含)"
    std::optional<QDate> createdTo;    // "截止到(含)"
    QString levelCode;                 // empty: all levels
    QString cardType;                  // empty: all types
    bool usableOnly = false;           // "不显示停用会员"
    // The points and balance filters: whole-number bounds, both inclusive.
    std::optional<int> pointsFrom, pointsTo;    // dqjf
    std::optional<int> balanceFrom, balanceTo;  // czje
};

// Members with their level (a member whose level row is missing is not listed), by card number.
std::vector<Member> SearchMembers(Database& db, const MemberFilter& filter);

// 指定积分过滤 / 指定储值卡余额过滤: the members whose points, or whose stored-value card's
// balance, lie within the ticked bounds, whatever the search panel says; needs the member query
// right (hy_hycx).
enum class MemberRangeKind { Points, Balance };
struct MemberRange {
    MemberRangeKind kind = MemberRangeKind::Points;
    std::optional<int> from, to;
};
struct MemberRangeResult {
    OpResult result;
    std::vector<Member> members;
};
MemberRangeResult FilterMembersByRange(Database& db, const Session& session, const MemberRange& range);

// Whether the member search and card-number fields mask what is typed: unless xtcs HYKH is
// present and off.
bool MaskCardNumbers(Database& db);

// The member window's check boxes kept in System.ini.
struct MemberListSettings {
    bool usableOnly = false;   // [HYzt] HYzt
    bool fromChecked = false;  // [HYStart] HYzt
    bool toChecked = false;    // [HYend] HYzt
};
MemberListSettings ReadMemberListSettings(const SettingsFile& system);
void WriteMemberListSettings(SettingsFile& system, const MemberListSettings& settings);

// Whether the current row (nullopt: the list is empty) may be opened for modification.
OpResult CheckModifyMember(const Session& session, const std::optional<Member>& current);

// Deletes a member that no recharge, points or payment line refers to, with its fingerprint,
// after the operator confirms.
OpResult DeleteMember(Database& db, const Session& session, Prompter& prompter, const std::optional<Member>& current);

// The server pane of the member window: the member server of a linked station, else this
// workstation's server from System.ini.
struct MemberServerView {
    QString serverText;  // "服务器:" + address
    QString stateText;   // "联机成功" / "联机失败"
    bool showAnalyses = true;  // the two card analyses need the main database
};
MemberServerView DescribeMemberServer(const Workstation& workstation, const SettingsFile& system, bool memberLinkOpen);

}  // namespace qarvo
