/*
 * A static table ties each hub button to its caption and to the permission that unlocks it, and
 * button lookups go through that table. A key press passes through HubButtonToOpen, which turns
 * the typed text into a button and then puts it to MayOpen, the same test the window applies to
 * clicks. Permissions come in as an argument and nothing but the table is kept between calls, so
 * these rules work without a window.
 */
#include "admin/settings_hub.h"

#include <stdexcept>

namespace qarvo {

// Built on the first call and never changed, so references into it stay valid. The window fills
// its grid in this order, and moving a row moves the button.
const std::vector<HubButtonInfo>& HubButtons() {
    static const std::vector<HubButtonInfo> buttons = {
        {HubButton::Areas, QStringLiteral("区域维护[1]"), QStringLiteral("bmwh")},
        {HubButton::Stations, QStringLiteral("站点设置[2]"), QStringLiteral("sydsz")},
        {HubButton::Items, QStringLiteral("项目设置[3]"), QStringLiteral("xmsz")},
        {HubButton::Rooms, QStringLiteral("客房设置[5]"), QStringLiteral("spsz")},
        {HubButton::Employees, QStringLiteral("员工设置[6]"), QStringLiteral("ygsz")},
        {HubButton::Operators, QStringLiteral("用户设置[7]"), QStringLiteral("yhsz")},
        {HubButton::Payments, QStringLiteral("付款方式[8]"), QStringLiteral("fkfssz")},
        {HubButton::Remarks, QStringLiteral("说明设置[9]"), QStringLiteral("smsz")},
        {HubButton::Discounts, QStringLiteral("折扣方案[0]"), QStringLiteral("zksz")},
        {HubButton::Commissions, QStringLiteral("提成方案[A]"), QStringLiteral("tcfa")},
        {HubButton::Maintenance, QStringLiteral("系统维护[B]"), QStringLiteral("xtwh")},
    };
    return buttons;
}

// A value without a row throws, so a new HubButton needs its row before MayOpen is asked about it.
const HubButtonInfo& HubButtonInfoFor(HubButton button) {
    for (const HubButtonInfo& info : HubButtons())
        if (info.button == button)
            return info;
    throw std::logic_error("unknown hub button");
}

// Works on the typed text, so a key that yields no text, such as Shift alone, stands for no
// button.
std::optional<HubButton> HubButtonForKey(const QString& keyText) {
    if (keyText.size() != 1)
        return std::nullopt;
    switch (keyText.at(0).toUpper().unicode()) {
    case '1': return HubButton::Areas;
    case '2': return HubButton::Stations;
    case '3': return HubButton::Items;
    case '4': return HubButton::Rooms;
    case '5': return HubButton::Employees;
    case '6': return HubButton::Operators;
    case '7': return HubButton::Payments;
    case '8': return HubButton::Remarks;
    case '9': return HubButton::Discounts;
    case 'A':
    case 'B': return HubButton::Maintenance;
    default: return std::nullopt;
    }
}

bool MayOpen(HubButton button, const Permissions& permissions) {
    return permissions.has(HubButtonInfoFor(button).permission);
}

// An unknown key and a forbidden one both give nothing; a caller that must tell them apart asks
// HubButtonForKey first.
std::optional<HubButton> HubButtonToOpen(const QString& keyText, const Permissions& permissions) {
    const std::optional<HubButton> button = HubButtonForKey(keyText);
    if (!button || !MayOpen(*button, permissions))
        return std::nullopt;
    return button;
}

bool ServerSettingsItemVisible(const Permissions& permissions) { return permissions.has(QStringLiteral("fwqpz")); }

bool InitialisationItemVisible(const Permissions& permissions) { return permissions.has(QStringLiteral("xtcsh")); }

QString HubOperatorText(const QString& operatorNo) { return QStringLiteral("当前操作员:") + operatorNo; }

// In the format MM is the month and mm the minutes; HH counts 24 hours with a leading zero.
QString HubClockText(const QDateTime& now) {
    return QStringLiteral("当前时间:") + now.toString(QStringLiteral("yyyy年MM月dd日 HH点mm分ss秒"));
}

}  // namespace qarvo
