/*
 * Renders a ReportData as one HTML page in a text browser. Each showReport call rebuilds the whole
 * page: head lines from the variables, one table for each dataset present, in the order of
 * sections(), and the cash count at the foot. Columns are matched by position alone, so sections()
 * must follow the column order in which BuildHandoverReport fills its rows.
 */
#include "shifts/handover_preview_window.h"

namespace qarvo {

namespace {

struct Section {
    const char* dataset;
    const char* caption;
    std::vector<const char*> headings;  // one per dataset column; nullptr: a stored code, not shown
};

const std::vector<Section>& sections() {
    // The order here is the order on screen. A column inserted into a dataset needs its heading,
    // or nullptr, at the same place.
    static const std::vector<Section> all = {
        {"payments", "付款方式汇总", {"付款方式", "金额"}},
        {"concessions", "优惠汇总", {"抹零", "赠送", "折扣", "合计"}},
        {"categories", "消费分类汇总", {nullptr, "类别", "数量", "原价金额", "折扣金额", "实收金额"}},
        {"cards", "办卡统计", {nullptr, "会员等级", "卡种", "张数", "开卡金额"}},
        {"recharges", "充值统计", {nullptr, "会员等级", "付款方式", "实收", "赠送", "卡内充值"}},
        {"totals", "消费合计", {"消费总额", "人均消费"}},
        {"moneyIn", "收入汇总", {"付款方式", "金额"}},
    };
    return all;
}

QString cell(const QString& text, const char* tag = "td") {
    // Text is escaped here, so callers pass it plain. Both arguments go into a single arg call, so
    // a "%1" inside the text is not replaced in turn.
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), text.toHtmlEscaped());
}

QString variable(const ReportData& data, const char* name) {
    const auto it = data.variables.find(QString::fromUtf8(name));
    return it == data.variables.end() ? QString() : it->second;
}

}  // namespace

HandoverPreview::HandoverPreview(QWidget* parent) : QTextBrowser(parent) { setObjectName(QStringLiteral("preview")); }

void HandoverPreview::showReport(const ReportData& data) {
    QString html = QStringLiteral("<h3 align=center>操作员交班表（%1）</h3>").arg(variable(data, "状态").toHtmlEscaped());
    html += QStringLiteral("<table cellpadding=2>");
    // Pairs of label and variable name; they differ for the bill numbers, where the label 起始单号
    // reads the variable 起始.
    const char* const lines[][2] = {{"操作员", "操作员"}, {"本班起始", "本班起始"}, {"本班结束", "本班结束"}, {"起始单号", "起始"},
                                    {"结束单号", "结束"},  {"账单数", "账单数"},     {"来宾", "来宾"},         {"打印时间", "打印时间"}};
    for (const auto& line : lines)
        html += QStringLiteral("<tr>") + cell(QString::fromUtf8(line[0]) + QStringLiteral("：")) + cell(variable(data, line[1])) +
                QStringLiteral("</tr>");
    html += QStringLiteral("</table>");
    for (const Section& section : sections()) {
        const auto it = data.datasets.find(QString::fromLatin1(section.dataset));
        // A dataset the report lacks is left out together with its caption.
        if (it == data.datasets.end())
            continue;
        html += QStringLiteral("<h4>%1</h4><table border=1 cellspacing=0 cellpadding=3><tr>").arg(QString::fromUtf8(section.caption));
        for (const char* heading : section.headings)
            if (heading)
                html += cell(QString::fromUtf8(heading), "th");
        html += QStringLiteral("</tr>");
        for (const QVariantList& row : it->second.rows) {
            html += QStringLiteral("<tr>");
            for (qsizetype i = 0; i < row.size(); ++i)
                if (i >= qsizetype(section.headings.size()) || section.headings[size_t(i)])
                    html += cell(row[i].toString());
            html += QStringLiteral("</tr>");
        }
        html += QStringLiteral("</table>");
    }
    html += QStringLiteral("<h4>现金清点</h4><table cellpadding=2><tr>") + cell(QStringLiteral("应交现金：")) +
            cell(variable(data, "应交现金")) + cell(QStringLiteral("实交现金：")) + cell(variable(data, "实交现金")) +
            cell(QStringLiteral("差额：")) + cell(variable(data, "差额")) + QStringLiteral("</tr></table>");
    setHtml(html);
}

}  // namespace qarvo
