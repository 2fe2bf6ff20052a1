#pragma once
// Who may discount a checkout and how far: the lowest per-item and whole-bill rates of the
// operator whose authority is in force, the checks of the three discount dialogs against them,
// and the note that records discounts given under another operator's authority.

#include "admin/session.h"
#include "data/money.h"
#include "billing/bill_computation.h"
#include "data/result.h"

#include <QString>
#include <vector>

namespace qarvo {

class Database;

inline const QString kRightTooLowText = QStringLiteral("折扣的权限不足！");

// 0 as a lowest rate means no limit.
struct DiscountAuthority {
    QString operatorNo;         // whose schemes "折扣方案选择" lists
    double lowestItemRate = 0;  // SfDPZ
    double lowestBillRate = 0;  // SfQDZ
    QString note;               // discount note; empty until an authority change
};

// The logged-in operator's own authority (his SfDPZ / SfQDZ loaded at login), no note.
DiscountAuthority LoginAuthority(const Session& session);

// "全单打折" and "单品打折" take the logged-in operator's limit again when they open; an earlier
// authority change lasts only until then.
void RestoreBillRateLimit(DiscountAuthority& authority, const Session& session);
void RestoreItemRateLimit(DiscountAuthority& authority, const Session& session);

struct AuthorityChange {
    OpResult result;
    DiscountAuthority authority;  // on success: the new operator's limits and note
    bool passwordField = false;   // the refusal concerns the password
};

// The discount note an authority change starts with: it names who authorised the discounts.
QString AuthorityChangeNote(const QString& operatorNo);

// "折扣人员更改": |staffNo| takes over the discount authority with his password. Logged as "DL".
AuthorityChange ChangeDiscountAuthority(Database& db, const Session& session, const QString& staffNo,
                                        const QString& password);

// The discount limits inside the logic, whatever a window checked: |choice| may be applied under
// |authority| when its scheme is one the authority may use (or |memberLevel|, the level of the
// member on the bill), and its rates are not below the authority's lowest rates, which are never
// below the authorising operator's own. A per-item rate below the limit passes only when it is
// the rate its line has on |shown| (the bill before this choice); that is recorded in the choice,
// so a settlement given no |shown| accepts it again. "折扣的权限不足！" otherwise.
OpResult AllowDiscount(Database& db, const Session& session, const DiscountAuthority& authority,
                       const std::vector<BillLine>& shown, const QString& memberLevel, DiscountChoice& choice);

// The discount note after a confirmed dialog: extended only when an authority change started it.
void NoteSchemeChosen(DiscountAuthority& authority, const QString& schemeName);
void NoteBillRate(DiscountAuthority& authority, double rate);
void NoteItemRates(DiscountAuthority& authority);
// Cancelling any of the three dialogs clears it.
void NoteCancelled(DiscountAuthority& authority);

struct BillRateCheck {
    OpResult result;
    double rate = 1;
    QString caption;  // "全单" + rate
};

// "全单打折": the typed rate must lie in (0, 1] and not below the authority's lowest whole-bill
// rate, both to four decimals.
BillRateCheck CheckBillRate(const QString& text, const DiscountAuthority& authority);

// One line of "单品打折".
struct ItemRateRow {
    qint64 lineKey = 0;
    QString itemCode;     // 项目编码
    QString itemName;     // 项目名称
    Money price;          // 单价 (xsdj)
    QString rateText = QStringLiteral("1");  // 折扣, as shown ("0.000")
    double quantity = 0;  // 数量
    Money amount;         // 折后金额
    bool changed = false;
};

// The edit box over a row's rate: a valid rate is set and marks the row changed; an empty box
// means 1; anything else is refused, shows "1" and unmarks the row. The message is empty on success.
OpResult EditItemRate(ItemRateRow& row, const QString& typed);

struct ItemRatesCheck {
    OpResult result;
    std::vector<ItemRate> rates;  // every row, changed or not
};

// "确认" of "单品打折": every rate must be valid; only changed rows must respect the authority's
// lowest per-item rate (a lower rate that came from a scheme stays).
ItemRatesCheck CheckItemRates(const std::vector<ItemRateRow>& rows, const DiscountAuthority& authority);

}  // namespace qarvo
