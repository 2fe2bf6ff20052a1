/*
 * Holds the fixed table that ties UserQx columns to a caption, a group and a kind of check box.
 * build() fills it once, PermissionCatalog() keeps it, and the lists of groups and of saved
 * columns are worked out from it on each call. The order of the rows therefore decides the order
 * of both lists.
 */
#include "admin/permission_catalog.h"

namespace qarvo {

namespace {

// These captions double as the identity of a group: PermissionGroups tells groups apart by their
// text alone.
const QString kFrontDesk = QStringLiteral("前台管理");
const QString kReports = QStringLiteral("查询报表");
const QString kMasterData = QStringLiteral("基础资料设置");
const QString kSystem = QStringLiteral("系统设置");
const QString kMembers = QStringLiteral("会员管理");
const QString kAgreements = QStringLiteral("协议客户管理");

std::vector<PermissionDef> build() {
    using B = PermissionBox;
    // PermissionDef keeps the bare column pointer, so the argument has to be a string literal or
    // something else that lives as long as the catalog.
    auto p = [](const char* column, const char* caption, const QString& group, B box = B::Shown) {
        return PermissionDef{column, QString::fromUtf8(caption), group, box};
    };
    // A new row is saved with the operator unless it is marked None. So "xfcx", though Hidden, is
    // written, while "bdqxd" and "dysz" are left out and carry no caption.
    return {
        p("zjxf", "开房/加单", kFrontDesk),
        p("sfjz", "收费结账", kFrontDesk),
        p("hbsp", "合并房间", kFrontDesk),
        p("cfsp", "拆分房间", kFrontDesk),
        p("spgh", "换房", kFrontDesk),
        p("sptd", "退房", kFrontDesk),
        p("xfcx", "消费查询", kFrontDesk, B::Hidden),
        p("xgzd", "反结账", kFrontDesk),
        p("bdsfd", "补打收费单", kFrontDesk),
        p("bdqxd", "", kFrontDesk, B::None),
        p("czy_jb", "交班管理", kFrontDesk),
        p("qt_rj", "预定管理", kFrontDesk),
        p("sfqx", "开钱箱", kFrontDesk),
        p("KFQZ", "状态強转", kFrontDesk),

        p("xmxscx", "项目销售查询", kReports),
        p("fkfsmx", "付款方式明细", kReports),
        p("jzdcx", "结帐单查询", kReports),
        p("fwtccx", "服务提成查询", kReports),
        p("jbcx", "交班历史", kReports),
        p("spphtj", "商品排行统计", kReports),
        p("hyphtj", "会员消费排行", kReports),
        p("xftdcx", "消费退单查询", kReports),
        p("yyzhtj", "营业综合统计", kReports),
        p("xmfltj", "项目分类统计", kReports),

        p("bmwh", "部门维护", kMasterData),
        p("spsz", "房间设置", kMasterData),
        p("xmflsz", "项目分类设置", kMasterData),
        p("xmsz", "项目设置", kMasterData),
        p("ygsz", "员工设置", kMasterData),
        p("yhsz", "用户设置", kMasterData),
        p("sydsz", "收银点设置", kMasterData),
        p("xtwh", "系统维护", kMasterData),
        p("fkfssz", "付款方式设置", kMasterData),
        p("smsz", "说明设置", kMasterData),
        p("tcfa", "提成方案", kMasterData),
        p("zksz", "折扣方案", kMasterData),
        p("dysz", "", kMasterData, B::None),

        p("fwqpz", "服务器配置参数", kSystem),
        p("xtcssz", "系统参数设置", kSystem),
        p("xtcsh", "系统初始化", kSystem),

        p("hy_fk", "会员发卡", kMembers),
        p("hy_xgsc", "修改会员", kMembers),
        p("hy_cz", "会员充值", kMembers),
        p("hy_hk", "会员卡更换", kMembers),
        p("hy_qx", "会员取现", kMembers),
        p("hy_czd", "充值查询", kMembers),
        p("hy_hycx", "会员查询", kMembers),
        p("schy", "删除会员", kMembers),
        p("jfcj", "积分加减", kMembers),
        p("jfmx", "积分明细统计", kMembers),
        p("Dtfx", "金额动态分析", kMembers),
        p("DtfT", "充值消费分摊表", kMembers),

        p("qdxy", "签订协议", kAgreements),
        p("xgxy", "修改协议", kAgreements),
        p("scxy", "删除协议", kAgreements),
        p("gdfk", "我要付款", kAgreements),
    };
}

}  // namespace

const std::vector<PermissionDef>& PermissionCatalog() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The first call must not come from a static initialiser in another source file, as the group
    // captions above might not be constructed yet.
    static const std::vector<PermissionDef> catalog = build();
    return catalog;
}

QStringList PermissionGroups() {
    // Collects each group at its first appearance, which starts the list with 前台管理 and ends it
    // with 协议客户管理.
    QStringList groups;
    for (const PermissionDef& p : PermissionCatalog())
        if (!groups.contains(p.group))
            groups << p.group;
    return groups;
}

QStringList SavedPermissionColumns() {
    QStringList columns;
    for (const PermissionDef& p : PermissionCatalog())
        if (p.saved())
            columns << QString::fromUtf8(p.column);
    return columns;
}

// None of these is in the catalog, so SavedPermissionColumns does not list them.
QStringList DiscountAuthorityColumns() {
    return {QStringLiteral("Sfzkfa"), QStringLiteral("SfQDZ"), QStringLiteral("SfDPZ")};
}

}  // namespace qarvo
