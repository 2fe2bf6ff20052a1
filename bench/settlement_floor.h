/*
 * Replays the SQL of one checkout on a connection it borrows, giving the benches a cost to hold
 * the real settlement against. A call to settle() sends the statements in a fixed order, passing
 * the new bill number from one to the next. Each goes through run(), which prepares a text on
 * first use and keeps it for later bills, and walk() drains the results that are read. Operator,
 * area and times are constants, so every bill falls on the same day and only its number moves on.
 * The order matters: rows are stamped and copied before they are deleted or reset. A failed
 * statement leaves as std::runtime_error.
 */
#pragma once
// The settlement's own statements as hand-written SQL: every lock, read and write that Settle
// runs for a 10-line, 2-room cash bill without a member, in its order, taken from the server's
// statement log (PostgreSQL, log_statement=all): the parameters read before the transaction, then
// BEGIN (IMMEDIATE on SQLite), the restore and shift locks, the room-group lock, the group's rooms,
// the pending-line lock, the lines and their technicians' turns read again, the rounding
// parameter, the day-number lock and the day's largest number, the earliest queue time, the bill,
// its payment, the turns stamped and read for the commissions, the lines, rooms and turns moved to
// their archives, the rooms and technicians released, the operation token and its pruning, COMMIT.
// The five locks are PostgreSQL's only (SQLite's write transaction holds the file): 30 statements
// there, 25 on SQLite. Values are bound straight on prepared QSqlQuery objects; rows read are
// walked value by value but not priced (pricing is not SQL work).

#include "data/database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <stdexcept>

namespace qarvo::bench {

class SameStatementFloor {
public:
    // Keeps a reference to the connection, so the database has to outlive this object and the
    // queries it caches.
    explicit SameStatementFloor(Database& db) : db_(db.handle()), postgres_(db.engine() == Engine::PostgreSQL) {}

    // Settles the group |head| with its second room |second|: |due| in cash, under the day's next
    // bill number.
    void settle(const QString& head, const QString& second, double due) {
        walk(run(kParameters, {}));
        // IMMEDIATE makes SQLite take its write lock here rather than at the first write, so the
        // reads that follow cannot go stale before the inserts.
        plain(postgres_ ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
        if (postgres_) {
            // The lock is the only purpose of this select, so its row is not read.
            run(kRestoreLock, {});
            run(kShiftLock, {});
            // The head is bound twice: once as a room code and once as the key its rooms share.
            walk(run(kGroupLock, {head, head}));
        }
        walk(run(kGroupRooms, {head, 1, kArea}));
        if (postgres_)
            walk(run(kLineLock, {head}));
        walk(run(kPendingLines, {head}));
        walk(run(kLineTurns, {head}));
        walk(run(kRounding, {QStringLiteral("JZYSJE")}));
        if (postgres_)
            run(kNumberLock, {QStringLiteral(":numbering:jzzd")});
        // Six is the length of the day prefix; the two last values bound the same day as a text
        // range, from 240305 up to but not including 240306.
        QSqlQuery& largest = run(kLargestNumber, {6, kDay, kDay, kNextDay});
        // A largest number of 2403050007 gives 2403050008, and a day without bills starts at
        // 2403050000. Ten such digits do not fit a 32-bit int, hence toLongLong.
        const QString number = largest.next() ? QString::number(largest.value(0).toLongLong() + 1) : kDay + QStringLiteral("0000");
        // The query object stays cached for the next bill, so its result is closed as soon as the
        // number has been taken.
        largest.finish();
        walk(run(kEarliestQueue, {QStringLiteral("正常")}));
        const QString none = QStringLiteral("无");
        const QString key = QStringLiteral("W");
        // Each room stands between its own bars: R1 and R1b give |R1||R1b|.
        const QString rooms = QStringLiteral("|%1||%2|").arg(head, second);
        // The values follow the question marks, not the column list, which also has literals in
        // between. The amount due fills xfje, ysje and syje, with the three sums between them
        // zero. QString("") is empty but not null, so it is stored as an empty text and not as
        // NULL. PostgreSQL takes no integer for a boolean column, hence the two forms of the last
        // value.
        run(kBill, {number, QString(""), none, key, head, due, 0, 0, 0, due, due, QStringLiteral(";"), kAt, kArea, kOperator, none,
                    kArea, kAt, head, rooms, postgres_ ? QVariant(false) : QVariant(0)});
        // The two empty QVariants at the end are bound as NULL, unlike the empty texts before
        // them.
        run(kPayment, {number, QStringLiteral("现金"), due, QString(""), none, key, kAt, kOperator, kArea, kArea, kAt, kArea, QString(""),
                       1, QVariant(), QVariant()});
        // Finds the turns through the pending lines, so it has to run before kDropLines. From here
        // on the turns are found by the bill number.
        run(kStampTurns, {number, head});
        walk(run(kBillTurns, {number}));
        // Copy first, delete after: the archive rows are selected from the very lines the next
        // statement removes.
        run(kArchiveLines, {number, QString(""), none, kAt, QStringLiteral("*"), kAt, key, head});
        run(kDropLines, {head});
        // Selects the rooms by their shared key, which kReleaseRooms resets further down.
        run(kArchiveRoomRecords, {number, head});
        // The number is written to the open records first because kArchiveRooms copies BFzdh along
        // with the other columns.
        run(kStampRooms, {number, head, second});
        run(kArchiveRooms, {head, second});
        run(kDropRooms, {head, second});
        run(kReleaseRooms, {0, head, second});
        const QString bought = QStringLiteral("买");
        const QString idle = QStringLiteral("闲");
        // Still reads the turns of this bill from TJSxf, so it has to come before they are
        // archived and dropped.
        run(kReleaseTechnicians, {bought, number, bought, kAt, number, kQueueStart, idle, bought, idle, head, second});
        run(kArchiveTurns, {kAt, number});
        run(kDropTurns, {number});
        // Built from the bill number, so each bill gets a different token, such as
        // 2403050008token.
        run(kToken, {number + QStringLiteral("token"), QStringLiteral("结算"), number, kAt});
        // The limit lies 90 days before kAt, so the token just written stays.
        run(kPruneTokens, {QStringLiteral("2023-12-06 20:00:00")});
        plain(QStringLiteral("COMMIT"));
    }

private:
    // Unprepared, as the transaction's own statements are.
    void plain(const QString& sql) {
        QSqlQuery q(db_);
        if (!q.exec(sql))
            throw std::runtime_error((sql + QStringLiteral(": ") + q.lastError().text()).toStdString());
    }

    // Runs a statement with its values bound by position, preparing it only the first time its
    // text is seen. The returned query belongs to the cache, and running the same text again
    // replaces its result, so a caller has to finish with the rows before that.
    QSqlQuery& run(const QString& sql, const QVariantList& values) {
        auto it = statements_.find(sql);
        if (it == statements_.end()) {
            auto q = std::make_unique<QSqlQuery>(db_);
            // Has to be set before the query is executed; Qt then need not keep rows already
            // passed.
            q->setForwardOnly(true);
            if (!q->prepare(sql))
                throw std::runtime_error(q->lastError().text().toStdString());
            // Stored only once prepared, so a text that failed to prepare is not left in the
            // cache.
            it = statements_.emplace(sql, std::move(q)).first;
        }
        QSqlQuery& q = *it->second;
        // Position i fills the question mark number i + 1, so a change to a statement's
        // placeholders needs the same change in the list settle() passes.
        for (qsizetype i = 0; i < values.size(); ++i)
            q.bindValue(static_cast<int>(i), values[i]);
        if (!q.exec())
            throw std::runtime_error((sql + QStringLiteral(": ") + q.lastError().text()).toStdString());
        return q;
    }

    // Reads every value of every row, as the settlement reads what it asked for.
    static void walk(QSqlQuery& q) {
        // Taken once before the loop, as building a record for each row would add cost that is not
        // SQL work.
        const int columns = q.record().count();
        while (q.next())
            for (int i = 0; i < columns; ++i)
                q.value(i);
        // Frees the result but keeps the statement prepared for the next bill.
        q.finish();
    }

    inline static const QString kArea = QStringLiteral("0000");
    inline static const QString kOperator = QStringLiteral("001");
    inline static const QString kAt = QStringLiteral("2024-03-05 20:00:00");
    inline static const QString kQueueStart = QStringLiteral("2024-03-04 20:00:00");
    // The date of kAt as yyMMdd. It has to change together with kAt and kNextDay, or the number
    // search would look at another day than the one the bills are written under.
    inline static const QString kDay = QStringLiteral("240305");
    inline static const QString kNextDay = QStringLiteral("240306");

    inline static const QString kParameters = QStringLiteral("SELECT code, Intvalue, BooValue, Zmvalue, Zmvalue1 FROM xtcs");
    // A shared advisory lock lets several settlements hold it at once and waits only for an
    // exclusive holder; it ends with the transaction. The schema's hash in the key keeps shops in
    // different schemas of one server from blocking each other, short of a hash collision. The
    // next lock works the same way.
    inline static const QString kRestoreLock = QStringLiteral("SELECT pg_advisory_xact_lock_shared(7102, hashtext(current_schema()))");
    inline static const QString kShiftLock = QStringLiteral("SELECT pg_advisory_xact_lock_shared(7101, hashtext(current_schema()))");
    // Sorted so that two transactions wanting the same rooms lock them in the same order and do
    // not deadlock.
    inline static const QString kGroupLock =
        QStringLiteral("SELECT BF_bm FROM BFH WHERE BF_bm IN (?) OR BF_zsp IN (?) ORDER BY BF_bm FOR UPDATE");
    inline static const QString kGroupRooms = QStringLiteral("SELECT BF_bm FROM BFH WHERE BF_zsp = ? AND BF_Status = ? AND BF_syd = ?");
    inline static const QString kLineLock = QStringLiteral("SELECT row_key FROM Tlbxf WHERE xfhb = ? FOR UPDATE");
    inline static const QString kPendingLines = QStringLiteral(
        "SELECT t.*, x.xmzk FROM Tlbxf t LEFT JOIN Xfxm x ON x.Xmbm = t.xmbm WHERE t.xfhb = ? ORDER BY t.fth, t.xfsj, t.row_key");
    inline static const QString kLineTurns = QStringLiteral(
        "SELECT j.xfid, j.Fjh, j.jsgh, j.Jstc FROM TJSxf j JOIN Tlbxf l ON l.Pkid = j.xfid AND l.fth = j.Fjh WHERE l.xfhb = ? "
        "ORDER BY j.xfid, j.jsgh, j.row_key");
    inline static const QString kRounding = QStringLiteral("SELECT code, Intvalue, BooValue, Zmvalue, Zmvalue1 FROM xtcs WHERE code = ?");
    // Exclusive, unlike the two shared locks: a second settlement waits here until the first
    // commits, so both cannot read the same largest number. In schema public the hashed text is
    // public:numbering:jzzd.
    inline static const QString kNumberLock = QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(current_schema() || ?))");
    // Length comes first in the order because the numbers are text: 2403059999 would sort above
    // 24030510000, although the longer one is the larger.
    inline static const QString kLargestNumber = QStringLiteral(
        "SELECT Zdh AS code FROM Jzzd WHERE substr(Zdh, 1, ?) = ? AND Zdh >= ? AND Zdh < ? ORDER BY length(Zdh) DESC, Zdh DESC LIMIT 1");
    inline static const QString kEarliestQueue = QStringLiteral("SELECT MIN(ygsj) FROM ygzl WHERE dqzt = ?");
    inline static const QString kBill = QStringLiteral(
        "INSERT INTO Jzzd (Zdh, zdkhbh, zdkhxm, zdxmjp, zdfth, xfje, yhje, zsje, mlje, ysje, ssje, syje, mdje, lqje, yjje, djq, jzbz, "
        "jzsj, jzd, Users, ZKms, Sybm, jbsj, jbbc, zsp, lhsp, Jzfp) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, 0, 0, 0, 0, ?, ?, ?, ?, ?, ?, ?, '*', ?, ?, ?)");
    inline static const QString kPayment = QStringLiteral(
        "INSERT INTO Fkmx (fkZdh, fkcode, fkmc, fkje, Fkkhbh, Fkkhxm, Fkxmjp, Created, Users, syd, symxbm, jbsj, jbbc, FkDd, FkDdmc, "
        "Fkzs, gzCode, gzxm) VALUES (?, '', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '*', ?, ?, ?, ?, ?)");
    // A turn is stamped only if a pending line of the group matches it in line id, room and item.
    inline static const QString kStampTurns = QStringLiteral(
        "UPDATE TJSxf SET zdh = ? WHERE EXISTS (SELECT 1 FROM Tlbxf l WHERE l.xfhb = ? AND l.Pkid = TJSxf.xfid AND l.fth = TJSxf.Fjh "
        "AND l.xmbm = TJSxf.Fwbm)");
    inline static const QString kBillTurns = QStringLiteral("SELECT xfid, Fjh, Fwbm, jsgh, Jstc FROM TJSxf WHERE zdh = ? ORDER BY row_key");
    inline static const QString kArchiveLines = QStringLiteral(
        "INSERT INTO lbxf (Pkid, fth, JZdh, sjdh, lbbm, lbmc, xmbm, xmmc, jp, xsdj, dzbl, dzzt, dqdj, xsdw, xssl, xfje, Users, xfsj, "
        "xfbz, xfjb, xfdz, xflz, jsgh, xmzs, hcdy, khbh, khxm, xfhb, fwygh, zdsp, jbsj, jbbc, jzsj, rjxf, xmjp, Bfbh, xfld, xfzs, xfPk, "
        "xfcb, xfmz) SELECT Pkid, fth, ?, sjdh, lbbm, lbmc, xmbm, xmmc, jp, xsdj, dzbl, dzzt, dqdj, xsdw, xssl, xfje, Users, xfsj, "
        "xfbz, xfjb, xfdz, xflz, jsgh, xmzs, hcdy, ?, ?, xfhb, fwygh, zdsp, ?, ?, ?, rjxf, ?, Bfbh, xfld, xfzs, xfPk, xfcb, xfmz "
        "FROM Tlbxf WHERE xfhb = ?");
    inline static const QString kDropLines = QStringLiteral("DELETE FROM Tlbxf WHERE xfhb = ?");
    inline static const QString kArchiveRoomRecords = QStringLiteral(
        "INSERT INTO JzBFH (Bf_zdh, BF_bm, bf_mc, BF_CJ, BF_xg, BF_Czy, Bf_lx, BF_syd, BF_Tel, BF_Key, BF_LD, BF_LC, BF_Bed, BF_ZF, "
        "BF_Bf, Bf_Mk, Bf_Remark, BF_Status, BF_Start, BF_zsp, BF_ktr, Bf_jbbc, Bf_jb, Bf_rj) SELECT ?, BF_bm, bf_mc, BF_CJ, BF_xg, "
        "BF_Czy, Bf_lx, BF_syd, BF_Tel, BF_Key, BF_LD, BF_LC, BF_Bed, BF_ZF, BF_Bf, Bf_Mk, Bf_Remark, BF_Status, BF_Start, BF_zsp, "
        "BF_ktr, Bf_jbbc, Bf_jb, Bf_rj FROM BFH WHERE BF_zsp = ?");
    inline static const QString kStampRooms = QStringLiteral("UPDATE TBFXf SET BFzdh = ? WHERE BFbm IN (?, ?)");
    inline static const QString kArchiveRooms = QStringLiteral(
        "INSERT INTO BFXf (BFid, BFbm, KFsj, BFCzy, Bflx, BFsyd, Bfsph, BFmd, BFTJ, TJsj, djh, BFFwGh, BFFwxm, BfKH, KHZJ, KHZJHM, "
        "KHTEL, BFBZ, BFzdh, Bfjb, BFrj, BFrs, BFjbbc) SELECT BFid, BFbm, KFsj, BFCzy, Bflx, BFsyd, Bfsph, BFmd, BFTJ, TJsj, djh, "
        "BFFwGh, BFFwxm, BfKH, KHZJ, KHZJHM, KHTEL, BFBZ, BFzdh, Bfjb, BFrj, BFrs, BFjbbc FROM TBFXf WHERE BFbm IN (?, ?)");
    inline static const QString kDropRooms = QStringLiteral("DELETE FROM TBFXf WHERE BFbm IN (?, ?)");
    // Every room becomes its own key again, which dissolves the group.
    inline static const QString kReleaseRooms = QStringLiteral(
        "UPDATE BFH SET BF_zsp = BF_bm, BF_ktr = '', Bf_Remark = '', BF_Status = ?, BF_Start = NULL WHERE BF_bm IN (?, ?)");
    // All the CASE tests see the row as it was before the update, so clearing Ygfwlb in the same
    // statement does not disturb them. Technicians matching neither case keep their ygpxid and
    // ygsj.
    inline static const QString kReleaseTechnicians = QStringLiteral(
        "UPDATE ygzl SET ygpxid = CASE WHEN Ygfwlb = ? OR yggh IN (SELECT t.jsgh FROM TJSxf t JOIN Xfxm x ON x.Xmbm = t.Fwbm "
        "WHERE x.Xmlz = TRUE AND t.zdh = ?) THEN 0 ELSE ygpxid END, ygsj = CASE WHEN Ygfwlb = ? THEN ? WHEN yggh IN (SELECT t.jsgh "
        "FROM TJSxf t JOIN Xfxm x ON x.Xmbm = t.Fwbm WHERE x.Xmlz = TRUE AND t.zdh = ?) THEN ? ELSE ygsj END, ygStatus = ?, "
        "bfbm = '', Ygfwlb = '' WHERE (Ygfwlb = ? OR ygStatus <> ?) AND bfbm IN (?, ?)");
    inline static const QString kArchiveTurns = QStringLiteral(
        "INSERT INTO JSxf (zdh, jsjzsj, xfid, jsgh, jsxm, jsjp, Fjh, Fwbm, Fwmc, fwjp, Fwzt, fwxfsj, fwxzsj, fwtxsj, Jstc, Fwdc) "
        "SELECT zdh, ?, xfid, jsgh, jsxm, jsjp, Fjh, Fwbm, Fwmc, fwjp, Fwzt, fwxfsj, fwxzsj, fwtxsj, Jstc, Fwdc FROM TJSxf WHERE zdh = ?");
    inline static const QString kDropTurns = QStringLiteral("DELETE FROM TJSxf WHERE zdh = ?");
    inline static const QString kToken = QStringLiteral("INSERT INTO op_tokens (token, kind, written_key, at) VALUES (?, ?, ?, ?)");
    inline static const QString kPruneTokens = QStringLiteral("DELETE FROM op_tokens WHERE at < ?");

    QSqlDatabase& db_;
    const bool postgres_;
    // Keyed by the SQL text itself. The queries use the connection, so this object has to be
    // destroyed before the connection closes.
    std::map<QString, std::unique_ptr<QSqlQuery>> statements_;
};

}  // namespace qarvo::bench
