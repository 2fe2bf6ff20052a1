#pragma once
// "营业综合统计": what was sold item by item, taken method by method, the cards issued and the
// recharges of a period, as one printed summary.

#include "data/money.h"
#include "data/report_filters.h"
#include "data/report_job.h"
#include "data/result.h"
#include "data/search_control.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace qarvo {

class Database;
class ProgramFolder;
struct ConnectionSettings;
struct Session;

inline const QString kBusinessSummaryRight = QStringLiteral("yyzhtj");
inline const QString kBusinessSummaryTemplate = QStringLiteral("营业综合统计");
inline const QString kNothingFoundText = QStringLiteral("没有你所需要的信息！");

// "时间类型：" in choice order; each names one time column per source table.
enum class SummaryTimeKind { Settled, HandedOver, DailyClose, Booked };
const QStringList& SummaryTimeKinds();

struct SummaryItem {
    QString code, name;      // xmbm, xmmc
    Money price, listPrice;  // dqdj, xsdj
    QString unit;            // xsdw
    double quantity = 0;     // Σ xssl
    Money beforeDiscount;    // Σ xssl × xsdj
    Money afterDiscount;     // Σ xssl × dqdj
    QString remark;          // xfbz
    QString categoryCode, categoryName;  // lbbm, lbmc
};

struct MethodSum {
    QString method;
    Money amount;
};

struct RechargeSum {
    QString method;  // CZfs
    Money credited;  // Σ Czczje
    Money received;  // Σ Czssje
};

struct BusinessSummary {
    OpResult result;  // "没有你所需要的信息！" when no item was sold in the period
    std::vector<SummaryItem> items;
    std::vector<MethodSum> payments;             // Fkmx per fkmc
    std::vector<MethodSum> paymentsAndRecharges; // the payments and the recharges' cash per method
    std::vector<RechargeSum> recharges;          // hycz per CZfs
    int cardsIssued = 0;
    Money rechargeReceived;  // "充值金额": over every recharge method
    Money rechargeCredited;  // "卡内充值"
};

// Refused without "营业综合统计".
OpResult OpenBusinessSummary(const Session& session);

// Reads whole months and days from the archive sums where the time column allows. With |control|
// a cancelled search stops between its stages with an empty failure.
BusinessSummary QueryBusinessSummary(Database& db, const Session& session, const ReportPeriod& period, SummaryTimeKind kind,
                                     const SearchControl* control = nullptr, const SearchProgress& progress = {});

// The same figures also for a period without sold items (payments, cards and recharges still
// count): what has been taken so far today.
BusinessSummary QueryBusinessTakings(Database& db, const Session& session, const ReportPeriod& period, SummaryTimeKind kind);

// The same on a connection of its own, for the worker; "取消" interrupts it.
BusinessSummary SearchBusinessSummary(const ConnectionSettings& settings, const Session& session, const ReportPeriod& period,
                                      SummaryTimeKind kind, SearchControl& control, const SearchProgress& progress = {});

// A found summary previewed through the report layer; a failed one gives its message.
OpResult ShowBusinessSummary(const BusinessSummary& summary, const Session& session, const ProgramFolder& folder,
                             const ReportPeriod& period);

// The preview job: the four datasets frxDBDtt1..4 and the variables of the printed summary.
ReportJob BusinessSummaryJob(const BusinessSummary& summary, const Session& session, const ReportPeriod& period);

// "查询": queries, then previews through the report layer; the result carries the message to show.
OpResult PreviewBusinessSummary(Database& db, const Session& session, const ProgramFolder& folder, const ReportPeriod& period,
                                SummaryTimeKind kind);

}  // namespace qarvo
