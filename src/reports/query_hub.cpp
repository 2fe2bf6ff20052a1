/*
 * Holds the table that ties each query button to its caption and to the permission column guarding
 * it. OpenQuery() looks the button up through QueryButtonInfoFor() and checks that permission
 * against the session, so a new button needs a row here before it can be shown or opened.
 */
#include "reports/query_hub.h"

#include "admin/permission_check.h"

#include <stdexcept>

namespace qarvo {

const std::vector<QueryButtonInfo>& QueryButtons() {
    // Built on the first call and kept for the life of the program, so references into it stay
    // valid.
    static const std::vector<QueryButtonInfo> buttons = {
        {QueryButton::SalesDetail, QStringLiteral("项目销售查询"), QStringLiteral("xmxscx")},
        {QueryButton::PaymentDetail, QStringLiteral("付款方式明细"), QStringLiteral("fkfsmx")},
        {QueryButton::Commissions, QStringLiteral("服务提成查询"), QStringLiteral("fwtccx")},
        {QueryButton::SettledBills, QStringLiteral("结账单查询"), QStringLiteral("jzdcx")},
        {QueryButton::ShiftHistory, QStringLiteral("交班历史查询"), QStringLiteral("jbcx")},
        {QueryButton::MemberRanking, QStringLiteral("会员消费排行"), QStringLiteral("hyphtj")},
        {QueryButton::ItemRanking, QStringLiteral("消费项目排行"), QStringLiteral("spphtj")},
        {QueryButton::CategoryRanking, QStringLiteral("项目分类排行"), QStringLiteral("xmfltj")},
        {QueryButton::BusinessSummary, QStringLiteral("营业综合统计"), QStringLiteral("yyzhtj")},
        // Guarded like its main-menu item, so the hub is no way around the right.
        {QueryButton::Returns, QStringLiteral("消费退单查询"), QStringLiteral("xftdcx")},
    };
    return buttons;
}

const QueryButtonInfo& QueryButtonInfoFor(QueryButton button) {
    for (const QueryButtonInfo& info : QueryButtons())
        if (info.button == button)
            return info;
    // Reached when an enum value has no row in the table, which is a programming error and not
    // something an operator can cause.
    throw std::logic_error("unknown query button");
}

OpResult OpenQuery(const Session& session, QueryButton button) {
    return RequirePermission(session, QueryButtonInfoFor(button).permission);
}

QString QueryHubTitle() { return QStringLiteral("足疗管理系统"); }

QString QueryHubOperatorText(const QString& operatorNo) { return QStringLiteral("当前操作员:") + operatorNo; }

}  // namespace qarvo
