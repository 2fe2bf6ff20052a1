/*
 * Fills an empty database with a complete demo shop and tells whether one is already there.
 * LoadDemoShop builds everything in one write transaction: categories, items, staff, rooms,
 * station and payment methods first, then the rules and the history that rely on them, and last
 * the state of this afternoon. Each step throws when a save is refused, which drops the whole load
 * and comes back as a failed OpResult. A marker parameter written at the very end lets IsDemoShop
 * and StartDemo recognise the finished shop later.
 */
#include "maintenance/demo_shop.h"
#include "maintenance/demo_desk.h"
#include "maintenance/demo_history.h"
#include "maintenance/demo_rules.h"

#include "admin/session.h"
#include "billing/payment_methods.h"
#include "consumption/consumption_booking.h"
#include "consumption/item_categories.h"
#include "consumption/items.h"
#include "consumption/units.h"
#include "data/database.h"
#include "data/pinyin.h"
#include "data/server_time.h"
#include "data/write_transaction.h"
#include "frontdesk/room_board.h"
#include "frontdesk/room_types.h"
#include "frontdesk/rooms.h"
#include "staff/areas.h"
#include "staff/employees.h"
#include "staff/positions.h"
#include "staff/staff_common.h"

#include <map>
#include <stdexcept>

namespace qarvo {

namespace {

// Used both as the code and as the value of the marker row in xtcs.
const QString kDemoShopParameter = QStringLiteral("QARVO_DEMO");


struct DemoRoom {
    const char* code;
    const char* type;
    const char* area;
};

struct DemoEmployee {
    // demo_history.cpp and openRooms() name staff by these numbers, so a change here has to be
    // made there too.
    const char* no;
    const char* name;
    // A position name from addStaff(), which turns it into the generated code.
    const char* position;
    const char* gender;
    // Not saved with the employee; setTheAfternoon() writes it once the history has been played.
    const char* state;
};

// Their states are this afternoon's, as the technician board shows them.
const DemoEmployee kStaff[] = {
    {"101", "王丽", "足疗技师", "女", "闲"}, {"102", "李娜", "足疗技师", "女", "忙"}, {"103", "张敏", "足疗技师", "女", "闲"},
    {"104", "刘洋", "足疗技师", "男", "休"}, {"105", "陈静", "足疗技师", "女", "忙"}, {"106", "杨帆", "足疗技师", "男", "闲"},
    {"201", "赵强", "按摩技师", "男", "忙"}, {"202", "黄磊", "按摩技师", "男", "闲"}, {"203", "周杰", "按摩技师", "男", "闲"},
    {"204", "吴芳", "按摩技师", "女", "休"}, {"205", "徐鹏", "按摩技师", "男", "闲"}, {"801", "孙婷", "楼面服务员", "女", "闲"},
    {"802", "马丽", "楼面服务员", "女", "闲"}, {"803", "朱琳", "楼面服务员", "女", "闲"}, {"804", "胡军", "楼面服务员", "男", "闲"},
};

struct DemoItem {
    const char* code;
    const char* name;
    const char* category;
    const char* unit;
    const char* price;  // as typed into the form
    // Anything above 0 also makes the item a technician's service with a place in the rotation.
    int minutes;        // service length; 0 for goods
};

// A refused save would leave the shop half made: stop, and the transaction rolls it all back.
void requireShopStep(const OpResult& result, const char* what) { RequireDemoStep(result, what); }

// Category code by its group ("XYLFWXM" services, "XYLKCXM" goods) and name.
std::map<QString, QString> addCategories(Database& db, const Session& session) {
    const std::pair<const char*, const char*> categories[] = {
        {"XYLFWXM", "足疗"}, {"XYLFWXM", "按摩"}, {"XYLFWXM", "养生"}, {"XYLKCXM", "饮品"}, {"XYLKCXM", "小吃"}};
    std::map<QString, QString> codes;
    for (const auto& [group, name] : categories) {
        std::optional<ItemCategory> parent;
        // Loaded again for every entry, because each pass adds to the tree.
        for (const ItemCategory& c : LoadCategories(db))
            if (c.code == QLatin1String(group))
                parent = c;
        if (!parent)
            throw std::runtime_error(std::string("no category group ") + group);
        const CategoryResult added = AddChildCategory(db, session, parent);
        requireShopStep(added.outcome, "category");
        // The child is created first and named afterwards, as two saves; both have to succeed.
        requireShopStep(RenameCategory(db, session, *added.category, QString::fromUtf8(name)), "category name");
        // The code is given out when the category is added, so items and rules find it through
        // this map by name.
        codes[QString::fromUtf8(name)] = added.category->code;
    }
    return codes;
}

void addItems(Database& db, const Session& session, const std::map<QString, QString>& categories) {
    // openRooms() books some of these items by code, so renumbering them changes the open rooms.
    const DemoItem items[] = {
        {"0001", "经典足浴", "足疗", "钟", "88", 60},     {"0002", "中药足浴", "足疗", "钟", "108", 70},
        {"0003", "泰式足疗", "足疗", "钟", "128", 80},    {"0004", "修脚", "足疗", "次", "48", 30},
        {"0005", "足底反射", "足疗", "钟", "98", 60},     {"0006", "精油足疗", "足疗", "钟", "138", 80},
        {"0007", "儿童足浴", "足疗", "钟", "58", 40},     {"0008", "采耳", "足疗", "次", "68", 30},
        {"0009", "全身推拿", "按摩", "钟", "158", 90},    {"0010", "肩颈按摩", "按摩", "钟", "78", 45},
        {"0011", "腰背按摩", "按摩", "钟", "88", 45},     {"0012", "泰式按摩", "按摩", "钟", "188", 90},
        {"0013", "中式推拿", "按摩", "钟", "168", 90},    {"0014", "头部按摩", "按摩", "钟", "68", 30},
        {"0015", "精油开背", "按摩", "钟", "128", 60},    {"0016", "拔罐", "养生", "次", "58", 30},
        {"0017", "刮痧", "养生", "次", "58", 30},         {"0018", "艾灸", "养生", "次", "88", 45},
        {"0019", "热石理疗", "养生", "钟", "198", 90},    {"0020", "姜疗", "养生", "次", "98", 45},
        {"0021", "矿泉水", "饮品", "瓶", "5", 0},         {"0022", "绿茶", "饮品", "壶", "28", 0},
        {"0023", "红茶", "饮品", "壶", "28", 0},          {"0024", "菊花茶", "饮品", "壶", "32", 0},
        {"0025", "普洱茶", "饮品", "壶", "48", 0},        {"0026", "咖啡", "饮品", "杯", "25", 0},
        {"0027", "可乐", "饮品", "听", "8", 0},           {"0028", "橙汁", "饮品", "杯", "18", 0},
        {"0029", "啤酒", "饮品", "瓶", "12", 0},          {"0030", "酸梅汤", "饮品", "杯", "15", 0},
        {"0031", "果盘", "小吃", "份", "38", 0},          {"0032", "瓜子", "小吃", "份", "10", 0},
        {"0033", "开心果", "小吃", "份", "25", 0},        {"0034", "牛肉干", "小吃", "份", "28", 0},
        {"0035", "炒饭", "小吃", "份", "25", 0},          {"0036", "面条", "小吃", "碗", "22", 0},
        {"0037", "水饺", "小吃", "份", "26", 0},          {"0038", "小蛋糕", "小吃", "份", "18", 0},
        {"0039", "薯片", "小吃", "包", "10", 0},          {"0040", "香烟", "小吃", "包", "30", 0},
    };
    for (const DemoItem& item : items) {
        // The form picks units from the list, so each one is set up first.
        const QString unit = QString::fromUtf8(item.unit);
        // Many items share a unit: 0001 adds 钟, and 0002 finds it there and goes on.
        if (!db.exists(QStringLiteral("SELECT 1 FROM jldw WHERE dwmc = ?"), {unit}))
            requireShopStep(AddUnit(db, session, unit), "unit");
        // What the item form holds after typing code, name, unit, price and category.
        ItemRecord r;
        r.code = QString::fromLatin1(item.code);
        r.name = QString::fromUtf8(item.name);
        r.unit = unit;
        r.salePrice = QString::fromLatin1(item.price);
        // A category name missing from addCategories() throws here and ends the load.
        r.category = categories.at(QString::fromUtf8(item.category));
        r.mnemonic = PinyinSearchKey(r.name);
        r.clockCode = r.code;
        // 修脚 with 30 minutes becomes a technician's service; 矿泉水 with 0 stays plain goods.
        r.technician = item.minutes > 0;
        r.duration = item.minutes;
        r.rotation = r.technician;  // timed services take part in the technicians' rotation
        r.mayGift = true;
        r.discount = true;  // whole-bill and per-item rates apply at checkout
        requireShopStep(SaveItem(db, session, ItemFormMode::Add, r).outcome, "item");
    }
}

void addStaff(Database& db, const Session& session) {
    // Position code by its demo name, made as the position tree makes them.
    std::map<QString, QString> positions;
    // The parent decides who may serve: the history looks for technicians by JS in the position
    // code, so the attendants are placed under FW.
    for (const auto& [parent, name] : {std::pair{"JS", "足疗技师"}, std::pair{"JS", "按摩技师"}, std::pair{"FW", "楼面服务员"}}) {
        const PositionAdded added = AddPosition(db, session, QString::fromLatin1(parent), true);
        requireShopStep(added.result, "position");
        requireShopStep(RenamePosition(db, session, added.position.code, QString::fromUtf8(name)), "position name");
        // AddPosition chooses the code, so it is kept here for the employees below.
        positions[QString::fromUtf8(name)] = added.position.code;
    }
    for (const DemoEmployee& e : kStaff) {
        Employee employee;
        employee.staffNo = QString::fromLatin1(e.no);
        employee.name = QString::fromUtf8(e.name);
        employee.position = positions.at(QString::fromUtf8(e.position));
        employee.sex = QString::fromUtf8(e.gender);
        requireShopStep(SaveEmployee(db, session, EntryMode::Add, employee, {}).result, "employee");
    }
}

// The rooms' states this afternoon: cleaning, repair, reserved, ... (0 free).
const std::pair<const char*, int> kAfternoonRooms[] = {{"103", kRoomCleaning}, {"106", kRoomRepair}, {"108", kRoomSpecial},
                                                       {"112", kRoomReserved}, {"115", kRoomCleaning}};

// Areas and room types are saved before the rooms, which refer to both by code.
void addRooms(Database& db, const Session& session) {
    // This area exists from the start, so it is loaded and renamed instead of added. The history
    // seats its guests here.
    std::optional<Area> hall = FindArea(db, QStringLiteral("0000"));
    if (!hall)
        throw std::runtime_error("no built-in area");
    hall->name = QStringLiteral("一楼大厅");
    requireShopStep(SaveArea(db, session, EntryMode::Edit, *hall).result, "area");
    Area vip;
    vip.code = QStringLiteral("0001");
    vip.name = QStringLiteral("二楼贵宾区");
    requireShopStep(SaveArea(db, session, EntryMode::Add, vip).result, "area");
    for (const auto& [code, name] : {std::pair{"001", "足浴房"}, std::pair{"002", "按摩房"}, std::pair{"003", "贵宾房"}})
        requireShopStep(SaveRoomType(db, session, RoomSetupMode::Add, QString::fromLatin1(code), QString::fromUtf8(name)).outcome,
                "room type");

    QList<DemoRoom> rooms;
    const char* firstFloor[] = {"101", "102", "103", "104", "105", "106", "107", "108", "109", "110",
                                "111", "112", "113", "114", "115", "116", "117", "118", "119", "120"};
    // The first twelve rooms, 101 to 112, are foot-bath rooms of type 001; 113 to 120 are massage
    // rooms of type 002.
    for (int i = 0; i < 20; ++i)
        rooms.append({firstFloor[i], i < 12 ? "001" : "002", "0000"});
    // The numbers skip 204, so they are listed instead of counted up.
    const char* secondFloor[] = {"201", "202", "203", "205", "206", "207", "208", "209", "210", "211"};
    for (int i = 0; i < 10; ++i)
        rooms.append({secondFloor[i], "003", "0001"});
    for (const DemoRoom& r : rooms) {
        RoomRecord room;
        room.code = QString::fromLatin1(r.code);
        room.name = room.code;
        room.typeCode = QString::fromLatin1(r.type);
        room.areaCode = QString::fromLatin1(r.area);
        // The VIP type 003 gets four beds, the other types two.
        room.beds = room.typeCode == QLatin1String("003") ? QStringLiteral("4") : QStringLiteral("2");
        requireShopStep(SaveRoom(db, session, RoomSetupMode::Add, room).outcome, "room");
    }
}

// What the board shows this afternoon, after the days of history: rooms being cleaned or
// repaired, a reservation due soon that keeps room 112 reserved and makes its tile blink, the
// technicians' states and queue.
void setTheAfternoon(Database& db, const QDateTime& now) {
    // Only a room being cleaned gets a start time, ten minutes ago; for the others BF_Start is set
    // to null. This must come after the history, which needs free rooms in the hall.
    for (const auto& [room, state] : kAfternoonRooms)
        db.exec(QStringLiteral("UPDATE BFH SET BF_Status = ?, BF_Start = ? WHERE BF_bm = ?"),
                {state, state == kRoomCleaning ? QVariant(now.addSecs(-600)) : QVariant(), QString::fromLatin1(room)});
    // The guest is due 20 minutes from now. The booking's id is today's date as yyMMdd, and the
    // next insert repeats it to tie room 112 to this reservation.
    db.exec(QStringLiteral("INSERT INTO BFYD (YDid, YDTel, Ydjp, YDname, YDPhone, YDRs, YDReach, YDUndo, YDwake, YDStatus, YDUser, YDsj, YDld, "
                           "YDFS) VALUES (?, '13800138000', 'ZXS', '张先生', '13800138000', 2, ?, 60, 30, 0, 'Admin', ?, FALSE, '电话预订')"),
            {now.toString(QStringLiteral("yyMMdd")), now.addSecs(20 * 60), now});
    db.exec(QStringLiteral("INSERT INTO BFYDRoom (BFYDRid, BFYDRbm) VALUES (?, '112')"), {now.toString(QStringLiteral("yyMMdd"))});
    // Spaces the staff a minute apart so that no two share a queue time: 101 gets one minute ago
    // and 804, the fifteenth, gets fifteen. Those further down the list have therefore waited
    // longer.
    int order = 0;
    for (const DemoEmployee& e : kStaff)
        db.exec(QStringLiteral("UPDATE ygzl SET ygStatus = ?, ygsj = ? WHERE yggh = ?"),
                {QString::fromUtf8(e.state), now.addSecs(-60 * ++order), QString::fromLatin1(e.no)});
}

// Three open rooms with technicians on the clock and a few drinks, checked in and booked through
// the desk's own operations at the times the afternoon had them.
void openRooms(Database& db, const QDateTime& now) {
    DemoDesk desk(db);
    // All bookings of a room are made at its check-in time, minutesAgo before now.
    struct Open { const char* room; int minutesAgo; std::vector<DemoBooking> bookings; };
    const auto line = [](const char* item, const char* quantity, const char* technician, TurnChoice turn) {
        return DemoBooking{QString::fromLatin1(item), QString::fromLatin1(quantity), QString::fromLatin1(technician), turn, {}};
    };
    // Listed from the earliest check-in to the latest, so the desk's clock moves forward. The
    // times leave turns at different stages: 101 has 4 of its 60 minutes left, 104 has 25 of 80
    // and 113 has 70 of 90. The rooms must not be among those in kAfternoonRooms.
    const Open open[] = {
        {"101", 56, {line("0001", "1", "102", TurnChoice::Rotation), line("0027", "2", "", TurnChoice::Rotation)}},
        {"104", 55, {line("0003", "1", "105", TurnChoice::Requested), line("0031", "1", "", TurnChoice::Rotation),
                     line("0022", "1", "", TurnChoice::Rotation)}},
        {"113", 20, {line("0009", "1", "201", TurnChoice::Rotation), line("0014", "1", "", TurnChoice::Rotation)}},
    };
    for (const Open& o : open) {
        desk.at(now.addSecs(-60 * o.minutesAgo));
        const QString room = QString::fromLatin1(o.room);
        desk.checkIn(room, 1);
        for (const DemoBooking& b : o.bookings)
            desk.book(room, b);
    }
}

// The shop's own methods, not built in: the checkout gives them its configurable places.
void addPaymentMethods(Database& db, const Session& session) {
    // The history pays with these exact names, so they have to match kWeChat and kAlipay in
    // demo_history.cpp.
    for (const char* name : {"微信支付", "支付宝"}) {
        PaymentMethod method;
        // Proposed inside the loop, after the previous method has been saved, so that the second
        // proposal takes the first into account.
        method.code = ProposePaymentMethodCode(db);
        method.name = QString::fromUtf8(name);
        method.noCommission = true;
        method.recharge = 1;
        requireShopStep(AddPaymentMethod(db, session, method).result, "payment method");
    }
}

// Inserted directly into the table, so unlike the steps before it there is no OpResult to check; a
// failure has to come from the statement itself.
void addStation(Database& db) {
    db.exec(QStringLiteral("INSERT INTO Syd (Sydbm, sydmc, sydmr, sybm, syqy, sy_fp, sy_jb, sy_bf, sy_Paper, Sy_fs, KF_fs) "
                           "VALUES ('001', '二楼收银台', FALSE, '0001', '00', TRUE, TRUE, FALSE, '58', 1, 1)"));
}

}  // namespace

// Holds only after a complete load, because the marker is written as the last step of the same
// transaction.
bool IsDemoShop(Database& db) {
    return db.exists(QStringLiteral("SELECT 1 FROM xtcs WHERE code = ? AND Zmvalue = ?"), {kDemoShopParameter, kDemoShopParameter});
}

// Opens an existing demo as it is, refuses a database that has rooms of its own, and loads the
// demo into one without rooms. The marker is checked first because a loaded demo has rooms too and
// would otherwise be refused.
DemoStart StartDemo(Database& db) {
    if (IsDemoShop(db))
        return {true, {}};
    if (db.exists(QStringLiteral("SELECT 1 FROM BFH")))
        return {false, kDemoNotLoadedText};
    const OpResult loaded = LoadDemoShop(db);
    return {loaded.ok, loaded.ok ? QString() : loaded.message};
}

OpResult LoadDemoShop(Database& db) {
    // Checked here as well as in StartDemo(), since this function can be called on its own.
    // Existing rooms could clash with the demo's codes and would mix real records with invented
    // ones.
    if (db.exists(QStringLiteral("SELECT 1 FROM BFH")))
        return OpResult::failure(QStringLiteral("数据库中已有房间资料，不能载入演示数据！"));
    try {
        // Read once and passed on, so the history, the reservation and the open rooms all count
        // from the same moment.
        const QDateTime now = ServerTime(db);
        const Session session = DemoSession();
        RunWriteTransaction(db, [&] {
            // The order follows the references: items need category codes, rules need categories
            // and positions, and the history needs all of these plus rooms and payment methods.
            // The afternoon comes after the history because it takes rooms and technicians out of
            // the free state.
            const std::map<QString, QString> categories = addCategories(db, session);
            addItems(db, session, categories);
            addStaff(db, session);
            addRooms(db, session);
            addStation(db);
            addPaymentMethods(db, session);
            AddDemoRules(db, categories);
            AddDemoHistory(db, now);
            setTheAfternoon(db, now);
            openRooms(db, now);
            db.exec(QStringLiteral("INSERT INTO xtcs (code, Zmvalue) VALUES (?, ?)"), {kDemoShopParameter, kDemoShopParameter});
        });
    } catch (const std::exception& e) {
        // Callers get an ordinary failure with the reason appended, whether a save was refused or
        // a lookup found nothing; a std::exception does not leave this function.
        return OpResult::failure(QStringLiteral("载入演示数据失败！\n") + QString::fromStdString(e.what()));
    }
    return OpResult::success(QStringLiteral("演示数据已载入。"));
}

}  // namespace qarvo
