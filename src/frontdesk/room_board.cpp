/*
 * Reads and updates the room tables for the board. The Load functions turn query rows into tiles,
 * counts or room lists, with tileFrom as the shared row reader, while FreeCleanedRooms and
 * ExpireReservations change states inside a write transaction and return the affected room codes,
 * which can then be passed to ReloadRooms. The timed functions take the current time from
 * ServerTime. A status of -1 or NULL is treated as free by both the free filter and the counts,
 * and the two have to stay in step.
 */
#include "frontdesk/room_board.h"

#include "data/database.h"
#include "data/server_time.h"
#include "data/write_transaction.h"

namespace qarvo {

namespace {

// withType must be false when the query does not select BFLB_mc, as in ReloadRooms; typeName then
// stays empty.
RoomTile tileFrom(const Row& row, bool withType) {
    RoomTile tile;
    tile.code = row.text(QStringLiteral("BF_bm"));
    tile.name = row.text(QStringLiteral("bf_mc"));
    if (withType)
        tile.typeName = row.text(QStringLiteral("BFLB_mc"));
    tile.beds = row.text(QStringLiteral("BF_Bed"));
    tile.state = static_cast<int>(row.integer(QStringLiteral("BF_Status")));
    return tile;
}

// Gives one mark per value, so 3 becomes "?,?,?", and the codes themselves are bound and not
// pasted into the SQL.
QString placeholders(int count) {
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

}  // namespace

// For code 101, type name A and beds 2 the lines are "101", "A" and "2人房". A tile without a type
// name keeps an empty middle line.
QString RoomTile::lines() const {
    return code + QLatin1Char('\n') + typeName + QLatin1Char('\n') + beds + QStringLiteral("人房");
}

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const std::vector<StateFilter>& StateFilters() {
    static const std::vector<StateFilter> filters{
        {"所有", -1}, {"空闲", kRoomFree}, {"占用", kRoomOccupied}, {"维修", kRoomRepair},
        {"特殊", kRoomSpecial}, {"脏房", kRoomCleaning}, {"预订", kRoomReserved},
    };
    return filters;
}

QString RoomCounts::label(const StateFilter& filter) const {
    // A negative state stands for all rooms. Any other filter state is used directly as an index,
    // so it has to be below 8.
    const int n = filter.state < 0 ? all : byState[filter.state];
    return QStringLiteral("%1(%2)").arg(QString::fromUtf8(filter.label)).arg(n);
}

std::vector<RoomTypeTab> RoomTypeTabs(Database& db) {
    std::vector<RoomTypeTab> tabs{{kAllRoomTypes, QStringLiteral("所有房间[F3]")}};
    for (const Row& row : db.query(QStringLiteral("SELECT BFLb_id, BFLB_mc FROM BFLB ORDER BY BFLb_id")))
        tabs.push_back({row.text(QStringLiteral("BFLb_id")), row.text(QStringLiteral("BFLB_mc")) + QStringLiteral("[F3]")});
    return tabs;
}

std::vector<RoomTile> LoadRoomTiles(Database& db, const QString& area, const QString& typeCode, int state) {
    QString sql = QStringLiteral(
        "SELECT BF_bm, bf_mc, BFLB_mc, BF_Bed, BF_Status FROM BFH JOIN BFLB ON BFLb_id = Bf_lx WHERE BF_syd = ?");
    // Values are bound by position: area, then state, then type. Each condition added below must
    // append its value in the same step.
    Params params{area};
    if (state >= 0) {
        // "free" also covers -1, as the counts do.
        sql += state == kRoomFree ? QStringLiteral(" AND COALESCE(BF_Status, 0) IN (0, -1)") : QStringLiteral(" AND BF_Status = ?");
        // The free condition has its values written into the SQL, so binding one here would shift
        // the type code to the wrong mark.
        if (state != kRoomFree)
            params << state;
    }
    if (typeCode != kAllRoomTypes) {
        sql += QStringLiteral(" AND Bf_lx = ?");
        params << typeCode;
    }
    sql += QStringLiteral(" ORDER BY BF_CJ, BF_bm");
    std::vector<RoomTile> tiles;
    for (const Row& row : db.query(sql, params))
        tiles.push_back(tileFrom(row, true));
    return tiles;
}

// The query has no ORDER BY and a code without a room yields no row, so results have to be matched
// by tile code, not by position in the list.
std::vector<RoomTile> ReloadRooms(Database& db, const QStringList& codes) {
    std::vector<RoomTile> tiles;
    // Without codes the condition would become "IN ()", which many databases reject.
    if (codes.isEmpty())
        return tiles;
    Params params;
    for (const QString& code : codes)
        params << code;
    const QString sql = QStringLiteral("SELECT BF_bm, bf_mc, BF_Bed, BF_Status FROM BFH WHERE BF_bm IN (%1)").arg(placeholders(codes.size()));
    for (const Row& row : db.query(sql, params))
        tiles.push_back(tileFrom(row, false));
    return tiles;
}

RoomCounts LoadRoomCounts(Database& db, const QString& area) {
    RoomCounts counts;
    for (const Row& row : db.query(QStringLiteral("SELECT COALESCE(BF_Status, 0) AS state, COUNT(*) AS n FROM BFH "
                                                  "WHERE BF_syd = ? GROUP BY COALESCE(BF_Status, 0)"),
                                   {area})) {
        const int state = static_cast<int>(row.integer(QStringLiteral("state")));
        const int n = static_cast<int>(row.integer(QStringLiteral("n")));
        counts.all += n;
        // -1 and 0 arrive as separate groups and are added into one slot: 10 rooms with 0 and 2
        // with -1 give byState[0] = 12.
        const int slot = state == -1 ? 0 : state;
        // Keeps an unexpected state from writing outside the array. Such rooms are still in the
        // total, so the slots can add up to less than all.
        if (slot >= 0 && slot < 8)
            counts.byState[slot] += n;
    }
    return counts;
}

// The lines are summed per room in a subquery before the join, so each room meets at most one sum.
// The left joins keep rooms that have no lines yet or whose type is not found.
std::vector<RunningRoom> LoadOpenRooms(Database& db) {
    std::vector<RunningRoom> rooms;
    for (const Row& row : db.query(QStringLiteral(
             "SELECT BF_bm, bf_mc, BFLB_mc, BF_Start, lines.running FROM BFH LEFT JOIN BFLB ON BFLb_id = Bf_lx "
             "LEFT JOIN (SELECT fth, SUM(xfje) AS running FROM Tlbxf GROUP BY fth) lines ON lines.fth = BFH.BF_bm "
             "WHERE BF_Status = ? ORDER BY BF_Start, BF_bm"),
                                   {kRoomOccupied}))
        rooms.push_back({row.text(QStringLiteral("BF_bm")), row.text(QStringLiteral("bf_mc")), row.text(QStringLiteral("BFLB_mc")),
                         row.dateTime(QStringLiteral("BF_Start")), row.money(QStringLiteral("running"))});
    return rooms;
}

QStringList FreeCleanedRooms(Database& db, int minutes) {
    if (minutes <= 0)
        return {};
    const QDateTime now = ServerTime(db);
    QStringList rooms;
    RunWriteTransaction(db, [&] {
        // Starts the list afresh whenever the body runs, so a repeated run could not list a room
        // twice.
        rooms.clear();
        // The bound values follow the text: cleaning state, current time, minutes. With a limit of
        // 30, a room whose BF_Start is 10:00 is due at 10:30.
        const QString due = QStringLiteral("SELECT BF_bm FROM BFH WHERE BF_Status = ? AND %1 >= ?")
                                .arg(db.dialect().minutesBetween(QStringLiteral("BF_Start"), db.dialect().timeParam()));
        for (const Row& row : db.query(due, {kRoomCleaning, now, minutes}))
            rooms << row.text(QStringLiteral("BF_bm"));
        // The state is tested again in the update, so a room no longer in cleaning is left alone.
        // Clearing BF_Start drops the time at which cleaning began.
        for (const QString& room : rooms)
            db.exec(QStringLiteral("UPDATE BFH SET BF_Status = ?, BF_Start = NULL WHERE BF_bm = ? AND BF_Status = ?"),
                    {kRoomFree, room, kRoomCleaning});
    });
    return rooms;
}

QStringList ExpireReservations(Database& db) {
    const QDateTime now = ServerTime(db);
    // Gives one row per reserved room, not per reservation. An arrival at 18:00 with YDUndo 30
    // expires at 18:30.
    const QString expired = QStringLiteral("SELECT YDid, BFYDRbm FROM BFYD JOIN BFYDRoom ON BFYDRid = YDid "
                                           "WHERE YDStatus = 0 AND %1 <= %2")
                                .arg(db.dialect().addMinutes(QStringLiteral("YDReach"), QStringLiteral("YDUndo")), db.dialect().timeParam());
    const auto rows = db.query(expired, {now});
    // The search runs before the transaction, so a tick with nothing expired opens no write
    // transaction.
    if (rows.empty())
        return {};
    QStringList rooms;
    RunWriteTransaction(db, [&] {
        rooms.clear();
        for (const Row& row : rows) {
            const QString room = row.text(QStringLiteral("BFYDRbm"));
            // Frees the room only if it is still reserved; one that has since been occupied keeps
            // its state.
            db.exec(QStringLiteral("UPDATE BFH SET BF_Status = ? WHERE BF_Status = ? AND BF_bm = ?"), {kRoomFree, kRoomReserved, room});
            // A reservation with several rooms comes by once per room. After the first update
            // YDStatus is 1, so the repeats change nothing.
            db.exec(QStringLiteral("UPDATE BFYD SET YDStatus = 1 WHERE YDid = ? AND YDStatus = 0"), {row.text(QStringLiteral("YDid"))});
            if (!rooms.contains(room))
                rooms << room;
        }
    });
    return rooms;
}

// YDwake is negated to move the arrival back: 18:00 with 20 minutes is reported from 17:40. Codes
// are returned in lower case, so a lookup has to lower its code as well.
QSet<QString> RoomsAwaitingArrival(Database& db, const QString& area) {
    const QDateTime now = ServerTime(db);
    // Arrival at or before now + wake minutes, i.e. arrival - wake minutes <= now.
    const QString sql = QStringLiteral("SELECT DISTINCT BFYDRbm FROM BFYD JOIN BFYDRoom ON BFYDRid = YDid "
                                       "JOIN BFH ON BF_bm = BFYDRbm WHERE YDStatus = 0 AND BF_syd = ? AND %1 <= %2")
                            .arg(db.dialect().addMinutes(QStringLiteral("YDReach"), QStringLiteral("-YDwake")), db.dialect().timeParam());
    QSet<QString> rooms;
    for (const Row& row : db.query(sql, {area, now}))
        rooms.insert(row.text(QStringLiteral("BFYDRbm")).toLower());
    return rooms;
}

// The bars on both sides force a whole-code match: "10" is not found in "|101||102|", while "101"
// is.
bool RoomListContains(const QString& list, const QString& code) {
    return list.contains(QLatin1Char('|') + code + QLatin1Char('|'), Qt::CaseInsensitive);
}

}  // namespace qarvo
