#include "maintenance/demo_shop.h"

#include "data/database.h"
#include "data/numbering.h"
#include "data/pinyin.h"
#include "data/server_time.h"

namespace qarvo {

namespace {

struct DemoRoom {
    const char* code;
    const char* type;
    const char* area;
    int state;
};

struct DemoEmployee {
    const char* no;
    const char* name;
    const char* position;
    const char* gender;
    const char* state;
};

struct DemoItem {
    const char* code;
    const char* name;
    const char* category;
    const char* unit;
    double price;
    int minutes;  // service length; 0 for goods
};

void addCategories(Database& db) {
    const std::pair<const char*, const char*> categories[] = {
        {"XYLFWXM01", "足疗"}, {"XYLFWXM02", "按摩"}, {"XYLFWXM03", "养生"}, {"XYLKCXM01", "饮品"}, {"XYLKCXM02", "小吃"}};
    for (const auto& [code, name] : categories) {
        const QString parent = QString::fromLatin1(code).left(7);
        db.exec(QStringLiteral("INSERT INTO xmlb (kinid, kindname, Parent, sign, leve, Remark, SRemark) VALUES (?, ?, ?, '1', 1, '', ?)"),
                {QString::fromLatin1(code), QString::fromUtf8(name), parent, parent});
    }
}

void addItems(Database& db, const QDateTime& now) {
    const DemoItem items[] = {
        {"0001", "经典足浴", "XYLFWXM01", "钟", 88, 60},     {"0002", "中药足浴", "XYLFWXM01", "钟", 108, 70},
        {"0003", "泰式足疗", "XYLFWXM01", "钟", 128, 80},    {"0004", "修脚", "XYLFWXM01", "次", 48, 30},
        {"0005", "足底反射", "XYLFWXM01", "钟", 98, 60},     {"0006", "精油足疗", "XYLFWXM01", "钟", 138, 80},
        {"0007", "儿童足浴", "XYLFWXM01", "钟", 58, 40},     {"0008", "采耳", "XYLFWXM01", "次", 68, 30},
        {"0009", "全身推拿", "XYLFWXM02", "钟", 158, 90},    {"0010", "肩颈按摩", "XYLFWXM02", "钟", 78, 45},
        {"0011", "腰背按摩", "XYLFWXM02", "钟", 88, 45},     {"0012", "泰式按摩", "XYLFWXM02", "钟", 188, 90},
        {"0013", "中式推拿", "XYLFWXM02", "钟", 168, 90},    {"0014", "头部按摩", "XYLFWXM02", "钟", 68, 30},
        {"0015", "精油开背", "XYLFWXM02", "钟", 128, 60},    {"0016", "拔罐", "XYLFWXM03", "次", 58, 30},
        {"0017", "刮痧", "XYLFWXM03", "次", 58, 30},         {"0018", "艾灸", "XYLFWXM03", "次", 88, 45},
        {"0019", "热石理疗", "XYLFWXM03", "钟", 198, 90},    {"0020", "姜疗", "XYLFWXM03", "次", 98, 45},
        {"0021", "矿泉水", "XYLKCXM01", "瓶", 5, 0},         {"0022", "绿茶", "XYLKCXM01", "壶", 28, 0},
        {"0023", "红茶", "XYLKCXM01", "壶", 28, 0},          {"0024", "菊花茶", "XYLKCXM01", "壶", 32, 0},
        {"0025", "普洱茶", "XYLKCXM01", "壶", 48, 0},        {"0026", "咖啡", "XYLKCXM01", "杯", 25, 0},
        {"0027", "可乐", "XYLKCXM01", "听", 8, 0},           {"0028", "橙汁", "XYLKCXM01", "杯", 18, 0},
        {"0029", "啤酒", "XYLKCXM01", "瓶", 12, 0},          {"0030", "酸梅汤", "XYLKCXM01", "杯", 15, 0},
        {"0031", "果盘", "XYLKCXM02", "份", 38, 0},          {"0032", "瓜子", "XYLKCXM02", "份", 10, 0},
        {"0033", "开心果", "XYLKCXM02", "份", 25, 0},        {"0034", "牛肉干", "XYLKCXM02", "份", 28, 0},
        {"0035", "炒饭", "XYLKCXM02", "份", 25, 0},          {"0036", "面条", "XYLKCXM02", "碗", 22, 0},
        {"0037", "水饺", "XYLKCXM02", "份", 26, 0},          {"0038", "小蛋糕", "XYLKCXM02", "份", 18, 0},
        {"0039", "薯片", "XYLKCXM02", "包", 10, 0},          {"0040", "香烟", "XYLKCXM02", "包", 30, 0},
    };
    for (const DemoItem& item : items) {
        const QString name = QString::fromUtf8(item.name);
        // On sale at the front desk; a timed service is booked with its technicians and rotates.
        const bool service = item.minutes > 0;
        db.exec(QStringLiteral("INSERT INTO xfxm (Xmbm, xmmc, Xmdw, xmxsj, xmjhj, xmcbj, xmlb, Xmjp, xmtjsj, xmTJr, Xmlong, "
                               "xmxs, NOtVisible, xmzs, xmxyfw, Xmlz) "
                               "VALUES (?, ?, ?, ?, 0, 0, ?, ?, ?, 'Admin', ?, TRUE, '0', TRUE, ?, ?)"),
                {QString::fromLatin1(item.code), name, QString::fromUtf8(item.unit), item.price,
                 QString::fromLatin1(item.category), PinyinSearchKey(name), now, item.minutes, service, service});
    }
}

void addStaff(Database& db, const QDateTime& now) {
    db.exec(QStringLiteral("INSERT INTO Zwjb (kinid, kindname, Parent, sign, leve, Zwlx) VALUES "
                           "('JS01', '足疗技师', 'JS', '1', 1, '0003'), ('JS02', '按摩技师', 'JS', '1', 1, '0004'), "
                           "('FW01', '楼面服务员', 'FW', '1', 1, '0005')"));
    const DemoEmployee staff[] = {
        {"101", "王丽", "JS01", "女", "闲"}, {"102", "李娜", "JS01", "女", "忙"}, {"103", "张敏", "JS01", "女", "闲"},
        {"104", "刘洋", "JS01", "男", "休"}, {"105", "陈静", "JS01", "女", "忙"}, {"106", "杨帆", "JS01", "男", "闲"},
        {"201", "赵强", "JS02", "男", "忙"}, {"202", "黄磊", "JS02", "男", "闲"}, {"203", "周杰", "JS02", "男", "闲"},
        {"204", "吴芳", "JS02", "女", "休"}, {"205", "徐鹏", "JS02", "男", "闲"}, {"801", "孙婷", "FW01", "女", "闲"},
        {"802", "马丽", "FW01", "女", "闲"}, {"803", "朱琳", "FW01", "女", "闲"}, {"804", "胡军", "FW01", "男", "闲"},
    };
    int order = 0;
    for (const DemoEmployee& e : staff) {
        const QString name = QString::fromUtf8(e.name);
        db.exec(QStringLiteral("INSERT INTO ygzl (yggh, ygxm, ygzw, ygxb, ygjp, dqzt, zjr, zjsj, ygStatus, ygpxid, bfbm, Ygfwlb, ygsj) "
                               "VALUES (?, ?, ?, ?, ?, '正常', 'Admin', ?, ?, 0, '', '', ?)"),
                {QString::fromLatin1(e.no), name, QString::fromLatin1(e.position), QString::fromUtf8(e.gender),
                 PinyinSearchKey(name), now, QString::fromUtf8(e.state), now.addSecs(-60 * ++order)});
    }
}

void addRooms(Database& db, const QDateTime& now) {
    db.exec(QStringLiteral("UPDATE bmgl SET Partname = '一楼大厅' WHERE PartCode = '0000'"));
    db.exec(QStringLiteral("INSERT INTO bmgl (PartCode, Partname, partSys, partstatus) VALUES ('0001', '二楼贵宾区', FALSE, 1)"));
    db.exec(QStringLiteral("INSERT INTO BFLB (BFLb_id, BFLB_mc, BFLB_Czy, BFLB_Cj) VALUES "
                           "('001', '足浴房', 'Admin', ?), ('002', '按摩房', 'Admin', ?), ('003', '贵宾房', 'Admin', ?)"),
            {now, now, now});
    QList<DemoRoom> rooms;
    const char* firstFloor[] = {"101", "102", "103", "104", "105", "106", "107", "108", "109", "110",
                                "111", "112", "113", "114", "115", "116", "117", "118", "119", "120"};
    const int states[] = {0, 0, 5, 0, 0, 4, 0, 7, 0, 0, 0, 3, 0, 0, 5, 0, 0, 0, 0, 0};
    for (int i = 0; i < 20; ++i)
        rooms.append({firstFloor[i], i < 12 ? "001" : "002", "0000", states[i]});
    const char* secondFloor[] = {"201", "202", "203", "205", "206", "207", "208", "209", "210", "211"};
    for (int i = 0; i < 10; ++i)
        rooms.append({secondFloor[i], "003", "0001", 0});
    int order = 0;
    for (const DemoRoom& r : rooms) {
        db.exec(QStringLiteral("INSERT INTO BFH (BF_bm, bf_mc, BF_CJ, BF_Czy, Bf_lx, BF_syd, BF_Bed, Bf_Mk, BF_Status, BF_Start, BF_zsp) "
                               "VALUES (?, ?, ?, 'Admin', ?, ?, ?, FALSE, ?, ?, ?)"),
                {QString::fromLatin1(r.code), QString::fromLatin1(r.code), now.addSecs(++order), QString::fromLatin1(r.type),
                 QString::fromLatin1(r.area), QString::fromLatin1(r.type) == QLatin1String("003") ? QStringLiteral("4") : QStringLiteral("2"),
                 r.state, r.state == 5 ? QVariant(now.addSecs(-600)) : QVariant(), QString::fromLatin1(r.code)});
    }
    // A reservation that is due soon keeps room 112 reserved and makes its tile blink.
    db.exec(QStringLiteral("INSERT INTO BFYD (YDid, YDTel, Ydjp, YDname, YDPhone, YDRs, YDReach, YDUndo, YDwake, YDStatus, YDUser, YDsj, YDld) "
                           "VALUES (?, '13800138000', 'ZXS', '张先生', '13800138000', 2, ?, 60, 30, 0, 'Admin', ?, FALSE)"),
            {now.toString(QStringLiteral("yyMMdd")), now.addSecs(20 * 60), now});
    db.exec(QStringLiteral("INSERT INTO BFYDRoom (BFYDRid, BFYDRbm) VALUES (?, '112')"), {now.toString(QStringLiteral("yyMMdd"))});
}

// Three open rooms with technicians on the clock, as consumption entry would leave them.
void openRooms(Database& db, const QDateTime& now) {
    struct Open { const char* room; const char* technician; const char* name; const char* item; const char* itemName; int minutesLeft; };
    const Open open[] = {{"101", "102", "李娜", "0001", "经典足浴", 4},
                         {"104", "105", "陈静", "0003", "泰式足疗", 25},
                         {"113", "201", "赵强", "0009", "全身推拿", 70}};
    for (const Open& o : open) {
        const QString room = QString::fromLatin1(o.room);
        const QString checkIn = ReserveConsumptionNumber(db);
        const QDateTime start = now.addSecs(-60 * 20);
        db.exec(QStringLiteral("UPDATE BFH SET BF_Status = 1, BF_Start = ?, BF_zsp = ?, BF_ktr = 'Admin' WHERE BF_bm = ?"),
                {start, room, room});
        db.exec(QStringLiteral("INSERT INTO TBFXf (BFid, BFbm, KFsj, BFCzy, Bflx, BFsyd, Bfsph, BFmd, BFTJ, TJsj, djh, BFFwGh, BFFwxm, "
                               "BfKH, KHZJ, KHZJHM, KHTEL, BFBZ, BFzdh, Bfjb, BFrj, BFrs) "
                               "SELECT ?, BF_bm, ?, 'Admin', Bf_lx, BF_syd, BF_bm, 0, 0, ?, '', '', '', '*', '*', '*', '*', '', '', ?, ?, 1 "
                               "FROM BFH WHERE BF_bm = ?"),
                {checkIn, start, start, start, start, room});
        const QString line = ReserveConsumptionNumber(db);
        const QString itemName = QString::fromUtf8(o.itemName);
        const QString technicianName = QString::fromUtf8(o.name);
        db.exec(QStringLiteral("INSERT INTO Tlbxf (Pkid, fth, JZdh, sjdh, xmbm, xmmc, jp, xsdj, dzbl, dqdj, xsdw, xssl, xfje, Users, xfsj, "
                               "xflz, jsgh, khbh, khxm, xfhb, xfld, xfzs, xfPk) "
                               "SELECT ?, ?, '', '', Xmbm, xmmc, Xmjp, xmxsj, 1, xmxsj, Xmdw, 1, xmxsj, 'Admin', ?, TRUE, ?, "
                               "'0000000000', '普通宾客', ?, 0, '否', ? FROM xfxm WHERE Xmbm = ?"),
                {line, room, start, QString::fromLatin1(o.technician), room, line, QString::fromLatin1(o.item)});
        db.exec(QStringLiteral("INSERT INTO TJSxf (xfid, zdh, jsgh, jsxm, jsjp, Fjh, Fwbm, Fwmc, fwjp, Fwzt, fwxfsj, fwxzsj, fwtxsj, Jstc) "
                               "VALUES (?, '*', ?, ?, ?, ?, ?, ?, ?, '计时', ?, ?, ?, 0)"),
                {line, QString::fromLatin1(o.technician), technicianName, PinyinSearchKey(technicianName), room,
                 QString::fromLatin1(o.item), itemName, PinyinSearchKey(itemName), start, now.addSecs(60 * o.minutesLeft + 30),
                 now.addSecs(60 * o.minutesLeft - 300)});
        db.exec(QStringLiteral("UPDATE ygzl SET ygStatus = '忙', bfbm = ?, Ygfwlb = '轮' WHERE yggh = ?"),
                {room, QString::fromLatin1(o.technician)});
    }
}

void addMembersAndPayments(Database& db, const QDateTime& now) {
    db.exec(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, zkbl, djLb, Visible, ZkUse, jzxz, jzmr) VALUES "
                           "('0001', '银卡会员', 0.9, 'VIP', 1, TRUE, FALSE, FALSE), ('0002', '金卡会员', 0.8, 'VIP', 1, TRUE, FALSE, FALSE), "
                           "('0003', '钻石会员', 0.7, 'VIP', 1, TRUE, FALSE, FALSE)"));
    struct Member { const char* card; const char* name; const char* phone; const char* level; double balance; };
    const Member members[] = {{"8001", "张伟", "13900001111", "0001", 500}, {"8002", "王芳", "13900002222", "0002", 1200},
                              {"8003", "刘强", "13900003333", "0003", 3000}, {"8004", "李静", "13900004444", "0001", 260},
                              {"8005", "陈明", "13900005555", "0002", 880}};
    int n = 0;
    for (const Member& m : members) {
        const QString name = QString::fromUtf8(m.name);
        const QString id = now.toString(QStringLiteral("yyMMdd")) + QStringLiteral("%1").arg(n++, 4, 10, QLatin1Char('0'));
        db.exec(QStringLiteral("INSERT INTO hy (Id, hybh, CardNum, hyxm, hyjp, hydh, hydj, Status, Statusms, Created, czje, Kcsje, KcsjF, "
                               "dqjf, xfze, xfcs, czy, hyfkbm, hyfkmc) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, '1', '正常', ?, ?, ?, 0, 0, 0, 0, 'Admin', '0000', '一楼大厅')"),
                {id, QString::fromLatin1(m.card), QString::fromLatin1(m.card), name, PinyinSearchKey(name),
                 QString::fromLatin1(m.phone), QString::fromLatin1(m.level), now, m.balance, m.balance});
    }
    db.exec(QStringLiteral("INSERT INTO Fkfs (FKbm, Fkfsmc, fkfspl, Status, Fkjstc, FkCzxz, cjr, cjsj, jstcbl) VALUES "
                           "('05', '微信支付', 5, TRUE, TRUE, 1, 'Admin', ?, 100), ('06', '支付宝', 6, TRUE, TRUE, 1, 'Admin', ?, 100)"),
            {now, now});
    db.exec(QStringLiteral("INSERT INTO Syd (Sydbm, sydmc, sydmr, sybm, syqy, sy_fp, sy_jb, sy_bf, sy_Paper, Sy_fs, KF_fs) "
                           "VALUES ('001', '二楼收银台', FALSE, '0001', '00', TRUE, TRUE, FALSE, '58', 1, 1)"));
}

}  // namespace

OpResult LoadDemoShop(Database& db) {
    if (db.exists(QStringLiteral("SELECT 1 FROM BFH")))
        return OpResult::failure(QStringLiteral("数据库中已有房间资料，不能载入演示数据！"));
    try {
        const QDateTime now = ServerTime(db);
        Transaction transaction(db);
        addCategories(db);
        addItems(db, now);
        addStaff(db, now);
        addRooms(db, now);
        openRooms(db, now);
        addMembersAndPayments(db, now);
        transaction.commit();
    } catch (const std::exception& e) {
        return OpResult::failure(QStringLiteral("载入演示数据失败！\n") + QString::fromStdString(e.what()));
    }
    return OpResult::success(QStringLiteral("演示数据已载入。"));
}

}  // namespace qarvo
