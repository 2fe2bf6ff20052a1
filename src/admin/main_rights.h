#pragma once
// What the logged-in operator may reach from the main window: enabled buttons and visible menu
// items, decided from his permissions, the station and the parameters.

#include "admin/session.h"

namespace qarvo {

struct MainWindowRights {
    // Room bar
    bool consumption = false;     // zjxf  "消费入账[+]"
    bool checkout = false;        // sfjz  "房间结账[*]"
    bool merge = false;           // hbsp  "合并房间[\]"
    bool split = false;           // cfsp  "拆分房间[~ ]"
    bool changeRoom = false;      // spgh  "更换房间[/]"
    bool returnRoom = false;      // sptd  "退房[-]"
    bool billHandling = false;    // bdsfd or bdqxd: "账单处理[F12]" and its menu item
    // Toolbar
    bool reservations = false;    // qt_rj
    bool shiftHandover = false;   // czy_jb and the station's sy_jb
    // Report menu
    bool settledBills = false;    // jzdcx  "已结账单查询"
    bool commissions = false;     // fwtccx "服务提成查询"
    bool salesDetail = false;     // xmxscx "销售明细查询"
    bool paymentDetail = false;   // fkfsmx "付款方式明细"
    bool shiftHistory = false;    // jbcx   "交班历史查询"
    bool itemRanking = false;     // spphtj "商品消费排行"
    bool memberRanking = false;   // hyphtj "会员消费排行"
    bool returnsQuery = false;    // xftdcx "消费退单查询"
    bool businessSummary = false; // yyzhtj "营业综合统计"
    // System menu
    bool serverSettings = false;  // fwqpz  "服务器配置信息" and the server pane
    bool parameters = false;      // xtcssz "系统参数设置"
    bool initialisation = false;  // xtcsh  "系统数据初始化"
    bool icCardSetup = false;     // ICCARD "本机IC发卡设置"
};

MainWindowRights RightsFor(const Session& session);

}  // namespace qarvo
