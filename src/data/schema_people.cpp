// Tables of members and cards, staff and commissions, shifts, dictionaries and the old stock
// documents, with the rows a new database starts with.

#include "data/schema_tables.h"

#include <utility>
#include <vector>

namespace qarvo {

namespace {

using T = ColumnType;

// Text message outbox; SendMes was created beside it with the same columns and stays unused.
const std::vector<ColumnDef>& sendMesColumns()
{
    static const std::vector<ColumnDef> columns = {
        {"Sendcode", T::Text, 50},
        {"SendTel", T::Text, 50},
        {"SendContent", T::Text, 255},
        {"KInd", T::Text, 50},
        {"Created", T::DateTime},
    };
    return columns;
}

}  // namespace

void appendPeopleTables(std::vector<TableDef>& out)
{
    // Members, one row per card; everything else refers to a member by Id.
    out.push_back({"hy",
                   {
                       {"Id", T::Text},
                       {"hybh", T::Text},
                       {"CardNum", T::Text},
                       {"hyxm", T::Text},
                       {"hyjp", T::Text, 255},
                       {"hydh", T::Text},
                       {"hyxb", T::Text},
                       {"hydz", T::Text},
                       {"KindCard", T::Text},
                       {"sfzh", T::Text},
                       {"hysr", T::Text},
                       {"Brith", T::DateTime},
                       {"hydj", T::Text},
                       {"hyfl", T::Text},
                       {"hyflms", T::Text},
                       {"Status", T::Text},
                       {"Statusms", T::Text},
                       {"Created", T::DateTime},
                       {"endCreated", T::Text},
                       {"hymm", T::Text},
                       {"czkyh", T::Flag},
                       {"kjf", T::Flag},
                       {"Ktz", T::Flag},
                       {"czje", T::Number},
                       {"Kcsje", T::Number},
                       {"KcsjF", T::Decimal2},
                       {"dqjf", T::Number},
                       {"xfze", T::Number},
                       {"xfcs", T::Integer},
                       {"xfsj", T::DateTime},
                       {"Currdate", T::DateTime},
                       {"cxry", T::Text, 50},
                       {"hyfkbm", T::Text, 10},
                       {"hyfkmc", T::Text, 50},
                       shiftMark("jbbc"),
                       {"czy", T::Text, 20},
                       {"jbsj", T::DateTime},
                       {"rjsj", T::DateTime},
                   },
                   // Card numbers compare without regard to case, so they are unique that way too.
                   {"Id", "hybh", "LOWER(hybh)"},
                   {"jbbc", "Created", "hyjp", "hydj", "jbsj"}});

    // Recharges and cash withdrawals (negative amounts); the bonus is credit minus cash.
    out.push_back({"hycz",
                   {
                       {"Czdh", T::Text},
                       {"CzHyId", T::Text},
                       {"Czssje", T::Number},
                       {"Czczje", T::Number},
                       {"CzCreated", T::DateTime},
                       {"CzUser", T::Text},
                       {"CzRemark", T::Text},
                       {"Czbm", T::Text},
                       {"CZsyd", T::Text},
                       {"Czrjsj", T::DateTime},
                       {"Czjbsj", T::DateTime},
                       shiftMark("Czjbbc"),
                       {"CzDd", T::Text, 10},
                       {"CzDdmc", T::Text, 50},
                       {"CZfs", T::Text, 30},
                   },
                   {"Czdh"},
                   // The last one covers the card analyses: member, time and amount.
                   {"CzHyId", "CzCreated", "Czjbbc", "Czjbsj", "CzHyId,CzCreated,Czczje"}});

    // Card-sale commission rules: one per position, level, card type and occasion, since the
    // issue and recharge write one line per matching rule.
    out.push_back({"Card_Tcsz",
                   {
                       {"Cardid", T::Identity},
                       {"Cardzw", T::Text, 50},
                       {"Carddj", T::Text, 50},
                       {"Cardsj", T::Text, 50},
                       {"Cardlb", T::Text, 50},
                       {"Cardfs", T::Text, 50},
                       {"Cardje", T::Decimal2},
                       {"Cardcj", T::DateTime},
                       {"Cardcjr", T::Text, 50},
                       {"Cardxg", T::DateTime},
                       {"Cardxgr", T::Text, 50},
                   },
                   {"Cardzw,Carddj,Cardlb,Cardsj"}});

    // Card-sale commission lines written at card issue and recharge.
    out.push_back({"Card_Tcmx",
                   {
                       {"Cardid", T::Identity},
                       {"Tcdh", T::Text, 50},
                       {"ygdm", T::Text, 50},
                       {"ygxm", T::Text, 50},
                       {"ygpym", T::Text, 50},
                       {"sktcd", T::Text, 50},
                       {"sklb", T::Text, 50},
                       {"sktcje", T::Decimal2},
                       {"sksj", T::DateTime},
                       {"skjbsj", T::DateTime},
                       shiftMark("skbc"),
                       {"skrj", T::DateTime},
                       {"skr", T::Text, 50},
                       {"skid", T::Text, 50},
                   },
                   {},
                   {"sksj", "skjbsj"}});

    // Fingerprint templates; enrolment replaces a member's template, so one row per member.
    out.push_back({"HyFinger",
                   {
                       {"Fingerid", T::Text, 50},
                       {"FingerPic", T::Blob},
                   },
                   {"Fingerid"}});

    // Work table of the card balance analysis; each operator owns the rows with his number.
    out.push_back({"HYDtfx",
                   {
                       {"Hybm", T::Text, 20},
                       {"hyxm", T::Text, 20},
                       {"HyKh", T::Text, 20},
                       {"Hyqc", T::Number},
                       {"hykye", T::Number},
                       {"hyje", T::Number},
                       {"Hycze", T::Number},
                       {"hyxfe", T::Number},
                       {"fxczy", T::Text, 20},
                       {"hydate", T::DateTime},
                   },
                   {},
                   {"fxczy"}});

    // Work table of the recharge/spending allocation; rows owned by operator number.
    out.push_back({"HYDtfT",
                   {
                       {"Hybm", T::Text, 20},
                       {"hyxm", T::Text, 20},
                       {"HyKh", T::Text, 20},
                       {"Hyqc", T::Number},
                       {"hyjs", T::Number},
                       {"hykye", T::Number},
                       {"hyxfe", T::Number},
                       {"ftczy", T::Text, 20},
                       {"hydate", T::DateTime},
                   },
                   {},
                   {"ftczy"}});

    // Employees, with the technician-dispatch state columns.
    out.push_back({"ygzl",
                   {
                       {"yggh", T::Text},
                       {"ygxm", T::Text},
                       {"ygzw", T::Text},
                       {"ygxb", T::Text},
                       {"ygsr", T::DateTime},
                       {"lxdz", T::Text},
                       {"ygxl", T::Text},
                       {"ygphone", T::Text},
                       {"ygtel", T::Text},
                       {"ygjp", T::Text},
                       {"ygbz", T::Text},
                       {"dqzt", T::Text},
                       {"zjr", T::Text},
                       {"zjsj", T::DateTime},
                       {"xgr", T::Text},
                       {"xgsj", T::DateTime},
                       {"ygStatus", T::Text, 50},
                       {"ygpxid", T::Integer, 0, "0"},
                       {"bfbm", T::Text, 50},
                       {"Ygfwlb", T::Text, 20},
                       {"ygsj", T::DateTime},
                   },
                   {"yggh"}});

    // Employee photos (JPEG), at most one per staff number.
    out.push_back({"ygzl_pic",
                   {
                       {"ghid", T::Text, 50},
                       {"Ghpic", T::Blob},
                   },
                   {"ghid"}});

    // Position tree; a code ends with its ancestors' codes, so "like" finds a subtree.
    out.push_back({"Zwjb",
                   {
                       {"id", T::Identity},
                       {"kinid", T::Text},
                       {"kindname", T::Text},
                       {"Parent", T::Text},
                       {"sign", T::Text},
                       {"leve", T::Integer},
                       {"Zwlx", T::Text, 4},
                   },
                   {"kinid", "Zwlx"},
                   {"Parent"}});

    // Dictionary texts read by the employee education list.
    out.push_back({"Info_ZD",
                   {
                       {"ZD_Kind", T::Text},
                       {"ZD_name", T::Text},
                   },
                   {},
                   {"ZD_Kind"}});

    // Address tree offered by the address picker.
    out.push_back({"PP_Addres",
                   {
                       {"pp_code", T::Text},
                       {"pp_mc", T::Text},
                       {"PP_Parent", T::Text},
                       {"PP_jp", T::Text},
                   },
                   {"pp_code"},
                   {"PP_Parent"}});

    // Cashier areas (branches); built-in ones cannot be deleted.
    out.push_back({"bmgl",
                   {
                       {"PartCode", T::Text},
                       {"Partname", T::Text},
                       {"partfzr", T::Text},
                       {"partSys", T::Flag},
                       {"partstatus", T::Integer},
                   },
                   {"PartCode"}});

    // Employee leave records; kept for old databases, nothing reads them.
    out.push_back({"Ygzlgl",
                   {
                       {"id", T::Identity},
                       {"gh", T::Text, 50},
                       {"xm", T::Text, 50},
                       {"cjsj", T::DateTime},
                       {"qjsj", T::DateTime},
                       {"jzsj", T::DateTime},
                       {"lx", T::Text, 50},
                       {"bz", T::Text, 255},
                   }});

    // Service commission plan: one row per position, customer class and item; saving a plan
    // replaces that row.
    out.push_back({"Ygtcfa",
                   {
                       {"tcmxcode", T::Identity},
                       {"tclbbm", T::Text, 50},
                       {"tccode", T::Text, 50},
                       {"TCKhLB", T::Text, 50},
                       {"dztc", T::Number},
                       {"dztclx", T::Text, 50},
                       {"lztc", T::Number},
                       {"lztclx", T::Text, 50},
                       {"jztc", T::Number},
                       {"jztclx", T::Text, 50},
                       {"mztc", T::Number},
                       {"mztclx", T::Text, 50},
                       {"fwtc", T::Number},
                       {"fwtclx", T::Text, 50},
                       {"dzJs", T::Decimal2, 0, "0"},
                       {"Dzbd", T::Decimal2, 0, "0"},
                       {"LzBd", T::Decimal2, 0, "0"},
                       {"jzbd", T::Decimal2, 0, "0"},
                       {"mzbd", T::Decimal3},
                       {"tcfl", T::Integer},
                   },
                   {"tclbbm,tccode,TCKhLB"}});

    // Commission lines of settled bills; technician and attendant rows repeat their business
    // columns, hence the row key.
    out.push_back({"Ygtcmx",
                   {
                       {"tczdh", T::Text},
                       {"tcxmmc", T::Text},
                       {"tcxmbm", T::Text},
                       {"tcxmjp", T::Text},
                       {"tcxmsl", T::Number},
                       {"tcxmdj", T::Number},
                       {"tcxmyj", T::Decimal2},
                       {"tcgh", T::Text},
                       {"tcxm", T::Text},
                       {"tcygjp", T::Text},
                       {"tczl", T::Text},
                       {"tcje", T::Number},
                       {"Tczwjb", T::Text, 50},
                       {"Tcdz", T::Flag},
                       {"Tclz", T::Flag},
                       {"Tcjz", T::Flag},
                       {"Tcmz", T::Flag},
                       {"tcrjsj", T::DateTime},
                       {"tcjzsj", T::DateTime},
                       {"tcjbsj", T::DateTime},
                       {"syd", T::Text},
                       {"tcczy", T::Text},
                       shiftMark("Tcjbbc"),
                       {kRowKey, T::Identity},
                   },
                   {},
                   {"tczdh", "tcjzsj", "tcjbsj", "Tcjbbc"}});

    // Work table of the commission summary; rows owned by the operator who searched.
    out.push_back({"Ygtchz",
                   {
                       {"Ygtcgh", T::Text, 50},
                       {"Ygtcxm", T::Text, 50},
                       {"ygtcuser", T::Text, 30},
                       {"ygtcdz", T::Integer},
                       {"ygtclz", T::Integer},
                       {"ygtcjz", T::Integer},
                       {"ygtcmz", T::Integer},
                       {"ygzlje", T::Decimal3},
                       {"ygfwsl", T::Decimal3},
                       {"ygfwje", T::Decimal3},
                       {"ygfksl", T::Decimal3},
                       {"ygfktc", T::Decimal3},
                   },
                   {},
                   {"ygtcuser"}});

    // Shift handovers; an operator's shifts chain by endtime.
    out.push_back({"hbgl",
                   {
                       {"Hbid", T::Text, 50},
                       {"begtime", T::DateTime},
                       {"endtime", T::DateTime},
                       {"jbgh", T::Text, 50},
                   },
                   {"Hbid"},
                   {"jbgh,endtime"}});

    // Our own: the cash count of a handover, one row per shift.
    out.push_back({"Hbxj",
                   {
                       {"Hbid", T::Text, 50},
                       {"yjxj", T::Decimal2},  // 应交现金
                       {"sjxj", T::Decimal2},  // 实交现金; null when not counted
                       {"xjce", T::Decimal2},  // 差额 = 实交 - 应交
                   },
                   {"Hbid"}});

    // Outbox of text messages, emptied by the outside sender.
    out.push_back({"TSendMes", sendMesColumns(), {}, {"KInd"}});

    // Old second outbox with the same columns; nothing writes it.
    out.push_back({"SendMes", sendMesColumns()});

    // Dictionary entries; a name is unique within its kind.
    out.push_back({"SJZD",
                   {
                       {"code", T::Text},
                       {"Kind", T::Text},
                       {"mc", T::Text},
                       {"jp", T::Text, 255},
                   },
                   {"code", "Kind,mc"}});

    // Warehouses of the old stock documents; kept for old databases.
    out.push_back({"Base",
                   {
                       {"ckbm", T::Text, 15},
                       {"ckmc", T::Text, 50},
                   }});

    // Stock document headers; kept for old databases.
    out.push_back({"HD",
                   {
                       {"hdh", T::Text, 15},
                       {"hdsj", T::DateTime},
                       {"hdlx", T::Text, 10},
                       {"hdghs", T::Text, 50},
                       {"hdczy", T::Text, 20},
                       {"hdje", T::Decimal3},
                       {"hdbz", T::Text, 255},
                   }});

    // Stock document lines; kept for old databases.
    out.push_back({"hdmx",
                   {
                       {"hdmx_dh", T::Text, 15},
                       {"hdmx_bm", T::Text, 50},
                       {"hdmx_mc", T::Text, 50},
                       {"hdmx_jp", T::Text, 20},
                       {"hdmx_sl", T::Decimal5},
                       {"hdmx_dj", T::Decimal3},
                       {"hdmx_je", T::Decimal3},
                       {"hdmx_sj", T::DateTime},
                       {"hdmx_czy", T::Text, 20},
                       {"hdmx_ghs", T::Text, 50},
                       {"hdmx_lx", T::Text, 10},
                       {"hdmx_ck", T::Text, 20},
                       {"hdmx_id", T::Identity},
                   }});

    // Suppliers; kept for old databases.
    out.push_back({"Ghs",
                   {
                       {"Ghscode", T::Text, 50},
                       {"ghsname", T::Text, 50},
                       {"Address", T::Text, 50},
                       {"kindvar", T::Text, 50},
                       {"Telphone", T::Text, 50},
                       {"lxr", T::Text, 50},
                       {"account", T::Text, 50},
                       {"tax", T::Text, 50},
                       {"Remark", T::Text, 50},
                       {"Jp", T::Text, 50},
                       {"xkzCode", T::Text, 50},
                       {"yyzzCode", T::Text, 50},
                       {"jyfw", T::Text, 250},
                       {"zycp", T::Text, 250},
                       {"zlrz", T::Text, 50},
                       {"status", T::Text, 50},
                   }});
}

void appendPeopleSeedRows(std::vector<SeedRow>& out)
{
    // The cashier area every station belongs to until another is set up.
    out.push_back({"bmgl",
                   {{"PartCode", "'0000'"},
                    {"Partname", "'默认部门'"},
                    {"partSys", "TRUE"},
                    {"partstatus", "1"}}});

    // Built-in top-level positions: technicians and attendants are recognised by "JS" and
    // "FW" in their position code, so these codes must never change.
    struct Position {
        const char* kinid;
        const char* kindname;
        const char* zwlx;
    };
    static const Position positions[] = {
        {"'JS'", "'技师'", "'0000'"},
        {"'FW'", "'服务员'", "'0001'"},
        {"'QT'", "'其他'", "'0002'"},
    };
    for (const Position& p : positions) {
        out.push_back({"Zwjb",
                       {{"kinid", p.kinid},
                        {"kindname", p.kindname},
                        {"Parent", "'ZWJB'"},
                        {"sign", "'0'"},
                        {"leve", "0"},
                        {"Zwlx", p.zwlx}}});
    }
}

}  // namespace qarvo
