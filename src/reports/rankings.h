#pragma once
// "商品消费排行统计", "项目类型排行统计" and "会员消费排行": archived business of a period ranked by
// item, by item category and by member, with the chart series and the printed lists.

#include "data/chart_point.h"
#include "billing/problem_bills.h"
#include "consumption/item_categories.h"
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
struct Session;

inline const QString kItemRankingRight = QStringLiteral("spphtj");
inline const QString kCategoryRankingRight = QStringLiteral("xmfltj");
inline const QString kMemberRankingRight = QStringLiteral("hyphtj");
inline const QString kItemRankingTemplate = QStringLiteral("商品销售排行");
inline const QString kCategoryRankingTemplate = QStringLiteral("商品分类排行");

// "时间类型" in choice order; every ranking window pairs its labels with jzsj, jbsj and the daily close.
enum class RankingTimeKind { Settled, HandedOver, DailyClose };
const QStringList& RankingTimeKinds();

struct RankingFilter {
    ReportPeriod period;
    RankingTimeKind timeKind = RankingTimeKind::Settled;
    QString category;  // category code from the tree; empty or the root (kCategoryRootCode) for all
    QString guest;     // "姓名/拼音码：" (items only)
    QString item;      // "项目/拼音码：" (items only)
};

struct RankedRow {
    QString code;      // xmbm (items) or lbbm (categories)
    QString name;      // xmmc or lbmc
    QString category;  // lbmc (items)
    Money amount;      // Σ xfje
    double quantity = 0;  // Σ xssl
};

struct RankingResult {
    OpResult result;
    std::vector<RankedRow> rows;  // by amount, highest first
    Money amount;                 // footer
    double quantity = 0;
};

struct MemberRanking {
    QString memberKey, name;  // zdkhbh, zdkhxm
    Money consumption, discount, due, given, free, rounding;  // xfje, yhje, ysje, zsje, mdje, mlje
};

struct MemberRankingResult {
    OpResult result;
    std::vector<MemberRanking> rows;  // by consumption, highest first
    MemberRanking sums;               // footer
};

// Opening checks of the three windows.
OpResult OpenItemRanking(const Session& session);
OpResult OpenCategoryRanking(const Session& session);
OpResult OpenMemberRanking(const Session& session);

// With |control| a cancelled search stops between its two statements with an empty failure.
RankingResult QueryItemRanking(Database& db, const Session& session, const RankingFilter& filter,
                               const SearchControl* control = nullptr, const SearchProgress& progress = {});
RankingResult QueryCategoryRanking(Database& db, const Session& session, const RankingFilter& filter,
                                   const SearchControl* control = nullptr, const SearchProgress& progress = {});
// Either ranking on a connection of its own, for the worker; "取消" interrupts it.
enum class RankingKind { Items, Categories };
RankingResult SearchRanking(const ConnectionSettings& settings, const Session& session, RankingKind kind, const RankingFilter& filter,
                            SearchControl& control, const SearchProgress& progress = {});
// |guest|: member key, name or initials contains it, or the member's card number does.
MemberRankingResult QueryMemberRanking(Database& db, const Session& session, const ReportPeriod& period,
                                       RankingTimeKind kind, const QString& guest);

MemberRankingResult SearchMemberRanking(const ConnectionSettings& settings, const Session& session, const ReportPeriod& period,
                                        RankingTimeKind kind, const QString& guest, SearchControl& control);

// The consumption lines of one ranked member's bills of the period (walk-in bills excluded).
struct MemberLinesResult {
    OpResult result;
    std::vector<ProblemBillLine> lines;
    Money amount;  // footer: Σ xfje
};
MemberLinesResult QueryMemberLines(Database& db, const Session& session, const ReportPeriod& period, RankingTimeKind kind,
                                   const QString& memberKey);
QString MemberLinesCaption(const QString& name);

// "统计目标：" and the chart's one series, in the order of the rows.
enum class ChartMeasure { Amount, Quantity };
std::vector<ChartPoint> RankingChart(const RankingResult& ranking, ChartMeasure measure);
QString RankingChartTitle(const ReportPeriod& period);

// Print on paper "58", "76", "80" or "其它": the rows as frxDBDtt1 with czy, date_beg, date_end.
OpResult PrintRanking(const ProgramFolder& folder, const Session& session, const QString& templateBase,
                      const RankingResult& ranking, const ReportPeriod& period, const QString& paper);

}  // namespace qarvo
