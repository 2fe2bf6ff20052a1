/*
 * Registers a run of consecutively numbered rooms in one write, if wanted after deleting all the
 * existing ones. The input is checked first, and a refusal names the field to correct; then the
 * operator confirms a deletion. Conditions that other workstations can change are tested inside
 * the write, where a returned result refuses it and an empty optional lets it through.
 * BatchRoomCode() forms the codes for the checks and the inserts alike, so both see the same text.
 */
#include "frontdesk/room_batch.h"

#include "admin/permission_check.h"
#include "admin/station_message.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "data/operation_log.h"
#include "data/prompter.h"
#include "data/refusable_write.h"
#include "data/server_time.h"
#include "frontdesk/rooms.h"

#include <QSet>

namespace qarvo {

namespace {

const QString kRoomsInUseText = QStringLiteral("有房间正在使用，不能删除以前的房号！");
// A room whose state is null counts as not in use.
const QString kAnyRoomInUseSql = QStringLiteral("SELECT 1 FROM BFH WHERE COALESCE(BF_Status, 0) > 0");

// Surrounding blanks are accepted; empty text, letters and numbers too large for 64 bits give no
// value.
std::optional<qint64> parseNumber(const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// The first code of the range that is already registered, 4/7 rules ignored.
QString firstExisting(Database& db, const RoomBatch& b, qint64 start, qint64 end) {
    // Loads the codes once and compares in memory, instead of sending a query for each number of
    // the range.
    QSet<QString> existing;
    for (const Row& row : db.query(QStringLiteral("SELECT BF_bm FROM BFH")))
        existing.insert(row.value(QStringLiteral("BF_bm")).toString());
    for (qint64 n = start; n <= end; ++n) {
        const QString code = BatchRoomCode(b.letter, n, b.letterAfter);
        if (existing.contains(code))
            return code;
    }
    return {};
}

QString existsText(const QString& code) { return code + QStringLiteral(" 在系统已经存在,请重新设置起始和终止！"); }

}  // namespace

// Pads to three digits without cutting longer numbers: 7 with letter A gives A007, or 007A with
// the letter behind, and 1200 gives A1200.
QString BatchRoomCode(const QString& letter, qint64 number, bool letterAfter) {
    const QString digits = QString::number(number).rightJustified(3, QLatin1Char('0'));
    return letterAfter ? digits + letter.trimmed() : letter.trimmed() + digits;
}

RoomBatchResult BatchAddRooms(Database& db, const Session& session, Prompter& prompter, const RoomBatch& b) {
    if (OpResult right = RequirePermission(session, kRoomSetupRight); !right)
        return {right};
    const auto start = parseNumber(b.start);
    if (!start)
        return {OpResult::failure(QStringLiteral("起始房号不是合法的数字！")), BatchField::Start};
    const auto end = parseNumber(b.end);
    if (!end)
        return {OpResult::failure(QStringLiteral("终止房号不是合法的数字！")), BatchField::End};
    if (*end < *start)
        return {OpResult::failure(QStringLiteral("起始房号不能大于终止房号！")), BatchField::Start};
    // end >= start, so the unsigned difference is exact even across the whole qint64 range.
    if (static_cast<quint64>(*end) - static_cast<quint64>(*start) >= static_cast<quint64>(kMaxBatchRooms))
        return {OpResult::failure(QStringLiteral("每次最多批量添加%1个房号！").arg(kMaxBatchRooms)), BatchField::End};
    // The longest codes of the range are at its ends; every code must reach the other workstations unchanged.
    if (!StationCodeTravels(BatchRoomCode(b.letter, *start, b.letterAfter)))
        return {OpResult::failure(QStringLiteral("起始房号不是合法的数字！")), BatchField::Start};
    if (!StationCodeTravels(BatchRoomCode(b.letter, *end, b.letterAfter)))
        return {OpResult::failure(QStringLiteral("终止房号不是合法的数字！")), BatchField::End};
    // A room without type or area would never show in the grid or on the board.
    if (b.typeCode.trimmed().isEmpty())
        return {OpResult::failure(QStringLiteral("客房类型不能为空！")), BatchField::Type};
    if (b.areaCode.trimmed().isEmpty())
        return {OpResult::failure(QStringLiteral("收银区域不能为空！")), BatchField::Area};

    if (b.deleteEarlier) {
        // Spares the operator a question whose answer could not be carried out; the same test is
        // repeated inside the write.
        if (db.exists(kAnyRoomInUseSql))
            return {OpResult::failure(kRoomsInUseText)};
        // Declining returns a failure with empty text, as there is nothing to explain to the
        // operator.
        if (!MsgBox(prompter, QStringLiteral("真的要删除以前的房号吗？"), 1))
            return {OpResult::failure({})};
    }

    int added = 0;
    try {
        const auto refusal = RunRefusableWrite<RoomBatchResult>(db, [&]() -> std::optional<RoomBatchResult> {
            // The counter lives outside the block, so it is set back here and counts the rooms of
            // this run alone.
            added = 0;
            if (b.deleteEarlier) {
                // A room may have been opened while the question was on screen.
                if (db.exists(kAnyRoomInUseSql))
                    return RoomBatchResult{OpResult::failure(kRoomsInUseText)};
                // Comes before the search for taken codes, so a new range may reuse the old room
                // numbers.
                db.exec(QStringLiteral("DELETE FROM BFH"));
            }
            const QString taken = firstExisting(db, b, *start, *end);
            if (!taken.isEmpty())
                return RoomBatchResult{OpResult::failure(existsText(taken)), BatchField::Start};
            // Read once, so the whole batch carries the same creation time.
            const QDateTime now = ServerTime(db);
            for (qint64 n = *start; n <= *end; ++n) {
                const QString code = BatchRoomCode(b.letter, n, b.letterAfter);
                // Tests the finished code, letter part included. The range 12 to 15 without fours
                // adds 012, 013 and 015, while a letter part containing a 4 would leave out the
                // whole range.
                if ((b.skipFours && code.contains(QLatin1Char('4'))) || (b.skipSevens && code.contains(QLatin1Char('7'))))
                    continue;
                db.exec(QStringLiteral("INSERT INTO BFH (BF_bm, BF_CJ, BF_Czy, Bf_lx, BF_syd, BF_LD, BF_LC, BF_Bed, BF_ZF, "
                                       "BF_Bf, Bf_Mk, BF_Status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                        {code, now, session.operatorNo, b.typeCode.trimmed(), b.areaCode.trimmed(), b.building.trimmed(),
                         b.floor.trimmed(), b.beds.trimmed(), b.deskPrinter.trimmed(), b.roomPrinter.trimmed(),
                         b.doorLock});
                ++added;
            }
            WriteLog(db, session.operatorNo, QStringLiteral("批量添加房号"), QStringLiteral("SCXG"));
            return std::nullopt;
        });
        if (refusal)
            return *refusal;
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("BatchAddRooms"), e);
        // Another workstation may have registered one of the codes after our check.
        try {
            // The failed write has put the earlier rooms back, so after a requested deletion this
            // search could blame a code that was about to be replaced; it is skipped then. If the
            // search fails too, the general message below is used.
            const QString taken = b.deleteEarlier ? QString() : firstExisting(db, b, *start, *end);
            if (!taken.isEmpty())
                return {OpResult::failure(existsText(taken)), BatchField::Start};
        } catch (const DbError&) {
        }
        return {OpResult::failure(kOperationFailedText)};
    }
    // Reports the rooms really inserted, which can be fewer than the range, or none when the skip
    // rules exclude every code.
    return {OpResult::success(QStringLiteral("批量设置完成！")), BatchField::None, added};
}

}  // namespace qarvo
