// Transaction tables shared by check-in, consumption, checkout and the reports, plus the
// version, numbering and log tables.

#include "data/schema_tables.h"

namespace qarvo {

namespace {

using T = ColumnType;

// Consumption lines: one list for the pending table Tlbxf and its archive lbxf.
std::vector<ColumnDef> consumptionLineColumns() {
    // Both twins take their columns from this one list, so a column added here reaches the pending
    // table and the archive together, in the same position, and a copy by column list keeps
    // matching. The row key stands last and is no business column: each table numbers its own
    // rows. Only xfld names a default, "0", with the length given as 0 because an integer has
    // none.
    return {
        {"Pkid", T::Text, 50},   {"fth", T::Text, 50},    {"JZdh", T::Text, 50},   {"sjdh", T::Text, 50},
        {"lbbm", T::Text, 50},   {"lbmc", T::Text, 50},   {"xmbm", T::Text, 50},   {"xmmc", T::Text, 100},
        {"jp", T::Text, 50},     {"xsdj", T::Number},     {"dzbl", T::Number},     {"dzzt", T::Text, 50},
        {"dqdj", T::Number},     {"xsdw", T::Text, 50},   {"xssl", T::Number},     {"xfje", T::Number},
        {"Users", T::Text, 50},  {"xfsj", T::DateTime},   {"xfbz", T::Text, 255},  {"xfjb", T::Flag},
        {"xfdz", T::Flag},       {"xflz", T::Flag},       {"jsgh", T::Text, 100},  {"xmzs", T::Flag},
        {"hcdy", T::Flag},       {"khbh", T::Text, 50},   {"khxm", T::Text, 50},   {"xfhb", T::Text, 50},
        {"fwygh", T::Text, 50},  {"zdsp", T::Text, 50},   {"jbsj", T::DateTime},   shiftMark("jbbc"),
        {"jzsj", T::DateTime},   {"rjxf", T::DateTime},   {"xmjp", T::Text, 50},   {"Bfbh", T::Text, 50},
        {"xfld", T::Integer, 0, "0"}, {"xfzs", T::Text, 50}, {"xfPk", T::Text, 50}, {"xfcb", T::Decimal3},
        {"xfmz", T::Flag},
        {kRowKey, T::Identity},
    };
}

// Technician service lines: TJSxf and JSxf.
std::vector<ColumnDef> technicianLineColumns() {
    // Pending and archived lines share this list for the same reason as the consumption lines. It
    // is not interchangeable with that one: jsgh holds 50 characters here but 100 there, and there
    // is no shift mark column.
    return {
        {"xfid", T::Text, 50},  {"zdh", T::Text, 50},     {"jsgh", T::Text, 50},    {"jsxm", T::Text, 50},
        {"jsjp", T::Text, 50},  {"Fjh", T::Text, 50},     {"Fwbm", T::Text, 50},    {"Fwmc", T::Text, 50},
        {"fwjp", T::Text, 50},  {"Fwzt", T::Text, 50},   {"fwxfsj", T::DateTime},  {"fwxzsj", T::DateTime},
        {"fwtxsj", T::DateTime}, {"Jstc", T::Decimal3},   {"Fwdc", T::Text, 50},    {"jsjzsj", T::DateTime},
        {kRowKey, T::Identity},
    };
}

// Occupation records: TBFXf and BFXf.
std::vector<ColumnDef> occupationColumns() {
    // The pending table carries BFzdh too, though only the archive indexes it, so that a row can
    // move between the twins without a change of columns.
    return {
        {"BFid", T::Text, 50},   {"BFbm", T::Text, 50},   {"KFsj", T::DateTime},   {"BFCzy", T::Text, 50},
        {"Bflx", T::Text, 50},   {"BFsyd", T::Text, 50},  {"Bfsph", T::Text, 50},  {"BFmd", T::Integer},
        {"BFTJ", T::Integer},    {"TJsj", T::DateTime},   {"djh", T::Text, 50},    {"BFFwGh", T::Text, 50},
        {"BFFwxm", T::Text, 50}, {"BfKH", T::Text, 50},   {"KHZJ", T::Text, 50},   {"KHZJHM", T::Text, 50},
        {"KHTEL", T::Text, 50},  {"BFBZ", T::Text, 255},  {"BFzdh", T::Text, 50},  {"Bfjb", T::DateTime},
        {"BFrj", T::DateTime},   {"BFrs", T::Integer},    shiftMark("BFjbbc"),
        {kRowKey, T::Identity},
    };
}

// Derives the archive's columns from the live room list instead of repeating them: a column added
// to bfhColumns() appears here by itself, and n room columns give n + 1 archive columns. The room
// list must not contain a Bf_zdh of its own, since a table cannot have the same column twice.
std::vector<ColumnDef> archivedRoomColumns() {
    // The outer braces are the list and the inner ones its single column, which ties the room row
    // to a bill; its 50 characters match Zdh in Jzzd.
    std::vector<ColumnDef> columns{{"Bf_zdh", T::Text, 50}};
    // Keeps the order of the room list, so the archive reads as the room table shifted by one
    // column.
    for (const ColumnDef& c : bfhColumns())
        columns.push_back(c);
    return columns;
}

}  // namespace

void appendCoreTables(std::vector<TableDef>& out) {
    // Schema version; also the one-row table of server-time queries.
    out.push_back({"ver", {{"ver1", T::Text, 50}, {"verDate", T::DateTime}}});

    // Operation log.
    out.push_back({"xtrz",
                   {{"xtrz_Czy", T::Text, 50}, {"xtrz_user", T::Text, 50}, {"xtrz_sj", T::DateTime},
                    {"xtrz_nr", T::Text, 255}, {"xtrz_lb", T::Text, 50}},
                   {},
                   {"xtrz_sj"}});

    // Register of consumption numbers, one row per kind.
    out.push_back({"Table_id", {{"lb", T::Text, 50}, {"code", T::Text, 50}}, {"lb"}});

    // Cashier stations and their print settings.
    out.push_back({"Syd",
                   {
                       {"Sydbm", T::Text, 50},      {"sydmc", T::Text, 50},      {"sydmr", T::Flag},
                       {"sybm", T::Text, 50},       {"syqy", T::Text, 50},       {"sy_fp", T::Flag},
                       {"sy_jb", T::Flag},          {"sy_rj", T::Flag},          {"sy_csh", T::Flag},
                       {"sy_bf", T::Flag},          {"Server_link", T::Flag},    {"SerVer_Ip", T::Text, 50},
                       {"server_db", T::Text, 50},  {"Server_mm", T::Text, 50},  {"sy_dyj", T::Flag},
                       {"sy_dyjmc", T::Text, 100},  {"sy_Paper", T::Text, 50},   {"Sy_fs", T::Integer, 0, "1"},
                       {"sy_Box", T::Flag},         {"Sy_bt1", T::Text, 100},    {"Sy_bt2", T::Text, 100},
                       {"Sy_wz1", T::Text, 100},    {"Sy_wz2", T::Text, 100},    {"NoPrint", T::Flag},
                       {"NoShoe_Print", T::Flag},   {"Shoe_bt1", T::Text, 100},  {"Shoe_bt2", T::Text, 100},
                       {"Shoe_wz1", T::Text, 100},  {"Shoe_wz2", T::Text, 100},  {"sy_xdh", T::Flag},
                       {"sy_jsgh", T::Flag},        {"sy_fwgh", T::Flag},        {"sy_fpqr", T::Flag},
                       {"sy_Bfdh", T::Flag},        {"sy_Bfgh", T::Flag},        {"sy_Bfkh", T::Flag},
                       {"BF_Print", T::Flag},       {"KF_bt1", T::Text, 100},    {"KF_bt2", T::Text, 100},
                       {"KF_wz1", T::Text, 100},    {"KF_wz2", T::Text, 100},    {"KF_fs", T::Integer, 0, "1"},
                       {"KF_Paper", T::Text, 50},   {"KF_dyjmc", T::Text, 100},
                   },
                   {"Sydbm"}});

    // Areas named by the cashier stations.
    out.push_back({"Area",
                   {{"qybm", T::Text, 50}, {"qymc", T::Text, 50}, {"czy", T::Text, 50}, {"czsj", T::DateTime},
                    {"dqzt", T::Text, 50}, {"xtmr", T::Flag}},
                   {"qybm"}});

    // Consumption lines, pending and archived.
    out.push_back({"Tlbxf", consumptionLineColumns(), {}, {"Pkid", "fth", "xfhb", "jbbc"}});
    out.push_back({"lbxf", consumptionLineColumns(), {}, {"Pkid", "JZdh", "xfsj", "jzsj", "jbbc", "xmbm", "jbsj"}});

    // Technician service lines, pending and archived.
    out.push_back({"TJSxf", technicianLineColumns(), {}, {"xfid", "jsgh", "Fjh"}});
    out.push_back({"JSxf", technicianLineColumns(), {}, {"xfid", "zdh", "jsgh", "jsjzsj"}});

    // Occupation records, pending and archived.
    out.push_back({"TBFXf", occupationColumns(), {}, {"BFbm", "Bfsph"}});
    out.push_back({"BFXf", occupationColumns(), {}, {"BFzdh", "BFbm", "KFsj"}});

    // Room rows as they stood when their bill was settled.
    out.push_back({"JzBFH", archivedRoomColumns(), {}, {"Bf_zdh", "Bf_jbbc"}});

    // Bill headers.
    out.push_back({"Jzzd",
                   {
                       {"Zdh", T::Text, 50},     {"zdkhbh", T::Text, 50}, {"zdkhxm", T::Text, 50}, {"zdxmjp", T::Text, 50},
                       {"zdfth", T::Text, 50},   {"xfje", T::Number},     {"yhje", T::Number},     {"zsje", T::Number},
                       {"mlje", T::Number},      {"ysje", T::Number},     {"ssje", T::Number},     {"syje", T::Number},
                       {"mdje", T::Number},      {"lqje", T::Number},     {"yjje", T::Number},     {"djq", T::Integer},
                       {"jzbz", T::Text, 255},   {"jzsj", T::DateTime},   {"jzd", T::Text, 50},    {"Sybm", T::Text, 50},
                       {"Users", T::Text, 50},   {"ZKms", T::Text, 50},   {"jbsj", T::DateTime},   shiftMark("jbbc"),
                       {"rjsj", T::DateTime},    {"zsp", T::Text, 50},    {"lhsp", T::Text, 255},  {"xgms", T::Text, 255},
                       {"xgsj", T::DateTime},    {"Jzfp", T::Flag},
                   },
                   {"Zdh"},
                   // The member ranking reads a year of bills from the index alone; the settled-bill list
                   // pages by time and number and names a page's bills from the last one.
                   {"jzsj", "jbbc", "zdkhbh", "jbsj", "jzsj,zdkhxm,zdkhbh,xfje,yhje,ysje,zsje,mdje,mlje", "jzsj,Zdh"}});

    // Payment lines.
    out.push_back({"Fkmx",
                   {
                       {"fkZdh", T::Text, 50},   {"fkcode", T::Text, 50},  {"fkmc", T::Text, 50},   {"fkje", T::Number},
                       {"Fkkhbh", T::Text, 50},  {"Fkkhxm", T::Text, 50},  {"Fkxmjp", T::Text, 50}, {"Created", T::DateTime},
                       {"Users", T::Text, 50},   {"syd", T::Text, 50},     {"symxbm", T::Text, 50}, {"jbsj", T::DateTime},
                       shiftMark("jbbc"),        {"fkrj", T::DateTime},    {"gzCode", T::Text, 50}, {"gzxm", T::Text, 50},
                       {"Fkfp", T::Flag},        {"Fkzs", T::Decimal3},    {"FkDd", T::Text, 10},   {"FkDdmc", T::Text, 50},
                       {kRowKey, T::Identity},
                   },
                   {},
                   // Covering ones: the card analyses (member, ratio, time and amount) and a page of
                   // settled bills' sums per method.
                   {"fkZdh", "Created", "jbbc", "jbsj", "Fkkhbh,Fkzs,Created,fkje", "fkZdh,fkmc,fkje"}});

    // Points ledger.
    out.push_back({"JFmx",
                   {
                       {"id", T::Identity},      {"jfzdh", T::Text, 50},  {"Hyid", T::Text, 50},   {"zdjf", T::Number},
                       {"Users", T::Text, 50},   {"jfsj", T::DateTime},   {"jfsyd", T::Text, 50},  {"jfbm", T::Text, 50},
                       {"jfrj", T::DateTime},    {"jfjb", T::DateTime},   shiftMark("jfjbbc"),     {"jfbz", T::Text, 255},
                       {"JFDd", T::Text, 10},    {"JFDdmc", T::Text, 50},
                   },
                   {},
                   {"Hyid", "jfsj", "jfjbbc"}});

    // Stock per item and warehouse.
    out.push_back({"kcmx",
                   {{"kcid", T::Identity}, {"kcxmbm", T::Text, 50}, {"kcxmsl", T::Decimal5}, {"kcxmck", T::Text, 50}},
                   {},
                   {"kcxmbm"}});

    // Our own: the token of each money operation, written in its transaction, so an operation
    // whose COMMIT answer was lost can tell whether it landed. A NULL key marks a token looked up
    // and not found. Kept 90 days.
    out.push_back({"op_tokens",
                   {{"token", T::Text, 40}, {"kind", T::Text, 20}, {"written_key", T::Text, 60}, {"at", T::DateTime}},
                   {"token"},
                   {"at"}});
}

// Values are SQL literals, not plain strings: text carries its own single quotes, as in "'00'",
// while numbers and TRUE stand bare. An apostrophe inside a text would have to be doubled. Columns
// left out, such as verDate, are not given a value by the row.
void appendCoreSeedRows(std::vector<SeedRow>& out) {
    // Repeats kSchemaVersion from schema.h as a literal, so the two must change together.
    out.push_back({"ver", {{"ver1", "'5.1'"}}});
    // lb is the unique key, so this kind can have one row only; inserting the seed a second time
    // would be refused.
    out.push_back({"Table_id", {{"lb", "'ZJXF'"}, {"code", "''"}}});
    // The default station below names this area through syqy = '00', so its code and that value
    // must stay equal. No foreign key is declared here to enforce it.
    out.push_back({"Area", {{"qybm", "'00'"}, {"qymc", "'默认区域'"}, {"czy", "'Admin'"}, {"dqzt", "'开'"}, {"xtmr", "TRUE"}}});
    // sybm '0000' points to the built-in bmgl row with PartCode '0000', which the people group
    // appends later. sy_Paper and KF_Paper are text columns, hence '58' in quotes, while the
    // integers Sy_fs and KF_fs take a bare 1, the same as their column defaults.
    out.push_back({"Syd",
                   {{"Sydbm", "'0000'"}, {"sydmc", "'默认收银点'"}, {"sydmr", "TRUE"}, {"sybm", "'0000'"}, {"syqy", "'00'"},
                    {"sy_fp", "TRUE"}, {"sy_jb", "TRUE"}, {"sy_rj", "TRUE"}, {"sy_csh", "TRUE"}, {"sy_bf", "TRUE"},
                    {"sy_Paper", "'58'"}, {"Sy_fs", "1"}, {"NoPrint", "TRUE"}, {"NoShoe_Print", "TRUE"},
                    {"BF_Print", "TRUE"}, {"KF_fs", "1"}, {"KF_Paper", "'58'"}}});
}

}  // namespace qarvo
