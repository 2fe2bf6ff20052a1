/*
 * Supplies the technician board with its tabs, its tiles and the list of running turns, and clocks
 * off turns whose time is up. Tiles are read from ygzl, either by kind or again for given staff
 * numbers, and turns from TJSxf. Minutes left are computed in SQL against a server time read once
 * per call. The shared minutesLeft() fragment contains a time parameter, so each statement must
 * bind that time at the place where the fragment stands.
 */
#include "consumption/technician_board.h"

#include "data/contains_search.h"
#include "data/database.h"
#include "data/server_time.h"

#include <algorithm>

namespace qarvo {

namespace {

// The Fwzt value of a turn still in progress; the turn queries filter on it, and ClockOffDueTurns
// replaces it.
const QString kRunning = QStringLiteral("计时");

// Both tile queries must select these five columns, since they are read by name.
TechnicianTile tileFrom(const Row& row) {
    return {row.text(QStringLiteral("yggh")), row.text(QStringLiteral("ygxb")), row.text(QStringLiteral("ygStatus")),
            row.text(QStringLiteral("bfbm")), row.text(QStringLiteral("Ygfwlb"))};
}

// "minutes left" of a turn: minute boundaries from now to its clock-off time.
QString minutesLeft(const Database& db) {
    return db.dialect().minutesBetween(db.dialect().timeParam(), QStringLiteral("fwxzsj"));
}

QString windowCondition(const Database& db, int timeWindow) {
    const auto& windows = TimeWindows();
    // An index outside the list is clamped to its ends: -1 uses the first window and 12 the last,
    // index 9.
    const TimeWindow& w = windows.at(static_cast<size_t>(std::clamp<int>(timeWindow, 0, int(windows.size()) - 1)));
    // Index 2 yields "minutes left <= 5". Such windows have no lower bound, so overdue turns with
    // negative minutes match too. Exactly 60 minutes belongs to index 8, and 61 to index 9.
    return QStringLiteral(" AND %1 %2 %3").arg(minutesLeft(db), w.above ? QStringLiteral(">") : QStringLiteral("<=")).arg(w.minutes);
}

}  // namespace

// Three lines of text: staff "08" in room "301" gives "08", two spaces and the gender, then the
// state and "301", then the turn kind with a trailing space.
QString TechnicianTile::lines() const {
    return staffNo + QStringLiteral("  ") + gender + QLatin1Char('\n') + state + QLatin1Char(' ') + room + QLatin1Char('\n') +
           turnKind + QLatin1Char(' ');
}

QString TechnicianTile::hint() const { return QStringLiteral("房间") + room; }

// The position in this list is the |timeWindow| that the turn queries take, so reordering entries
// changes what a given index means.
const std::vector<TimeWindow>& TimeWindows() {
    // "5分钟内下钟的" lists turns due within five minutes, as its text says.
    static const std::vector<TimeWindow> windows{
        {"1分钟内下钟的", 1, false},  {"3分钟内下钟的", 3, false}, {"5分钟内下钟的", 5, false},
        {"10分钟内下钟", 10, false},  {"15分钟内下钟", 15, false}, {"20分钟内下钟", 20, false},
        {"25分钟内下钟", 25, false},  {"30分钟内下钟", 30, false}, {"60分钟以内", 60, false},
        {"60分以上", 60, true},
    };
    return windows;
}

std::vector<TechnicianKindTab> TechnicianKindTabs(Database& db) {
    std::vector<TechnicianKindTab> tabs;
    for (const Row& row : db.query(QStringLiteral("SELECT kinid, kindname FROM Zwjb WHERE Parent = ? ORDER BY kinid"),
                                   {QStringLiteral("JS")}))
        tabs.push_back({row.text(QStringLiteral("kinid")), row.text(QStringLiteral("kindname")) + QStringLiteral("[F11]")});
    return tabs;
}

std::vector<TechnicianTile> LoadTechnicianTiles(Database& db, const QString& kindCode) {
    std::vector<TechnicianTile> tiles;
    // The kind code may stand anywhere in ygzw, so a technician whose field holds several codes
    // appears under each of them. Equal ygsj values are ordered by staff number.
    for (const Row& row : db.query(QStringLiteral("SELECT yggh, ygxb, ygStatus, bfbm, Ygfwlb FROM ygzl "
                                                  "WHERE ygzw LIKE ? AND dqzt = ? ORDER BY ygsj DESC, yggh"),
                                   {QStringLiteral("%") + kindCode + QStringLiteral("%"), QStringLiteral("正常")}))
        tiles.push_back(tileFrom(row));
    return tiles;
}

std::vector<TechnicianTile> ReloadTechnicians(Database& db, const QStringList& staffNos) {
    std::vector<TechnicianTile> tiles;
    // Without numbers the statement would contain an empty IN (), which is not valid in standard
    // SQL.
    if (staffNos.isEmpty())
        return tiles;
    QStringList marks;
    Params params;
    for (const QString& no : staffNos) {
        // Lowered on both sides, so "a01" finds "A01". Three numbers produce
        // "lower(?),lower(?),lower(?)" with three parameters.
        marks << QStringLiteral("lower(?)");
        params << no;
    }
    // No ORDER BY, so rows can come in another order than |staffNos|, and unknown numbers yield no
    // tile. Callers have to match by staffNo, not by position. Unlike the load by kind, dqzt is
    // not tested.
    for (const Row& row : db.query(QStringLiteral("SELECT yggh, ygxb, ygStatus, bfbm, Ygfwlb FROM ygzl WHERE lower(yggh) IN (%1)")
                                       .arg(marks.join(QLatin1Char(','))),
                                   params))
        tiles.push_back(tileFrom(row));
    return tiles;
}

std::vector<RunningTurn> RunningTurns(Database& db, int timeWindow, const QString& technicianSearch,
                                      const QString& itemSearch) {
    // One moment serves both the selected minutes and the window condition; two readings could
    // list a turn whose shown minutes fall outside the window.
    const QDateTime now = ServerTime(db);
    QString sql = QStringLiteral("SELECT xfid, jsgh, jsxm, Fjh, Fwbm, Fwmc, Fwzt, fwxfsj, fwxzsj, %1 AS fzs FROM TJSxf WHERE Fwzt = ?")
                      .arg(minutesLeft(db));
    // The fragment in the SELECT list comes first in the text, so the time is bound before the
    // state. The window condition contains the fragment again and needs the time a second time.
    Params params{now, kRunning};
    sql += windowCondition(db, timeWindow);
    params << now;
    const auto& d = db.dialect();
    // The searches add their own parameters, so they must follow the window's time and precede the
    // ORDER BY.
    AddContainsAny(d, technicianSearch, {QStringLiteral("jsgh"), QStringLiteral("jsxm"), QStringLiteral("jsjp")}, sql, params);
    AddContainsAny(d, itemSearch, {QStringLiteral("fwjp"), QStringLiteral("Fwbm"), QStringLiteral("Fwmc")}, sql, params);
    sql += QStringLiteral(" ORDER BY fwxzsj DESC");
    std::vector<RunningTurn> turns;
    for (const Row& row : db.query(sql, params)) {
        RunningTurn turn;
        turn.consumptionNo = row.text(QStringLiteral("xfid"));
        turn.staffNo = row.text(QStringLiteral("jsgh"));
        turn.staffName = row.text(QStringLiteral("jsxm"));
        turn.room = row.text(QStringLiteral("Fjh"));
        turn.itemCode = row.text(QStringLiteral("Fwbm"));
        turn.itemName = row.text(QStringLiteral("Fwmc"));
        turn.state = row.text(QStringLiteral("Fwzt"));
        turn.clockOn = row.dateTime(QStringLiteral("fwxfsj"));
        turn.clockOff = row.dateTime(QStringLiteral("fwxzsj"));
        turn.minutesLeft = static_cast<int>(row.integer(QStringLiteral("fzs")));
        turns.push_back(turn);
    }
    return turns;
}

bool AnyTurnInWindow(Database& db, int timeWindow) {
    const QDateTime now = ServerTime(db);
    // Here the fragment occurs only in the window condition, after the state, hence the state is
    // bound first and the time once. One row is enough for the answer.
    return db.exists(QStringLiteral("SELECT xfid FROM TJSxf WHERE Fwzt = ?") + windowCondition(db, timeWindow) + db.dialect().limit(1),
                     {kRunning, now});
}

// Returns how many turns were clocked off, 0 if none was due. Only TJSxf is changed, and a second
// call skips these turns because their state is no longer the running one.
int ClockOffDueTurns(Database& db) {
    const QDateTime now = ServerTime(db);
    // Parameters follow the text: the new state, the state to look for, then the time. A turn with
    // 0 minutes left already counts as due.
    return db.exec(QStringLiteral("UPDATE TJSxf SET Fwzt = ? WHERE Fwzt = ? AND %1 <= 0").arg(minutesLeft(db)),
                   {QStringLiteral("下钟"), kRunning, now});
}

}  // namespace qarvo
