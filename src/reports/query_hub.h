#pragma once
// "查询报表": which query each button opens and who may open it. The right is checked here for
// every way of opening, so a greyed-out button is only the visible half.

#include "data/result.h"

#include <QString>
#include <vector>

namespace qarvo {

struct Session;

enum class QueryButton {
    SalesDetail,      // 项目销售查询
    PaymentDetail,    // 付款方式明细
    Commissions,      // 服务提成查询
    SettledBills,     // 结账单查询
    ShiftHistory,     // 交班历史查询
    MemberRanking,    // 会员消费排行
    ItemRanking,      // 消费项目排行
    CategoryRanking,  // 项目分类排行
    BusinessSummary,  // 营业综合统计
    Returns,          // 消费退单查询
};

struct QueryButtonInfo {
    QueryButton button;
    QString caption;
    QString permission;  // UserQx column
};

// All buttons, in the window's order.
const std::vector<QueryButtonInfo>& QueryButtons();
const QueryButtonInfo& QueryButtonInfoFor(QueryButton button);

// Success when the operator holds the button's right; otherwise "没有可操作的权限！".
OpResult OpenQuery(const Session& session, QueryButton button);

// The hub's caption and its status panes.
QString QueryHubTitle();
QString QueryHubOperatorText(const QString& operatorNo);  // "当前操作员:" + staff number

}  // namespace qarvo
