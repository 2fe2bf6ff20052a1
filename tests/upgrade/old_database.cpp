/*
 * Builds the oldest upgradable database from one list of table names and column specs, so that the
 * tests can run the upgrade on it. CreateVersion10 turns each entry into a CREATE TABLE and then
 * stores the version, so it has to run before either fill. FillVersion10 adds hand-picked rows
 * linked by key, for checks on single transforms. FillEveryColumn splits the same specs again and
 * derives a value from each column's place, for checks that nothing is lost. Both readers of the
 * specs go through kindOf, which keeps the created types and the filled values in step.
 */
#include "upgrade/old_database.h"

#include "data/dialect.h"

#include <QStringList>
#include <vector>

namespace qarvo::test {

namespace {

// One table in the compact form the functions below split. Column entries are divided by exactly
// one space and hold a name, a colon and a kind letter; a double or trailing space would give a
// piece without a colon, and parts[1] would then reach past the end of the list. The strings are
// literals, so the bare pointers stay valid for the whole run.
struct OldTable {
    // Goes into the SQL unquoted: SQLite keeps this spelling, PostgreSQL folds it to lower case.
    const char* name;
    const char* columns;  // "name:kind ...", kinds t text, m memo, i integer, k identity, f flag,
                          // n float, 2/3/5 decimal(18,n), d date-time, b picture
};

// Version 1.0 as written out by hand: the tables the chain finds, with the columns it does not add,
// the eight commission columns of xfxm it drops, and the hidden row keys of the line tables.
const std::vector<OldTable> kVersion10 = {
    {"ver", "ver1:t"},
    {"xtrz", "xtrz_Czy:t xtrz_user:t xtrz_sj:d xtrz_nr:t xtrz_lb:t"},
    {"Table_id", "lb:t code:t"},
    {"Syd", "Sydbm:t sydmc:t sydmr:f sybm:t syqy:t sy_fp:f sy_jb:f sy_rj:f sy_csh:f sy_bf:f sy_dyj:f sy_dyjmc:t sy_Paper:t Sy_fs:i sy_Box:f Sy_bt1:t Sy_bt2:t Sy_wz1:t Sy_wz2:t NoPrint:f NoShoe_Print:f Shoe_bt1:t Shoe_bt2:t Shoe_wz1:t Shoe_wz2:t sy_xdh:f sy_jsgh:f sy_fwgh:f sy_fpqr:f sy_Bfdh:f sy_Bfgh:f sy_Bfkh:f BF_Print:f KF_bt1:t KF_bt2:t KF_wz1:t KF_wz2:t KF_fs:i KF_Paper:t KF_dyjmc:t"},
    {"Area", "qybm:t qymc:t czy:t czsj:d dqzt:t xtmr:f"},
    {"Tlbxf", "Pkid:t fth:t JZdh:t sjdh:t lbbm:t lbmc:t xmbm:t xmmc:t jp:t xsdj:n dzbl:n dzzt:t dqdj:n xsdw:t xssl:n xfje:n Users:t xfsj:d xfbz:t xfjb:f xfdz:f xflz:f jsgh:t xmzs:f hcdy:f khbh:t khxm:t xfhb:t fwygh:t zdsp:t jbsj:d jbbc:t jzsj:d rjxf:d xmjp:t Bfbh:t row_key:k"},
    {"lbxf", "Pkid:t fth:t JZdh:t sjdh:t lbbm:t lbmc:t xmbm:t xmmc:t jp:t xsdj:n dzbl:n dzzt:t dqdj:n xsdw:t xssl:n xfje:n Users:t xfsj:d xfbz:t xfjb:f xfdz:f xflz:f jsgh:t xmzs:f hcdy:f khbh:t khxm:t xfhb:t fwygh:t zdsp:t jbsj:d jbbc:t jzsj:d rjxf:d xmjp:t Bfbh:t row_key:k"},
    {"TBFXf", "BFid:t BFbm:t KFsj:d BFCzy:t Bflx:t BFsyd:t Bfsph:t BFmd:i BFTJ:i TJsj:d djh:t BFFwGh:t BFFwxm:t BfKH:t KHZJ:t KHZJHM:t KHTEL:t BFBZ:t BFzdh:t Bfjb:d BFrj:d row_key:k"},
    {"BFXf", "BFid:t BFbm:t KFsj:d BFCzy:t Bflx:t BFsyd:t Bfsph:t BFmd:i BFTJ:i TJsj:d djh:t BFFwGh:t BFFwxm:t BfKH:t KHZJ:t KHZJHM:t KHTEL:t BFBZ:t BFzdh:t Bfjb:d BFrj:d row_key:k"},
    {"JzBFH", "Bf_zdh:t BF_bm:t bf_mc:t BF_CJ:d BF_xg:d BF_Czy:t Bf_lx:t BF_syd:t BF_Tel:t BF_Key:t BF_LD:t BF_LC:t BF_Bed:t BF_ZF:t BF_Bf:t Bf_Mk:f Bf_Remark:t BF_Status:i BF_Start:d BF_zsp:t BF_ktr:t"},
    {"Jzzd", "Zdh:t zdkhbh:t zdkhxm:t zdxmjp:t zdfth:t xfje:n yhje:n zsje:n mlje:n ysje:n ssje:n syje:n mdje:n lqje:n yjje:n djq:i jzbz:t jzsj:d jzd:t Sybm:t Users:t ZKms:t jbsj:d jbbc:t rjsj:d zsp:t lhsp:t xgms:t xgsj:d"},
    {"Fkmx", "fkZdh:t fkcode:t fkmc:t fkje:n Fkkhbh:t Fkkhxm:t Fkxmjp:t Created:d Users:t syd:t symxbm:t jbsj:d jbbc:t fkrj:d row_key:k"},
    {"users", "user_bh:t user_mc:t user_ztmc:t user_pass:t"},
    {"UserQx", "Usercode:t zjxf:f sfjz:f hbsp:f cfsp:f spgh:f sptd:f xfcx:f xgzd:f bdsfd:f bdqxd:f sfqx:f xmxscx:f fkfsmx:f jzdcx:f fwtccx:f bmwh:f spsz:f xmflsz:f xmsz:f ygsz:f yhsz:f sydsz:f xtwh:f fkfssz:f smsz:f zksz:f dysz:f fwqpz:f xtcssz:f xtcsh:f hy_fk:f hy_xgsc:f hy_cz:f hy_hk:f hy_qx:f hy_czd:f hy_hycx:f"},
    {"BFH", "BF_id:k BF_bm:t bf_mc:t BF_CJ:d BF_xg:d BF_Czy:t Bf_lx:t BF_syd:t BF_Tel:t BF_Key:t BF_LD:t BF_LC:t BF_Bed:t BF_ZF:t BF_Bf:t Bf_Mk:f Bf_Remark:t BF_Status:i BF_Start:d BF_zsp:t BF_ktr:t"},
    {"BFLB", "BFLb_id:t BFLB_mc:t BFLB_Czy:t BFLB_Cj:d BFLB_xg:d"},
    {"Fkfs", "FKbm:t Fkfsmc:t fkfspl:i Status:f Fkfsqy:t cjr:t cjsj:d xgr:t xgsj:d"},
    {"xfxm", "Xmbm:t xmmc:t Xmdw:t xmxsj:n xmjhj:n xmcbj:n xmlb:t xmkc:n Xmjp:t xmtjsj:d xmTJr:t xmxgsj:d xmxgr:t xmStop:f xmxs:f xmkczt:f xmzs:f xmsjsp:f xmzdxf:f NOtVisible:t xmxyfw:f xmhead:f XmAdd:f Xmlz:f Xmjslb:t jstc:n jstcfs:t fwtc:n fwtcfs:t dztcfs:t dztc:n jztcfs:t jztc:n"},
    {"xmlb", "id:k kinid:t kindname:t Parent:t sign:t leve:i Remark:t SRemark:t"},
    {"jldw", "dwcode:t dwmc:t"},
    {"Bzlb", "bzbm:t bzmc:t"},
    {"bzsm", "id:t mc:t lb:t"},
    {"Jbxmsz", "xmid:t"},
    {"zkfs", "zkfsbm:t zkfsmc:t zkbl:n djLb:t Visible:i jzxz:f jzmr:f"},
    {"zkmx", "zkmxcode:k zklbbm:t xmcode:t xmdzzt:t xmbl:n xmhyj:n"},
    {"hy", "Id:t hybh:t CardNum:t hyxm:t hyjp:t hydh:t hyxb:t hydz:t KindCard:t sfzh:t hysr:t Brith:d hydj:t hyfl:t hyflms:t Status:t Statusms:t Created:d endCreated:t hymm:t czkyh:f kjf:f czje:n dqjf:n xfze:n xfcs:i xfsj:d Currdate:d"},
    {"hycz", "Czdh:t CzHyId:t Czssje:n Czczje:n CzCreated:d CzUser:t CzRemark:t Czbm:t CZsyd:t Czrjsj:d Czjbsj:d"},
    {"ygzl", "yggh:t ygxm:t ygzw:t ygxb:t ygsr:d lxdz:t ygxl:t ygphone:t ygtel:t ygjp:t ygbz:t dqzt:t zjr:t zjsj:d xgr:t xgsj:d"},
    {"Zwjb", "id:k kinid:t kindname:t Parent:t sign:t leve:i"},
    {"Info_ZD", "ZD_Kind:t ZD_name:t"},
    {"PP_Addres", "pp_code:t pp_mc:t PP_Parent:t PP_jp:t"},
    {"bmgl", "PartCode:t Partname:t partfzr:t partSys:f partstatus:i"},
    {"Ygtcmx", "tczdh:t tcxmmc:t tcxmbm:t tcxmjp:t tcxmsl:n tcxmdj:n tcgh:t tcxm:t tcygjp:t tczl:t tcje:n Tcdz:f Tclz:f Tcjz:f tcrjsj:d tcjzsj:d tcjbsj:d syd:t tcczy:t row_key:k"},
    {"SJZD", "code:t Kind:t mc:t jp:t"},
};

// Column types and fill values both hang on this mapping, so a new letter needs a case here and,
// unless it is to be filled as text, one in FillEveryColumn. A letter without a case of its own,
// 't' included, ends up as Text.
ColumnType kindOf(QChar code) {
    switch (code.toLatin1()) {
    case 'm': return ColumnType::Memo;
    case 'i': return ColumnType::Integer;
    case 'k': return ColumnType::Identity;
    case 'f': return ColumnType::Flag;
    case 'n': return ColumnType::Number;
    case '2': return ColumnType::Decimal2;
    case '3': return ColumnType::Decimal3;
    case '5': return ColumnType::Decimal5;
    case 'd': return ColumnType::DateTime;
    case 'b': return ColumnType::Blob;
    default: return ColumnType::Text;
    }
}

}  // namespace

// The entry "ver" with "ver1:t" gives CREATE TABLE ver (ver1 T), where T is the dialect's word for
// Text. The tables must not exist yet, as the statement has no IF NOT EXISTS. |version| is stored
// as given, even one the chain does not know; the refusal tests use this with 5.2 and 0.9.
void CreateVersion10(Database& db, const QString& version) {
    for (const OldTable& table : kVersion10) {
        QStringList columns;
        for (const QString& column : QString::fromUtf8(table.columns).split(QLatin1Char(' '))) {
            const QStringList parts = column.split(QLatin1Char(':'));
            columns << parts[0] + QLatin1Char(' ') + db.dialect().columnType(kindOf(parts[1].at(0)));
        }
        // The two-argument arg() fills both places in one pass, so nothing inside the column list
        // can be taken for a place marker.
        db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(QString::fromUtf8(table.name), columns.join(QStringLiteral(", "))));
    }
    db.exec(QStringLiteral("INSERT INTO ver (ver1) VALUES (?)"), {version});
}

// Expected values in the tests follow from the keys here. Fkmx line M1 leads to hy M1, its hydj
// 0001 to zkfs 0001 and so to the 0.8 expected in Fkzs; bill B1 has a Jzzd row dated 20:30, B2 has
// none. A change to a key or value means going through those expectations again.
void FillVersion10(Database& db) {
    // Columns not named stay null, and the third Fkmx row is there for just that, its null jbbc.
    // The two Fkmx literals have no comma between them, so they join into a single INSERT.
    const QStringList rows = {
        "INSERT INTO UserQx (Usercode, zjxf) VALUES ('Admin', TRUE), ('002', TRUE)",
        "INSERT INTO users (user_bh, user_mc) VALUES ('Admin', '管理员'), ('002', '收银员')",
        "INSERT INTO ygzl (yggh, ygxm, zjsj) VALUES ('001', '技师甲', '2024-01-02 08:00:00'), ('002', '技师乙', '2024-01-03 08:00:00')",
        "INSERT INTO Tlbxf (Pkid, xmbm, jsgh, xfhb) VALUES ('P1', '0001', '001', '101')",
        "INSERT INTO lbxf (Pkid, JZdh, xmbm) VALUES ('P0', 'B1', '0001')",
        "INSERT INTO Jzzd (Zdh, jzsj) VALUES ('B1', '2024-01-05 20:30:00')",
        "INSERT INTO Fkmx (fkZdh, Fkkhbh, fkje, jbbc) VALUES ('B1', 'M1', 80, 'S1'), ('B1', '0000000000', 20, 'S1'), "
        "('B2', '0000000000', 30, NULL)",
        "INSERT INTO hy (Id, hybh, hyxm, hydj, czje) VALUES ('M1', 'C1', '会员甲', '0001', 500)",
        "INSERT INTO hycz (Czdh, CzHyId, Czssje) VALUES ('R1', 'M1', 500)",
        "INSERT INTO zkfs (zkfsbm, zkfsmc, zkbl) VALUES ('0000', '旧名称', 1), ('0001', '金卡', 0.8)",
        "INSERT INTO bmgl (PartCode, Partname) VALUES ('0000', '旧部门'), ('0001', '前台')",
        "INSERT INTO Zwjb (kinid, kindname, sign) VALUES ('JS', '技师', '0'), ('FW', '服务员', '0')",
        "INSERT INTO xfxm (Xmbm, xmmc, jstc) VALUES ('0001', '足浴', 10)",
        "INSERT INTO BFH (BF_bm, bf_mc) VALUES ('101', '101')",
        "INSERT INTO BFXf (BFid, BFbm) VALUES ('F1', '101')",
    };
    for (const QString& sql : rows)
        db.exec(sql);
}

// Text values carry the table's and the column's index: for xtrz (t = 1) xtrz_Czy gets "v1_0",
// xtrz_sj the time 04:05:02 and xtrz_lb "v1_4". A text that ends up in another table or column
// therefore no longer compares equal.
void FillEveryColumn(Database& db) {
    for (size_t t = 0; t < kVersion10.size(); ++t) {
        const QString table = QString::fromUtf8(kVersion10[t].name);
        // CreateVersion10 has already stored the one row of ver; another would leave two versions.
        if (table == QLatin1String("ver"))
            continue;
        QStringList names;
        Params values;
        const QStringList columns = QString::fromUtf8(kVersion10[t].columns).split(QLatin1Char(' '));
        for (int c = 0; c < columns.size(); ++c) {
            const QStringList parts = columns[c].split(QLatin1Char(':'));
            switch (kindOf(parts[1].at(0))) {
            // This continues the for loop, not the switch, so the name is skipped along with the
            // value. Both lists must grow together, or the values would be bound to the wrong
            // columns.
            case ColumnType::Identity: continue;
            case ColumnType::Integer: values << 7 + c; break;
            case ColumnType::Flag: values << true; break;
            // Halves here and quarters below are exact in binary and fit two decimals, so they can
            // be read back without rounding.
            case ColumnType::Number: values << 1.5 + c; break;
            case ColumnType::Decimal2:
            case ColumnType::Decimal3:
            case ColumnType::Decimal5: values << 2.25 + c; break;
            // The column index serves as the seconds, which holds while date-time columns stand
            // before position 60; beyond that QTime would be invalid.
            case ColumnType::DateTime: values << QDateTime(QDate(2024, 2, 3), QTime(4, 5, c)); break;
            case ColumnType::Blob: values << QByteArray("\x01\x02", 2); break;
            default: values << QStringLiteral("v%1_%2").arg(t).arg(c); break;
            }
            names << parts[0];
        }
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(table, names.join(QStringLiteral(", ")), QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                values);
    }
}

}  // namespace qarvo::test
