// Every writing logic operation that needs a right, called for an operator who holds every right
// but that one: it must refuse with "没有可操作的权限！" and leave the database and the settings
// untouched. The same call with the right must change something, so a row cannot pass by failing
// for another reason. A new operation that needs a right gets a row in GuardedOperations().

#include "admin/discount_rights.h"
#include "admin/operators.h"
#include "admin/parameters.h"
#include "admin/permission_catalog.h"
#include "admin/session.h"
#include "billing/agreements.h"
#include "billing/cash_drawer.h"
#include "billing/checkout.h"
#include "billing/checkout_desk.h"
#include "billing/discount_schemes.h"
#include "billing/payment_methods.h"
#include "billing/problem_bills.h"
#include "billing/receipts.h"
#include "billing/settlement.h"
#include "billing/settlement_cancellation.h"
#include "billing/stations.h"
#include "consumption/consumption_booking.h"
#include "consumption/consumption_lines.h"
#include "consumption/item_categories.h"
#include "consumption/items.h"
#include "consumption/remarks.h"
#include "consumption/technician_status.h"
#include "consumption/units.h"
#include "consumption/line_changes.h"
#include "consumption/line_transfer.h"
#include "data/messages.h"
#include "data/schema_tables.h"
#include "data/secret_store.h"
#include "data/settings_file.h"
#include "frontdesk/check_in.h"
#include "frontdesk/hand_tag_areas.h"
#include "frontdesk/room_batch.h"
#include "frontdesk/reservations.h"
#include "frontdesk/room_groups.h"
#include "frontdesk/room_merge.h"
#include "frontdesk/room_return.h"
#include "frontdesk/room_types.h"
#include "frontdesk/rooms.h"
#include "maintenance/demo_shop.h"
#include "maintenance/initialisation.h"
#include "members/vip_levels.h"
#include "shifts/handover.h"
#include "members/card_analyses.h"
#include "members/card_issue.h"
#include "members/card_replacement.h"
#include "members/members.h"
#include "members/points.h"
#include "members/recharge.h"
#include "members/vip_levels.h"
#include "members/withdrawal.h"
#include "staff/addresses.h"
#include "staff/areas.h"
#include "staff/employees.h"
#include "staff/positions.h"
#include "reports/business_summary.h"
#include "reports/detail_queries.h"
#include "reports/query_hub.h"
#include "reports/rankings.h"
#include "reports/settled_bills.h"
#include "support/db_snapshot.h"
#include "support/recording_report.h"
#include "support/scripted_prompter.h"
#include "support/test_db.h"

#include <QFile>
#include <functional>
#include <tuple>

using namespace qarvo;

namespace {

// What a row works on: the demo shop plus one spare thing of each kind to delete or rename.
struct Shop {
    Database& db;
    Session& session;
    test::ScriptedPrompter& prompter;  // says Yes to every question
    ProgramFolder& folder;
    QString spareCategory;  // an empty leaf category
    QString spareUnit;      // a unit no item uses
    QString spareRemark;    // a remark text id
    QString spareAddress;   // an address without children
    QString sparePosition;  // a position without employees
    test::RecordingReportOutput* printed = nullptr;
    test::RecordingCashDrawer* drawer = nullptr;
    QString settledBill;    // made by the rows that need one
};

struct Guarded {
    const char* name;
    QString right;
    std::function<OpResult(Shop&)> run;
    // What the row works on beyond the shop, made with every right before the snapshot.
    std::function<void(Shop&, const Session&)> prepare = {};
    // For operations that write nothing: what the right lets happen.
    std::function<bool(Shop&)> happened = {};
};

std::optional<ItemCategory> category(Database& db, const QString& code) {
    for (const ItemCategory& c : LoadCategories(db))
        if (c.code == code)
            return c;
    return std::nullopt;
}

// The demo afternoon's two colas on room 101.
// The demo silver level's line for the Chinese-medicine foot bath, made in SetUp.
ItemNode herbalBath() { return {ItemNode::Item, QStringLiteral("0002"), QStringLiteral("中药足浴")}; }

qint64 colaLine(Database& db) {
    return db.scalar(QStringLiteral("SELECT MIN(row_key) FROM Tlbxf WHERE fth = '101' AND xmbm = '0027'")).toLongLong();
}

std::optional<qint64> roomId(Database& db, const QString& code) {
    return db.scalar(QStringLiteral("SELECT BF_id FROM BFH WHERE BF_bm = ?"), {code}).toLongLong();
}

QString demoMember(Database& db, const char* card) { return FindMemberByCard(db, QString::fromLatin1(card))->id; }

SystemParameters changedParameters() {
    SystemParameters p;
    p.stationCode = QStringLiteral("0000");
    p.returnLimitMinutes = 30;
    p.stockKeeping = true;
    return p;
}

OperatorDraft newOperator() {
    OperatorDraft d;
    d.staffNo = QStringLiteral("020");
    d.name = QStringLiteral("新人");
    return d;
}

AgreementEntry agreement(const QString& code) {
    AgreementEntry e;
    e.code = code;
    e.name = QStringLiteral("某公司");
    return e;
}

// One row per operation; keep them in the order of the subsystems.
const std::vector<Guarded>& GuardedOperations() {
    static const std::vector<Guarded> rows = {
        // Operators and parameters
        {"InitialiseSystem", QStringLiteral("xtcsh"),
         [](Shop& s) {
             s.session.workstation.mayInitialise = true;
             return InitialiseSystem(s.db, s.session, {QStringLiteral("会员基础资料"), QStringLiteral("项目资料")}, s.prompter,
                                     [] { return true; });
         }},
        {"SaveOperator", kOperatorSetupRight,
         [](Shop& s) { return SaveOperator(s.db, s.session, newOperator(), true).result; }},
        {"DeleteOperator", kOperatorSetupRight,
         [](Shop& s) { return DeleteOperator(s.db, s.session, s.prompter, QStringLiteral("010")); }},
        {"SetDiscountRights", kOperatorSetupRight,
         [](Shop& s) { return SetDiscountRights(s.db, s.session, QStringLiteral("010"), {}); }},
        {"DeleteDiscountRights", kOperatorSetupRight,
         [](Shop& s) { return DeleteDiscountRights(s.db, s.session, s.prompter, QStringLiteral("010")); }},
        {"SaveSystemParameters", kParameterRight,
         [](Shop& s) {
             const ParameterSaveOutcome out = SaveSystemParameters(s.db, s.folder, s.session, changedParameters(), s.prompter);
             return out.finished ? OpResult::success() : OpResult::failure(s.prompter.last());
         }},
        // Front desk
        {"CheckIn", kCheckInRight,
         [](Shop& s) {
             CheckInRequest r;
             r.room = QStringLiteral("102");
             return CheckIn(s.db, s.session, s.prompter, r).result;
         }},
        {"ChangeRoom", kRoomChangeRight,
         [](Shop& s) { return ChangeRoom(s.db, s.session, QStringLiteral("101"), QStringLiteral("102")).result; }},
        {"ReturnRoom", kRoomReturnRight,
         [](Shop& s) { return ReturnRoom(s.db, s.session, QStringLiteral("103")); }},  // the demo's room to be cleaned
        {"MergeRooms", kMergeRoomsRight,
         [](Shop& s) {
             MergeTree tree;
             for (const char* room : {"101", "104"})
                 AddToMergeTree(s.db, s.session, s.prompter, tree, QString::fromLatin1(room));
             return MergeRooms(s.db, s.session, s.prompter, tree).result;
         }},
        {"SplitRooms", kSplitRoomsRight,
         [](Shop& s) { return SplitRooms(s.db, s.session, s.prompter, QStringLiteral("101"), {QStringLiteral("104")}).result; },
         [](Shop& s, const Session& full) {
             test::ScriptedPrompter yes;
             yes.fallback = true;
             MergeTree tree;
             for (const char* room : {"101", "104"})
                 AddToMergeTree(s.db, full, yes, tree, QString::fromLatin1(room));
             ASSERT_TRUE(MergeRooms(s.db, full, yes, tree).done);
         }},
        {"SaveReservation", kReservationRight,
         [](Shop& s) {
             Reservation r = NewReservation(s.db);
             r.phone = QStringLiteral("13900001111");
             r.name = QStringLiteral("刘先生");
             return SaveReservation(s.db, s.session, r, {QStringLiteral("102")}).result;
         }},
        {"DeleteReservation", kReservationRight,
         [](Shop& s) {
             return DeleteReservation(s.db, s.session, s.prompter, s.db.scalar(QStringLiteral("SELECT YDid FROM BFYD")).toString()).result;
         }},
        {"CancelReservation", kReservationRight,
         [](Shop& s) {
             return CancelReservation(s.db, s.session, s.prompter, s.db.scalar(QStringLiteral("SELECT YDid FROM BFYD")).toString()).result;
         }},
        {"SaveRoom", kRoomSetupRight,
         [](Shop& s) {
             RoomRecord r;
             r.code = QStringLiteral("301");
             r.typeCode = QStringLiteral("001");
             r.areaCode = QStringLiteral("0000");
             return SaveRoom(s.db, s.session, RoomSetupMode::Add, r).outcome;
         }},
        {"DeleteRoom", kRoomSetupRight,
         [](Shop& s) { return DeleteRoom(s.db, s.session, s.prompter, roomId(s.db, QStringLiteral("120"))); }},
        {"BatchAddRooms", kRoomSetupRight,
         [](Shop& s) {
             RoomBatch b;
             b.letter = QStringLiteral("A");
             b.start = QStringLiteral("1");
             b.end = QStringLiteral("3");
             b.typeCode = QStringLiteral("001");
             b.areaCode = QStringLiteral("0000");
             return BatchAddRooms(s.db, s.session, s.prompter, b).outcome;
         }},
        {"SaveRoomType", kRoomSetupRight,
         [](Shop& s) {
             return SaveRoomType(s.db, s.session, RoomSetupMode::Add, QStringLiteral("004"), QStringLiteral("新房型")).outcome;
         }},
        {"DeleteRoomType", kRoomSetupRight,
         [](Shop& s) { return DeleteRoomType(s.db, s.session, s.prompter, QStringLiteral("009")); }},
        {"SaveHandTagArea", kRoomSetupRight,
         [](Shop& s) {
             return SaveHandTagArea(s.db, s.session, RoomSetupMode::Add, QStringLiteral("02"), QStringLiteral("B区"), true)
                 .outcome;
         }},
        {"DeleteHandTagArea", kRoomSetupRight,
         [](Shop& s) { return DeleteHandTagArea(s.db, s.session, s.prompter, QStringLiteral("01")); }},
        // Items
        {"OpenItemSetup", kItemSetupRight, [](Shop& s) { return OpenItemSetup(s.db, s.session); }},
        {"SaveItem", kItemSetupRight,
         [](Shop& s) {
             ItemRecord r;
             r.code = QStringLiteral("0099");
             r.name = QStringLiteral("新项目");
             r.unit = QStringLiteral("份");
             r.category = s.spareCategory;
             return SaveItem(s.db, s.session, ItemFormMode::Add, r).outcome;
         }},
        {"DeleteItem", kItemSetupRight,
         [](Shop& s) { return DeleteItem(s.db, s.session, s.prompter, QStringLiteral("0040")); }},
        {"AddSiblingCategory", kItemSetupRight,
         [](Shop& s) { return AddSiblingCategory(s.db, s.session, category(s.db, s.spareCategory)).outcome; }},
        {"AddChildCategory", kItemSetupRight,
         [](Shop& s) { return AddChildCategory(s.db, s.session, category(s.db, s.spareCategory)).outcome; }},
        {"RenameCategory", kItemSetupRight,
         [](Shop& s) { return RenameCategory(s.db, s.session, *category(s.db, s.spareCategory), QStringLiteral("改名")); }},
        {"DeleteCategory", kItemSetupRight,
         [](Shop& s) { return DeleteCategory(s.db, s.session, s.prompter, category(s.db, s.spareCategory)); }},
        {"AddUnit", kItemSetupRight, [](Shop& s) { return AddUnit(s.db, s.session, QStringLiteral("盒")); }},
        {"DeleteUnit", kItemSetupRight, [](Shop& s) { return DeleteUnit(s.db, s.session, s.prompter, s.spareUnit); }},
        {"SaveRemark", kRemarkSetupRight,
         [](Shop& s) {
             return SaveRemark(s.db, s.session, RemarkFormMode::Add, QString(), QStringLiteral("4"), QStringLiteral("太慢"));
         }},
        {"DeleteRemark", kRemarkSetupRight,
         [](Shop& s) { return DeleteRemark(s.db, s.session, s.prompter, s.spareRemark); }},
        // Staff
        {"SaveEmployee", kEmployeeRight,
         [](Shop& s) {
             Employee e;
             e.staffNo = QStringLiteral("900");
             e.name = QStringLiteral("新员工");
             e.position = s.sparePosition;
             return SaveEmployee(s.db, s.session, EntryMode::Add, e, {}).result;
         }},
        {"DeleteEmployee", kEmployeeRight,
         [](Shop& s) { return DeleteEmployee(s.db, s.session, QStringLiteral("804"), s.prompter); }},
        {"AddPosition", kEmployeeRight,
         [](Shop& s) { return AddPosition(s.db, s.session, s.sparePosition, false).result; }},
        {"RenamePosition", kEmployeeRight,
         [](Shop& s) { return RenamePosition(s.db, s.session, s.sparePosition, QStringLiteral("改名")); }},
        {"DeletePosition", kEmployeeRight,
         [](Shop& s) { return DeletePosition(s.db, s.session, s.sparePosition, s.prompter); }},
        {"AddAddress", kEmployeeRight,
         [](Shop& s) { return AddAddress(s.db, s.session, s.spareAddress, false).result; }},
        {"RenameAddress", kEmployeeRight,
         [](Shop& s) { return RenameAddress(s.db, s.session, s.spareAddress, QStringLiteral("改名")); }},
        {"DeleteAddress", kEmployeeRight,
         [](Shop& s) { return DeleteAddress(s.db, s.session, s.spareAddress, s.prompter); }},
        {"SaveArea", kAreaRight,
         [](Shop& s) {
             Area a;
             a.code = QStringLiteral("02");
             a.name = QStringLiteral("三楼");
             return SaveArea(s.db, s.session, EntryMode::Add, a).result;
         }},
        {"DeleteArea", kAreaRight,
         [](Shop& s) { return DeleteArea(s.db, s.session, QStringLiteral("09"), s.prompter); }},
        {"BookConsumption", kConsumptionRight,
         [](Shop& s) {
             BookingRequest r;
             r.room = QStringLiteral("101");
             r.itemCode = QStringLiteral("0027");
             r.price = QStringLiteral("0");
             r.quantity = QStringLiteral("1");
             return BookConsumption(s.db, s.session, s.prompter, r).result;
         }},
        {"ChangeQuantity", kConsumptionRight, [](Shop& s) { return ChangeQuantity(s.db, s.session, colaLine(s.db), 1); }},
        {"DeleteLine", kConsumptionRight,
         [](Shop& s) {
             const qint64 line = colaLine(s.db);
             const QString number = LoadLine(s.db, line)->number;
             return DeleteLine(s.db, s.session, s.prompter, line, {number});
         }},
        {"TransferLine", kConsumptionRight,
         [](Shop& s) { return TransferLine(s.db, s.session, {colaLine(s.db), QStringLiteral("1"), QStringLiteral("104")}).result; }},
        {"ReturnLine", kConsumptionRight,
         [](Shop& s) { return ReturnLine(s.db, s.session, {colaLine(s.db), QStringLiteral("1"), QStringLiteral("客人不要")}).result; }},
        {"ModifyLine", kConsumptionRight,
         [](Shop& s) {
             return ModifyLine(s.db, s.session, s.prompter, {colaLine(s.db), QStringLiteral("9"), {}, TurnChoice::Rotation, {}})
                 .result;
         }},
        {"MakeComplimentary", kComplimentaryRight,
         [](Shop& s) { return MakeComplimentary(s.db, s.session, s.prompter, colaLine(s.db), [] { return std::optional<QString>(); }); }},
        {"ChangeLineCommissions", kCommissionChangeRight,
         [](Shop& s) {
             const QString line = s.db.scalar(QStringLiteral("SELECT xfid FROM TJSxf WHERE jsgh = '102'")).toString();
             return ChangeLineCommissions(s.db, s.session, line, QStringLiteral("102"), QStringLiteral("30"));
         }},
        // Billing
        {"Settle", kCheckoutRight,
         [](Shop& s) {
             CheckoutState bill = OpenCheckout(s.db, s.session, QStringLiteral("101"));
             RecomputeBill(s.db, s.session, bill, DiscountChoice::none());
             SettlementRequest request;
             request.payments = {{kCashMethod, bill.totals.due}};
             return Settle(s.db, s.session, bill, request).result;
         }},
        {"CancelSettlement", kCancelSettlementRight,
         [](Shop& s) {
             // The afternoon's bill, not one of the demo's handed-over days.
             return CancelSettlement(s.db, s.session, s.db.scalar(QStringLiteral("SELECT Zdh FROM Jzzd WHERE jbbc = '*'")).toString());
         },
         [](Shop& s, const Session& full) {
             // Room 113 of the demo afternoon, settled in cash.
             CheckoutState bill = OpenCheckout(s.db, full, QStringLiteral("113"));
             RecomputeBill(s.db, full, bill, DiscountChoice::none());
             SettlementRequest request;
             request.payments = {{kCashMethod, bill.totals.due}};
             ASSERT_TRUE(Settle(s.db, full, bill, request).result.ok);
         }},
        {"AddPaymentMethod", kPaymentMethodRight,
         [](Shop& s) {
             PaymentMethod m;
             m.code = QStringLiteral("07");
             m.name = QStringLiteral("银联");
             return AddPaymentMethod(s.db, s.session, m).result;
         }},
        {"ModifyPaymentMethod", kPaymentMethodRight,
         [](Shop& s) {
             PaymentMethod m = *FindPaymentMethod(s.db, QStringLiteral("05"));
             m.name = QStringLiteral("微信");
             return ModifyPaymentMethod(s.db, s.session, m).result;
         }},
        {"DeletePaymentMethod", kPaymentMethodRight,
         [](Shop& s) { return DeletePaymentMethod(s.db, s.session, s.prompter, QStringLiteral("06")); }},
        // Agreement customers
        {"AddAgreement", kSignAgreementRight,
         [](Shop& s) { return AddAgreement(s.db, s.session, agreement(QStringLiteral("XY0001"))).result; }},
        {"ChangeAgreement", kChangeAgreementRight,
         [](Shop& s) {
             AgreementEntry e = agreement(QStringLiteral("XY0001"));
             e.name = QStringLiteral("改名公司");
             return ChangeAgreement(s.db, s.session, e).result;
         },
         [](Shop& s, const Session& full) { ASSERT_TRUE(AddAgreement(s.db, full, agreement(QStringLiteral("XY0001"))).result.ok); }},
        {"DeleteAgreement", kDeleteAgreementRight,
         [](Shop& s) { return DeleteAgreement(s.db, s.session, s.prompter, QStringLiteral("XY0001")); },
         [](Shop& s, const Session& full) { ASSERT_TRUE(AddAgreement(s.db, full, agreement(QStringLiteral("XY0001"))).result.ok); }},
        {"PayAgreement", kAgreementPaymentRight,
         [](Shop& s) {
             return PayAgreement(s.db, s.session, s.prompter, {QStringLiteral("XY0001"), QStringLiteral("10"), QStringLiteral("10"),
                                                               QString(), Money()})
                 .result;
         },
         [](Shop& s, const Session& full) { ASSERT_TRUE(AddAgreement(s.db, full, agreement(QStringLiteral("XY0001"))).result.ok); }},
        // Cashier stations (the demo shop's "001" is not built in)
        {"AddStation", kStationRight,
         [](Shop& s) { return AddStation(s.db, s.session, QStringLiteral("005"), QStringLiteral("三楼")).result; }},
        {"RenameStation", kStationRight,
         [](Shop& s) { return RenameStation(s.db, s.session, QStringLiteral("001"), QStringLiteral("二楼")).result; }},
        {"DeleteStation", kStationRight,
         [](Shop& s) { return DeleteStation(s.db, s.session, s.prompter, QStringLiteral("001")); }},
        {"SaveStationPage", kStationRight,
         [](Shop& s) {
             const QVariantMap values{{QStringLiteral("sy_xdh"), true}, {QStringLiteral("sy_fpqr"), true}};
             return SaveStationPage(s.db, s.session, QStringLiteral("001"), StationPage::FrontDesk, values).result;
         }},
        {"SaveCommonStationPage", kStationRight,
         [](Shop& s) {
             const SecretStore secrets(s.folder.filePath(QStringLiteral("secret.key")));
             const QVariantMap values{{QStringLiteral("sy_rj"), true}};
             return SaveCommonStationPage(s.db, s.session, s.folder.system(), secrets, QStringLiteral("001"), values,
                                          MemberLogin{QStringLiteral("sa"), QStringLiteral("pw")})
                 .result;
         }},
        // Discount schemes
        {"SaveSchemeLine", kDiscountSetupRight,
         [](Shop& s) {
             return SaveSchemeLine(s.db, s.session, QStringLiteral("0001"), herbalBath(), LineValue::Price, QStringLiteral("80"))
                 .result;
         }},
        {"RemoveSchemeLine", kDiscountSetupRight,
         [](Shop& s) {
             const auto lines = LoadSchemeLineRows(s.db, QStringLiteral("0001"), herbalBath());
             return RemoveSchemeLine(s.db, s.session, s.prompter, lines.front());
         }},
        {"RemoveNodeLines", kDiscountSetupRight,
         [](Shop& s) { return RemoveNodeLines(s.db, s.session, s.prompter, QStringLiteral("0001"), herbalBath()); }},
        // Shifts: the handover stands even when no printer takes its report.
        {"HandOver", QStringLiteral("czy_jb"),
         [](Shop& s) {
             s.session.workstation.mayHandOver = true;
             const HandoverOutcome out = HandOver(s.db, s.session, s.prompter, OpenShiftPeriod(s.db, s.session.operatorNo),
                                                  QStringLiteral("100"), {});
             return out.handedOver ? OpResult::success() : out.result;
         }},
        // Receipts and the drawer
        {"OpenCashDrawer", kCashDrawerRight, [](Shop& s) { return OpenCashDrawer(s.db, s.session); }, {},
         [](Shop& s) { return !s.drawer->sent.empty(); }},
        {"ReprintSettledBill", kReprintBillRight, [](Shop& s) { return ReprintSettledBill(s.db, s.session, s.settledBill); },
         [](Shop& s, const Session& full) {
             CheckoutState bill = OpenCheckout(s.db, full, QStringLiteral("101"));
             RecomputeBill(s.db, full, bill, DiscountChoice::none());
             SettlementRequest request;
             request.payments = {{kCashMethod, bill.totals.due}};
             s.settledBill = Settle(s.db, full, bill, request).billNumber;
             s.db.exec(QStringLiteral("UPDATE Syd SET sy_dyj = TRUE"));
         },
         [](Shop& s) { return !s.printed->jobs.empty(); }},
        // Member cards
        {"Recharge", kRechargeRight,
         [](Shop& s) {
             return Recharge(s.db, s.session, s.prompter, {demoMember(s.db, "8001"), QStringLiteral("100"), QStringLiteral("90.00"),
                                                           QString(), QStringLiteral("现金"), QString(), false})
                 .result;
         }},
        {"Withdraw", kWithdrawalRight,
         [](Shop& s) {
             return Withdraw(s.db, s.session, s.prompter, demoMember(s.db, "8002"), Money::fromCents(120000), QStringLiteral("10"))
                 .result;
         }},
        {"IssueCard", kCardIssueRight,
         [](Shop& s) {
             MemberDraft d;
             d.cardNo = QStringLiteral("9100");
             d.name = QStringLiteral("新会员");
             d.levelCode = QStringLiteral("0001");
             d.cardTypeCaption = QStringLiteral("储值卡");
             return SaveMemberCard(s.db, s.session, MemberEntryMode::Add, d).result;
         }},
        {"AdjustPoints", kPointsAdjustRight,
         [](Shop& s) {
             return AdjustPoints(s.db, s.session, s.prompter,
                                 {QStringLiteral("8004"), demoMember(s.db, "8004"), QStringLiteral("10"), QStringLiteral("活动")});
         }},
        {"ReplaceCard", kCardReplaceRight,
         [](Shop& s) {
             const CardToReplace old = FindCardToReplace(s.db, QStringLiteral("8003"));
             return ReplaceCard(s.db, s.session, {old.memberId, old.serial, QString(), QString(), QString(), QStringLiteral("9003"),
                                                  QStringLiteral("9003")})
                 .result;
         }},
    };
    return rows;
}

// Every row of every table, and the workstation's settings file.
QStringList Snapshot(Database& db, ProgramFolder& folder) {
    QStringList out = test::DatabaseSnapshot(db);
    QFile ini(folder.system().path());
    out << QStringLiteral("System.ini:") + (ini.open(QIODevice::ReadOnly) ? QString::fromUtf8(ini.readAll()) : QString());
    return out;
}

class RightsInLogicTest : public ::testing::TestWithParam<std::tuple<Engine, size_t>> {
protected:
    void SetUp() override {
        if (!test::engineAvailable(engine()))
            GTEST_SKIP() << "QARVO_TEST_PG is not set";
        database = std::make_unique<test::TestDatabase>(engine());
        folder = std::make_unique<ProgramFolder>(database->folder());
        Database& db = database->db();
        ASSERT_TRUE(LoadDemoShop(db).ok);

        Session full;
        full.operatorNo = kSuperUser;
        full.loggedIn = true;
        for (const PermissionDef& p : PermissionCatalog())
            full.permissions.grant(QString::fromUtf8(p.column));
        OperatorDraft op;
        op.staffNo = QStringLiteral("010");
        op.name = QStringLiteral("小明");
        ASSERT_TRUE(SaveOperator(db, full, op, true).result.ok);
        ASSERT_TRUE(SetDiscountRights(db, full, QStringLiteral("010"), {{QStringLiteral("0001"), QStringLiteral("八折"), {}}}).ok);
        ASSERT_TRUE(SaveSchemeLine(db, full, QStringLiteral("0001"), herbalBath(), LineValue::Rate, QStringLiteral("0.9")).result.ok);
        ASSERT_TRUE(SaveRoomType(db, full, RoomSetupMode::Add, QStringLiteral("009"), QStringLiteral("空房型")).outcome.ok);
        ASSERT_TRUE(SaveHandTagArea(db, full, RoomSetupMode::Add, QStringLiteral("01"), QStringLiteral("A区"), true).outcome.ok);
        const CategoryResult leaf = AddChildCategory(db, full, category(db, QStringLiteral("XYLKCXM")));
        ASSERT_TRUE(leaf.outcome.ok);
        ASSERT_TRUE(AddUnit(db, full, QStringLiteral("箱")).ok);
        ASSERT_TRUE(SaveRemark(db, full, RemarkFormMode::Add, QString(), QStringLiteral("4"), QStringLiteral("不满意")).ok);
        const AddressAdded address = AddAddress(db, full, kAddressRootCode, true);
        ASSERT_TRUE(address.result.ok);
        const PositionAdded position = AddPosition(db, full, QStringLiteral("JS"), true);
        ASSERT_TRUE(position.result.ok);
        Area area;
        area.code = QStringLiteral("09");
        area.name = QStringLiteral("临时区");
        ASSERT_TRUE(SaveArea(db, full, EntryMode::Add, area).result.ok);

        shop = std::make_unique<Shop>(Shop{db, session, prompter, *folder, leaf.category->code,
                                           db.scalar(QStringLiteral("SELECT dwcode FROM jldw WHERE dwmc = '箱'")).toString(),
                                           LoadRemarkTexts(db, QStringLiteral("4")).front().id, address.address.code,
                                           position.position.code});
        shop->printed = &printed;
        shop->drawer = &drawer;
        full.workstation.stationCode = QStringLiteral("0000");
        full.workstation.areaCode = QStringLiteral("0000");
        if (row().prepare)
            row().prepare(*shop, full);
        prompter.fallback = true;
        session.operatorNo = QStringLiteral("001");
        session.loggedIn = true;
        session.workstation.stationCode = QStringLiteral("0000");
        session.workstation.areaCode = QStringLiteral("0000");
    }

    Engine engine() const { return std::get<0>(GetParam()); }
    const Guarded& row() const { return GuardedOperations().at(std::get<1>(GetParam())); }
    // Every right of the catalogue but |withheld|.
    void grantAllBut(const QString& withheld) {
        session.permissions.clear();
        QStringList rights = DiscountAuthorityColumns();
        for (const PermissionDef& p : PermissionCatalog())
            rights << QString::fromUtf8(p.column);
        for (const QString& right : rights)
            if (right.compare(withheld, Qt::CaseInsensitive) != 0)
                session.permissions.grant(right);
    }

    std::unique_ptr<test::TestDatabase> database;
    std::unique_ptr<ProgramFolder> folder;
    Session session;
    test::ScriptedPrompter prompter;
    std::unique_ptr<Shop> shop;
    test::RecordingReportOutput printed;
    test::RecordingCashDrawer drawer;
};

TEST_P(RightsInLogicTest, RefusedWithoutItsRightAndChangesNothing) {
    Database& db = database->db();
    const QStringList before = Snapshot(db, *folder);

    grantAllBut(row().right);
    const OpResult refused = row().run(*shop);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, kNoRightText);
    EXPECT_EQ(Snapshot(db, *folder), before);
    EXPECT_EQ(prompter.shown.filter(kNoRightText).size(), prompter.shown.size());  // asked nothing first

    grantAllBut(QString());
    prompter.shown.clear();
    const OpResult allowed = row().run(*shop);
    EXPECT_TRUE(allowed.ok) << allowed.message.toStdString();
    if (row().happened)
        EXPECT_TRUE(row().happened(*shop));
    else
        EXPECT_NE(Snapshot(db, *folder), before);
}

std::string RowName(const ::testing::TestParamInfo<std::tuple<Engine, size_t>>& info) {
    const std::string engine = std::get<0>(info.param) == Engine::SQLite ? "SQLite" : "PostgreSQL";
    return std::string(GuardedOperations().at(std::get<1>(info.param)).name) + "_" + engine;
}

INSTANTIATE_TEST_SUITE_P(Operations, RightsInLogicTest,
                         ::testing::Combine(::testing::ValuesIn(test::testEngines()),
                                            ::testing::Range<size_t>(0, GuardedOperations().size())),
                         RowName);

// Queries change nothing, so their rows show only the refusal and the pass: the same call with the
// right must succeed. The query hub's buttons are checked the same way.
struct GuardedRead {
    const char* name;
    QString right;
    std::function<OpResult(Database&, const Session&)> run;
};

ReportPeriod aDay() { return {QDateTime(QDate(2024, 3, 5), QTime(0, 0)), QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59))}; }

std::vector<GuardedRead> GuardedReads() {
    std::vector<GuardedRead> rows = {
        {"QuerySettledBills", kSettledBillsRight,
         [](Database& db, const Session& s) {
             SettledBillsFilter f;
             f.period = aDay();
             return QuerySettledBills(db, s, f).result;
         }},
        {"LoadSettledBillDetail", kSettledBillsRight,
         [](Database& db, const Session& s) { return LoadSettledBillDetail(db, s, QStringLiteral("2403050000")).result; }},
        // A period with no sale ends in its own message, so the pass is checked on the opening.
        {"OpenBusinessSummary", kBusinessSummaryRight, [](Database&, const Session& s) { return OpenBusinessSummary(s); }},
        {"QueryBusinessSummary", kBusinessSummaryRight,
         [](Database& db, const Session& s) {
             const OpResult r = QueryBusinessSummary(db, s, aDay(), SummaryTimeKind::Settled).result;
             return r.message == kNothingFoundText ? OpResult::success() : r;
         }},
        {"QueryItemRanking", kItemRankingRight,
         [](Database& db, const Session& s) {
             RankingFilter f;
             f.period = aDay();
             return QueryItemRanking(db, s, f).result;
         }},
        {"QueryCategoryRanking", kCategoryRankingRight,
         [](Database& db, const Session& s) {
             RankingFilter f;
             f.period = aDay();
             return QueryCategoryRanking(db, s, f).result;
         }},
        {"QueryMemberRanking", kMemberRankingRight,
         [](Database& db, const Session& s) { return QueryMemberRanking(db, s, aDay(), RankingTimeKind::Settled, {}).result; }},
        {"QueryMemberLines", kMemberRankingRight,
         [](Database& db, const Session& s) {
             return QueryMemberLines(db, s, aDay(), RankingTimeKind::Settled, QStringLiteral("M1")).result;
         }},
        {"ListPoints", kPointsListRight,
         [](Database& db, const Session& s) {
             PointsFilter f;
             f.from = aDay().from;
             f.to = aDay().to;
             return ListPoints(db, s, f).result;
         }},
        {"OpenPointsList", kPointsListRight, [](Database&, const Session& s) { return OpenPointsList(s); }},
        {"FilterMembersByRange", kMemberQueryRight,
         [](Database& db, const Session& s) { return FilterMembersByRange(db, s, {MemberRangeKind::Balance, 0, 100}).result; }},
        {"QueryReturns", kReturnsQueryRight,
         [](Database& db, const Session& s) {
             ReturnsFilter f;
             f.period = aDay();
             return QueryReturns(db, s, f).result;
         }},
        {"QueryRecharges", kRechargeQueryRight,
         [](Database& db, const Session& s) {
             RechargesFilter f;
             f.period = aDay();
             return QueryRecharges(db, s, f).result;
         }},
        {"AnalyseCardBalances", kBalanceAnalysisRight,
         [](Database& db, const Session& s) { return AnalyseCardBalances(db, s, aDay(), {}).result; }},
        {"AllocateCardMoney", kAllocationRight,
         [](Database& db, const Session& s) { return AllocateCardMoney(db, s, aDay(), aDay(), {}).result; }},
    };
    for (const QueryButtonInfo& info : QueryButtons()) {
        const QueryButton button = info.button;
        rows.push_back({"OpenQuery", info.permission, [button](Database&, const Session& s) { return OpenQuery(s, button); }});
    }
    return rows;
}

class ReadRightsTest : public test::EngineTest {};

TEST_P(ReadRightsTest, RefusedWithoutItsRightAndAnsweredWithIt) {
    for (const GuardedRead& row : GuardedReads()) {
        SCOPED_TRACE(std::string(row.name) + " " + row.right.toStdString());
        Session session;
        session.operatorNo = QStringLiteral("001");
        session.loggedIn = true;
        for (const PermissionDef& p : PermissionCatalog())
            if (row.right.compare(QString::fromUtf8(p.column), Qt::CaseInsensitive) != 0)
                session.permissions.grant(QString::fromUtf8(p.column));
        const OpResult refused = row.run(db(), session);
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.message, kNoRightText);
        session.permissions.grant(row.right);
        const OpResult allowed = row.run(db(), session);
        EXPECT_TRUE(allowed.ok) << allowed.message.toStdString();
    }
}

INSTANTIATE_ENGINES(ReadRightsTest);

}  // namespace
