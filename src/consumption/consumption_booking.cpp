/*
 * Books one consumption line for an occupied room and supplies the item lookups that lead up to
 * it. BookConsumption checks the request field by field before writing, so a refusal can name the
 * input to return to. A single write transaction then confirms the room, reserves a number, and
 * stores the line, the stock movement and one row per technician. That number ties the Tlbxf line
 * to its TJSxf rows and reaches the session only after success. The search and the single-item
 * load share one column list and one row mapper, so both fill SellableItem alike.
 */
#include "consumption/consumption_booking.h"

#include "admin/parameters.h"
#include "admin/permission_check.h"
#include "admin/session.h"
#include "consumption/commission.h"
#include "consumption/consumption_lines.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/lock_pause.h"
#include "data/numbering.h"
#include "data/prompter.h"
#include "data/server_time.h"
#include "data/write_transaction.h"
#include "frontdesk/group_lock.h"
#include "frontdesk/room_board.h"

#include <QRegularExpression>

namespace qarvo {

namespace {

// The default focus None suits refusals that no input field can cure, such as a missing right or a
// failed transaction.
BookingOutcome bookingRefused(const QString& message, BookingField focus = BookingField::None) {
    BookingOutcome outcome;
    outcome.result = OpResult::failure(message);
    outcome.focus = focus;
    return outcome;
}

// A keystroke's answer stays quick however big the catalogue; the operator types on to narrow it.
constexpr int kSearchRowLimit = 300;

// Any query using this list must alias Xfxm as x and xmlb as c. Stock is summed in a subquery, so
// an item with several kcmx rows still yields one result row; with no kcmx row the sum is NULL,
// not 0, and itemFromRow depends on that difference.
const QString kItemColumns = QStringLiteral(
    "x.Xmbm, x.xmmc, x.Xmjp, x.xmlb, c.kindname, x.Xmdw, x.xmxsj, x.xmcbj, x.xmkc, x.xmxyfw, x.xmhead, "
    "x.XmAdd, x.Xmlz, x.xmsjsp, x.xmzs, x.Xmlong, "
    "(SELECT SUM(k.kcxmsl) FROM kcmx k WHERE k.kcxmbm = x.Xmbm) AS kcsl");

SellableItem itemFromRow(const Row& row, bool stockKeeping) {
    SellableItem item;
    item.code = row.text(QStringLiteral("Xmbm"));
    item.name = row.text(QStringLiteral("xmmc"));
    item.mnemonic = row.text(QStringLiteral("Xmjp"));
    item.categoryCode = row.text(QStringLiteral("xmlb"));
    item.categoryName = row.text(QStringLiteral("kindname"));
    item.unit = row.text(QStringLiteral("Xmdw"));
    item.price = row.money(QStringLiteral("xmxsj"));
    item.cost = row.number(QStringLiteral("xmcbj"));
    // The summed stock rows count only when stock keeping is on and at least one exists. Otherwise
    // the figure kept on the item itself, xmkc, is shown.
    item.stock = stockKeeping && !row.isNull(QStringLiteral("kcsl")) ? row.number(QStringLiteral("kcsl"))
                                                                     : row.number(QStringLiteral("xmkc"));
    item.technician = row.flag(QStringLiteral("xmxyfw"));
    item.firstTurn = row.flag(QStringLiteral("xmhead"));
    item.extraTurn = row.flag(QStringLiteral("XmAdd"));
    item.rotation = row.flag(QStringLiteral("Xmlz"));
    item.marketPrice = row.flag(QStringLiteral("xmsjsp"));
    item.mayGift = row.flag(QStringLiteral("xmzs"));
    item.duration = static_cast<int>(row.integer(QStringLiteral("Xmlong")));
    return item;
}

struct Technician {
    QString staffNo, name, initials, position;
};

// The technician's own row, read again inside the transaction.
Technician readTechnician(Database& db, const QString& staffNo) {
    // CheckTechnicians ran before the transaction, so the row may be gone by now. The exception
    // then leaves the booking through BookConsumption's catch and the operator sees
    // kBookingFailedText.
    const auto row = db.queryOne(QStringLiteral("SELECT yggh, ygxm, ygjp, ygzw FROM ygzl WHERE yggh = ?"), {staffNo});
    if (!row)
        throw DbError(QStringLiteral("technician %1 vanished").arg(staffNo));
    return {row->text(QStringLiteral("yggh")), row->text(QStringLiteral("ygxm")), row->text(QStringLiteral("ygjp")),
            row->text(QStringLiteral("ygzw"))};
}

// Exactly one flag is set for each TurnChoice, so the precedence in ChosenTurnKind never has to
// decide for a new booking.
TurnFlags flagsOf(TurnChoice turn) {
    TurnFlags flags;
    flags.rotation = turn == TurnChoice::Rotation;
    flags.requested = turn == TurnChoice::Requested;
    flags.extra = turn == TurnChoice::Extra;
    flags.bought = turn == TurnChoice::Bought;
    return flags;
}

}  // namespace

// Accepts the full-width comma as well, so "101，102 101" becomes 101, 102. Blank input or
// separators alone give an empty list.
QStringList SplitTechnicians(const QString& typed) {
    QStringList staffNos = typed.split(QRegularExpression(QStringLiteral("[,，\\s]+")), Qt::SkipEmptyParts);
    staffNos.removeDuplicates();
    return staffNos;
}

// Stops at the first refusal, so later numbers are neither looked up nor asked about.
// BookConsumption calls this before its transaction, which keeps the group lock from being held
// while a question waits for an answer.
std::optional<OpResult> CheckTechnicians(Database& db, Prompter& prompter, const QStringList& staffNos,
                                         bool refuseBoughtTurn) {
    for (const QString& staffNo : staffNos) {
        // The position code must contain JS. An employee in another position is therefore refused
        // with the same message as an unknown number.
        const auto row = db.queryOne(QStringLiteral("SELECT yggh, ygStatus, Ygfwlb FROM ygzl WHERE yggh = ? AND ygzw LIKE ?"),
                                     {staffNo, QStringLiteral("%JS%")});
        if (!row)
            return OpResult::failure(QStringLiteral("技师工号") + staffNo + QStringLiteral("不存在！"));
        if (refuseBoughtTurn && row->text(QStringLiteral("Ygfwlb")) == QStringLiteral("买"))
            return OpResult::failure(QStringLiteral("技师") + staffNo + QStringLiteral("买钟状态，请更换其他工作人员！"));
        const QString state = row->text(QStringLiteral("ygStatus"));
        // The empty message marks the operator's own No: it still stops the booking but leaves
        // nothing to display.
        if (state == QStringLiteral("忙") && !prompter.question(QStringLiteral("该技师正在工作状态,是否继续？")))
            return OpResult::failure(QString());
        if (state == QStringLiteral("休") && !prompter.question(QStringLiteral("该技师正在休息状态,是否转入工作状态？")))
            return OpResult::failure(QString());
    }
    return std::nullopt;
}

// The order matches the enumerators of TurnChoice, so caption index 1, "点钟", corresponds to
// TurnChoice::Requested. Change both together.
QStringList TurnChoiceCaptions() {
    return {QStringLiteral("轮钟"), QStringLiteral("点钟"), QStringLiteral("加钟"), QStringLiteral("买钟")};
}

QString TurnMark(TurnChoice turn) {
    switch (turn) {
    case TurnChoice::Rotation: return QStringLiteral("轮");
    case TurnChoice::Requested: return QStringLiteral("点");
    case TurnChoice::Extra: return QStringLiteral("加");
    case TurnChoice::Bought: return QStringLiteral("买");
    }
    return {};
}

std::vector<SellableItem> SearchSellableItems(Database& db, const QString& text, bool stockKeeping,
                                              const QString& categoryCode) {
    const Dialect& d = db.dialect();
    const QString pattern = Dialect::containsPattern(text.trimmed());
    // A category's code is part of every descendant's code.
    const QString category = Dialect::containsPattern(categoryCode.trimmed());
    // A NULL stop or visibility flag counts as sellable, while xmxs must really be TRUE. The inner
    // join drops items whose category row is missing. The parameters follow the order of the LIKE
    // terms: the category first, then the same text for code, name and initials.
    const auto rows = db.query(QStringLiteral("SELECT ") + kItemColumns +
                                   QStringLiteral(" FROM Xfxm x JOIN xmlb c ON c.kinid = x.xmlb "
                                                  "WHERE COALESCE(x.xmStop, FALSE) = FALSE AND COALESCE(x.NOtVisible, '0') = '0' "
                                                  "AND x.xmxs = TRUE AND ") +
                                   d.likeNoCase(QStringLiteral("x.xmlb")) + QStringLiteral(" AND (") +
                                   d.likeNoCase(QStringLiteral("x.Xmbm")) + QStringLiteral(" OR ") +
                                   d.likeNoCase(QStringLiteral("x.xmmc")) + QStringLiteral(" OR ") +
                                   d.likeNoCase(QStringLiteral("x.Xmjp")) + QStringLiteral(") ORDER BY x.Xmbm") +
                                   d.limit(kSearchRowLimit),
                               {category, pattern, pattern, pattern});
    std::vector<SellableItem> items;
    items.reserve(rows.size());
    for (const Row& row : rows)
        items.push_back(itemFromRow(row, stockKeeping));
    return items;
}

// Matches the exact code, and nullopt means there is no such item. Passing true makes the stock
// figure the kcmx sum whenever the item has a stock row.
std::optional<SellableItem> LoadSellableItem(Database& db, const QString& code) {
    const auto row = db.queryOne(QStringLiteral("SELECT ") + kItemColumns +
                                     QStringLiteral(" FROM Xfxm x JOIN xmlb c ON c.kinid = x.xmlb WHERE x.Xmbm = ?"),
                                 {code});
    if (!row)
        return std::nullopt;
    return itemFromRow(*row, true);
}

// The outer bars let a number be matched whole: "|10|" is not found in "|101|102|". An empty list
// gives "||".
QString TechnicianTileList(const QStringList& staffNos) {
    return QStringLiteral("|") + staffNos.join(QLatin1Char('|')) + QStringLiteral("|");
}

BookingOutcome BookConsumption(Database& db, Session& session, Prompter& prompter, const BookingRequest& request) {
    if (const OpResult right = RequirePermission(session, kConsumptionRight); !right)
        return bookingRefused(right.message);
    const auto item = LoadSellableItem(db, request.itemCode);
    if (!item)
        return bookingRefused(QStringLiteral("没有可操作的项目！"));
    const Workstation& station = session.workstation;
    const QString ticket = request.ticket.trimmed();
    if (station.needsTicket && ticket.isEmpty())
        return bookingRefused(QStringLiteral("单据编号不能为空！"), BookingField::Ticket);
    // The text must parse even for a fixed-price item, whose typed value is then replaced by the
    // catalogue price.
    std::optional<Money> price = Money::parse(request.price);
    if (!price)
        return bookingRefused(QStringLiteral("项目单价不是一个合法的实数！"), BookingField::Price);
    if (!item->marketPrice)
        price = item->price;  // only a market-price item is sold at a typed price
    bool quantityOk = false;
    // Rounding comes before the limits, so they apply to the value that is stored: 2.0004 becomes
    // 2. A failed conversion yields 0, which is why quantityOk has to be tested as well.
    const double quantity = roundHalfAway(request.quantity.trimmed().toDouble(&quantityOk), 3);
    if (!quantityOk || !std::isfinite(quantity) || std::abs(quantity) > 1e9)
        return bookingRefused(QStringLiteral("数量不是一个合法的实数！"), BookingField::Quantity);
    // Beyond 1e9 the input has already been refused as not a number; this catches the range
    // between. 10000 gets the too-large text, 2e9 the earlier one. The absolute value holds
    // negative quantities to the same bound.
    if (std::abs(quantity) > kMostLineQuantity)
        return bookingRefused(kQuantityTooLargeText, BookingField::Quantity);

    QStringList technicians;
    // For a goods item the typed technicians are ignored and the list stays empty, so the
    // technician loop in the transaction writes nothing.
    if (item->technician) {
        technicians = SplitTechnicians(request.technicians);
        if (station.needsTechnician && technicians.isEmpty())
            return bookingRefused(QStringLiteral("技师工号不能为空！"), BookingField::Technicians);
        if (const auto refusal = CheckTechnicians(db, prompter, technicians, true))
            return bookingRefused(refusal->message, BookingField::Technicians);
    }
    const QString salesperson = request.salesperson.trimmed();
    if (station.needsAttendant && salesperson.isEmpty())
        return bookingRefused(QStringLiteral("服务工号不能为空！"), BookingField::Salesperson);
    // Any employee number will do here, whatever the position. A blank one passes unless the
    // station requires it.
    if (!salesperson.isEmpty() && !db.exists(QStringLiteral("SELECT 1 FROM ygzl WHERE yggh = ?"), {salesperson}))
        return bookingRefused(QStringLiteral("服务工号不存在！"), BookingField::Salesperson);

    const QString room = request.room.trimmed();
    const TurnFlags flags = item->technician ? flagsOf(request.turn) : TurnFlags{};
    const Money amount = price->times(quantity);
    BookingOutcome outcome;
    // Carries the room check out of the lambda, which returns early without writing. That keeps a
    // closed room apart from a database failure, and each gets its own message.
    bool roomOpen = true;
    try {
        const bool stockKeeping = ReadParameter(db, QStringLiteral("QT_KFGL")).flag;
        RunWriteTransaction(db, [&] {
            // The room may have been settled by another workstation since the window opened: a line
            // left on a freed room would be billed to the next guest.
            // The group lock a settlement or a room operation on the room's group takes.
            LockRoomGroups(db, {room});
            PauseAfterLock("BookConsumption");
            const auto roomRow = db.queryOne(QStringLiteral("SELECT BF_zsp FROM BFH WHERE BF_bm = ? AND BF_Status = ?"),
                                             {room, kRoomOccupied});
            if (!roomRow) {
                roomOpen = false;
                return;
            }
            // A room without a group code forms its own group, so xfhb holds the room number
            // instead of an empty text.
            QString group = roomRow->text(QStringLiteral("BF_zsp"));
            if (group.isEmpty())
                group = room;
            // One server time serves the line and all its technician rows, so they agree with each
            // other whatever the workstation's clock says.
            const QDateTime at = ServerTime(db);
            const QString number = ReserveConsumptionNumber(db);
            // List price xsdj and charged price dqdj start out equal, with a discount factor of 1.
            // jsgh is NULL for a goods line. The value list must follow the column order with the
            // literals skipped; note that the turn flags run rotation, requested, extra, bought.
            db.exec(QStringLiteral("INSERT INTO Tlbxf (Pkid, xfPk, fth, xfhb, JZdh, sjdh, lbbm, lbmc, xmbm, xmmc, jp, xsdj, dqdj, "
                                   "dzbl, dzzt, xsdw, xssl, xfje, Users, xfsj, xfbz, fwygh, jsgh, xflz, xfdz, xfjb, xfmz, xmzs, "
                                   "xfzs, hcdy, khbh, khxm, xfcb, jbbc, xfld) "
                                   "VALUES (?, ?, ?, ?, '', ?, ?, ?, ?, ?, ?, ?, ?, 1, '', ?, ?, ?, ?, ?, '', ?, ?, ?, ?, ?, ?, "
                                   "FALSE, ?, FALSE, ?, ?, ?, '*', 0)"),
                    {number, number, room, group, ticket, item->categoryCode, item->categoryName, item->code, item->name,
                     item->mnemonic, price->toDouble(), price->toDouble(), item->unit, quantity, amount.toDouble(),
                     session.operatorNo, at, salesperson, item->technician ? technicians.join(QLatin1Char(',')) : QVariant(),
                     flags.rotation, flags.requested, flags.extra, flags.bought, QStringLiteral("否"), kWalkInCustomerCode,
                     kWalkInCustomerName, roundHalfAway(item->cost, 3)});
            // The sign is reversed because a sale takes goods out: selling 3 moves the stock by
            // -3.
            if (stockKeeping)
                MoveStock(db, item->code, -quantity);
            // Duration is in minutes, so 45 gives 2700 seconds. The quantity does not lengthen it,
            // and every technician on the line gets the same end time.
            const QDateTime clockOff = at.addSecs(60LL * item->duration);
            for (const QString& staffNo : technicians) {
                const Technician technician = readTechnician(db, staffNo);
                // For a bought turn this stores "买" in Ygfwlb, the mark CheckTechnicians reads
                // when it refuses the technician for another booking.
                db.exec(QStringLiteral("UPDATE ygzl SET ygStatus = ?, bfbm = ?, Ygfwlb = ? WHERE yggh = ?"),
                        {QStringLiteral("忙"), room, TurnMark(request.turn), staffNo});
                Commission commission;
                // Without a plan row the commission stays 0. Each technician is computed on the
                // full quantity: with two technicians and quantity 2, both earn for 2. Charged and
                // list price are the same here, so the plan's price base makes no difference.
                if (const auto plan = FindCommissionPlan(db, technician.position, item->code, kOrdinaryCustomerClass))
                    commission = TechnicianCommission(*plan, flags, quantity, *price, *price);
                db.exec(QStringLiteral("INSERT INTO TJSxf (xfid, zdh, jsgh, jsxm, jsjp, Fjh, Fwbm, Fwmc, fwjp, Fwzt, fwxfsj, "
                                       "fwxzsj, fwtxsj, Jstc) VALUES (?, '*', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {number, technician.staffNo, technician.name, technician.initials, room, item->code, item->name,
                         item->mnemonic, QStringLiteral("计时"), at, clockOff, clockOff, commission.toDouble()});
            }
            outcome.consumptionNumber = number;
        });
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("BookConsumption"), QString::fromUtf8(error.what()));
        return bookingRefused(kBookingFailedText);
    }
    if (!roomOpen)
        return bookingRefused(QStringLiteral("该房间号还没有发出，请重输！"));
    // Set only once the transaction has succeeded, so a refused booking leaves the session's
    // previous number in place.
    session.consumptionNumber = outcome.consumptionNumber;
    outcome.technicians = technicians;
    outcome.result = OpResult::success();
    return outcome;
}

}  // namespace qarvo
