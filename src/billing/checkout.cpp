/*
 * Loads a room group's bill, prices it under one discount and checks it again for the settlement.
 * OpenCheckout fills the header fields and the authority; RecomputeBill must follow to load rooms,
 * lines and totals. RecomputeBill and PendingLinesMatchBill both go through ReadPendingLines,
 * ApplyDiscount and ComputeTotals, so a change to that sequence must be made in both, or an
 * unchanged bill would stop matching. AddRoomToCheckout changes the database but no CheckoutState,
 * so the bill has to be recomputed after it.
 */
#include "billing/checkout.h"

#include "admin/parameters.h"
#include "admin/permission_check.h"
#include "admin/session.h"
#include "billing/discount_schemes.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "data/prompter.h"
#include "data/write_transaction.h"
#include "frontdesk/room_board.h"
#include "frontdesk/room_groups.h"

#include <cmath>
#include <map>

namespace qarvo {

namespace {

BillLine lineFromRow(const Row& row) {
    BillLine line;
    line.rowKey = row.integer(QStringLiteral("row_key"));
    line.number = row.text(QStringLiteral("Pkid"));
    line.room = row.text(QStringLiteral("fth"));
    line.itemCode = row.text(QStringLiteral("xmbm"));
    line.listPrice = row.money(QStringLiteral("xsdj"));
    // A null rate means undiscounted and reads as 1.0.
    line.rate = row.isNull(QStringLiteral("dzbl")) ? 1.0 : row.number(QStringLiteral("dzbl"));
    line.price = row.number(QStringLiteral("dqdj"));
    line.quantity = row.number(QStringLiteral("xssl"));
    line.amount = row.money(QStringLiteral("xfje"));
    line.complimentary = row.text(QStringLiteral("xfzs"));
    line.discountable = row.flag(QStringLiteral("xmzk"));
    line.itemName = row.text(QStringLiteral("xmmc"));
    line.itemInitials = row.text(QStringLiteral("jp"));
    line.unit = row.text(QStringLiteral("xsdw"));
    line.ticket = row.text(QStringLiteral("sjdh"));
    line.operatorNo = row.text(QStringLiteral("Users"));
    line.sourceRoom = row.text(QStringLiteral("zdsp"));
    line.technicians = row.text(QStringLiteral("jsgh"));
    line.attendant = row.text(QStringLiteral("fwygh"));
    line.bookedAt = row.dateTime(QStringLiteral("xfsj"));
    line.extra = row.flag(QStringLiteral("xfjb"));
    line.requested = row.flag(QStringLiteral("xfdz"));
    line.rotation = row.flag(QStringLiteral("xflz"));
    line.bought = row.flag(QStringLiteral("xfmz"));
    line.gift = row.flag(QStringLiteral("xmzs"));
    return line;
}

// Money fields must be equal exactly, while the doubles get a tolerance for binary rounding:
// quantities 1 and 1.0004 match, 1 and 1.001 do not. Fields such as itemName, unit and ticket are
// left out, so a change there does not make the shown bill stale.
bool samePricedLine(const BillLine& a, const BillLine& b) {
    return a.rowKey == b.rowKey && a.number == b.number && a.room == b.room && a.itemCode == b.itemCode &&
           a.listPrice == b.listPrice && std::abs(a.rate - b.rate) < 1e-9 && std::abs(a.price - b.price) < 1e-9 &&
           std::abs(a.quantity - b.quantity) < 0.0005 && a.amount == b.amount && a.complimentary == b.complimentary &&
           a.discountable == b.discountable && a.technicians == b.technicians && a.attendant == b.attendant &&
           a.technicianRows == b.technicianRows && a.extra == b.extra && a.requested == b.requested &&
           a.rotation == b.rotation && a.bought == b.bought;
}

bool sameTotals(const BillTotals& a, const BillTotals& b) {
    return a.consumption == b.consumption && a.discount == b.discount && a.complimentary == b.complimentary &&
           a.due == b.due && a.roundingOff == b.roundingOff;
}

// A scheme is always priced by its stored lines, whatever lines came with the choice.
DiscountChoice withStoredSchemeLines(Database& db, DiscountChoice choice) {
    if (choice.mode == DiscountChoice::Mode::Scheme && !choice.schemeCode.isEmpty())
        choice.scheme = LoadSchemeLines(db, choice.schemeCode);
    return choice;
}

struct FoundRoom {
    QString code;
    QString group;
};

}  // namespace

QString CheckoutState::relatedRoomsText() const {
    QString text;
    for (const RelatedRoom& r : rooms)
        text += QLatin1Char('|') + r.code + QLatin1Char('|');
    return text;
}

// A missing row or a blank text2 keeps the default precision of AmountRounding; mode is taken from
// text in either case.
AmountRounding ReadAmountRounding(Database& db) {
    const ParameterRow row = ReadParameter(db, QStringLiteral("JZYSJE"));
    AmountRounding rounding;
    if (row.present && !row.text2.trimmed().isEmpty())
        rounding.precision = row.text2.trimmed();
    rounding.mode = row.text.trimmed();
    return rounding;
}

CheckoutState OpenCheckout(Database& db, const Session& session, const QString& room) {
    CheckoutState state;
    state.room = room.trimmed();
    // The room's own code is the fallback key: a room with an empty BF_zsp, or one not found in
    // this area, is a group of its own. If room 102 has BF_zsp 101, the state opens group 101.
    state.group = state.room;
    state.rounding = ReadAmountRounding(db);
    state.authority = LoginAuthority(session);
    if (const auto row = db.queryOne(QStringLiteral("SELECT BF_zsp, Bf_Remark, BF_ktr, BF_Start FROM BFH "
                                                    "WHERE BF_bm = ? AND BF_syd = ?"),
                                     {state.room, session.workstation.areaCode})) {
        if (!row->text(QStringLiteral("BF_zsp")).isEmpty())
            state.group = row->text(QStringLiteral("BF_zsp"));
        state.openingRemark = row->text(QStringLiteral("Bf_Remark"));
        state.openedBy = row->text(QStringLiteral("BF_ktr"));
        state.openedAt = row->dateTime(QStringLiteral("BF_Start"));
    }
    return state;
}

// The left join keeps a line whose item is not in Xfxm, and row_key settles ties so that the order
// is the same on each read.
std::vector<BillLine> ReadPendingLines(Database& db, const QString& group) {
    std::vector<BillLine> lines;
    for (const Row& row : db.query(QStringLiteral("SELECT t.*, x.xmzk FROM Tlbxf t LEFT JOIN Xfxm x ON x.Xmbm = t.xmbm "
                                                  "WHERE t.xfhb = ? ORDER BY t.fth, t.xfsj, t.row_key"),
                                   {group}))
        lines.push_back(lineFromRow(row));
    // Technician rows are folded into one text per line, keyed by line number and room. Rows of
    // technicians 12 and 15 become "12=" with its Jstc and a semicolon, then "15=" with its own.
    // The fixed sort matters because samePricedLine compares these texts whole: another order
    // would look like a changed bill.
    std::map<QString, QString> technicianRows;
    for (const Row& row : db.query(QStringLiteral("SELECT j.xfid, j.Fjh, j.jsgh, j.Jstc FROM TJSxf j JOIN Tlbxf l "
                                                  "ON l.Pkid = j.xfid AND l.fth = j.Fjh WHERE l.xfhb = ? "
                                                  "ORDER BY j.xfid, j.jsgh, j.row_key"),
                                   {group}))
        technicianRows[row.text(QStringLiteral("xfid")) + QLatin1Char('|') + row.text(QStringLiteral("Fjh"))] +=
            row.text(QStringLiteral("jsgh")) + QLatin1Char('=') + row.money(QStringLiteral("Jstc")).toString() + QLatin1Char(';');
    for (BillLine& line : lines)
        line.technicianRows = technicianRows[line.number + QLatin1Char('|') + line.room];
    return lines;
}

OpResult RecomputeBill(Database& db, const Session& session, CheckoutState& state, const DiscountChoice& requested) {
    DiscountChoice choice = withStoredSchemeLines(db, requested);
    for (ItemRate& rate : choice.itemRates)
        rate.keptFromBill = false;  // only the bill shown can say so
    // The check comes before the first write to state, which is what leaves a refused bill
    // untouched. It sees the lines of the previous computation; right after OpenCheckout there are
    // none yet.
    if (const OpResult allowed = AllowDiscount(db, session, state.authority, state.lines, state.memberLevel(), choice); !allowed)
        return allowed;
    // The rooms are rebuilt from the database, so keep starts out false again in each of them.
    state.rooms.clear();
    for (const Row& row : db.query(QStringLiteral("SELECT b.BF_bm, t.BFrs, t.BFFwGh, t.KFsj, t.BFBZ FROM BFH b "
                                                  "JOIN TBFXf t ON t.BFbm = b.BF_bm "
                                                  "WHERE b.BF_zsp = ? AND b.BF_syd = ? ORDER BY b.BF_bm"),
                                   {state.group, session.workstation.areaCode})) {
        RelatedRoom r;
        r.code = row.text(QStringLiteral("BF_bm"));
        r.persons = static_cast<int>(row.integer(QStringLiteral("BFrs")));
        r.attendant = row.text(QStringLiteral("BFFwGh"));
        r.openedAt = row.dateTime(QStringLiteral("KFsj"));
        r.remark = row.text(QStringLiteral("BFBZ"));
        state.rooms.push_back(r);
    }
    // The order matters: ApplyDiscount works on freshly read lines, and ComputeTotals needs the
    // amounts it leaves. The choice is stored beside them so that PendingLinesMatchBill can price
    // the same way later.
    state.lines = ReadPendingLines(db, state.group);
    ApplyDiscount(state.lines, choice);
    state.choice = choice;
    state.totals = ComputeTotals(state.lines, state.rounding);
    return OpResult::success();
}

// Equal counts plus a match for each row key mean the same set of lines, in whatever order they
// were read.
bool PendingLinesMatchBill(Database& db, const CheckoutState& bill) {
    std::vector<BillLine> lines = ReadPendingLines(db, bill.group);
    if (lines.size() != bill.lines.size())
        return false;
    // Scheme lines are read again here, so a scheme edited since the bill was shown gives other
    // prices and the match fails.
    ApplyDiscount(lines, withStoredSchemeLines(db, bill.choice));
    std::map<qint64, const BillLine*> shown;
    for (const BillLine& line : bill.lines)
        shown[line.rowKey] = &line;
    for (const BillLine& line : lines) {
        const auto it = shown.find(line.rowKey);
        if (it == shown.end() || !samePricedLine(line, *it->second))
            return false;
    }
    // The rounding is read afresh too, instead of taken from bill.rounding: a changed setting that
    // alters the totals is caught here.
    return sameTotals(ComputeTotals(lines, ReadAmountRounding(db)), bill.totals);
}

// A failure with an empty text means the cashier answered no to a question; the other failures
// carry a message to show.
OpResult AddRoomToCheckout(Database& db, const Session& session, Prompter& prompter, const QString& group,
                           const QString& typed) {
    if (const OpResult right = RequirePermission(session, kCheckoutRight); !right)
        return right;
    const QString text = typed.trimmed();
    const QString pattern = Dialect::containsPattern(text);
    const Dialect& d = db.dialect();
    // Blank input counts as not found without a query. The exact code sorts first: typing 20 with
    // rooms 120 and 20 occupied picks 20, where plain text order would give 120.
    const auto found = text.isEmpty() ? std::nullopt
                                      : db.queryOne(QStringLiteral("SELECT BF_bm, BF_zsp FROM BFH WHERE BF_Status = ? AND BF_syd = ? AND (") +
                                                        d.likeNoCase(QStringLiteral("BF_bm")) + QStringLiteral(" OR ") +
                                                        d.likeNoCase(QStringLiteral("BF_Key")) + QStringLiteral(" OR ") +
                                                        d.likeNoCase(QStringLiteral("bf_mc")) +
                                                        QStringLiteral(") ORDER BY CASE WHEN BF_bm = ? THEN 0 ELSE 1 END, BF_bm") +
                                                        d.limit(1),
                                                    {kRoomOccupied, session.workstation.areaCode, pattern, pattern, pattern, text});
    if (!found)
        return OpResult::failure(QStringLiteral("该房间不存在或没有发出！"));
    const FoundRoom room{found->text(QStringLiteral("BF_bm")), found->text(QStringLiteral("BF_zsp"))};
    if (room.group == group)
        return OpResult::failure(QStringLiteral("该房间已经在合并区！"));
    // A partial match may not be the room the cashier meant.
    if (room.code != text && !prompter.question(QStringLiteral("找到房间") + room.code + QStringLiteral("，是否加入结账？")))
        return OpResult::failure(QString());
    // Counts the occupied rooms whose group key is this room's code. With 201 and 202 both keyed
    // 201, typing 201 counts 2 and moves group 201; typing 202 counts 0, so it sits under another
    // room and its key 201 is moved instead. A count of 1 is taken as a room standing alone and
    // moves without the question.
    const int heads = db.scalar(QStringLiteral("SELECT COUNT(*) FROM BFH WHERE BF_Status = ? AND BF_syd = ? AND BF_zsp = ?"),
                                {kRoomOccupied, session.workstation.areaCode, room.code})
                          .toInt();
    QString from = room.code;
    if (heads != 1) {
        if (!prompter.question(QStringLiteral("该房间已合并,如继续该房间的组也将被合并？")))
            return OpResult::failure(QString());
        from = heads == 0 ? room.group : room.code;
    }
    try {
        RunWriteTransaction(db, [&] {
            MoveGroup(db, from, group);
        });
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("AddRoomToCheckout"), error);
        return OpResult::failure(kOperationFailedText);
    }
    return OpResult::success();
}

}  // namespace qarvo
