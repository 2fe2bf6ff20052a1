/*
 * Describes the whole upgrade chain as data, from 1.0 to 5.1. Small builder functions make the
 * actions, buildSteps strings them into steps in version order, and Steps() builds that list on
 * first use and keeps it. No database is touched until the runner walks a step; the two callbacks
 * then receive the open one. The runner finds its way by StepFrom, so each step must start at the
 * version where the one before it ends. Within a step the actions run in list order, and later
 * ones often use columns added by earlier ones.
 */
#include "upgrade/upgrade_steps.h"

#include "data/server_time.h"

#include <QStringList>

namespace qarvo::upgrade {

namespace {

using T = ColumnType;

ColumnDef text(const char* name, int length = 50) { return {name, T::Text, length}; }

// Set failureIgnored where a database may already have some of the columns; it applies to each
// column by itself, not to the list as a whole.
Action add(const char* table, std::vector<ColumnDef> columns, bool failureIgnored = false) {
    return {ActionKind::AddColumn, table, std::move(columns), {}, {}, {}, failureIgnored};
}

Action create(const char* table, std::vector<ColumnDef> columns) {
    return {ActionKind::CreateTable, table, std::move(columns)};
}

Action dropColumn(const char* table, const char* column) {
    return {ActionKind::DropColumn, table, {{column, T::Text}}};
}

Action dropTable(const char* table) { return {ActionKind::DropTable, table}; }

// Text is a placeholder here: RenderAction asks the schema for the type, and on SQLite it produces
// no statement.
Action widen(const char* table, const char* column) { return {ActionKind::Widen, table, {{column, T::Text}}}; }

Action exec(const QString& sql, Params params = {}) { return {ActionKind::Exec, nullptr, {}, sql, std::move(params)}; }

Action callback(std::function<void(Database&)> run) {
    return {ActionKind::Callback, nullptr, {}, {}, {}, std::move(run)};
}

// New permission flags: off for every operator, on for "Admin" only.
std::vector<Action> adminOnly(std::initializer_list<const char*> flags) {
    // For {"jbcx", "tcfa"} the first statement sets jbcx = FALSE, tcfa = FALSE for everybody and
    // the second sets both to TRUE for Admin. The columns must have been added earlier in the
    // step.
    QStringList off;
    QStringList on;
    for (const char* flag : flags) {
        off << QString::fromUtf8(flag) + QStringLiteral(" = FALSE");
        on << QString::fromUtf8(flag) + QStringLiteral(" = TRUE");
    }
    // This order matters: the first statement has no WHERE, so run second it would switch Admin
    // off again.
    return {exec(QStringLiteral("UPDATE UserQx SET ") + off.join(QStringLiteral(", "))),
            exec(QStringLiteral("UPDATE UserQx SET ") + on.join(QStringLiteral(", ")) + QStringLiteral(" WHERE Usercode = ?"),
                 {QStringLiteral("Admin")})};
}

// Lets a step mix its own actions with the pair adminOnly returns. The order of the parts is kept,
// which is what puts new columns ahead of the updates that use them.
std::vector<Action> join(std::initializer_list<std::vector<Action>> parts) {
    std::vector<Action> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Shared by JSxf and TJSxf so that both start with the same columns; the later steps that add
// columns to one add them to the other too.
std::vector<ColumnDef> technicianLines() {
    return {text("xfid"), text("zdh"), text("jsgh"), text("jsxm"), text("jsjp"), text("Fjh"), text("Fwbm"), text("Fwmc"),
            text("fwjp"), text("Fwzt"), {"fwxfsj", T::DateTime}, {"fwxzsj", T::DateTime}, {"fwtxsj", T::DateTime}};
}

std::vector<ColumnDef> messages() {
    return {text("Sendcode"), text("SendTel"), text("SendContent", 255), text("KInd"), {"Created", T::DateTime}};
}

// Positions that are neither technician, attendant nor "other" are numbered from 0003 on, in id order.
void numberOtherPositions(Database& db) {
    // Codes 0000 to 0002 are given out by the three updates that run just before this callback.
    int next = 3;
    // A NULL sign is not selected either, as NULL <> '0' is not true in SQL. If ids 4, 7 and 9 are
    // selected, their codes become 0003, 0004 and 0005; ordering by id makes the result
    // repeatable.
    for (const Row& row : db.query(QStringLiteral("SELECT id FROM Zwjb WHERE sign <> '0' ORDER BY id")))
        db.exec(QStringLiteral("UPDATE Zwjb SET Zwlx = ? WHERE id = ?"),
                {QStringLiteral("%1").arg(next++, 4, 10, QLatin1Char('0')), row.value(QStringLiteral("id"))});
}

// The order of the pushes is the chain. A new version is appended with its from equal to the last
// to, and kSchemaVersion must match the final to: otherwise the runner finds no step for the
// version it has reached and refuses to go on.
std::vector<Step> buildSteps() {
    std::vector<Step> s;
    s.push_back({"1.0", "1.1", join({
        {add("UserQx", {{"qt_rj", T::Flag}, {"czy_jb", T::Flag}})},
        adminOnly({"qt_rj", "czy_jb"}),
        {create("hbgl", {text("Hbid"), {"begtime", T::DateTime}, {"endtime", T::DateTime}, text("jbgh")}),
         add("hycz", {shiftMark("Czjbbc")}),
         add("BFH", {shiftMark("Bf_jbbc"), {"Bf_jb", T::DateTime}, {"Bf_rj", T::DateTime}}),
         add("JzBFH", {shiftMark("Bf_jbbc"), {"Bf_jb", T::DateTime}, {"Bf_rj", T::DateTime}}),
         add("BFXf", {shiftMark("BFjbbc")}), add("TBFXf", {shiftMark("BFjbbc")}),
         add("Ygtcmx", {shiftMark("Tcjbbc")})}})});
    s.push_back({"1.1", "1.2", {
        add("hy", {text("czy", 20), {"jbsj", T::DateTime}, {"rjsj", T::DateTime}, shiftMark("jbbc")}),
        create("JFmx", {{"id", T::Identity}, text("jfzdh"), text("Hyid"), {"zdjf", T::Number}, text("Users"),
                        {"jfsj", T::DateTime}, text("jfsyd"), text("jfbm")})}});
    s.push_back({"1.2", "1.3", {add("BFXf", {{"BFrs", T::Integer}}), add("TBFXf", {{"BFrs", T::Integer}})}});
    // The eight columns dropped from xfxm are not copied anywhere in this step, so their contents
    // end here.
    s.push_back({"1.3", "1.4", join({
        {add("UserQx", {{"jbcx", T::Flag}, {"tcfa", T::Flag}})},
        adminOnly({"jbcx", "tcfa"}),
        {create("Ygtcfa", {{"tcmxcode", T::Identity}, text("tclbbm"), text("tccode"), {"dztc", T::Number}, text("dztclx"),
                           {"lztc", T::Number}, text("lztclx"), {"jztc", T::Number}, text("jztclx"), {"fwtc", T::Number},
                           text("fwtclx")}),
         dropColumn("xfxm", "jstc"), dropColumn("xfxm", "jstcfs"), dropColumn("xfxm", "fwtc"), dropColumn("xfxm", "fwtcfs"),
         dropColumn("xfxm", "dztcfs"), dropColumn("xfxm", "dztc"), dropColumn("xfxm", "jztcfs"), dropColumn("xfxm", "jztc"),
         add("Ygtcmx", {text("Tczwjb")})}})});
    // Deleting first makes the insert work whether or not a 0000 row exists, and leaves a single
    // one with this name and status.
    s.push_back({"1.4", "1.5", {
        exec(QStringLiteral("DELETE FROM bmgl WHERE PartCode = ?"), {QStringLiteral("0000")}),
        exec(QStringLiteral("INSERT INTO bmgl (PartCode, Partname, partSys, partstatus) VALUES (?, ?, TRUE, ?)"),
             {QStringLiteral("0000"), QStringLiteral("默认部门"), 1})}});
    // All ygzl rows are first set to 闲, then those whose yggh appears as jsgh in TLbxf to 忙.
    // Swapped, the update without WHERE would wipe out every 忙.
    s.push_back({"1.5", "1.6", {
        add("ygzl", {text("ygStatus")}),
        create("Ygzlgl", {{"id", T::Identity}, text("gh"), text("xm"), {"cjsj", T::DateTime}, {"qjsj", T::DateTime},
                          {"jzsj", T::DateTime}, text("lx"), text("bz", 255)}),
        exec(QStringLiteral("UPDATE ygzl SET ygStatus = ?"), {QStringLiteral("闲")}),
        exec(QStringLiteral("UPDATE ygzl SET ygStatus = ? WHERE yggh IN (SELECT jsgh FROM TLbxf)"), {QStringLiteral("忙")})}});
    // If gdfk is already there, the other three flags are still added, and adminOnly then resets
    // all four, whatever they held before. bfbm is not covered by failureIgnored, so a failure to
    // add it fails the step.
    s.push_back({"1.6", "1.7", join({
        {add("ygzl", {text("bfbm")}),
         add("UserQx", {{"gdfk", T::Flag}, {"scxy", T::Flag}, {"xgxy", T::Flag}, {"qdxy", T::Flag}}, true)},
        adminOnly({"gdfk", "scxy", "xgxy", "qdxy"}),
        {create("Cus_Gz", {{"Cusid", T::Identity}, text("CusCode"), text("Cusxm"), text("Cusfzr"), text("Cusdz"), text("Custel"),
                           text("Cushand"), text("Cuszt"), {"Cusrq", T::DateTime}, {"Cusxg", T::DateTime}, text("Cusxgr"),
                           text("Cuscjr"), text("Cussafe"), text("CusPass"), text("Cusbz"), {"cusje", T::Number}}),
         create("Cus_FKls", {{"FKlsid", T::Identity}, text("FKlsCode"), text("FKlsxm"), text("FKlsfzr"), {"FKlsgdje", T::Number},
                             {"FKlsssje", T::Number}, text("FKlsfs"), text("FKlslx"), {"FKlssj", T::DateTime}, text("FKlsjbbc"),
                             {"FKlsjbsj", T::DateTime}, {"FKlsrj", T::DateTime}, text("FKlsczy"), text("FKlsbz"), text("FKlszdh")}),
         add("Fkmx", {text("gzCode"), text("gzxm")})}})});
    // Without a default, rows older than the column hold NULL, which a WHERE treats as neither
    // FALSE nor TRUE, hence the update.
    s.push_back({"1.7", "1.8", {add("hy", {{"Ktz", T::Flag}}), exec(QStringLiteral("UPDATE hy SET Ktz = FALSE"))}});
    s.push_back({"1.8", "1.9", {add("hy", {{"Kcsje", T::Number}}), exec(QStringLiteral("UPDATE hy SET Kcsje = 0"))}});
    // The xfld updates tell old lines from new ones: rows present now get 1, while rows inserted
    // later without a value take the declared default 0.
    s.push_back({"1.9", "2.0", join({
        {add("UserQx", {{"hyphtj", T::Flag}, {"spphtj", T::Flag}, {"xftdcx", T::Flag}}, true)},
        adminOnly({"hyphtj", "spphtj", "xftdcx"}),
        {add("Lbxf", {{"xfld", T::Integer, 0, "0"}}), add("TLbxf", {{"xfld", T::Integer, 0, "0"}}),
         exec(QStringLiteral("UPDATE Lbxf SET xfld = 1")), exec(QStringLiteral("UPDATE TLbxf SET xfld = 1")),
         exec(QStringLiteral("INSERT INTO Bzlb (bzbm, bzmc) VALUES (?, ?)"), {QStringLiteral("4"), QStringLiteral("消费退单备注")})}})});
    // No actions, but the step is still needed as a link: the runner writes 2.1 and commits, and
    // without it StepFrom("2.0") would find nothing.
    s.push_back({"2.0", "2.1", {}});
    s.push_back({"2.1", "2.2", join({{add("UserQx", {{"yyzhtj", T::Flag}}, true)}, adminOnly({"yyzhtj"})})});
    s.push_back({"2.2", "2.3", {create("xtcs", {text("code"), {"Intvalue", T::Integer}, {"BooValue", T::Flag}})}});
    s.push_back({"2.3", "2.4", {add("Jzzd", {{"Jzfp", T::Flag}}), add("Fkmx", {{"Fkfp", T::Flag}})}});
    s.push_back({"2.4", "2.5", join({{add("UserQx", {{"schy", T::Flag}})}, adminOnly({"schy"})})});
    s.push_back({"2.5", "2.6", {
        create("Card_Tcsz", {{"Cardid", T::Identity}, text("Cardzw"), text("Carddj"), text("Cardsj"), text("Cardlb"), text("Cardfs"),
                             {"Cardje", T::Decimal2}, {"Cardcj", T::DateTime}, {"Cardxg", T::DateTime}, text("Cardcjr"), text("Cardxgr")}),
        create("Card_Tcmx", {{"Cardid", T::Identity}, text("Tcdh"), text("ygdm"), text("ygxm"), text("ygpym"), text("sktcd"),
                             text("sklb"), {"sktcje", T::Decimal2}, {"sksj", T::DateTime}, {"skjbsj", T::DateTime}, text("skbc"),
                             {"skrj", T::DateTime}, text("skr"), text("skid")}),
        add("zkfs", {{"zkBeg", T::DateTime}, {"zkend", T::DateTime}})}});
    s.push_back({"2.6", "2.7", {add("hy", {text("cxry")})}});
    // JFmx comes from the 1.1 step. The Ygtchz made here does not last: the 4.9 step drops it and
    // creates it anew with other columns.
    s.push_back({"2.7", "2.8", join({
        {add("JFmx", {{"jfrj", T::DateTime}, {"jfjb", T::DateTime}, text("jfjbbc"), text("jfbz", 255)}),
         add("UserQx", {{"xmfltj", T::Flag}, {"jfmx", T::Flag}, {"jfcj", T::Flag}})},
        adminOnly({"xmfltj", "jfmx", "jfcj"}),
        {create("Ygtchz", {text("Ygtcgh"), text("Ygtcxm"), {"Ygtcje", T::Decimal2}})}})});
    s.push_back({"2.8", "2.9", {add("Ygtcfa", {{"Tcfl", T::Integer}}), exec(QStringLiteral("UPDATE Ygtcfa SET Tcfl = 0")),
                                add("Ygtcmx", {{"tcxmyj", T::Decimal2}})}});
    s.push_back({"2.9", "3.0", {add("Lbxf", {text("xfzs")}, true), add("TLbxf", {text("xfzs")}, true)}});
    s.push_back({"3.0", "3.1", {
        create("JSxf", technicianLines()), create("TJSxf", technicianLines()),
        add("xfxm", {{"Xmlong", T::Integer}, {"Xmjzdj", T::Decimal2}}),
        create("SendMes", messages()), create("TSendMes", messages())}});
    s.push_back({"3.1", "3.2", {add("xtcs", {text("Zmvalue"), text("Zmvalue1")})}});
    // adminOnly does not fit here, since SfQDZ and SfDPZ are numbers, but the same order applies:
    // FALSE, 1, 1 for everybody, then TRUE, 0, 0 for Admin. Columns declared with a default need
    // no update, as adding them fills the existing rows with it.
    s.push_back({"3.2", "3.3", {
        create("ZKQx", {text("ZKgh"), text("ZKbm"), text("zkmc")}),
        add("UserQx", {{"Sfzkfa", T::Flag}, {"SfQDZ", T::Number}, {"SfDPZ", T::Number}}),
        exec(QStringLiteral("UPDATE UserQx SET Sfzkfa = FALSE, SfQDZ = 1, SfDPZ = 1")),
        exec(QStringLiteral("UPDATE UserQx SET Sfzkfa = TRUE, SfQDZ = 0, SfDPZ = 0 WHERE Usercode = ?"), {QStringLiteral("Admin")}),
        add("Fkfs", {{"Fkjstc", T::Flag, 0, "TRUE"}}),
        add("Ygtcfa", {{"dzJs", T::Decimal2, 0, "0"}, {"Dzbd", T::Decimal2, 0, "0"}, {"LzBd", T::Decimal2, 0, "0"},
                       {"jzbd", T::Decimal2, 0, "0"}}),
        add("Xfxm", {{"xmzk", T::Flag}})}});
    s.push_back({"3.3", "3.4", {create("HyFinger", {text("Fingerid"), {"FingerPic", T::Blob}})}});
    s.push_back({"3.4", "3.5", {add("Fkfs", {{"jstcbl", T::Decimal3}}), exec(QStringLiteral("UPDATE Fkfs SET jstcbl = 100")),
                                add("JSxf", {{"Jstc", T::Decimal3}}), add("TJSxf", {{"Jstc", T::Decimal3}})}});
    s.push_back({"3.5", "3.6", {
        add("Ygtcfa", {text("TCKhLB")}),
        exec(QStringLiteral("UPDATE Ygtcfa SET TCKhLB = ?"), {QStringLiteral("0000")}),
        exec(QStringLiteral("UPDATE zkfs SET zkfsmc = ? WHERE zkfsbm = ?"), {QStringLiteral("普通客户"), QStringLiteral("0000")})}});
    s.push_back({"3.6", "3.7", {
        create("Base", {text("ckbm", 15), text("ckmc")}),
        create("kcmx", {{"kcid", T::Identity}, text("kcxmbm"), {"kcxmsl", T::Decimal5}, text("kcxmck")}),
        create("hdmx", {text("hdmx_dh", 15), text("hdmx_bm"), text("hdmx_mc"), text("hdmx_jp", 20), {"hdmx_sl", T::Decimal5},
                        {"hdmx_dj", T::Decimal3}, {"hdmx_je", T::Decimal3}, {"hdmx_sj", T::DateTime}, text("hdmx_czy", 20),
                        text("hdmx_ghs"), text("hdmx_lx", 10), text("hdmx_ck", 20), {"hdmx_id", T::Identity}}),
        create("HD", {text("hdh", 15), {"hdsj", T::DateTime}, text("hdlx", 10), text("hdghs"), text("hdczy", 20),
                      {"hdje", T::Decimal3}, text("hdbz", 255)}),
        create("Ghs", {text("Ghscode"), text("ghsname"), text("Address"), text("kindvar"), text("Telphone"), text("lxr"),
                       text("account"), text("tax"), text("Remark"), text("Jp"), text("xkzCode"), text("yyzzCode"),
                       text("jyfw", 250), text("zycp", 250), text("zlrz"), text("status")})}});
    s.push_back({"3.7", "3.8", {add("Lbxf", {text("xfPk")}), add("TLbxf", {text("xfPk")}),
                                exec(QStringLiteral("UPDATE TLbxf SET xfPk = Pkid"))}});
    s.push_back({"3.8", "3.9", {add("hy", {{"KcsjF", T::Decimal2}})}});
    // Zwlx has to exist first, then come the fixed codes for JS, FW and QT, and last
    // numberOtherPositions, which carries on at 0003.
    s.push_back({"3.9", "4.0", {
        add("Xfxm", {text("XmBz", 4)}), add("Zwjb", {text("Zwlx", 4)}),
        exec(QStringLiteral("UPDATE Zwjb SET Zwlx = ? WHERE kinid = ?"), {QStringLiteral("0000"), QStringLiteral("JS")}),
        exec(QStringLiteral("UPDATE Zwjb SET Zwlx = ? WHERE kinid = ?"), {QStringLiteral("0001"), QStringLiteral("FW")}),
        exec(QStringLiteral("UPDATE Zwjb SET Zwlx = ? WHERE kinid = ?"), {QStringLiteral("0002"), QStringLiteral("QT")}),
        callback(numberOtherPositions)}});
    s.push_back({"4.0", "4.1", {}});
    s.push_back({"4.1", "4.2", join({{add("UserQx", {{"KFQZ", T::Flag}})}, adminOnly({"KFQZ"})})});
    // verDate is added before the callback writes it. That write is a callback because ServerTime
    // needs an open database, while this list is built once without one. In the last update MAX
    // with GROUP BY yields one rate per member even if several zkfs rows share a code; two rows
    // for one member would leave the chosen rate to chance. Payments whose Fkkhbh matches no
    // member stay as they were.
    s.push_back({"4.2", "4.3", join({
        {add("zkfs", {{"ZkUse", T::Flag}}), add("Fkmx", {{"Fkzs", T::Decimal3}}),
         create("HYDtfx", {text("Hybm", 20), text("hyxm", 20), text("HyKh", 20), {"Hyqc", T::Number}, {"hykye", T::Number},
                           {"hyje", T::Number}, {"Hycze", T::Number}, {"hyxfe", T::Number}, text("fxczy", 20), {"hydate", T::DateTime}}),
         add("ver", {{"verDate", T::DateTime}}),
         callback([](Database& db) { db.exec(QStringLiteral("UPDATE ver SET verDate = ?"), {ServerTime(db)}); }),
         create("HYDtfT", {text("Hybm", 20), text("hyxm", 20), text("HyKh", 20), {"Hyqc", T::Number}, {"hyjs", T::Number},
                           {"hykye", T::Number}, {"hyxfe", T::Number}, text("ftczy", 20), {"hydate", T::DateTime}}),
         add("UserQx", {{"Dtfx", T::Flag}, {"DtfT", T::Flag}})},
        adminOnly({"Dtfx", "DtfT"}),
        // A member's payments take the rate of the member's discount scheme. One rate per member
        // joined once: a lookup per payment line scans the members, which have no index yet.
        {exec(QStringLiteral("UPDATE Fkmx SET Fkzs = rates.zkbl FROM (SELECT hy.id AS member, MAX(zkfs.zkbl) AS zkbl "
                             "FROM hy, zkfs WHERE hy.hydj = zkfs.zkfsbm GROUP BY hy.id) AS rates "
                             "WHERE rates.member = Fkmx.Fkkhbh"))}})});
    // jfmx and fkmx are the JFmx and Fkmx of the other steps: unquoted table names ignore case in
    // both engines.
    s.push_back({"4.3", "4.4", {
        add("Syd", {text("SerVer_Ip"), text("Server_mm"), text("server_db"), {"Server_link", T::Flag}}),
        add("hy", {text("hyfkbm", 10), text("hyfkmc")}), add("hycz", {text("CzDd", 10), text("CzDdmc")}),
        add("jfmx", {text("JFDd", 10), text("JFDdmc")}), add("fkmx", {text("FkDd", 10), text("FkDdmc")})}});
    // Payment lines without a shift mark get "*"; a handed-over line keeps its shift, which the
    // shift history reads back (overwriting it would empty the payments of every past shift).
    s.push_back({"4.4", "4.5", {exec(QStringLiteral("UPDATE Fkmx SET jbbc = ? WHERE jbbc IS NULL OR TRIM(jbbc) = ''"),
                                     {QStringLiteral("*")})}});
    s.push_back({"4.5", "4.6", {add("ygzl", {{"ygsj", T::DateTime}}), exec(QStringLiteral("UPDATE ygzl SET ygsj = zjsj"))}});
    // EXISTS keeps the JSxf update to lines whose zdh has a Jzzd row; without it the others would
    // also become 满意, with a NULL time. MAX settles on the latest checkout if a bill has several.
    s.push_back({"4.6", "4.7", {
        add("Lbxf", {{"xfcb", T::Decimal3}, {"xfmz", T::Flag}}), add("TLbxf", {{"xfcb", T::Decimal3}, {"xfmz", T::Flag}}),
        widen("jzzd", "jzbz"),
        add("jsxf", {text("Fwdc"), {"jsjzsj", T::DateTime}}), add("TJSxf", {text("Fwdc"), {"jsjzsj", T::DateTime}}),
        // Services of a settled bill count as rated "满意" at the bill's checkout time.
        exec(QStringLiteral("UPDATE JSxf SET Fwdc = ?, jsjzsj = (SELECT MAX(Jzzd.jzsj) FROM Jzzd WHERE Jzzd.Zdh = JSxf.zdh) "
                            "WHERE EXISTS (SELECT 1 FROM Jzzd WHERE Jzzd.Zdh = JSxf.zdh)"),
             {QStringLiteral("满意")}),
        add("Ygtcfa", {{"mztc", T::Number}, text("mztclx"), {"mzbd", T::Decimal3}}),
        add("Ygtcmx", {{"Tcmz", T::Flag}}),
        create("ygzl_pic", {text("ghid"), {"Ghpic", T::Blob}})}});
    // ygsj is copied from zjsj again, as in the 4.5 step, so whatever it held in between is
    // replaced.
    s.push_back({"4.7", "4.8", {add("ygzl", {text("Ygfwlb", 20), {"ygpxid", T::Integer, 0, "0"}}),
                                exec(QStringLiteral("UPDATE ygzl SET ygpxid = 0, ygsj = zjsj"))}});
    s.push_back({"4.8", "4.9", {
        add("Fkfs", {{"FkCzxz", T::Integer}}), exec(QStringLiteral("UPDATE Fkfs SET FkCzxz = 0")),
        add("hycz", {text("CZfs", 30)}), exec(QStringLiteral("UPDATE hycz SET CZfs = ?"), {QStringLiteral("现金")})}});
    // Drop and create share a name, so the drop must come first, and the rows kept under the old
    // columns go with it.
    s.push_back({"4.9", "5.0", {
        dropTable("Ygtchz"),
        create("Ygtchz", {text("Ygtcgh"), text("Ygtcxm"), text("ygtcuser", 30), {"ygtcdz", T::Integer}, {"ygtclz", T::Integer},
                          {"ygtcjz", T::Integer}, {"ygtcmz", T::Integer}, {"ygzlje", T::Decimal3}, {"ygfwsl", T::Decimal3},
                          {"ygfwje", T::Decimal3}, {"ygfksl", T::Decimal3}, {"ygfktc", T::Decimal3}})}});
    s.push_back({"5.0", "5.1", {
        create("BFYD", {text("YDid", 20), text("YDTel", 20), text("Ydjp", 20), text("YDname"), text("YDPhone", 20),
                        {"YDRs", T::Integer}, {"YDReach", T::DateTime}, {"YDUndo", T::Integer}, {"YDwake", T::Integer},
                        text("YDRemark", 200), text("YDFS", 20), {"YDStatus", T::Integer}, text("YDUser", 20),
                        {"YDsj", T::DateTime}, {"YDld", T::Flag}}),
        create("BFYDRoom", {text("BFYDRid", 20), text("BFYDRbm", 20)})}});
    return s;
}

// One slot for the whole program. As a local static it is built at first use, so it is ready even
// for a hook set during static initialisation.
std::function<void(const Step&)>& hookSlot() {
    static std::function<void(const Step&)> hook;
    return hook;
}

}  // namespace

// The list is not changed after it is built, which keeps the pointers StepFrom hands out valid.
const std::vector<Step>& Steps() {
    static const std::vector<Step> steps = buildSteps();
    return steps;
}

// Compares exactly: "5.0" finds the last step, while "5.1" and unknown versions give null.
const Step* StepFrom(const QString& version) {
    for (const Step& step : Steps())
        if (step.from == version)
            return &step;
    return nullptr;
}

// Counts the found step itself: the chain has 41 steps, so "1.0" gives 41, "4.9" at index 39 gives
// 2 and "5.0" gives 1. Both the final version and an unknown one give 0.
int StepsLeftFrom(const QString& version) {
    const auto& steps = Steps();
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].from == version)
            return int(steps.size() - i);
    return 0;
}

// Replaces the hook set before; an empty function switches it off, because RunUpgrade tests the
// slot before calling.
void SetStepHook(std::function<void(const Step&)> hook) { hookSlot() = std::move(hook); }
const std::function<void(const Step&)>& StepHook() { return hookSlot(); }

}  // namespace qarvo::upgrade
