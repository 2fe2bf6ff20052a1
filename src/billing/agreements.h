#pragma once
// Agreement customers ("协议客户"): the customer rows, their verification code, the ledger of
// charges and payments, and the credit limit. The outstanding amount cusje only ever moves by a
// relative update in cents that carries its own conditions, so two workstations never lose a
// charge and the ledger sum always equals it.

#include "data/money.h"
#include "data/result.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qarvo {

class Database;
class Prompter;
struct Session;

inline const QString kSignAgreementRight = QStringLiteral("qdxy");
inline const QString kChangeAgreementRight = QStringLiteral("xgxy");
inline const QString kDeleteAgreementRight = QStringLiteral("scxy");
inline const QString kAgreementPaymentRight = QStringLiteral("gdfk");

inline const QString kAgreementActive = QStringLiteral("有效");
inline const QString kAgreementSuspended = QStringLiteral("中止");
inline const QString kAllAgreementStates = QStringLiteral("所有状态");
inline const QString kNoAgreementText = QStringLiteral("没有可操作的协议客户！");
inline const QString kChooseCustomerText = QStringLiteral("请选择挂账客户！");
inline const QString kCreditLimitText = QStringLiteral("挂账额度不足！");

struct AgreementCustomer {
    qint64 id = 0;       // Cusid
    QString code;        // CusCode
    QString name;        // Cusxm
    QString manager;     // Cusfzr
    QString address;     // Cusdz
    QString phone;       // Custel
    QString mobile;      // Cushand
    QString state;       // Cuszt
    QDateTime signedAt;  // Cusrq
    QString signedBy;    // Cuscjr
    QDateTime changedAt; // Cusxg
    QString changedBy;   // Cusxgr
    QString safe;        // Cussafe
    QString remark;      // Cusbz
    Money outstanding;   // cusje
    Money limit;         // Cus_Gzed.Gzed; 0 = none
    bool needsCode = false;  // a verification code is set (never the code itself)
};

struct AgreementFilter {
    bool byTime = true;  // "按照时间查询"
    QDateTime from;      // inclusive
    QDateTime to;        // inclusive
    QString state;       // "所有状态" or empty: any
    QString keyword;     // contained in number, name, manager, address, phones or remark
};

// "协议客户管理": ordered by number.
std::vector<AgreementCustomer> SearchAgreements(Database& db, const AgreementFilter& filter);
// "协议客户选择": active customers containing |text| (trimmed) in the same columns.
std::vector<AgreementCustomer> SelectableAgreements(Database& db, const QString& text);
std::optional<AgreementCustomer> FindAgreement(Database& db, const QString& code);

struct LedgerLine {
    QString code;          // FKlsCode
    Money credited;        // FKlsgdje
    Money received;        // FKlsssje
    QString way;           // FKlsfs
    QString kind;          // FKlslx
    QDateTime at;          // FKlssj
    QString shift;         // FKlsjbbc
    QDateTime handedOver;  // FKlsjbsj
    QDateTime dailyClose;  // FKlsrj
    QString operatorNo;    // FKlsczy
    QString remark;        // FKlsbz
    QString number;        // FKlszdh
};
std::vector<LedgerLine> AgreementLedger(Database& db, const QString& code);
QString LedgerCaption(const QString& code);  // "以下显示 [code] 的挂账、付款等历史明细"

// The verification dialog: exact match of the trimmed texts. A code still stored as typed (an
// old database) is replaced by its hash once it matched.
OpResult VerifyAgreementCode(Database& db, const QString& code, const QString& typed);

// The agreement entry ("协议客户信息"). Texts are trimmed; the credit limit "挂账额度" is
// empty or 0 for none.
struct AgreementEntry {
    QString code, name, manager, phone, mobile, state, password, confirmation, address, remark;
    QString limitText;
};
enum class AgreementField { None, Code, Name, Confirmation, Limit };
struct AgreementSaveOutcome {
    OpResult result;
    AgreementField focus = AgreementField::None;  // the field to clear or focus after a refusal
};
QString ProposeAgreementCode(Database& db, const QDate& workstationDate);
AgreementSaveOutcome AddAgreement(Database& db, const Session& session, const AgreementEntry& entry);
// Changes the row with that number; never its number, code or outstanding amount.
AgreementSaveOutcome ChangeAgreement(Database& db, const Session& session, const AgreementEntry& entry);

// "协议删除": refused with an outstanding amount or any ledger row; asks first.
OpResult DeleteAgreement(Database& db, const Session& session, Prompter& prompter, const QString& code);

// "修改验证码". An empty new code removes the verification.
enum class CodeChangeField { None, Old, Confirmation };
struct CodeChangeOutcome {
    OpResult result;
    CodeChangeField focus = CodeChangeField::None;
};
CodeChangeOutcome ChangeAgreementCode(Database& db, const Session& session, const QString& code, const QString& oldCode,
                                      const QString& newCode, const QString& confirmation);

// "我要付款".
struct AgreementPayment {
    QString code;
    QString receivedText;   // 实收付款
    QString creditedText;   // 挂单付款
    QString remark;
    Money shownOutstanding; // 挂单总额 as the dialog showed it
};
enum class PaymentField { None, Received, Credited };
struct AgreementPaymentOutcome {
    OpResult result;
    PaymentField focus = PaymentField::None;
    QString number;  // FK number written
    bool declined = false;  // the operator answered No
};
// 本次优惠 = 挂单付款 − 实收付款 as "0.00"; a text that is not an amount counts as 0.
QString PaymentDiscountText(const QString& receivedText, const QString& creditedText);
AgreementPaymentOutcome PayAgreement(Database& db, const Session& session, Prompter& prompter,
                                     const AgreementPayment& payment);

// An amount field's text in cents: digits with at most two decimals, an optional leading minus.
std::optional<Money> ParseAmountText(const QString& text);

// The charge of a settlement, inside the caller's transaction: the customer must exist, be
// active and stay within its limit. Refusals: "请选择挂账客户！" or "挂账额度不足！"; the
// caller rolls back.
struct AgreementCharge {
    QString code;
    QString name;
    Money amount;
    QString billNumber;
    QDateTime at;
    QString operatorNo;
};
OpResult ChargeAgreement(Database& db, const AgreementCharge& charge);

// The settlement cancellation's reversal of a bill's charges, inside the caller's transaction.
void ReverseAgreementCharges(Database& db, const QString& billNumber);

}  // namespace qarvo
