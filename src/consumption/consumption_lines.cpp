/*
 * Reads and changes the rows of Tlbxf that make up a room's pending bill, keeping stock in kcmx
 * and the technician rows in TJSxf in step with them. No state is held in memory: a function loads
 * the line by row key, tests it, and writes only when the tests pass. Since the row may change
 * between loading and writing, the writes test their decisive conditions again inside the
 * transaction. A failed OpResult with an empty text is a quiet refusal, while an exception during
 * a write is logged and answered with one general text. MoveStock and RecomputeLineCommissions
 * open no transaction themselves and rely on the caller's.
 */
#include "consumption/consumption_lines.h"

#include "admin/parameters.h"
#include "admin/permission_check.h"
#include "admin/session.h"
#include "consumption/commission.h"
#include "consumption/consumption_booking.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/lock_pause.h"
#include "data/messages.h"
#include "data/prompter.h"
#include "data/refusable_write.h"
#include "data/schema_tables.h"
#include "data/write_transaction.h"
#include "frontdesk/group_lock.h"
#include "frontdesk/room_board.h"

#include <cmath>
#include <optional>

namespace qarvo {

namespace {

// Shared by RoomLines and LoadLine, since consumptionLineFromRow looks its columns up by name. A
// column read there has to be listed here as well.
const QString kLineColumns = QStringLiteral(
    "row_key, Pkid, fth, xfhb, sjdh, xmbm, xmmc, xsdw, xsdj, dqdj, dzbl, xssl, xfje, Users, xfsj, xfjb, xfdz, "
    "xflz, xfmz, jsgh, xfzs, fwygh, xfbz, xfld");

ConsumptionLine consumptionLineFromRow(const Row& row) {
    ConsumptionLine line;
    line.rowKey = row.integer(QStringLiteral("row_key"));
    line.number = row.text(QStringLiteral("Pkid"));
    line.room = row.text(QStringLiteral("fth"));
    line.group = row.text(QStringLiteral("xfhb"));
    line.ticket = row.text(QStringLiteral("sjdh"));
    line.itemCode = row.text(QStringLiteral("xmbm"));
    line.itemName = row.text(QStringLiteral("xmmc"));
    line.unit = row.text(QStringLiteral("xsdw"));
    line.listPrice = row.money(QStringLiteral("xsdj"));
    line.price = row.money(QStringLiteral("dqdj"));
    line.discount = row.number(QStringLiteral("dzbl"));
    line.quantity = row.number(QStringLiteral("xssl"));
    line.amount = row.money(QStringLiteral("xfje"));
    line.operatorNo = row.text(QStringLiteral("Users"));
    line.bookedAt = row.dateTime(QStringLiteral("xfsj"));
    line.extra = row.flag(QStringLiteral("xfjb"));
    line.requested = row.flag(QStringLiteral("xfdz"));
    line.rotation = row.flag(QStringLiteral("xflz"));
    line.bought = row.flag(QStringLiteral("xfmz"));
    line.technicians = row.text(QStringLiteral("jsgh"));
    line.complimentary = row.text(QStringLiteral("xfzs"));
    line.attendant = row.text(QStringLiteral("fwygh"));
    line.remark = row.text(QStringLiteral("xfbz"));
    // Only the value 1 counts as locked. The DELETE in DeleteLine applies the same rule in SQL,
    // with COALESCE turning NULL into unlocked.
    line.locked = row.integer(QStringLiteral("xfld")) == 1;
    return line;
}

// DeleteLine and ChangeQuantity read this before their transaction starts and leave kcmx untouched
// when the flag is off.
bool stockKeepingOn(Database& db) {
    return ReadParameter(db, QStringLiteral("QT_KFGL")).flag;
}

// The exception text goes to the failure log only; the operator sees the general text.
OpResult failed(const QString& operation, const std::exception& error) {
    LogFailure(operation, QString::fromUtf8(error.what()));
    return OpResult::failure(kOperationFailedText);
}

}  // namespace

// Only the argument is trimmed, not the stored fth. Lines booked at the same moment are ordered by
// row_key, so the list keeps a stable order between queries.
std::vector<ConsumptionLine> RoomLines(Database& db, const QString& room) {
    std::vector<ConsumptionLine> lines;
    for (const Row& row : db.query(QStringLiteral("SELECT ") + kLineColumns +
                                       QStringLiteral(" FROM Tlbxf WHERE fth = ? ORDER BY xfsj, row_key"),
                                   {room.trimmed()}))
        lines.push_back(consumptionLineFromRow(row));
    return lines;
}

// Gives nullopt when the row is gone, for instance deleted since the window last queried, and
// callers must treat that as a refusal.
std::optional<ConsumptionLine> LoadLine(Database& db, qint64 rowKey) {
    const auto row = db.queryOne(QStringLiteral("SELECT ") + kLineColumns + QStringLiteral(" FROM Tlbxf WHERE row_key = ?"),
                                 {rowKey});
    if (!row)
        return std::nullopt;
    return consumptionLineFromRow(*row);
}

double NetQuantity(Database& db, const QString& number) {
    // Cutting at the first T lets callers pass either number: "12" and "12T" both give base "12".
    // With 3 on "12" and -1 on "12T" the result is 2. The base number itself must therefore
    // contain no T.
    const QString base = number.section(QLatin1Char('T'), 0, 0);
    const QVariant sum = db.scalar(QStringLiteral("SELECT SUM(xssl) FROM Tlbxf WHERE Pkid = ? OR Pkid = ?"),
                                   {base, base + QLatin1Char('T')});
    // No matching row gives a NULL sum, which reads as 0. Rounding removes the residue of adding
    // binary fractions, so callers can compare with a small tolerance.
    return roundHalfAway(sum.toDouble(), 3);
}

// The addition happens in SQL rather than on a value read earlier, so concurrent moves add up.
// MIN(kcid) keeps an item with several stock rows from being moved more than once.
void MoveStock(Database& db, const QString& itemCode, double delta) {
    db.exec(QStringLiteral("UPDATE kcmx SET kcxmsl = kcxmsl + ? WHERE kcid = "
                           "(SELECT MIN(kcid) FROM kcmx WHERE kcxmbm = ?)"),
            {delta, itemCode});
}

// Flags and prices come from the line with exactly this number, while the quantity is net of
// returns. It reads xssl back from the table, so it must run after the quantity has been updated.
void RecomputeLineCommissions(Database& db, const QString& number) {
    const auto line = db.queryOne(QStringLiteral("SELECT xmbm, dqdj, xsdj, xfjb, xfdz, xflz, xfmz FROM Tlbxf WHERE Pkid = ?"),
                                  {number});
    if (!line)
        return;
    TurnFlags flags;
    flags.extra = line->flag(QStringLiteral("xfjb"));
    flags.requested = line->flag(QStringLiteral("xfdz"));
    flags.rotation = line->flag(QStringLiteral("xflz"));
    flags.bought = line->flag(QStringLiteral("xfmz"));
    const double quantity = NetQuantity(db, number);
    const QString item = line->text(QStringLiteral("xmbm"));
    // The LEFT JOIN keeps technician rows whose staff number is not in ygzl, so their commission
    // is rewritten too.
    for (const Row& row : db.query(QStringLiteral("SELECT t.row_key, y.ygzw FROM TJSxf t LEFT JOIN ygzl y ON y.yggh = t.jsgh "
                                                  "WHERE t.xfid = ?"),
                                   {number})) {
        // Without a matching plan the default Commission is stored, so a figure from an earlier
        // calculation does not stay behind.
        Commission commission;
        if (const auto plan = FindCommissionPlan(db, row.text(QStringLiteral("ygzw")), item, kOrdinaryCustomerClass))
            commission = TechnicianCommission(*plan, flags, quantity, line->money(QStringLiteral("dqdj")),
                                              line->money(QStringLiteral("xsdj")));
        db.exec(QStringLiteral("UPDATE TJSxf SET Jstc = ? WHERE row_key = ?"),
                {commission.toDouble(), row.integer(QStringLiteral("row_key"))});
    }
}

OpResult DeleteLine(Database& db, const Session& session, Prompter& prompter, qint64 rowKey,
                    const QSet<QString>& bookedHere) {
    if (const OpResult right = RequirePermission(session, kConsumptionRight); !right)
        return right;
    const auto line = LoadLine(db, rowKey);
    if (!line)
        return OpResult::failure(QStringLiteral("没有可操作的项目！"));
    // Only lines this window booked: another operator's open window or a crash never exposes a
    // line to deletion.
    if (line->locked || line->isReturn() || !bookedHere.contains(line->number))
        return OpResult::failure(QStringLiteral("该单不允许删除！"));
    // A line with a return line must stay, otherwise the "T" row would subtract from a line that
    // no longer exists.
    if (db.exists(QStringLiteral("SELECT 1 FROM Tlbxf WHERE Pkid = ?"), {line->number + QLatin1Char('T')}))
        return OpResult::failure(QStringLiteral("该单不允许删除！"));
    // Declining is not an error, so the failure carries no text.
    if (!prompter.confirm(kDefaultConfirmText))
        return OpResult::failure(QString());
    try {
        const bool stockKeeping = stockKeepingOn(db);
        RunWriteTransaction(db, [&] {
            // The line may have been locked or removed while the question was open. Any count
            // other than 1 throws before stock or technician rows are touched.
            if (db.exec(QStringLiteral("DELETE FROM Tlbxf WHERE row_key = ? AND COALESCE(xfld, 0) <> 1"), {rowKey}) != 1)
                throw DbError(QStringLiteral("line no longer deletable"));
            // The sign is positive because the goods come back: deleting a line of 3 raises kcxmsl
            // by 3.
            if (stockKeeping)
                MoveStock(db, line->itemCode, line->quantity);
            // Technician rows refer to the line by its number, not by its row key.
            db.exec(QStringLiteral("DELETE FROM TJSxf WHERE xfid = ?"), {line->number});
        });
    } catch (const std::exception& error) {
        return failed(QStringLiteral("DeleteLine"), error);
    }
    return OpResult::success();
}

// There is no filter on room or date, so the operator's lines in other rooms are locked as well.
// DeleteLine refuses them afterwards.
void LockOperatorLines(Database& db, const QString& operatorNo) {
    db.exec(QStringLiteral("UPDATE Tlbxf SET xfld = 1 WHERE Users = ?"), {operatorNo});
}

// Works in single steps only; a step other than 1 or -1 is refused quietly, as is a line that has
// vanished.
OpResult ChangeQuantity(Database& db, const Session& session, qint64 rowKey, int step) {
    if (const OpResult right = RequirePermission(session, kConsumptionRight); !right)
        return right;
    const auto line = LoadLine(db, rowKey);
    if (!line || (step != 1 && step != -1))
        return OpResult::failure(QString());
    if (step > 0 && line->isReturn())
        return OpResult::failure(QString());
    // The same rules before the transaction and again on the line as it is under the lock: an
    // empty message refuses quietly.
    const auto refusal = [step](Database& on, const ConsumptionLine& l) -> std::optional<QString> {
        // With quantity 3 and 2 returned the net is 1, so one minus is allowed and leaves 2 and
        // net 0; the next would make the net -1 and is refused. The tolerance is half of the last
        // decimal NetQuantity keeps. Return lines have negative quantities, so the first test
        // refuses minus on them too.
        if (step < 0 && (l.quantity <= 1 || NetQuantity(on, l.number) - 1 < -0.0005))
            return QString();
        // The limit itself can still be reached; only going past it is refused.
        if (step > 0 && l.quantity + step > kMostLineQuantity)
            return kQuantityTooLargeText;
        return std::nullopt;
    };
    // Settles the plain cases without taking the room's lock.
    if (const auto refused = refusal(db, *line))
        return OpResult::failure(*refused);
    try {
        const bool stockKeeping = stockKeepingOn(db);
        // The body returns a result to refuse and nullopt when the write is done; unexpected
        // failures leave it as exceptions.
        const auto refusedUnderLock = RunRefusableWrite<OpResult>(db, [&]() -> std::optional<OpResult> {
            // The room's lock, as a return takes it.
            LockRoomGroups(db, {line->room});
            PauseAfterLock("ChangeQuantity");
            // The line loaded earlier may be outdated by now, so the decision is made on a fresh
            // copy. The number must still match because stock and commissions below use the item
            // and number of the first copy.
            const auto current = LoadLine(db, rowKey);
            if (!current || current->number != line->number)
                return OpResult::failure(QString());
            if (const auto refused = refusal(db, *current))
                return OpResult::failure(*refused);
            // dqdj is 0 on a complimentary line, so its amount stays 0.
            if (db.exec(QStringLiteral("UPDATE Tlbxf SET xssl = xssl + ?, xfje = xfje + ? * dqdj WHERE row_key = ?"),
                        {step, step, rowKey}) != 1)
                throw DbError(QStringLiteral("line vanished"));
            // Stock moves against the quantity: plus one takes one from stock, minus one puts it
            // back.
            if (stockKeeping)
                MoveStock(db, line->itemCode, -step);
            // Comes after the UPDATE because the net quantity is summed again from the table. The
            // number is cut to its base so that the service itself is recalculated, not a return
            // line.
            RecomputeLineCommissions(db, line->number.section(QLatin1Char('T'), 0, 0));
            return std::nullopt;
        });
        if (refusedUnderLock)
            return *refusedUnderLock;
    } catch (const std::exception& error) {
        return failed(QStringLiteral("ChangeQuantity"), error);
    }
    return OpResult::success();
}

// The state of the line and its item is tested before the permission, so an operator without the
// right still hears first why a line cannot be given away. No selected row is treated like a
// vanished line.
OpResult MakeComplimentary(Database& db, const Session& session, Prompter& prompter, std::optional<qint64> rowKey,
                           const std::function<std::optional<QString>()>& askReason) {
    const auto line = rowKey ? LoadLine(db, *rowKey) : std::nullopt;
    if (!line)
        return OpResult::failure(QStringLiteral("没有可操作的项目！"));
    if (line->isReturn())
        return OpResult::failure(QStringLiteral("该项目已退，不能被赠送！"));
    if (line->complimentary == kComplimentaryMark)
        return OpResult::failure(QStringLiteral("该项目已赠送！"));
    // A net of 0 means all of it was returned, as with 2 on the line and -2 on its return, so
    // nothing is left to give.
    if (std::abs(NetQuantity(db, line->number)) < 0.0005)
        return OpResult::failure(QStringLiteral("没有可赠送的项目！"));
    if (!db.exists(QStringLiteral("SELECT 1 FROM Xfxm WHERE Xmbm = ? AND xmzs = TRUE"), {line->itemCode}))
        return OpResult::failure(line->itemName + QStringLiteral(" 不是可赠送的项目！"));
    if (const OpResult right = RequirePermission(session, kComplimentaryRight); !right)
        return right;
    if (!prompter.question(QStringLiteral("真的要赠送 ") + line->itemName))
        return OpResult::failure(QString());
    QString reason;
    // A missing parameter row counts as no reason required, and the reason then stays empty.
    const ParameterRow needsReason = ReadParameter(db, QStringLiteral("QT_ZSQRYY"));
    if (needsReason.present && needsReason.flag) {
        // Giving up ends quietly, whereas a reason that is blank after trimming gets a message.
        const auto given = askReason();
        if (!given)
            return OpResult::failure(QString());
        reason = given->trimmed();
        if (reason.isEmpty())
            return OpResult::failure(QStringLiteral("请填写赠送原因！"));
    }
    try {
        RunWriteTransaction(db, [&] {
            // The reason replaces the line's remark. The test on xfzs makes a second attempt match
            // no row and throw, so "(赠)" is not appended twice; COALESCE lets a NULL mark pass as
            // not yet given.
            if (db.exec(QStringLiteral("UPDATE Tlbxf SET xmmc = ?, xfje = 0, xmzs = TRUE, dqdj = 0, xfbz = ?, xfzs = ? "
                                       "WHERE row_key = ? AND COALESCE(xfzs, '') <> ?"),
                        {line->itemName + QStringLiteral("(赠)"), reason, kComplimentaryMark, line->rowKey,
                         kComplimentaryMark}) != 1)
                throw DbError(QStringLiteral("line changed meanwhile"));
            // Its return lines go to 0 too, or the bill would owe a negative amount.
            db.exec(QStringLiteral("UPDATE Tlbxf SET xfje = 0, xmzs = TRUE, dqdj = 0, xfzs = ? WHERE Pkid = ?"),
                    {kComplimentaryMark, line->number + QLatin1Char('T')});
        });
    } catch (const std::exception& error) {
        return failed(QStringLiteral("MakeComplimentary"), error);
    }
    return OpResult::success();
}

// Only reads, so the answer holds for the moment of the query. Both room codes are trimmed, so
// "101 " still counts as the current room "101".
OpResult CheckSwitchRoom(Database& db, const QString& currentRoom, const QString& room) {
    const QString code = room.trimmed();
    if (code.isEmpty())
        return OpResult::failure(QStringLiteral("请输入正确的房间号！"));
    if (code == currentRoom.trimmed())
        return OpResult::failure(QStringLiteral("该房间正在被操作！"));
    const auto row = db.queryOne(QStringLiteral("SELECT BF_Status FROM BFH WHERE BF_bm = ?"), {code});
    if (!row)
        return OpResult::failure(QStringLiteral("该房间号不存在，请重输！"));
    if (row->integer(QStringLiteral("BF_Status")) != kRoomOccupied)
        return OpResult::failure(QStringLiteral("该房间号还没有发出，请重输！"));
    return OpResult::success();
}

}  // namespace qarvo
