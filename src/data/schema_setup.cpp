// Set-up tables: operators and permissions, parameters, rooms and reservations, the item
// catalogue, discount schemes, payment methods and agreement customers, with their built-in rows.

#include "data/schema_tables.h"

#include <utility>

namespace qarvo {

namespace {

using T = ColumnType;

// Permissions, one row per operator; without it the operator cannot log in.
TableDef userQxTable()
{
    return TableDef{
        "UserQx",
        {
            {"Usercode", T::Text},
            // front desk
            {"zjxf", T::Flag},
            {"sfjz", T::Flag},
            {"hbsp", T::Flag},
            {"cfsp", T::Flag},
            {"spgh", T::Flag},
            {"sptd", T::Flag},
            {"xfcx", T::Flag},
            {"xgzd", T::Flag},
            {"bdsfd", T::Flag},
            {"bdqxd", T::Flag},
            {"czy_jb", T::Flag},
            {"qt_rj", T::Flag},
            {"sfqx", T::Flag},
            {"KFQZ", T::Flag},
            // queries and reports
            {"xmxscx", T::Flag},
            {"fkfsmx", T::Flag},
            {"jzdcx", T::Flag},
            {"fwtccx", T::Flag},
            {"jbcx", T::Flag},
            {"spphtj", T::Flag},
            {"hyphtj", T::Flag},
            {"xftdcx", T::Flag},
            {"yyzhtj", T::Flag},
            {"xmfltj", T::Flag},
            // master data set-up
            {"bmwh", T::Flag},
            {"spsz", T::Flag},
            {"xmflsz", T::Flag},
            {"xmsz", T::Flag},
            {"ygsz", T::Flag},
            {"yhsz", T::Flag},
            {"sydsz", T::Flag},
            {"xtwh", T::Flag},
            {"fkfssz", T::Flag},
            {"smsz", T::Flag},
            {"tcfa", T::Flag},
            {"zksz", T::Flag},
            {"dysz", T::Flag},
            // system
            {"fwqpz", T::Flag},
            {"xtcssz", T::Flag},
            {"xtcsh", T::Flag},
            // members
            {"hy_fk", T::Flag},
            {"hy_xgsc", T::Flag},
            {"hy_cz", T::Flag},
            {"hy_hk", T::Flag},
            {"hy_qx", T::Flag},
            {"hy_czd", T::Flag},
            {"hy_hycx", T::Flag},
            {"schy", T::Flag},
            {"jfcj", T::Flag},
            {"jfmx", T::Flag},
            {"Dtfx", T::Flag},
            {"DtfT", T::Flag},
            // agreement customers
            {"qdxy", T::Flag},
            {"xgxy", T::Flag},
            {"scxy", T::Flag},
            {"gdfk", T::Flag},
            // discount authority: may use schemes, lowest whole-bill and per-item rates
            {"Sfzkfa", T::Flag},
            {"SfQDZ", T::Number},
            {"SfDPZ", T::Number},
        },
        {"Usercode"},
    };
}

}  // namespace

std::vector<ColumnDef> bfhColumns()
{
    // The order matters: JzBFH stores these same columns after its bill number.
    return {
        {"BF_bm", T::Text},
        {"bf_mc", T::Text},
        {"BF_CJ", T::DateTime},
        {"BF_xg", T::DateTime},
        {"BF_Czy", T::Text},
        {"Bf_lx", T::Text},
        {"BF_syd", T::Text},
        {"BF_Tel", T::Text},
        {"BF_Key", T::Text},
        {"BF_LD", T::Text},
        {"BF_LC", T::Text},
        {"BF_Bed", T::Text, 0, "'2'"},
        {"BF_ZF", T::Text},
        {"BF_Bf", T::Text},
        {"Bf_Mk", T::Flag},
        {"Bf_Remark", T::Text},
        {"BF_Status", T::Integer},
        {"BF_Start", T::DateTime},
        {"BF_zsp", T::Text},
        {"BF_ktr", T::Text},
        shiftMark("Bf_jbbc"),
        {"Bf_jb", T::DateTime},
        {"Bf_rj", T::DateTime},
    };
}

void appendSetupTables(std::vector<TableDef>& out)
{
    // System parameters, one row per code; a missing row reads as off / 0 / empty.
    out.push_back(TableDef{
        "xtcs",
        {
            {"code", T::Text, 50},
            {"Intvalue", T::Integer},
            {"BooValue", T::Flag},
            {"Zmvalue", T::Text, 50},
            {"Zmvalue1", T::Text, 50},
        },
        {"code"},
    });

    // Operators; the staff number is the login name.
    out.push_back(TableDef{
        "users",
        {
            {"user_bh", T::Text},
            {"user_mc", T::Text},
            {"user_ztmc", T::Text},
            {"user_pass", T::Text},
        },
        {"user_bh"},
    });

    // Our own: one row per operator and server date on which a reset code was tried, so a
    // day's code works once and guessing stops after a few wrong tries.
    out.push_back(TableDef{
        "QT_ResetCode",
        {
            {"ResetUser", T::Text, 50},
            {"ResetDate", T::DateTime},
            {"WrongTries", T::Integer, 0, "0"},
            {"CodeUsed", T::Flag},
        },
        {"ResetUser,ResetDate"},
    });

    // Our own: the shop's decision on each write it shares with a remote member database, named by
    // the member side's prepared-transaction id ('C' commit, 'A' roll back), and the shop's own
    // name in those ids.
    out.push_back(TableDef{
        "QT_MemberCommit",
        {
            {"Gid", T::Text, 200},
            {"Decision", T::Text, 1},
            {"Created", T::DateTime},
        },
        {"Gid"},
    });
    out.push_back(TableDef{
        "QT_Shop",
        {
            {"ShopKey", T::Integer},
            {"ShopId", T::Text, 32},
        },
        {"ShopKey"},
    });

    out.push_back(userQxTable());


    // Discount schemes an operator may grant at checkout.
    out.push_back(TableDef{
        "ZKQx",
        {
            {"ZKgh", T::Text, 50},
            {"ZKbm", T::Text, 50},
            {"zkmc", T::Text, 50},
        },
        {"ZKgh,ZKbm"},
    });

    // Rooms: the register, the current state and the checkout group of an open room.
    {
        std::vector<ColumnDef> columns{{"BF_id", T::Identity}};
        for (const ColumnDef& c : bfhColumns())
            columns.push_back(c);
        out.push_back(TableDef{
            "BFH",
            std::move(columns),
            {"BF_bm"},
            {"Bf_lx", "BF_syd", "BF_zsp", "BF_Status"},
        });
    }

    // Room types.
    out.push_back(TableDef{
        "BFLB",
        {
            {"BFLb_id", T::Text},
            {"BFLB_mc", T::Text},
            {"BFLB_Czy", T::Text},
            {"BFLB_Cj", T::DateTime},
            {"BFLB_xg", T::DateTime},
        },
        {"BFLb_id"},
    });

    // Reservations; YDStatus 0 active, 1 cancelled or lapsed, 2 arrived.
    out.push_back(TableDef{
        "BFYD",
        {
            {"YDid", T::Text, 20},
            {"YDTel", T::Text, 20},
            {"Ydjp", T::Text, 20},
            {"YDname", T::Text, 50},
            {"YDPhone", T::Text, 20},
            {"YDRs", T::Integer, 0, "1"},
            {"YDReach", T::DateTime},
            {"YDUndo", T::Integer, 0, "0"},
            {"YDwake", T::Integer, 0, "0"},
            {"YDRemark", T::Text, 200},
            {"YDFS", T::Text, 20},
            {"YDStatus", T::Integer},
            {"YDUser", T::Text, 20},
            {"YDsj", T::DateTime},
            {"YDld", T::Flag},
        },
        {"YDid"},
        {"YDStatus"},
    });

    // Rooms booked by a reservation.
    out.push_back(TableDef{
        "BFYDRoom",
        {
            {"BFYDRid", T::Text, 20},
            {"BFYDRbm", T::Text, 20},
        },
        {},
        {"BFYDRid"},
    });

    // Payment methods; the built-in ones (Status) cannot be deleted or renamed.
    out.push_back(TableDef{
        "Fkfs",
        {
            {"FKbm", T::Text},
            {"Fkfsmc", T::Text},
            {"fkfspl", T::Integer},
            {"Status", T::Flag},
            {"Fkfsqy", T::Text},
            {"Fkjstc", T::Flag, 0, "TRUE"},
            {"FkCzxz", T::Integer},
            {"cjr", T::Text},
            {"cjsj", T::DateTime},
            {"xgr", T::Text},
            {"xgsj", T::DateTime},
            {"jstcbl", T::Decimal3},
        },
        {"FKbm", "Fkfsmc"},
    });

    // Service items and goods.
    out.push_back(TableDef{
        "xfxm",
        {
            {"Xmbm", T::Text},
            {"xmmc", T::Text},
            {"Xmdw", T::Text},
            {"xmxsj", T::Number},
            {"xmjhj", T::Number},
            {"xmcbj", T::Number},
            {"xmlb", T::Text},
            {"xmkc", T::Number},
            {"Xmjp", T::Text, 255},
            // Clock-report code: only checked when an item is added, and older items have
            // none, so it carries no unique key.
            {"XmBz", T::Text, 4},
            {"xmtjsj", T::DateTime},
            {"xmTJr", T::Text},
            {"xmxgsj", T::DateTime},
            {"xmxgr", T::Text},
            {"xmStop", T::Flag},
            {"xmxs", T::Flag},
            {"xmkczt", T::Flag},
            {"xmzs", T::Flag},
            {"xmsjsp", T::Flag},
            {"Xmzk", T::Flag},
            {"xmzdxf", T::Flag},
            {"NOtVisible", T::Text},
            {"xmxyfw", T::Flag},
            {"xmhead", T::Flag},
            {"Xmlong", T::Integer},
            {"XmAdd", T::Flag},
            {"Xmjzdj", T::Decimal2},
            {"Xmlz", T::Flag},
            {"Xmjslb", T::Text},
        },
        {"Xmbm"},
        {"xmlb"},
    });

    // Item category tree; a code contains the codes of all its ancestors.
    out.push_back(TableDef{
        "xmlb",
        {
            {"id", T::Identity},
            {"kinid", T::Text},
            {"kindname", T::Text},
            {"Parent", T::Text},
            {"sign", T::Text},
            {"leve", T::Integer},
            {"Remark", T::Text},
            {"SRemark", T::Text},
        },
        {"kinid"},
        {"Parent"},
    });

    // Units of measure; items store the unit's name.
    out.push_back(TableDef{
        "jldw",
        {
            {"dwcode", T::Text},
            {"dwmc", T::Text},
        },
        {"dwcode", "dwmc"},
    });

    // Remark lists (fixed rows, no editor).
    out.push_back(TableDef{
        "Bzlb",
        {
            {"bzbm", T::Text},
            {"bzmc", T::Text},
        },
        {"bzbm"},
    });

    // Ready-made remark texts, filed under a remark list.
    out.push_back(TableDef{
        "bzsm",
        {
            {"id", T::Text},
            {"mc", T::Text},
            {"lb", T::Text},
        },
        {"id"},
        {"lb"},
    });

    // Extra items; only their numbering is known to the system.
    out.push_back(TableDef{
        "Jbxmsz",
        {
            {"xmid", T::Text},
        },
        {"xmid"},
    });

    // VIP levels (djLb "VIP") and non-card discount schemes (djLb "NORMAL").
    out.push_back(TableDef{
        "zkfs",
        {
            {"zkfsbm", T::Text},
            {"zkfsmc", T::Text},
            {"zkbl", T::Number, 0, "1"},
            {"djLb", T::Text},
            {"Visible", T::Integer},
            {"ZkUse", T::Flag},
            {"jzxz", T::Flag},
            {"jzmr", T::Flag},
            {"zkBeg", T::DateTime},
            {"zkend", T::DateTime},
        },
        {"zkfsbm"},
    });

    // Per-item lines of a scheme or level: a rate ("折") or a fixed price ("价").
    out.push_back(TableDef{
        "zkmx",
        {
            {"zkmxcode", T::Identity},
            {"zklbbm", T::Text},
            {"xmcode", T::Text},
            {"xmdzzt", T::Text},
            {"xmbl", T::Number},
            {"xmhyj", T::Number},
        },
        {"zklbbm,xmcode"},
    });

    // Agreement customers; cusje is the outstanding amount, the sum of the ledger.
    out.push_back(TableDef{
        "Cus_Gz",
        {
            {"Cusid", T::Identity},
            {"CusCode", T::Text, 50},
            {"Cusxm", T::Text, 50},
            {"Cusfzr", T::Text, 50},
            {"Cusdz", T::Text, 50},
            {"Custel", T::Text, 50},
            {"Cushand", T::Text, 50},
            {"Cuszt", T::Text, 50},
            {"Cusrq", T::DateTime},
            {"Cuscjr", T::Text, 50},
            {"Cusxg", T::DateTime},
            {"Cusxgr", T::Text, 50},
            {"Cussafe", T::Text, 50},
            {"CusPass", T::Text, 50},
            {"Cusbz", T::Text, 50},
            {"cusje", T::Number},
        },
        {"CusCode"},
    });

    // Our own: the credit limit of an agreement customer; no row (or 0) means none.
    out.push_back(TableDef{
        "Cus_Gzed",
        {
            {"CusCode", T::Text, 50},
            {"Gzed", T::Decimal2},
        },
        {"CusCode"},
    });

    // Agreement-customer ledger: charges at settlement, payments of the outstanding amount.
    out.push_back(TableDef{
        "Cus_FKls",
        {
            {"FKlsid", T::Identity},
            {"FKlsCode", T::Text, 50},
            {"FKlsxm", T::Text, 50},
            {"FKlsfzr", T::Text, 50},
            {"FKlsgdje", T::Number},
            {"FKlsssje", T::Number},
            {"FKlsfs", T::Text, 50},
            {"FKlslx", T::Text, 50},
            {"FKlssj", T::DateTime},
            shiftMark("FKlsjbbc"),
            {"FKlsjbsj", T::DateTime},
            {"FKlsrj", T::DateTime},
            {"FKlsczy", T::Text, 50},
            {"FKlsbz", T::Text, 50},
            {"FKlszdh", T::Text, 50},
        },
        {},
        {"FKlsCode", "FKlszdh"},
    });
}

void appendSetupSeedRows(std::vector<SeedRow>& out)
{
    // The super-user: no password, cannot be changed or deleted.
    out.push_back({"users",
                   {{"user_bh", "'Admin'"},
                    {"user_mc", "'超级用户'"},
                    {"user_ztmc", "'可用'"},
                    {"user_pass", "''"}}});

    // Admin holds every permission and no discount limit.
    SeedRow adminRights{"UserQx", {{"Usercode", "'Admin'"}}};
    for (const ColumnDef& c : userQxTable().columns)
        if (c.type == T::Flag)
            adminRights.values.emplace_back(c.name, "TRUE");
    adminRights.values.emplace_back("SfQDZ", "0");
    adminRights.values.emplace_back("SfDPZ", "0");
    out.push_back(std::move(adminRights));

    // The ordinary customer: commission class and fallback member scheme "0000".
    out.push_back({"zkfs",
                   {{"zkfsbm", "'0000'"},
                    {"zkfsmc", "'普通客户'"},
                    {"zkbl", "1"},
                    {"djLb", "'NORMAL'"},
                    {"Visible", "1"},
                    {"ZkUse", "FALSE"},
                    {"jzxz", "FALSE"},
                    {"jzmr", "FALSE"}}});

    // The payment methods with fixed places in the checkout window. Only cash takes recharges:
    // a card cannot be recharged from itself, and recharges do not write the customer ledger.
    struct Method { const char* code; const char* name; const char* order; const char* recharge; };
    for (const Method& m : {Method{"'01'", "'现金'", "1", "0"},
                            Method{"'02'", "'储值卡'", "2", "1"},
                            Method{"'03'", "'挂账'", "3", "1"},
                            Method{"'04'", "'代金券'", "4", "1"}}) {
        out.push_back({"Fkfs",
                       {{"FKbm", m.code},
                        {"Fkfsmc", m.name},
                        {"fkfspl", m.order},
                        {"Status", "TRUE"},
                        {"Fkfsqy", "'启用'"},
                        {"Fkjstc", "TRUE"},
                        {"FkCzxz", m.recharge},
                        {"jstcbl", "100"}}});
    }

    // The two top-level item groups: stock-kept goods and services.
    out.push_back({"xmlb",
                   {{"kinid", "'XYLKCXM'"},
                    {"kindname", "'库存项目'"},
                    {"Parent", "'XMFL'"},
                    {"sign", "'0'"},
                    {"leve", "0"},
                    {"Remark", "''"},
                    {"SRemark", "'XYLKCXM'"}}});
    out.push_back({"xmlb",
                   {{"kinid", "'XYLFWXM'"},
                    {"kindname", "'服务项目'"},
                    {"Parent", "'XMFL'"},
                    {"sign", "'0'"},
                    {"leve", "0"},
                    {"Remark", "''"},
                    {"SRemark", "'XYLFWXM'"}}});

    // Remark lists that the windows name by code: return reasons and complimentary reasons.
    out.push_back({"Bzlb", {{"bzbm", "'4'"}, {"bzmc", "'消费退单备注'"}}});
    out.push_back({"Bzlb", {{"bzbm", "'6'"}, {"bzmc", "'赠送备注'"}}});
}

}  // namespace qarvo
