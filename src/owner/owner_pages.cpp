/*
 * Builds the owner's HTML pages as strings from results that were fetched beforehand; no database
 * is touched here. One table of pages drives the navigation, the lookup by path and the check of
 * rights. A page builder assembles its content from small table and section helpers, then passes
 * it through a common frame and a document shell. Plain text is escaped by the helper that puts it
 * into HTML, while parameters called content or body are taken as finished HTML and inserted
 * unchanged.
 */
#include "owner/owner_pages.h"

#include "owner/owner_chart.h"
#include "reports/business_summary.h"
#include "shifts/shift_history.h"

#include <cmath>

namespace qarvo {

namespace {

// Covers <, >, & and the double quote, so the result fits element text and double-quoted
// attributes, but not single-quoted ones.
QString esc(const QString& text) { return text.toHtmlEscaped(); }

// Whole numbers lose their decimals: 2 and 2.0004 both print as 2, while 1.5 prints as 1.50. The
// limit is tighter than the chart's 0.005, so 2.003 is 2.00 in a table but 2 beside a bar.
QString quantity(double value) {
    return std::abs(value - std::round(value)) < 0.0005 ? QString::number(std::llround(value)) : QString::number(value, 'f', 2);
}

// An invalid time becomes an empty string, which leaves a blank cell in the row.
QString timeText(const QDateTime& at) { return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString(); }

// Expects a plain title, since escaping it earlier would show entities in the browser's tab. Both
// values go into one arg call, which replaces them in a single pass, so a %1 inside the body's
// data is not taken for a placeholder; two chained calls would lose that.
QString document(const QString& title, const QString& body) {
    return QStringLiteral("<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                          "<title>%1</title><link rel=\"stylesheet\" href=\"/static/owner.css\"></head><body>%2</body></html>")
        .arg(esc(title), body);
}

// Navigation shows only the pages the session may view, and none when the frame has no session.
// That merely hides links: the page builders do not check rights themselves, so a caller has to
// ask MayView before showing a page's figures.
QString framed(const PageFrame& frame, const QString& title, const QString& content, const QString& script = {}) {
    QString nav;
    for (const OwnerPageInfo& page : OwnerPages())
        if (frame.session && MayView(*frame.session, page))
            nav += QStringLiteral("<a href=\"%1\"%2>%3</a>")
                       .arg(page.path, page.path == frame.path ? QStringLiteral(" class=\"on\"") : QString(), esc(page.title));
    // Logging out is a POST form that carries the frame's token in a hidden field, not a plain
    // link.
    const QString header = QStringLiteral(
                               "<header><h1>%1</h1><form method=\"post\" action=\"/logout\"><span class=\"who\">%2</span>"
                               "<input type=\"hidden\" name=\"csrf\" value=\"%3\"><button type=\"submit\">退出</button></form></header>")
                               .arg(esc(title), esc(frame.staffNo), esc(frame.csrfToken));
    QString body = header + QStringLiteral("<nav>") + nav + QStringLiteral("</nav><main>") + content + QStringLiteral("</main>");
    // The script goes after main because it looks for its element the moment it runs; placed in
    // the head it would find nothing and stop.
    if (!script.isEmpty())
        body += QStringLiteral("<script src=\"%1\"></script>").arg(script);
    return document(title, body);
}

// Text is escaped here, so callers pass plain values. HTML passed in would be shown as source,
// which is why the red cell in ShiftsPageHtml is written by hand.
QString cell(const QString& text, bool numeric = false) {
    return numeric ? QStringLiteral("<td class=\"n\">") + esc(text) + QStringLiteral("</td>")
                   : QStringLiteral("<td>") + esc(text) + QStringLiteral("</td>");
}

// The flags pair with the names by position, and a name beyond the end of the list counts as text.
// Keep them in step with the numeric argument of the cells below, or headings and figures align to
// different sides.
QString head(const QStringList& names, const QList<bool>& numeric) {
    QString row = QStringLiteral("<tr>");
    for (int i = 0; i < names.size(); ++i)
        row += (i < numeric.size() && numeric[i] ? QStringLiteral("<th class=\"n\">") : QStringLiteral("<th>")) + esc(names[i]) +
               QStringLiteral("</th>");
    return row + QStringLiteral("</tr>");
}

// Only the title is escaped; the content must already be HTML, such as a table or an error box.
QString sectionOf(const QString& title, const QString& content) {
    return QStringLiteral("<section><h2>%1</h2>%2</section>").arg(esc(title), content);
}

QString errorBox(const QString& message) { return QStringLiteral("<div class=\"error\">%1</div>").arg(esc(message)); }

// The note says the period goes by checkout time, so a page that selects by another time needs its
// own line, as ShiftsPageHtml has.
QString periodLine(const ReportPeriod& period) {
    return QStringLiteral("<div class=\"note\">%1 至 %2（按结账时间）</div>")
        .arg(period.from.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), period.to.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// The period chooser: a GET form back to the same page.
QString periodForm(const QString& path, const OwnerPeriodChoice& choice) {
    // Marks as selected the option that equals the current range, so the form comes back showing
    // what was asked for.
    const auto option = [&](const char* value, const char* label, OwnerRange range) {
        return QStringLiteral("<option value=\"%1\"%2>%3</option>")
            .arg(QString::fromLatin1(value), choice.range == range ? QStringLiteral(" selected") : QString(), QString::fromUtf8(label));
    };
    const QString date = QStringLiteral("yyyy-MM-dd");
    // The browser submits all four fields whatever the range, and they are filled from the choice,
    // so dates survive a switch between ranges. A date input accepts its value only as yyyy-MM-dd,
    // so that format must stay even if the displayed one changes.
    return QStringLiteral("<section><form class=\"period\" method=\"get\" action=\"%1\"><select name=\"range\">%2%3%4%5</select>"
                          "<input type=\"date\" name=\"date\" value=\"%6\" aria-label=\"日期\">"
                          "<input type=\"date\" name=\"from\" value=\"%7\" aria-label=\"从\">"
                          "<input type=\"date\" name=\"to\" value=\"%8\" aria-label=\"至\">"
                          "<button type=\"submit\">查询</button></form>"
                          "<div class=\"note\">按日、周、月选“日期”所在的那一天、那一周、那一月；按时段选“从”“至”。</div></section>")
        .arg(path, option("day", "按日", OwnerRange::Day), option("week", "按周", OwnerRange::Week),
             option("month", "按月", OwnerRange::Month), option("period", "按时段", OwnerRange::Period), choice.date.toString(date),
             choice.from.toString(date), choice.to.toString(date));
}

// The total is added up from the rows printed, so the two cannot differ. An empty list still gives
// the heading and a total row, and a sum without a method name is listed as （无） instead of a
// blank.
QString methodTable(const std::vector<MethodSum>& sums, const QString& firstColumn) {
    QString html = QStringLiteral("<table>") + head({firstColumn, QStringLiteral("金额")}, {false, true});
    Money total;
    for (const MethodSum& m : sums) {
        html += QStringLiteral("<tr>") + cell(m.method.isEmpty() ? QStringLiteral("（无）") : m.method) +
                cell(m.amount.toString(), true) + QStringLiteral("</tr>");
        total += m.amount;
    }
    html += QStringLiteral("<tr class=\"sum\">") + cell(QStringLiteral("合计")) + cell(total.toString(), true) + QStringLiteral("</tr>");
    return html + QStringLiteral("</table>");
}

}  // namespace

// The order here is both the order of the navigation and the order in which FirstViewablePage
// tries the pages. Holding several rights in an entry means that one of them is enough. The vector
// is built on the first call and never changed, so pointers into it stay valid. Paths serve as
// link targets and are compared exactly.
const std::vector<OwnerPageInfo>& OwnerPages() {
    static const std::vector<OwnerPageInfo> pages{
        {QStringLiteral("/today"), QStringLiteral("今日概况"), {kBusinessSummaryRight}},
        {QStringLiteral("/summary"), QStringLiteral("营业统计"), {kBusinessSummaryRight}},
        {QStringLiteral("/ranking"), QStringLiteral("项目排行"), {kItemRankingRight, kMemberRankingRight}},
        {QStringLiteral("/staff"), QStringLiteral("技师业绩"), {kCommissionStatisticsRight}},
        {QStringLiteral("/shifts"), QStringLiteral("交班记录"), {QStringLiteral("jbcx")}},
    };
    return pages;
}

// Matches the whole path, so /today/ or a path with a query string finds nothing and gives null.
const OwnerPageInfo* FindOwnerPage(const QString& path) {
    for (const OwnerPageInfo& page : OwnerPages())
        if (page.path == path)
            return &page;
    return nullptr;
}

// Someone with only the member ranking right may open /ranking, since one match is enough. A page
// with an empty list of rights would be open to nobody.
bool MayView(const Session& session, const OwnerPageInfo& page) {
    for (const QString& right : page.rights)
        if (session.permissions.has(right))
            return true;
    return false;
}

// Gives a starting page that suits the session: with only the commission right it is /staff. Null
// means that the session may view none of them, so callers must handle that.
const OwnerPageInfo* FirstViewablePage(const Session& session) {
    for (const OwnerPageInfo& page : OwnerPages())
        if (MayView(session, page))
            return &page;
    return nullptr;
}

// Stands outside framed because there is no session yet, and so no navigation or logout form. An
// empty message leaves out the error box. The token is appended through arg on the literal alone,
// so the message already in body is not searched for placeholders.
QString LoginPageHtml(const QString& csrfToken, const QString& message) {
    QString body = QStringLiteral("<header><h1>老板手机查看</h1></header><main><form class=\"login\" method=\"post\" action=\"/login\">");
    if (!message.isEmpty())
        body += errorBox(message);
    body += QStringLiteral("<input type=\"hidden\" name=\"csrf\" value=\"%1\">"
                           "<label for=\"staff\">工号</label><input id=\"staff\" name=\"staff\" autocomplete=\"username\" required>"
                           "<label for=\"password\">密码</label><input id=\"password\" name=\"password\" type=\"password\" "
                           "autocomplete=\"current-password\" required>"
                           "<button type=\"submit\">登录</button></form></main>")
                .arg(esc(csrfToken));
    return document(QStringLiteral("登录 - 老板手机查看"), body);
}

// Keeps the frame around the message, so the navigation stays within reach.
QString MessagePageHtml(const PageFrame& frame, const QString& title, const QString& message) {
    return framed(frame, title, errorBox(message));
}

// Delivers only an empty shell: the figures come from the script, which replaces the waiting text
// inside today and writes the refresh time into stamp. Both ids must match the ones in
// TodayScript. Without scripting the noscript text is shown instead.
QString TodayPageHtml(const PageFrame& frame) {
    return framed(frame, QStringLiteral("今日概况"),
                  QStringLiteral("<div id=\"today\"><section class=\"muted\">正在读取…</section></div>"
                                 "<noscript><div class=\"error\">请允许本页的脚本以显示今日概况</div></noscript>"
                                 "<div class=\"note\" id=\"stamp\"></div>"),
                  QStringLiteral("/static/today.js"));
}

// The choice is what the form shows again, while the period holds the exact bounds printed under
// it; the two are passed separately and not checked against each other here.
QString SummaryPageHtml(const PageFrame& frame, const OwnerPeriodChoice& choice, const ReportPeriod& period,
                        const BusinessSummary& summary) {
    QString content = periodForm(frame.path, choice) + periodLine(period);
    // The form is already in the content, so after a failed report another period can still be
    // tried.
    if (!summary.result) {
        content += errorBox(summary.result.message);
        return framed(frame, QStringLiteral("营业统计"), content);
    }
    content += sectionOf(QStringLiteral("收款（按付款方式）"), methodTable(summary.payments, QStringLiteral("付款方式")));
    content += sectionOf(QStringLiteral("收款与充值合计"), methodTable(summary.paymentsAndRecharges, QStringLiteral("付款方式")));
    QString cards = QStringLiteral("<table>") + head({QStringLiteral("项目"), QStringLiteral("数值")}, {false, true});
    cards += QStringLiteral("<tr>") + cell(QStringLiteral("办卡数量")) + cell(QString::number(summary.cardsIssued), true) + QStringLiteral("</tr>");
    cards += QStringLiteral("<tr>") + cell(QStringLiteral("充值金额")) + cell(summary.rechargeReceived.toString(), true) + QStringLiteral("</tr>");
    cards += QStringLiteral("<tr>") + cell(QStringLiteral("卡内充值")) + cell(summary.rechargeCredited.toString(), true) + QStringLiteral("</tr>");
    content += sectionOf(QStringLiteral("会员卡"), cards + QStringLiteral("</table>"));
    QString items = QStringLiteral("<div class=\"scroll\"><table>") +
                    head({QStringLiteral("类别"), QStringLiteral("项目"), QStringLiteral("数量"), QStringLiteral("惠前"), QStringLiteral("惠后")},
                         {false, false, true, true, true});
    // Totals add the unrounded quantities, not the printed ones. Three items of 1.333 each show
    // 1.33, yet their sum of 3.999 shows 4.00.
    double count = 0;
    Money before, after;
    for (const SummaryItem& item : summary.items) {
        items += QStringLiteral("<tr>") + cell(item.categoryName) + cell(item.name) + cell(quantity(item.quantity), true) +
                 cell(item.beforeDiscount.toString(), true) + cell(item.afterDiscount.toString(), true) + QStringLiteral("</tr>");
        count += item.quantity;
        before += item.beforeDiscount;
        after += item.afterDiscount;
    }
    // The blank second cell holds the place of the item name; without it the three totals would
    // move one column to the left.
    items += QStringLiteral("<tr class=\"sum\">") + cell(QStringLiteral("合计")) + cell(QString()) + cell(quantity(count), true) +
             cell(before.toString(), true) + cell(after.toString(), true) + QStringLiteral("</tr></table></div>");
    content += sectionOf(QStringLiteral("销售项目"), items);
    return framed(frame, QStringLiteral("营业统计"), content);
}

// A null pointer leaves that ranking out altogether, which suits a viewer who holds only one of
// the page's two rights. When both are given they are handled independently, so an error in one
// still lets the other appear.
QString RankingPageHtml(const PageFrame& frame, const OwnerPeriodChoice& choice, const ReportPeriod& period,
                        const RankingResult* items, const MemberRankingResult* members) {
    QString content = periodForm(frame.path, choice) + periodLine(period);
    if (items) {
        if (!items->result) {
            content += sectionOf(QStringLiteral("项目排行"), errorBox(items->result.message));
        } else {
            std::vector<ChartPoint> points = RankingChart(*items, ChartMeasure::Amount);
            // Only the chart is cut to ten, while the table lists every row. The guard matters
            // because resize also grows: with 4 points it would add 6 blank ones. The first ten
            // are kept without sorting, so the chart's title relies on RankingChart putting the
            // highest first.
            if (points.size() > 10)
                points.resize(10);
            QString table = QStringLiteral("<table>") +
                            head({QStringLiteral("#"), QStringLiteral("项目"), QStringLiteral("数量"), QStringLiteral("金额")},
                                 {false, false, true, true});
            // The rank is simply the position in the result, so two rows with equal amounts still
            // get different numbers.
            int rank = 0;
            for (const RankedRow& row : items->rows)
                table += QStringLiteral("<tr>") + cell(QString::number(++rank)) + cell(row.name) + cell(quantity(row.quantity), true) +
                         cell(row.amount.toString(), true) + QStringLiteral("</tr>");
            // These totals come with the result and are not added up here, unlike those in
            // SummaryPageHtml.
            table += QStringLiteral("<tr class=\"sum\">") + cell(QString()) + cell(QStringLiteral("合计")) +
                     cell(quantity(items->quantity), true) + cell(items->amount.toString(), true) + QStringLiteral("</tr></table>");
            content += sectionOf(QStringLiteral("项目排行"), BarChartSvg(points, QStringLiteral("消费金额前10名")) + table);
        }
    }
    if (members) {
        if (!members->result) {
            content += sectionOf(QStringLiteral("会员消费排行"), errorBox(members->result.message));
        } else {
            QString table = QStringLiteral("<table>") +
                            head({QStringLiteral("#"), QStringLiteral("会员"), QStringLiteral("消费"), QStringLiteral("应收")},
                                 {false, false, true, true});
            // Counts from 1 again, independently of the item ranking above.
            int rank = 0;
            for (const MemberRanking& row : members->rows)
                table += QStringLiteral("<tr>") + cell(QString::number(++rank)) + cell(row.name) + cell(row.consumption.toString(), true) +
                         cell(row.due.toString(), true) + QStringLiteral("</tr>");
            table += QStringLiteral("<tr class=\"sum\">") + cell(QString()) + cell(QStringLiteral("合计")) +
                     cell(members->sums.consumption.toString(), true) + cell(members->sums.due.toString(), true) +
                     QStringLiteral("</tr></table>");
            content += sectionOf(QStringLiteral("会员消费排行"), table);
        }
    }
    return framed(frame, QStringLiteral("项目排行"), content);
}

// Table and chart are drawn from the same result, so they describe the same staff and period. The
// chart is not shortened as in the item ranking: it grows by one row for each point.
QString StaffPageHtml(const PageFrame& frame, const OwnerPeriodChoice& choice, const ReportPeriod& period,
                      const EmployeeCommissions& staff) {
    QString content = periodForm(frame.path, choice) + periodLine(period);
    // Returns before any table is begun, so a failed result never shows up as a table of zeros.
    if (!staff.result)
        return framed(frame, QStringLiteral("技师业绩"), content + errorBox(staff.result.message));
    QString table = QStringLiteral("<div class=\"scroll\"><table>") +
                    head({QStringLiteral("工号"), QStringLiteral("姓名"), QStringLiteral("钟数"), QStringLiteral("点钟"),
                          QStringLiteral("提成合计")},
                         {false, false, true, true, true});
    for (const EmployeeCommissionRow& row : staff.rows)
        table += QStringLiteral("<tr>") + cell(row.staffNo) + cell(row.name) + cell(quantity(row.turns), true) +
                 cell(quantity(row.requested), true) + cell(row.total.toString(), true) + QStringLiteral("</tr>");
    // The totals are taken from the result's own sums, with a blank cell under the name column to
    // keep five cells in the row.
    table += QStringLiteral("<tr class=\"sum\">") + cell(QStringLiteral("合计")) + cell(QString()) + cell(quantity(staff.sums.turns), true) +
             cell(quantity(staff.sums.requested), true) + cell(staff.sums.total.toString(), true) + QStringLiteral("</tr></table></div>");
    content += sectionOf(QStringLiteral("员工提成"), BarChartSvg(EmployeeChartPoints(staff), QStringLiteral("提成合计")) + table);
    return framed(frame, QStringLiteral("技师业绩"), content);
}

// Selects by the time of the handover and not by checkout, so it prints its own note in place of
// periodLine.
QString ShiftsPageHtml(const PageFrame& frame, const OwnerPeriodChoice& choice, const ReportPeriod& period, const ShiftLines& shifts) {
    QString content = periodForm(frame.path, choice) +
                      QStringLiteral("<div class=\"note\">交班时间在 %1 至 %2 之间</div>")
                          .arg(period.from.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                               period.to.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    if (!shifts.result)
        return framed(frame, QStringLiteral("交班记录"), content + errorBox(shifts.result.message));
    QString table = QStringLiteral("<div class=\"scroll\"><table>") +
                    head({QStringLiteral("操作员"), QStringLiteral("交班时间"), QStringLiteral("应交现金"), QStringLiteral("实交现金"),
                          QStringLiteral("差额")},
                         {false, false, true, true, true});
    for (const ShiftLine& shift : shifts.shifts) {
        // The difference arrives as text, so its sign is read from the first character: -20.00 is
        // shown in red, while 20.00 and an empty string get an ordinary cell. An empty counted
        // amount appears as 未点, which keeps cash that was not counted apart from a count of zero.
        const bool short_ = shift.difference.startsWith(QLatin1Char('-'));
        table += QStringLiteral("<tr>") + cell(shift.operatorNo) + cell(timeText(shift.end)) + cell(shift.cashDue.toString(), true) +
                 cell(shift.counted.isEmpty() ? QStringLiteral("未点") : shift.counted, true) +
                 (short_ ? QStringLiteral("<td class=\"n neg\">") + esc(shift.difference) + QStringLiteral("</td>")
                         : cell(shift.difference, true)) +
                 QStringLiteral("</tr>");
    }
    table += QStringLiteral("</table></div>");
    // Replaces the finished table, so an empty period shows a sentence and not a heading without
    // rows.
    if (shifts.shifts.empty())
        table = QStringLiteral("<div class=\"muted\">这段时间没有交班</div>");
    // Added after that replacement, since anything appended earlier could be overwritten. The
    // number is the count of shifts actually listed.
    if (shifts.cut)
        table += QStringLiteral("<div class=\"note\">只显示最近的 %1 个班次</div>").arg(shifts.shifts.size());
    content += sectionOf(QStringLiteral("交班记录"), table);
    return framed(frame, QStringLiteral("交班记录"), content);
}

}  // namespace qarvo
