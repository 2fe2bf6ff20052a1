#pragma once
// The owner's pages as HTML: Chinese, made for a 390-pixel phone, no inline script or style
// (the pages are served with Content-Security-Policy default-src 'self').

#include "admin/session.h"
#include "owner/owner_reports.h"
#include "reports/rankings.h"
#include "staff/commission_statistics.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace qarvo {

struct OwnerPageInfo {
    QString path;
    QString title;
    QStringList rights;  // any one of them opens the page
};
// Every page in menu order, each with the right of the desk report it shows.
const std::vector<OwnerPageInfo>& OwnerPages();
const OwnerPageInfo* FindOwnerPage(const QString& path);
bool MayView(const Session& session, const OwnerPageInfo& page);
// The first page the operator may view; nullptr when none.
const OwnerPageInfo* FirstViewablePage(const Session& session);

inline const QString kOwnerNoRightText = QStringLiteral("没有可操作的权限！");

// What every page around its content shows: the menu of the pages the operator may view and the
// logout form with its token.
struct PageFrame {
    QString path;
    QString staffNo;
    QString csrfToken;
    const Session* session = nullptr;
};

QString LoginPageHtml(const QString& csrfToken, const QString& message);
QString MessagePageHtml(const PageFrame& frame, const QString& title, const QString& message);
QString TodayPageHtml(const PageFrame& frame);
QString SummaryPageHtml(const PageFrame& frame, const OwnerPeriodChoice& choice, const ReportPeriod& period,
                        const BusinessSummary& summary);
// |items| / |members| null when the operator holds not that ranking's right.
QString RankingPageHtml(const PageFrame& frame, const OwnerPeriodChoice& choice, const ReportPeriod& period,
                        const RankingResult* items, const MemberRankingResult* members);
QString StaffPageHtml(const PageFrame& frame, const OwnerPeriodChoice& choice, const ReportPeriod& period,
                      const EmployeeCommissions& staff);
QString ShiftsPageHtml(const PageFrame& frame, const OwnerPeriodChoice& choice, const ReportPeriod& period, const ShiftLines& shifts);

}  // namespace qarvo
