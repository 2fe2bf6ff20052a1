#pragma once
// The checkout window's payment places and how the amount to pay is split across them. Holds the
// entries' texts as the window shows them; the window passes every edit in and shows the texts
// back. No database: the configurable names come from CheckoutPaymentPlaces.

#include "data/money.h"
#include "data/result.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace qarvo {

// In Enter order: card → account → voucher → configurable 1 to 5 → cash → tendered.
enum class PaymentPlace { Card, Account, Voucher, Custom1, Custom2, Custom3, Custom4, Custom5, Cash, Tendered };

inline const QString kCashMethod = QStringLiteral("现金");
inline const QString kCardMethod = QStringLiteral("储值卡");
inline const QString kAccountMethod = QStringLiteral("挂账");
inline const QString kVoucherMethod = QStringLiteral("代金券");
inline const QString kShortPaymentText = QStringLiteral("付款金额不足！");
inline const QString kUnnamedPlaceText = QStringLiteral("付款方式名称未定,不能进行付款！");
inline const QString kNonCashRefilledText = QStringLiteral("应收金额已变小，非现金付款已按新的应收金额重新分配，请核对！");
inline const QString kTenderedTooHighText = QStringLiteral("宾客支付金额过大，最多比应收金额多10000.00元！");
// Cash handed over may exceed the amount due by this much at most.
inline constexpr qint64 kMostChangeCents = 1000000;

struct PaymentAmount {
    QString method;  // the name written into the payment line
    Money amount;
};

// What the window does after an edit.
struct SplitEdit {
    QString message;     // to show first; empty for none
    PaymentPlace focus;  // the entry that keeps or takes the focus
    bool selectAll;      // select its text; otherwise the caret goes to its end
};

class PaymentSplit {
public:
    static constexpr int kCustomPlaces = 5;

    // |customNames|: the configurable places' method names, first to fifth; missing ones stay
    // unnamed and take no amount.
    explicit PaymentSplit(const QStringList& customNames = {});

    // The method name of a place; empty for an unnamed configurable place and for "宾客支付".
    QString methodName(PaymentPlace place) const;

    // The bill was (re)computed: cash and "宾客支付" take the new amount to pay less what the
    // non-cash places already hold. When those hold more than the new amount they are filled
    // again — card first up to the amount, then account, voucher and the others — and the
    // returned message says so (empty otherwise).
    QString setAmountDue(Money due);
    Money amountDue() const { return due_; }

    // The operator changed an entry's text (typing, clearing, or a filled-in amount).
    SplitEdit edit(PaymentPlace place, const QString& text);

    // "客户挂账" came back: with a customer chosen the account takes the amount to pay.
    SplitEdit accountCustomerChosen(bool chosen);

    // The entries as they are to be shown now.
    QString text(PaymentPlace place) const;
    QString changeText() const { return change_; }        // "找零："
    QString nonCashTotalText() const { return total_; }   // "总金额："
    Money nonCashTotal() const;                           // the eight non-cash amounts kept

    // At settlement the entries are read again; an empty or unparsable entry counts as 0.
    // The non-zero amounts in payment-line order: cash, card, account, voucher, configurable 1-5.
    std::vector<PaymentAmount> payments() const;
    Money total() const;  // sum of the nine entries
    // "付款金额不足！" when the entries do not reach the amount to pay.
    OpResult Check() const;

private:
    static constexpr int kNonCash = 8;
    static int index(PaymentPlace place) { return static_cast<int>(place); }
    static bool isNonCash(PaymentPlace place) { return index(place) < kNonCash; }
    void settleCash();  // cash and "宾客支付" := the remainder

    QStringList customNames_;
    Money due_;
    std::array<Money, kNonCash> amounts_{};
    std::array<QString, 10> texts_;
    QString change_;
    QString total_;
};

// The amount an entry stands for: digits and one decimal point only, rounded to cents;
// nullopt for anything else (an empty entry too).
std::optional<Money> ParsePaymentEntry(const QString& text);

}  // namespace qarvo
