#pragma once
// The two read-only analyses of stored card money: the balance a card's history gives next to its
// stored balance ("卡余额动态分析"), and the split of card balances and card spending into real
// money and bonus by the stored-value ratio ("卡金额消费分摊表"). Each is one SELECT over hy and
// aggregates of hycz and Fkmx (or of their member totals); nothing is written, so two stations
// never share rows.

#include "data/money.h"
#include "data/report_filters.h"
#include "data/result.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace qarvo {

class Database;
struct Session;

inline const QString kBalanceAnalysisRight = QStringLiteral("Dtfx");
inline const QString kAllocationRight = QStringLiteral("DtfT");

// The filters both windows share.
struct CardAnalysisFilter {
    QString text;       // "卡号/姓名/拼音码": hyxm, hybh, hyjp or hydh contains it
    QString levelCode;  // hydj; empty for "所有等级"
};

// One analysis statement with its bound values, built apart so its plan can be shown.
struct AnalysisStatement {
    QString sql;
    Params params;
};
// How a statement reads the card history: the lines of the counted time, or each member's
// all-time totals (kept by triggers) less the lines outside the counted time. Both give the same
// rows; the totals read far less when the counted time holds most of the history.
struct HistoryRead {
    bool throughTotals = false;
    bool linesBefore = false;  // through the totals: lines lie before the counted time
    bool linesAfter = false;   // and after it
};
AnalysisStatement BalanceAnalysisStatement(const Dialect& dialect, const ReportPeriod& issued, const CardAnalysisFilter& filter,
                                           const HistoryRead& read);
AnalysisStatement AllocationStatement(const Dialect& dialect, const ReportPeriod& issued, const ReportPeriod& spending,
                                      const CardAnalysisFilter& filter, const HistoryRead& read);
// The read with fewer lines for history counted from |from| (none: from the first line) to |to|:
// the month sums of the payment lines judge, and only the sides outside that hold lines are read.
HistoryRead CheaperHistoryRead(Database& db, const std::optional<QDateTime>& from, const QDateTime& to);

// The note shown above the balance analysis: only cards issued after the schema got its analysis
// columns (ver.verDate) have a complete history.
QString BalanceAnalysisNote(Database& db);

struct BalanceAnalysisRow {
    QString memberId;    // 编码
    QString cardNo;      // 卡号
    QString name;        // 姓名
    Money stored;        // 当前余额: czje
    QDateTime issuedAt;  // 发卡时间
    Money opening;       // 期初: Kcsje
    Money recharged;     // 充值总额: recharges and withdrawals up to the end of the period
    Money spent;         // 消费总额: every payment line with the member key up to the end
    Money computed;      // 余额 = 期初 + 充值总额 − 消费总额
};

struct BalanceAnalysis {
    OpResult result;
    std::vector<BalanceAnalysisRow> rows;  // by issue moment
    BalanceAnalysisRow totals;             // footer sums of the amounts
};

// The cards issued in |issued| (both ends count). Refused without "Dtfx"; a database error gives
// "操作失败！" and no rows.
BalanceAnalysis AnalyseCardBalances(Database& db, const Session& session, const ReportPeriod& issued,
                                    const CardAnalysisFilter& filter);

// Real money and bonus of an amount at an allocation base (the stored-value ratio): the real part
// is amount ÷ base rounded half away from zero to the cent, the bonus the rest, so both add up
// to the amount. No base, or a base of 0, gives no split.
struct MoneyShares {
    Money paid;   // 实收
    Money bonus;  // 赠送
};
std::optional<MoneyShares> SplitByBase(Money amount, std::optional<double> base);

struct AllocationRow {
    QString memberId;
    QString cardNo;
    QString name;
    QDateTime issuedAt;
    Money opening;               // 期初额: on the balance row of a card issued in the issue period
    Money spent;                 // 消费额: payment lines at this base in the spending period
    Money balance;               // 卡余额: stored balance − opening balance, on the balance row
    std::optional<double> base;  // 分摊基数: the level's ratio or the payment line's; none for a line without
    std::optional<MoneyShares> balanceShares;  // 卡余额|实收, 卡余额|赠送
    std::optional<MoneyShares> spentShares;    // 卡消费|实收, 卡消费|赠送
};

struct AllocationTotals {
    Money opening, spent, balance;
    MoneyShares balanceShares, spentShares;  // sums of the rows that have shares
};

struct Allocation {
    OpResult result;
    std::vector<AllocationRow> rows;  // one per member and base, by issue moment
    AllocationTotals totals;
};

// Balance rows for the cards issued in |issued| (at their level's ratio), spending rows for the
// payment lines of any member in |spending| (at each line's ratio). Refused without "DtfT"; a
// database error gives "操作失败！" and no rows.
Allocation AllocateCardMoney(Database& db, const Session& session, const ReportPeriod& issued,
                             const ReportPeriod& spending, const CardAnalysisFilter& filter);

// What an analysis window shows: a failed search keeps the rows of the last one that worked.
template <typename Analysis>
class ShownAnalysis {
public:
    // Shows |fresh| when it worked; returns its outcome either way.
    OpResult take(Analysis fresh) {
        const OpResult outcome = fresh.result;
        if (outcome)
            shown_ = std::move(fresh);
        return outcome;
    }
    const Analysis& shown() const { return shown_; }

private:
    Analysis shown_;
};

}  // namespace qarvo
