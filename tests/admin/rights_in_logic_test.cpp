// Every writing logic operation that needs a right, called for an operator who holds every right
// but that one: it must refuse with "没有可操作的权限！" and leave the database and the settings
// untouched. The same call with the right must change something, so a row cannot pass by failing
// for another reason. A new operation that needs a right gets a row in GuardedOperations(); one
// that takes a session but needs no right column gets its reason in UnguardedOperations().

#include "admin/discount_rights.h"
#include "admin/operators.h"
#include "admin/parameters.h"
#include "admin/permission_catalog.h"
#include "admin/session.h"
#include "billing/agreements.h"
#include "billing/checkout.h"
#include "billing/checkout_desk.h"
#include "billing/discount_schemes.h"
#include "billing/payment_methods.h"
#include "billing/problem_bills.h"
#include "billing/receipts.h"
#include "billing/settlement.h"
#include "billing/settlement_cancellation.h"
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
#include "devices/cash_drawer.h"
#include "devices/stations.h"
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
#include "maintenance/data_maintenance.h"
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
#include "staff/card_commission_rules.h"
#include "staff/commission_plans.h"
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

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <set>
#include <tuple>

using namespace qarvo;

namespace {

// What a row works on: the demo shop plus one spare thing of each kind to delete or rename.
struct Shop {
    // The references point at members of the test fixture, so the rights the test grants between
    // two runs reach the row through the same Session object, without building a new Shop.
    Database& db;
    Session& session;
    test::ScriptedPrompter& prompter;  // says Yes to every question
    ProgramFolder& folder;
    QString spareCategory;  // an empty leaf category
    QString spareUnit;      // a unit no item uses
    QString spareRemark;    // a remark text id
    QString spareAddress;   // an address without children
    QString sparePosition;  // a position without employees
    // The members from here on are not in the brace list with which SetUp builds the Shop. They
    // keep their defaults until SetUp sets the two recorders and a prepare step stores a bill
    // number.
    test::RecordingReportOutput* printed = nullptr;
    test::RecordingCashDrawer* drawer = nullptr;
    // Written by a row's prepare step and read by its run step, since prepare returns nothing and
    // the Shop is the one thing both receive.
    QString settledBill;    // made by the rows that need one
};

// One operation under test. The name also serves as the gtest name and as the key by which the
// coverage test finds the operation, so it must be unique in the table and made of letters, digits
// and underscores.
struct Guarded {
    const char* name;
    // The permission column withheld in the first run. It is compared without regard to case.
    QString right;
    // Called twice on the same Shop, first without the right and then with it. It must therefore
    // build its request afresh each time and look up what it works on, instead of keeping state
    // from the first call.
    std::function<OpResult(Shop&)> run;
    // What the row works on beyond the shop, made with every right before the snapshot.
    std::function<void(Shop&, const Session&)> prepare = {};
    // For operations that write nothing: what the right lets happen.
    std::function<bool(Shop&)> happened = {};
};

// Looks the category up again from the database, so a caller gets its present name and place. An
// unknown code gives an empty optional; the RenameCategory row dereferences the result and so
// relies on the category still being there.
std::optional<ItemCategory> category(Database& db, const QString& code) {
    for (const ItemCategory& c : LoadCategories(db))
        if (c.code == code)
            return c;
    return std::nullopt;
}

// The demo afternoon's two colas on room 101.
// The demo silver level's line for the Chinese-medicine foot bath, made in SetUp.
ItemNode herbalBath() { return {ItemNode::Item, QStringLiteral("0002"), QStringLiteral("中药足浴")}; }

// MIN(row_key) picks the same one of the two lines in each run, so the refused and the allowed
// call aim at the same line. A null result converts to 0.
qint64 colaLine(Database& db) {
    return db.scalar(QStringLiteral("SELECT MIN(row_key) FROM Tlbxf WHERE fth = '101' AND xmbm = '0027'")).toLongLong();
}

// The optional returned here is never empty, because toLongLong() always yields a number; a null
// or invalid value becomes 0. The code asked for must therefore belong to a room of the demo shop.
std::optional<qint64> roomId(Database& db, const QString& code) {
    return db.scalar(QStringLiteral("SELECT BF_id FROM BFH WHERE BF_bm = ?"), {code}).toLongLong();
}

// The lookup is dereferenced unchecked, so the card must be one that exists in the shop at that
// moment.
QString demoMember(Database& db, const char* card) { return FindMemberByCard(db, QString::fromLatin1(card))->id; }

// At least one of these values must differ from what the demo shop has stored; otherwise the
// allowed save would leave the snapshot equal and the row would fail.
SystemParameters changedParameters() {
    SystemParameters p;
    p.stationCode = QStringLiteral("0000");
    p.returnLimitMinutes = 30;
    p.stockKeeping = true;
    return p;
}

// Number 020 keeps clear of operator 010, whom SetUp has already added for the rows that delete or
// change an operator.
OperatorDraft newOperator() {
    OperatorDraft d;
    d.staffNo = QStringLiteral("020");
    d.name = QStringLiteral("新人");
    return d;
}

// Gives the same name for each code, so the ChangeAgreement row can overwrite the name alone and
// be sure that the stored entry changes.
AgreementEntry agreement(const QString& code) {
    AgreementEntry e;
    e.code = code;
    e.name = QStringLiteral("某公司");
    return e;
}

// The card number decides the use: 9100 and 9200 are entered as new members, while the
// SaveMemberCard row passes 8001 and adds the existing member's id to edit that one.
MemberDraft newMember(const QString& card) {
    MemberDraft d;
    d.cardNo = card;
    d.name = QStringLiteral("新会员");
    d.levelCode = QStringLiteral("0001");
    d.cardTypeCaption = QStringLiteral("储值卡");
    return d;
}

// Settles |room| of the demo afternoon in cash, before the snapshot; the bill's number.
QString settleInCash(Database& db, const Session& full, const QString& room) {
    // The three calls depend on each other: the bill is opened, recomputed without a discount, and
    // then paid with the amount it shows as due. Reading the due amount before the recomputation
    // could offer a payment that does not match the bill.
    CheckoutState bill = OpenCheckout(db, full, room);
    RecomputeBill(db, full, bill, DiscountChoice::none());
    SettlementRequest request;
    request.payments = {{kCashMethod, bill.totals.due}};
    const SettlementOutcome out = Settle(db, full, bill, request);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be used
    // in a function that returns a QString.
    EXPECT_TRUE(out.result.ok) << out.result.message.toStdString();
    return out.billNumber;
}

// Rooms 101 and 104 of the demo afternoon as one group under 101.
void mergeDemoRooms(Shop& s, const Session& full) {
    // A prompter of its own, for two reasons: SetUp sets the shop's prompter to answer Yes after
    // the prepare step has run, and questions recorded there would later break the test's check
    // that nothing was asked before the refusal.
    test::ScriptedPrompter yes;
    yes.fallback = true;
    MergeTree tree;
    // 101 goes in first, as the room the group is to stand under; the SplitRooms row then names
    // 101 as the group and 104 as the room to take out.
    for (const char* room : {"101", "104"})
        AddToMergeTree(s.db, full, yes, tree, QString::fromLatin1(room));
    // A failed ASSERT leaves just this helper, not SetUp. It still counts as a fatal failure, and
    // gtest does not run the test body after one in SetUp.
    ASSERT_TRUE(MergeRooms(s.db, full, yes, tree).done);
}

// The technicians' plan for the herbal foot bath, for guests without a card.
PlanScope herbalBathScope() { return {false, QStringLiteral("0002"), QStringLiteral("中药足浴")}; }
// Reads the grid from the database on each call. The delete rows pass this list together with an
// index or a scope, so the list must show the rows as they stand when the deletion is tried.
std::vector<PlanGridRow> herbalBathPlans(Database& db) {
    return LoadPlanGrid(db, QStringLiteral("JS"), QStringLiteral("0000"), herbalBathScope());
}
// Uses the same two codes and the same scope as herbalBathPlans(), which is what makes the saved
// plan turn up there as a row to delete.
void addHerbalBathPlan(Shop& s, const Session& full) {
    ASSERT_TRUE(SavePlan(s.db, full, QStringLiteral("JS"), QStringLiteral("0000"), herbalBathScope(), PlanEntry()).result.ok);
}

// Technicians earn 5% of what silver cards are recharged with.
CardRuleEntry silverRechargeRule() {
    // SaveCardRule's own row and the preparation of DeleteCardRule share this one rule, so the
    // second has at least one rule in the list when it deletes index 0.
    return {QStringLiteral("JS"), QStringLiteral("0001"), QStringLiteral("储值卡"), QStringLiteral("按比例提成"), QStringLiteral("5"),
            QStringLiteral("充值提成")};
}

// A scheme without lines, so it may be deleted.
HeaderInput weekendScheme() {
    // The DeleteDiscountHeader row selects its header by this code and name. Change them here and
    // the selection there has to change too.
    HeaderInput in;
    in.code = QStringLiteral("0009");
    in.name = QStringLiteral("周末方案");
    return in;
}
// The code is plain digits, so Latin-1 is enough; the name holds Chinese characters in a UTF-8
// source literal and would come out garbled if read as Latin-1.
HeaderSelection selectedHeader(const char* code, const char* name) {
    return {HeaderSelection::Header, QString::fromLatin1(code), QString::fromUtf8(name)};
}

// One row per operation; keep them in the order of the subsystems.
const std::vector<Guarded>& GuardedOperations() {
    // Built once, on the first call, and kept for the whole run. A test's parameter is an index
    // into this vector and row() hands out references into it, so the table must not change after
    // the tests are registered.
    static const std::vector<Guarded> rows = {
        // Operators and parameters
        {"InitialiseSystem", QStringLiteral("xtcsh"),
         [](Shop& s) {
             // Switched on in both runs, so that the withheld right stays the one difference
             // between them. The flag is set inside the row, and the other rows run without it.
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
             // The outcome says only whether the save finished, so the text of a refusal is taken
             // from the last message the prompter showed. The test then compares that text
             // exactly, which tells a missing right from some other stop.
             const ParameterSaveOutcome out = SaveSystemParameters(s.db, s.folder, s.session, changedParameters(), s.prompter);
             return out.finished ? OpResult::success() : OpResult::failure(s.prompter.last());
         }},
        // The maintenance page hands back its messages instead of a result.
        {"MaintainMembers", kParameterRight,
         [](Shop& s) {
             // Two fields are enough to make the page do something: they ask for the password of
             // card 8001 to be reset, which leaves a trace in the database.
             MemberMaintenance request;
             request.resetPassword = true;
             request.resetCard = QStringLiteral("8001");
             const MemberMaintenanceOutcome out = MaintainMembers(s.db, s.session, request, s.prompter);
             // Any outcome without the refusal text counts as success here. Whether the work was
             // really done is settled by the snapshot, which has to differ after the allowed run.
             return out.messages.contains(kNoRightText) ? OpResult::failure(kNoRightText) : OpResult::success();
         }},
        // Front desk
        {"CheckIn", kCheckInRight,
         [](Shop& s) {
             // Room 102 also serves the ChangeRoom and SaveReservation rows. They cannot get in
             // each other's way, because SetUp makes a new database for each test.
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
             // The tree is collected under the same limited session, and with the shop's prompter.
             // Filling it needs no right of its own, so the refusal expected here is the one from
             // MergeRooms; a different message while collecting would fail the test.
             MergeTree tree;
             for (const char* room : {"101", "104"})
                 AddToMergeTree(s.db, s.session, s.prompter, tree, QString::fromLatin1(room));
             return MergeRooms(s.db, s.session, s.prompter, tree).result;
         }},
        {"SplitRooms", kSplitRoomsRight,
         [](Shop& s) { return SplitRooms(s.db, s.session, s.prompter, QStringLiteral("101"), {QStringLiteral("104")}).result; },
         mergeDemoRooms},
        {"SaveReservation", kReservationRight,
         [](Shop& s) {
             // Made anew in each run from the database, so the second run does not start from a
             // reservation the refused call has already handled.
             Reservation r = NewReservation(s.db);
             r.phone = QStringLiteral("13900001111");
             r.name = QStringLiteral("刘先生");
             return SaveReservation(s.db, s.session, s.prompter, r, {QStringLiteral("102")}).result;
         }},
        {"DeleteReservation", kReservationRight,
         [](Shop& s) {
             // No WHERE clause: the demo shop supplies the reservation, and the refused run has to
             // leave it in place so that the second run finds an id to delete.
             return DeleteReservation(s.db, s.session, s.prompter, s.db.scalar(QStringLiteral("SELECT YDid FROM BFYD")).toString()).result;
         }},
        {"CancelReservation", kReservationRight,
         [](Shop& s) {
             return CancelReservation(s.db, s.session, s.prompter, s.db.scalar(QStringLiteral("SELECT YDid FROM BFYD")).toString()).result;
         }},
        {"SaveRoom", kRoomSetupRight,
         [](Shop& s) {
             // Adds under a new code, 301, but with an existing type and area, so that in the
             // allowed run nothing except the right is left to decide the outcome.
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
             // The batch goes through its own function and not through the row for SaveRoom, so
             // its check of the same right needs its own proof.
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
             // 004 is a new code for adding; the deletion below takes 009, the empty type that
             // SetUp adds.
             return SaveRoomType(s.db, s.session, RoomSetupMode::Add, QStringLiteral("004"), QStringLiteral("新房型")).outcome;
         }},
        {"DeleteRoomType", kRoomSetupRight,
         [](Shop& s) { return DeleteRoomType(s.db, s.session, s.prompter, QStringLiteral("009")); }},
        {"SaveHandTagArea", kRoomSetupRight,
         [](Shop& s) {
             // 02 is added here because SetUp has already taken 01 for the row that deletes an
             // area.
             return SaveHandTagArea(s.db, s.session, RoomSetupMode::Add, QStringLiteral("02"), QStringLiteral("B区"), true)
                 .outcome;
         }},
        {"DeleteHandTagArea", kRoomSetupRight,
         [](Shop& s) { return DeleteHandTagArea(s.db, s.session, s.prompter, QStringLiteral("01")); }},
        // Items
        {"OpenItemSetup", kItemSetupRight, [](Shop& s) { return OpenItemSetup(s.db, s.session); }},
        {"SaveItem", kItemSetupRight,
         [](Shop& s) {
             // The item goes into the spare category from SetUp. That leaves the category no
             // longer empty, which does not hurt the DeleteCategory row, since that one starts
             // from its own database.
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
             // The empty string stands where an existing remark's id would go, since a remark
             // being added has none yet. The text differs from the one SetUp stores under the same
             // key 4.
             return SaveRemark(s.db, s.session, RemarkFormMode::Add, QString(), QStringLiteral("4"), QStringLiteral("太慢"));
         }},
        {"DeleteRemark", kRemarkSetupRight,
         [](Shop& s) { return DeleteRemark(s.db, s.session, s.prompter, s.spareRemark); }},
        // Staff
        {"SaveEmployee", kEmployeeRight,
         [](Shop& s) {
             // The spare position is known to exist, because SetUp has just added it; the staff
             // number 900 is new.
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
             // Code 02 is for adding. The area to be deleted is 09, which SetUp creates for that
             // purpose.
             Area a;
             a.code = QStringLiteral("02");
             a.name = QStringLiteral("三楼");
             return SaveArea(s.db, s.session, EntryMode::Add, a).result;
         }},
        {"DeleteArea", kAreaRight,
         [](Shop& s) { return DeleteArea(s.db, s.session, QStringLiteral("09"), s.prompter); }},
        // Commissions
        {"OpenCommissionSettings", kCommissionRight, [](Shop& s) { return OpenCommissionSettings(s.db, s.session); }},
        {"SavePlan", kCommissionRight,
         [](Shop& s) {
             // A default PlanEntry is enough, as the new plan row itself is the change the
             // snapshot has to show.
             return SavePlan(s.db, s.session, QStringLiteral("JS"), QStringLiteral("0000"), herbalBathScope(), PlanEntry()).result;
         }},
        {"DeletePlanRow", kCommissionRight,
         [](Shop& s) { return DeletePlanRow(s.db, s.session, s.prompter, herbalBathPlans(s.db), 0); }, addHerbalBathPlan},
        {"DeletePlansOfScope", kCommissionRight,
         [](Shop& s) {
             // The plans are loaded again for each run and handed over along with the scope they
             // were loaded for; the two have to agree.
             return DeletePlansOfScope(s.db, s.session, s.prompter, herbalBathPlans(s.db), QStringLiteral("JS"), herbalBathScope());
         },
         addHerbalBathPlan},
        {"SaveCardRule", kCommissionRight, [](Shop& s) { return SaveCardRule(s.db, s.session, silverRechargeRule()); }},
        {"DeleteCardRule", kCommissionRight, [](Shop& s) { return DeleteCardRule(s.db, s.session, LoadCardRules(s.db), 0); },
         [](Shop& s, const Session& full) { ASSERT_TRUE(SaveCardRule(s.db, full, silverRechargeRule()).ok); }},
        {"BookConsumption", kConsumptionRight,
         [](Shop& s) {
             // Books the same room and item that colaLine() looks for, but as a new line, so the
             // change shows up as an added row.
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
             // The line's own number is read first, because DeleteLine wants the numbers of the
             // chosen lines besides the key. LoadLine's result is dereferenced unchecked, so the
             // refused run must have left the line in the table.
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
             // The consumption line is found through the number 102, and the same number is passed
             // on to the call, so line and number belong together.
             const QString line = s.db.scalar(QStringLiteral("SELECT xfid FROM TJSxf WHERE jsgh = '102'")).toString();
             return ChangeLineCommissions(s.db, s.session, line, QStringLiteral("102"), QStringLiteral("30"));
         }},
        // Billing
        {"Settle", kCheckoutRight,
         [](Shop& s) {
             // OpenCheckout and RecomputeBill have no right column to refuse with, as
             // UnguardedOperations() notes. They run under the limited session in the first pass
             // too, and the refusal has to come from Settle itself.
             CheckoutState bill = OpenCheckout(s.db, s.session, QStringLiteral("101"));
             RecomputeBill(s.db, s.session, bill, DiscountChoice::none());
             SettlementRequest request;
             request.payments = {{kCashMethod, bill.totals.due}};
             return Settle(s.db, s.session, bill, request).result;
         }},
        {"AddRoomToCheckout", kCheckoutRight,
         [](Shop& s) {
             // Another open room of the demo afternoon, alone in its group, joins 101's bill.
             const QString other = s.db.scalar(QStringLiteral("SELECT MIN(BF_bm) FROM BFH WHERE BF_Status = 1 AND BF_zsp = BF_bm "
                                                              "AND BF_bm <> '101' AND BF_syd = '0000'")).toString();
             // The room is picked by a query instead of a fixed number: MIN makes the choice the
             // same in both runs, as long as the refused run has changed nothing.
             return AddRoomToCheckout(s.db, s.session, s.prompter, QStringLiteral("101"), other);
         }},
        {"CancelSettlement", kCancelSettlementRight,
         [](Shop& s) {
             // The afternoon's bill, not one of the demo's handed-over days.
             return CancelSettlement(s.db, s.session, s.db.scalar(QStringLiteral("SELECT Zdh FROM Jzzd WHERE jbbc = '*'")).toString());
         },
         [](Shop& s, const Session& full) { settleInCash(s.db, full, QStringLiteral("113")); }},
        {"CancelProblemBill", kCancelSettlementRight,
         [](Shop& s) { return CancelProblemBill(s.db, s.session, s.prompter, s.settledBill).result; },
         [](Shop& s, const Session& full) { s.settledBill = settleInCash(s.db, full, QStringLiteral("113")); }},
        {"AddPaymentMethod", kPaymentMethodRight,
         [](Shop& s) {
             // 07 is a new code; the next two rows work on 05 and 06, which the demo shop has to
             // provide.
             PaymentMethod m;
             m.code = QStringLiteral("07");
             m.name = QStringLiteral("银联");
             return AddPaymentMethod(s.db, s.session, m).result;
         }},
        {"ModifyPaymentMethod", kPaymentMethodRight,
         [](Shop& s) {
             // Starts from the stored method and changes the name alone, so the other fields go
             // back as they were. The lookup is dereferenced unchecked: without a method 05 the
             // row could not run.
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
             // The prepare step has stored the same entry under its first name. Only the new name
             // makes the allowed run differ from the snapshot; saving the entry unchanged might
             // leave no trace.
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
             // The agreement XY0001 comes from the prepare step, which runs with full rights
             // before the snapshot, so adding it is not mistaken for the effect of the payment.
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
             // At least one of these two switches has to change something stored for station 001,
             // or the allowed run would leave the snapshot equal.
             const QVariantMap values{{QStringLiteral("sy_xdh"), true}, {QStringLiteral("sy_fpqr"), true}};
             return SaveStationPage(s.db, s.session, QStringLiteral("001"), StationPage::FrontDesk, values).result;
         }},
        {"SaveCommonStationPage", kStationRight,
         [](Shop& s) {
             // The key file lies in the test's own program folder, so the row works apart from any
             // key of an installed program.
             const SecretStore secrets(s.folder.filePath(QStringLiteral("secret.key")));
             // This page is given the workstation's settings file as well as the database.
             // Snapshot() covers both, so a refusal that still wrote to the file would be noticed.
             const QVariantMap values{{QStringLiteral("sy_rj"), true}};
             return SaveCommonStationPage(s.db, s.session, s.folder.system(), secrets, QStringLiteral("001"), values,
                                          MemberLogin{QStringLiteral("sa"), QStringLiteral("pw")})
                 .result;
         }},
        // Discount schemes
        {"SaveSchemeLine", kDiscountSetupRight,
         [](Shop& s) {
             // SetUp has stored a rate for the same scheme and item. This call enters a price
             // instead, so it leaves a visible difference.
             return SaveSchemeLine(s.db, s.session, QStringLiteral("0001"), herbalBath(), LineValue::Price, QStringLiteral("80"))
                 .result;
         }},
        {"RemoveSchemeLine", kDiscountSetupRight,
         [](Shop& s) {
             // front() needs at least one line. It is there because SetUp saves one for exactly
             // this scheme and item, and because the refused run must not have removed it.
             const auto lines = LoadSchemeLineRows(s.db, QStringLiteral("0001"), herbalBath());
             return RemoveSchemeLine(s.db, s.session, s.prompter, lines.front());
         }},
        {"RemoveNodeLines", kDiscountSetupRight,
         [](Shop& s) { return RemoveNodeLines(s.db, s.session, s.prompter, QStringLiteral("0001"), herbalBath()); }},
        // VIP levels and non-card schemes
        {"SaveDiscountHeader", kDiscountSetupRight,
         [](Shop& s) {
             // Code 0009 must not be in use yet, as the header is added and not changed.
             return SaveDiscountHeader(s.db, s.session, DiscountKind::Normal, HeaderEntryMode::Add, weekendScheme()).outcome;
         }},
        {"RenameDiscountHeader", kDiscountSetupRight,
         [](Shop& s) { return RenameDiscountHeader(s.db, s.session, selectedHeader("0003", "钻石会员"), QStringLiteral("黑钻会员")); }},
        {"DeleteDiscountHeader", kDiscountSetupRight,
         [](Shop& s) {
             // Chosen by the code and name that weekendScheme() gives and that the prepare step
             // has just saved. A scheme with lines would not do here.
             return DeleteDiscountHeader(s.db, s.session, s.prompter, DiscountKind::Normal, selectedHeader("0009", "周末方案"));
         },
         [](Shop& s, const Session& full) {
             ASSERT_TRUE(SaveDiscountHeader(s.db, full, DiscountKind::Normal, HeaderEntryMode::Add, weekendScheme()).outcome.ok);
         }},
        {"DeleteDiscountLine", kDiscountSetupRight,
         [](Shop& s) {
             // Reads the lines through the VIP level's own page this time. The line that SetUp
             // saved for level 0001 makes sure there is a first one to delete.
             const auto lines = LoadDiscountLines(s.db, DiscountKind::Vip, selectedHeader("0001", "银卡会员"));
             return DeleteDiscountLine(s.db, s.session, s.prompter, lines.front().lineCode);
         }},
        // Shifts: the handover stands even when no printer takes its report.
        {"HandOver", QStringLiteral("czy_jb"),
         [](Shop& s) {
             // The workstation flag is set in both runs, so the missing right is what the first
             // run is refused for and not the flag.
             s.session.workstation.mayHandOver = true;
             // The period is worked out for the operator of the tested session, not for the
             // super-user who prepared the shop.
             const HandoverOutcome out = HandOver(s.db, s.session, s.prompter, OpenShiftPeriod(s.db, s.session.operatorNo),
                                                  QStringLiteral("100"), {});
             // Success is read from handedOver. The result is used when nothing was handed over,
             // which is the case that carries the refusal text.
             return out.handedOver ? OpResult::success() : out.result;
         }},
        {"RecordHandover", QStringLiteral("czy_jb"),
         [](Shop& s) {
             // RecordHandover is also called on its own here, without HandOver around it, so its
             // own check of the right is proved as well.
             s.session.workstation.mayHandOver = true;
             return RecordHandover(s.db, s.session, OpenShiftPeriod(s.db, s.session.operatorNo), QStringLiteral("100")).result;
         }},
        // Receipts and the drawer
        {"OpenCashDrawer", kCashDrawerRight, [](Shop& s) { return OpenCashDrawer(s.db, s.session); }, {},
         [](Shop& s) { return !s.drawer->sent.empty(); }},
        {"ReprintSettledBill", kReprintBillRight, [](Shop& s) { return ReprintSettledBill(s.db, s.session, s.settledBill); },
         [](Shop& s, const Session& full) {
             // Both steps happen before the snapshot. The bill gives the row something to reprint,
             // and its number goes to the run step through the Shop; the UPDATE has no WHERE and
             // so sets sy_dyj in each row of Syd.
             s.settledBill = settleInCash(s.db, full, QStringLiteral("101"));
             s.db.exec(QStringLiteral("UPDATE Syd SET sy_dyj = TRUE"));
         },
         [](Shop& s) { return !s.printed->jobs.empty(); }},
        // Member cards
        {"Recharge", kRechargeRight,
         [](Shop& s) {
             // The request is filled by position, so its order has to follow the struct's fields.
             // The member's id is looked up from the card number in each run.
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
         [](Shop& s) { return SaveMemberCard(s.db, s.session, MemberEntryMode::Add, newMember(QStringLiteral("9100"))).result; }},
        // Modifying a member needs another right than issuing the card.
        {"SaveMemberCard", kMemberModifyRight,
         [](Shop& s) {
             // The draft carries the card number and the id of the same member, which makes it an
             // edit of that member. The changed name is what the snapshot is meant to notice.
             MemberDraft d = newMember(QStringLiteral("8001"));
             d.memberId = demoMember(s.db, "8001");
             d.name = QStringLiteral("张伟伟");
             return SaveMemberCard(s.db, s.session, MemberEntryMode::Edit, d).result;
         }},
        // A new card: a member with recharges or payments is never deleted.
        {"DeleteMember", kMemberDeleteRight,
         [](Shop& s) { return DeleteMember(s.db, s.session, s.prompter, FindMemberByCard(s.db, QStringLiteral("9200"))); },
         [](Shop& s, const Session& full) {
             // Saved with full rights before the snapshot, so the new card is part of the state
             // the refused deletion must leave alone.
             ASSERT_TRUE(SaveMemberCard(s.db, full, MemberEntryMode::Add, newMember(QStringLiteral("9200"))).result.ok);
         }},
        {"AdjustPoints", kPointsAdjustRight,
         [](Shop& s) {
             return AdjustPoints(s.db, s.session, s.prompter,
                                 {QStringLiteral("8004"), demoMember(s.db, "8004"), QStringLiteral("10"), QStringLiteral("活动")});
         }},
        {"ReplaceCard", kCardReplaceRight,
         [](Shop& s) {
             // The old card is looked up in each run, since the request wants its member id and
             // serial. 9003 is the new number, given twice.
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
    // The settings file goes into the same list as the table rows, so one comparison covers both
    // places an operation may write to.
    QStringList out = test::DatabaseSnapshot(db);
    QFile ini(folder.system().path());
    // A file that cannot be opened gives just the label, the same as an empty file. A file with
    // text that appears during the run therefore counts as a change, while one that is absent both
    // times does not.
    out << QStringLiteral("System.ini:") + (ini.open(QIODevice::ReadOnly) ? QString::fromUtf8(ini.readAll()) : QString());
    return out;
}

// Runs one row of GuardedOperations() on one engine. The parameter holds the row's index and not
// the row, so the table stays in one place and row() looks the entry up.
class RightsInLogicTest : public ::testing::TestWithParam<std::tuple<Engine, size_t>> {
protected:
    // The order matters: first the demo shop and the spare things, then the Shop that holds their
    // codes, then the row's prepare step, and last the limited operator. The snapshot is taken
    // after all this, in the test body, so nothing done here counts as a change.
    void SetUp() override {
        // Skipping in SetUp also keeps gtest from running the test body, which would otherwise use
        // a database that was never made.
        if (!test::engineAvailable(engine()))
            GTEST_SKIP() << "QARVO_TEST_PG is not set";
        database = std::make_unique<test::TestDatabase>(engine());
        folder = std::make_unique<ProgramFolder>(database->folder());
        Database& db = database->db();
        ASSERT_TRUE(LoadDemoShop(db).ok);

        // A separate session for the preparation. The rights granted to it never get into the
        // session under test, which grantAllBut() fills.
        Session full;
        full.operatorNo = kSuperUser;
        full.loggedIn = true;
        for (const PermissionDef& p : PermissionCatalog())
            full.permissions.grant(QString::fromUtf8(p.column));
        // Operator 010 is the one that the rows delete or give other discount rights. The tested
        // session logs in as 001, so no row deletes its own operator.
        OperatorDraft op;
        op.staffNo = QStringLiteral("010");
        op.name = QStringLiteral("小明");
        ASSERT_TRUE(SaveOperator(db, full, op, true).result.ok);
        // There has to be an entry to lose: the SetDiscountRights row passes an empty list, and
        // clearing an empty list would leave the snapshot equal.
        ASSERT_TRUE(SetDiscountRights(db, full, QStringLiteral("010"), {{QStringLiteral("0001"), QStringLiteral("八折"), {}}}).ok);
        // Needed by the three rows that remove lines; two of them take the first line of a list
        // without checking that there is one.
        ASSERT_TRUE(SaveSchemeLine(db, full, QStringLiteral("0001"), herbalBath(), LineValue::Rate, QStringLiteral("0.9")).result.ok);
        ASSERT_TRUE(SaveRoomType(db, full, RoomSetupMode::Add, QStringLiteral("009"), QStringLiteral("空房型")).outcome.ok);
        ASSERT_TRUE(SaveHandTagArea(db, full, RoomSetupMode::Add, QStringLiteral("01"), QStringLiteral("A区"), true).outcome.ok);
        // The parent category has to exist in the demo shop. The new child is the spare leaf that
        // the category rows rename, delete or build on.
        const CategoryResult leaf = AddChildCategory(db, full, category(db, QStringLiteral("XYLKCXM")));
        // Must come before the Shop is built, where leaf.category is dereferenced.
        ASSERT_TRUE(leaf.outcome.ok);
        ASSERT_TRUE(AddUnit(db, full, QStringLiteral("箱")).ok);
        ASSERT_TRUE(SaveRemark(db, full, RemarkFormMode::Add, QString(), QStringLiteral("4"), QStringLiteral("不满意")).ok);
        // The code of the new address is taken from the outcome, as the caller does not choose it;
        // the position below works the same way.
        const AddressAdded address = AddAddress(db, full, kAddressRootCode, true);
        ASSERT_TRUE(address.result.ok);
        const PositionAdded position = AddPosition(db, full, QStringLiteral("JS"), true);
        ASSERT_TRUE(position.result.ok);
        Area area;
        area.code = QStringLiteral("09");
        area.name = QStringLiteral("临时区");
        ASSERT_TRUE(SaveArea(db, full, EntryMode::Add, area).result.ok);

        // An aggregate is filled in the order of its members, so this list must follow the struct.
        // The unit's code is looked up by name because AddUnit reports only success, and front()
        // is covered by the remark saved above.
        shop = std::make_unique<Shop>(Shop{db, session, prompter, *folder, leaf.category->code,
                                           db.scalar(QStringLiteral("SELECT dwcode FROM jldw WHERE dwmc = '箱'")).toString(),
                                           LoadRemarkTexts(db, QStringLiteral("4")).front().id, address.address.code,
                                           position.position.code});
        shop->printed = &printed;
        shop->drawer = &drawer;
        // The prepare steps settle bills and add agreements with this session, so it needs a
        // station and an area first. They are the same as those of the tested session below.
        full.workstation.stationCode = QStringLiteral("0000");
        full.workstation.areaCode = QStringLiteral("0000");
        // Runs after the Shop is complete, because a step may store into it, and before the
        // snapshot.
        if (row().prepare)
            row().prepare(*shop, full);
        // From here on each unscripted question is answered Yes, so an allowed operation is not
        // held up by a confirmation.
        prompter.fallback = true;
        // An ordinary operator number, not kSuperUser as in the preparation, so that the granted
        // columns decide. The session has no rights yet; the test grants them before each run.
        session.operatorNo = QStringLiteral("001");
        session.loggedIn = true;
        session.workstation.stationCode = QStringLiteral("0000");
        session.workstation.areaCode = QStringLiteral("0000");
    }

    Engine engine() const { return std::get<0>(GetParam()); }
    // at() throws for an index beyond the table instead of reading past its end.
    const Guarded& row() const { return GuardedOperations().at(std::get<1>(GetParam())); }
    // Every right of the catalogue but |withheld|.
    void grantAllBut(const QString& withheld) {
        // Clearing comes first because the function is called twice per test; without it the
        // second call would add to the rights of the first.
        session.permissions.clear();
        // The rights come from two lists, the discount authorities and the permission catalogue,
        // so a right from either can be withheld.
        QStringList rights = DiscountAuthorityColumns();
        for (const PermissionDef& p : PermissionCatalog())
            rights << QString::fromUtf8(p.column);
        // The comparison ignores case: if a row spelled its column differently from the catalogue,
        // an exact comparison would grant the very right that is to be missing. An empty
        // |withheld| matches no column name, so everything is granted.
        for (const QString& right : rights)
            if (right.compare(withheld, Qt::CaseInsensitive) != 0)
                session.permissions.grant(right);
    }

    // Members are destroyed in reverse order, so the Shop goes before the prompter, session,
    // folder and database it refers to, and the database goes last.
    std::unique_ptr<test::TestDatabase> database;
    std::unique_ptr<ProgramFolder> folder;
    Session session;
    test::ScriptedPrompter prompter;
    std::unique_ptr<Shop> shop;
    test::RecordingReportOutput printed;
    test::RecordingCashDrawer drawer;
};

// Runs the row twice on one database. The second run is what gives the first its meaning: it shows
// that the request was valid and that the missing right alone stood in its way.
TEST_P(RightsInLogicTest, RefusedWithoutItsRightAndChangesNothing) {
    Database& db = database->db();
    // Taken after the prepare step, so what that step wrote belongs to the expected state.
    const QStringList before = Snapshot(db, *folder);

    grantAllBut(row().right);
    const OpResult refused = row().run(*shop);
    EXPECT_FALSE(refused.ok);
    // The exact text is required. A refusal for another reason, such as an unknown room, would
    // fail here although ok is false.
    EXPECT_EQ(refused.message, kNoRightText);
    EXPECT_EQ(Snapshot(db, *folder), before);
    // The filter keeps the messages that contain the refusal text, and the count must equal that
    // of all messages. One refusal gives 1 of 1 and passes, silence gives 0 of 0 and passes, but a
    // question followed by the refusal gives 1 of 2 and fails.
    EXPECT_EQ(prompter.shown.filter(kNoRightText).size(), prompter.shown.size());  // asked nothing first

    // An empty name withholds nothing, so this run has the full set of rights.
    grantAllBut(QString());
    prompter.shown.clear();
    // The same request again on the same data, which is possible because the refusal has just been
    // shown to leave everything as it was.
    const OpResult allowed = row().run(*shop);
    EXPECT_TRUE(allowed.ok) << allowed.message.toStdString();
    // A row with its own check writes nothing that a snapshot could show, such as a printed
    // receipt or an opened drawer. For the rest, a snapshot equal to the first means that the call
    // reported success without doing anything.
    if (row().happened)
        EXPECT_TRUE(row().happened(*shop));
    else
        EXPECT_NE(Snapshot(db, *folder), before);
}

// Builds names such as Settle_SQLite. gtest wants each name once per suite, so the engine is added
// to tell apart the two runs of one row.
std::string RowName(const ::testing::TestParamInfo<std::tuple<Engine, size_t>>& info) {
    const std::string engine = std::get<0>(info.param) == Engine::SQLite ? "SQLite" : "PostgreSQL";
    return std::string(GuardedOperations().at(std::get<1>(info.param)).name) + "_" + engine;
}

// Combines each engine with each row. Range leaves out its end, so the indexes run from 0 to
// size() - 1; a new row in the table is picked up without any change here.
INSTANTIATE_TEST_SUITE_P(Operations, RightsInLogicTest,
                         ::testing::Combine(::testing::ValuesIn(test::testEngines()),
                                            ::testing::Range<size_t>(0, GuardedOperations().size())),
                         RowName);

// Queries change nothing, so their rows show only the refusal and the pass: the same call with the
// right must succeed. The query hub's buttons are checked the same way.
struct GuardedRead {
    // Unlike the names in Guarded, these may repeat: the rows all run inside one test, and the
    // name appears only in the trace and in the coverage check.
    const char* name;
    QString right;
    // Takes no Shop, because these rows need nothing prepared: an empty answer is as good as a
    // full one when the question is whether the query was let through.
    std::function<OpResult(Database&, const Session&)> run;
};

// From midnight to 23:59:59 of the same day, both ends written out, so each call gives the same
// period.
ReportPeriod aDay() { return {QDateTime(QDate(2024, 3, 5), QTime(0, 0)), QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59))}; }

// Builds a new list on each call. That is cheap enough for its two uses, and callers get their own
// copy to loop over.
std::vector<GuardedRead> GuardedReads() {
    std::vector<GuardedRead> rows = {
        {"QuerySettledBills", kSettledBillsRight,
         [](Database& db, const Session& s) {
             // Apart from the period the filter keeps its defaults, as the row is about the right
             // and not about the selection.
             SettledBillsFilter f;
             f.period = aDay();
             return QuerySettledBills(db, s, f).result;
         }},
        {"QuerySettledBillsHeader", kSettledBillsRight,
         [](Database& db, const Session& s) {
             SettledBillsFilter f;
             f.period = aDay();
             return QuerySettledBillsHeader(db, s, f).result;
         }},
        {"LoadSettledBillDetail", kSettledBillsRight,
         [](Database& db, const Session& s) { return LoadSettledBillDetail(db, s, QStringLiteral("2403050000")).result; }},
        // A period with no sale ends in its own message, so the pass is checked on the opening.
        {"OpenBusinessSummary", kBusinessSummaryRight, [](Database&, const Session& s) { return OpenBusinessSummary(s); }},
        {"QueryBusinessSummary", kBusinessSummaryRight,
         [](Database& db, const Session& s) {
             // The message for an empty result is turned into a success, since the query got past
             // its right check. The refusal has another text and still comes back as a failure.
             const OpResult r = QueryBusinessSummary(db, s, aDay(), SummaryTimeKind::Settled).result;
             return r.message == kNothingFoundText ? OpResult::success() : r;
         }},
        {"QueryBusinessTakings", kBusinessSummaryRight,
         [](Database& db, const Session& s) { return QueryBusinessTakings(db, s, aDay(), SummaryTimeKind::Settled).result; }},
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
             // This filter has separate ends instead of a period. aDay() returns fixed values, so
             // calling it twice gives matching ends.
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
    // One row per button of the query hub, taken from the hub's own list, so a button added there
    // is checked without a new row here. The right expected is the one the button itself names.
    for (const QueryButtonInfo& info : QueryButtons()) {
        // The button is copied and captured by value, because the row outlives this loop and a
        // reference to its variable would then dangle.
        const QueryButton button = info.button;
        rows.push_back({"OpenQuery", info.permission, [button](Database&, const Session& s) { return OpenQuery(s, button); }});
    }
    return rows;
}

class ReadRightsTest : public test::EngineTest {};

TEST_P(ReadRightsTest, RefusedWithoutItsRightAndAnsweredWithIt) {
    // All rows share one test per engine, so the trace set below is what tells which query and
    // which right a failure belongs to. EXPECT lets the remaining rows run after one has failed.
    for (const GuardedRead& row : GuardedReads()) {
        SCOPED_TRACE(std::string(row.name) + " " + row.right.toStdString());
        // A new session for each row, so no right is carried over from the row before.
        Session session;
        session.operatorNo = QStringLiteral("001");
        session.loggedIn = true;
        // Grants the catalogue except for the row's own right, again without regard to case. The
        // refused call runs first; then the missing right is added to the same session.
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

// Operations taking a session that have no right column of their own to refuse with, and why.
struct Unguarded {
    // Printed when a name listed here also has a row, so it should read as an explanation and not
    // as a keyword.
    const char* reason;
    std::vector<const char*> names;
};

const std::vector<Unguarded>& UnguardedOperations() {
    // The coverage test keeps this list honest: a name must still be declared in the headers and
    // must not have a row above. Renaming or guarding an operation therefore means changing its
    // entry here too.
    static const std::vector<Unguarded> groups = {
        {"reads, opens, queries or prints only: there is no write for a refusal to stop",
         {"BusinessSummaryJob", "FindShifts", "LoadProblemBill", "LoadSystemParameters", "OpenCategoryRanking",
          "OpenCommissionStatistics", "OpenHandover", "OpenItemRanking", "OpenMemberRanking", "OpenPaymentLines",
          "OpenProblemBills", "OpenRechargeQuery", "OpenReturnsQuery", "OpenSalesDetail", "OpenSettledBills", "OpenShiftHistory",
          "OperatorName", "PreviewBusinessSummary", "PreviewHandover", "PrintCheckInTicket", "PrintCheckInTicketAfterCheckIn",
          "PrintCheckoutReceipt", "PrintHandoverPreview", "PrintOpenBills", "PrintRanking", "PrintRechargeReceipt",
          "PrintRecordedShift", "PrintShiftHistory", "QueryCardCommissions", "QueryCommissionDetail", "QueryCommissionSummary",
          "QueryEmployeeCommissions", "QueryPaymentLines", "QueryRatings", "QuerySalesDetail", "ReprintLastHandover",
          "ReprintLastRecharge", "SearchBusinessSummary", "SearchMemberRanking", "SearchProblemBills", "SearchRanking",
          "SearchSettledBills", "ShiftHistoryReport", "ShowBusinessSummary", "StartArrival"}},
        {"the owner's phone view reads only, through the desk queries above that check their rights; its own "
         "tests check every page's right",
         {"LoadShiftLines", "LoadStaffPerformance", "LoadTodayOverview"}},
        {"the owner's phone view: the page rights decided from the session, the rights read afresh per page",
         {"FirstViewablePage", "LoadOwnerRights", "MayView"}},
        {"fill the merge and split windows from the open rooms; MergeRooms and SplitRooms write",
         {"AddToMergeTree", "ChooseSplitGroup", "GroupMembers", "MergeCandidates", "RebuildMergeTree"}},
        {"checks and helpers that decide a right themselves or compute",
         {"AllowDiscount", "CheckCheckoutRoom", "CheckModifyHandTagArea", "CheckModifyItem", "CheckModifyMember", "CheckModifyRoom",
          "CheckModifyRoomType", "CheckRenameCategory", "LineCommissionEditable", "LoadRights", "LoginAuthority",
          "MayReadInstallationCodes", "RequireHandoverRight", "RequirePermission", "RestoreBillRateLimit", "RestoreItemRateLimit",
          "RightsFor", "RoomSetupAllowed"}},
        {"the operator's or the customer's own password is the authority",
         {"Authorise", "ChangeAgreementCode", "ChangeCardPassword", "ChangeDiscountAuthority", "Login", "Unlock"}},
        {"guarded by a workstation flag, not a right column, and tested with their flag",
         {"ClearSettledBills", "ManualBackup", "RestoreDatabase"}},
        {"only the logged-in super-user", {"CodesForSuperUser", "RotateInstallationKey"}},
        {"part of a guarded operation: inside its transaction or right after it",
         {"MarkReservationArrived", "OpenCashDrawerAfterReceipt", "OpenCashDrawerAfterRecharge"}},
        {"the session or this workstation's settings only, no database write", {"ClearAuthorisation", "SaveWorkstationArea"}},
        {"writes only its own log row", {"LogSchemeEditorOpened"}},
        {"the checkout's room view: open to whoever opens the checkout; the settlement checks the group again",
         {"SplitCheckoutRooms"}},
        {"a forced state needs KFQZ or an authorisation, tested in room_return_test", {"SetRoomState"}},
        {"a recomputation the checkout window calls; discount limits tested in money_path_test", {"OpenCheckout", "RecomputeBill"}},
    };
    return groups;
}

// The functions declared in the logic's headers with a Session among their parameters. Windows
// and the application shell are left out: their buttons call these.
std::set<QString> SessionOperations() {
    // The headers are read from the source tree while the test runs, two levels up from the test
    // data folder and down into src. cleanPath resolves the two \"..\" steps, so relative paths
    // come out plain.
    const QDir src(QDir::cleanPath(QStringLiteral(QARVO_TEST_DATA_DIR "/../../src")));
    // Comments have to go before the white space is collapsed: once the line breaks have become
    // spaces, this pattern would remove everything from the first comment to the end of the file.
    const QRegularExpression comment(QStringLiteral("//[^\\n]*"));
    // Turns a declaration spread over several lines into one, so the pattern below need not care
    // about line breaks.
    const QRegularExpression space(QStringLiteral("\\s+"));
    // Finds a name starting with a capital, a parameter list and a closing semicolon. The list may
    // hold one level of inner parentheses: in \"OpResult Ask(Session& s, std::function<bool()>
    // ok);\" the name is Ask and the \"()\" of the function type does not end the list. A function
    // written with its body does not match.
    const QRegularExpression declaration(
        QStringLiteral("\\b([A-Z]\\w*)\\(([^()]*(?:\\([^()]*\\)[^()]*)*)\\)\\s*(?:const)?\\s*;"));
    // A set of names, so overloads of one function count as a single operation.
    std::set<QString> names;
    QDirIterator files(src.path(), {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = src.relativeFilePath(path);
        if (relative.endsWith(QStringLiteral("_window.h")) || relative.startsWith(QStringLiteral("ui/")) ||
            relative.startsWith(QStringLiteral("app/")))
            continue;
        QFile file(path);
        // EXPECT, because this function returns a value. A header that cannot be opened is
        // reported by its path, since its operations would otherwise drop out of the count
        // unnoticed.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        QString text = QString::fromUtf8(file.readAll());
        text.remove(comment);
        text.replace(space, QStringLiteral(" "));
        QRegularExpressionMatchIterator found = declaration.globalMatch(text);
        while (found.hasNext()) {
            const QRegularExpressionMatch m = found.next();
            // Matches a constant and a changeable session alike, but only when passed by
            // reference.
            if (m.captured(2).contains(QStringLiteral("Session&")))
                names.insert(m.captured(1));
        }
    }
    return names;
}

// A new operation that takes a session gets a row above, or a reason here.
TEST(RightsCoverage, EveryOperationWithASessionHasARowOrAReason) {
    const std::set<QString> declared = SessionOperations();
    // If the path were wrong, no header would be found and each explained name below would fail in
    // turn. Stopping here gives one message that points at the cause.
    ASSERT_TRUE(declared.count(QStringLiteral("Settle"))) << "no operation found under src";
    // Names from both tables go in here. They are not compared with the declarations, which lets
    // IssueCard stand as a label for a second use of SaveMemberCard.
    std::set<QString> rows;
    for (const Guarded& row : GuardedOperations())
        rows.insert(QString::fromLatin1(row.name));
    for (const GuardedRead& row : GuardedReads())
        rows.insert(QString::fromLatin1(row.name));
    std::set<QString> explained;
    for (const Unguarded& group : UnguardedOperations())
        for (const char* name : group.names) {
            explained.insert(QString::fromLatin1(name));
            // An entry for a function that was renamed or removed would otherwise stay behind and
            // excuse a later function of the same name.
            EXPECT_TRUE(declared.count(QString::fromLatin1(name))) << name << " is explained but no longer declared";
            // An operation is either guarded or explained. Being both would mean that the reason
            // given is out of date.
            EXPECT_FALSE(rows.count(QString::fromLatin1(name))) << name << " has a row, yet \"" << group.reason << "\"";
        }
    // Collected first and reported together, so one run names all operations that still need a row
    // or a reason.
    QStringList missing;
    for (const QString& name : declared)
        if (!rows.count(name) && !explained.count(name))
            missing << name;
    EXPECT_TRUE(missing.isEmpty()) << "neither a row nor a reason: " << missing.join(QStringLiteral(", ")).toStdString();
}

}  // namespace
