#pragma once
// The settings hub: which setup window each button and key opens, and who may open it. The
// permission is checked here for buttons and keys alike, so a key never opens a window whose
// button is greyed out.

#include "admin/session.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace qarvo {

enum class HubButton {
    Areas,        // 区域维护[1]
    Stations,     // 站点设置[2]
    Items,        // 项目设置[3]
    Rooms,        // 客房设置[5]
    Employees,    // 员工设置[6]
    Operators,    // 用户设置[7]
    Payments,     // 付款方式[8]
    Remarks,      // 说明设置[9]
    Discounts,    // 折扣方案[0]
    Commissions,  // 提成方案[A]
    Maintenance,  // 系统维护[B]: the parameter window
};

struct HubButtonInfo {
    HubButton button;
    QString caption;
    QString permission;  // UserQx column
};

// All buttons, in the window's order.
const std::vector<HubButtonInfo>& HubButtons();
const HubButtonInfo& HubButtonInfoFor(HubButton button);

// The button a key stands for. The keys follow the old layout, not the captions: "4" is
// 客房设置[5], "9" is 折扣方案[0], "A" and "B" are both 系统维护[B], 提成方案[A] has none.
std::optional<HubButton> HubButtonForKey(const QString& keyText);

bool MayOpen(HubButton button, const Permissions& permissions);

// The button to open for a key press, or nothing when the key has no button or the operator may
// not open it.
std::optional<HubButton> HubButtonToOpen(const QString& keyText, const Permissions& permissions);

// Menu "其它功能".
bool ServerSettingsItemVisible(const Permissions& permissions);  // 服务器配置参数: fwqpz
bool InitialisationItemVisible(const Permissions& permissions);  // 系统初始化: xtcsh

// Status panes.
QString HubOperatorText(const QString& operatorNo);  // "当前操作员:" + staff number
QString HubClockText(const QDateTime& now);          // "当前时间:2024年03月05日 09点05分07秒"

}  // namespace qarvo
