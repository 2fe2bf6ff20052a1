/*
 * Writes technicians' states, the commissions of a line and the guest's ratings, with each writing
 * function checking its input first and answering with a refusal text or success. A state change
 * is a single statement, while commissions and ratings may touch several rows and therefore run
 * inside one write transaction. GroupTechnicians supplies the list for which RateTechnicians then
 * demands ratings. Failed writes are logged and answered with one general message; LineCommissions
 * and GroupTechnicians catch nothing, so an exception from their queries reaches the caller.
 */
#include "consumption/technician_status.h"

#include "admin/permission_check.h"
#include "admin/session.h"
#include "consumption/commission.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "data/server_time.h"
#include "data/write_transaction.h"
#include "frontdesk/room_board.h"

#include <QRegularExpression>

namespace qarvo {

namespace {

// Accepts the ASCII and the full-width comma. Empty parts are kept so that positions in two
// parallel lists still match: "101,,103" gives three parts, and an empty text gives one empty
// part.
QStringList splitList(const QString& text) {
    return text.split(QRegularExpression(QStringLiteral("[,，]")), Qt::KeepEmptyParts);
}

}  // namespace

OpResult SetTechnicianBusy(Database& db, const QString& staffNo, const QString& room) {
    const QString code = room.trimmed();
    if (code.isEmpty())
        return OpResult::failure(QStringLiteral("请输入房间号！"));
    const auto row = db.queryOne(QStringLiteral("SELECT BF_Status FROM BFH WHERE BF_bm = ?"), {code});
    if (!row)
        return OpResult::failure(QStringLiteral("房间号不存在！"));
    if (row->integer(QStringLiteral("BF_Status")) != kRoomOccupied)
        return OpResult::failure(QStringLiteral("房间还没有被使用！"));
    try {
        db.exec(QStringLiteral("UPDATE ygzl SET ygStatus = ?, bfbm = ? WHERE yggh = ?"), {QStringLiteral("忙"), code, staffNo});
    } catch (const DbError& error) {
        LogFailure(QStringLiteral("SetTechnicianBusy"), error.text());
        return OpResult::failure(kOperationFailedText);
    }
    return OpResult::success();
}

OpResult SetTechnicianFree(Database& db, const QString& staffNo, const QString& state) {
    // Only idle and resting are accepted here; busy needs a room and goes through
    // SetTechnicianBusy.
    if (state != QStringLiteral("闲") && state != QStringLiteral("休"))
        return OpResult::failure(kOperationFailedText);
    // The CASE sees Ygfwlb as it was before the statement, although the same UPDATE empties it,
    // because SQL evaluates the right-hand sides on the old row. A mark of "买" therefore leaves
    // ygpxid 1, and other marks leave 0.
    try {
        // ygpxid remembers whether a bought turn was released; NULL turn marks count as none.
        db.exec(QStringLiteral("UPDATE ygzl SET ygStatus = ?, bfbm = '', ygsj = ?, "
                               "ygpxid = CASE WHEN COALESCE(Ygfwlb, '') = ? THEN 1 ELSE 0 END, Ygfwlb = '' "
                               "WHERE yggh = ?"),
                {state, ServerTime(db), QStringLiteral("买"), staffNo});
    } catch (const DbError& error) {
        LogFailure(QStringLiteral("SetTechnicianFree"), error.text());
        return OpResult::failure(kOperationFailedText);
    }
    return OpResult::success();
}

// Several rows of one technician on the line collapse into one pair. The 'g' format drops trailing
// zeros, so a sum of 12.50 reads "12.5".
std::vector<std::pair<QString, QString>> LineCommissions(Database& db, const QString& lineNumber) {
    std::vector<std::pair<QString, QString>> out;
    for (const Row& row : db.query(QStringLiteral("SELECT jsgh, SUM(Jstc) AS jstc FROM TJSxf WHERE xfid = ? "
                                                  "GROUP BY jsgh ORDER BY jsgh"),
                                   {lineNumber}))
        out.emplace_back(row.text(QStringLiteral("jsgh")),
                         QString::number(Commission::fromDouble(row.number(QStringLiteral("jstc"))).toDouble(), 'g', 15));
    return out;
}

OpResult ChangeLineCommissions(Database& db, const Session& session, const QString& lineNumber,
                               const QString& technicians, const QString& amounts) {
    if (const OpResult right = RequirePermission(session, kCommissionChangeRight); !right)
        return right;
    const QStringList staff = splitList(technicians);
    const QStringList values = splitList(amounts);
    // Amounts belong to technicians by position alone, so lists of different length can't be
    // paired and are refused.
    if (staff.size() != values.size())
        return OpResult::failure(QStringLiteral("请正确填写技师提成！"));
    // All amounts are parsed before the transaction starts, so one bad value refuses the whole
    // change.
    std::vector<Commission> parsed;
    for (const QString& value : values) {
        bool ok = false;
        const double amount = value.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(amount) || std::abs(amount) > 1e12)
            return OpResult::failure(QStringLiteral("提成不是合法的数字！"));
        parsed.push_back(Commission::fromDouble(amount));
    }
    try {
        RunWriteTransaction(db, [&] {
            for (qsizetype i = 0; i < staff.size(); ++i)
                db.exec(QStringLiteral("UPDATE TJSxf SET Jstc = ? WHERE xfid = ? AND jsgh = ?"),
                        {parsed[static_cast<size_t>(i)].toDouble(), lineNumber, staff[i].trimmed()});
        });
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("ChangeLineCommissions"), QString::fromUtf8(error.what()));
        return OpResult::failure(kOperationFailedText);
    }
    return OpResult::success();
}

// Grouping by technician and sorting by the smallest row_key lists each one once, at the place of
// the first row. The join needs both the line number and the room to match. Reading stops at
// kRatingSlots, the number of frames the rating dialog draws.
QStringList GroupTechnicians(Database& db, const QString& group) {
    QStringList out;
    for (const Row& row : db.query(QStringLiteral("SELECT t.jsgh, MIN(t.row_key) AS first_row FROM TJSxf t "
                                                  "JOIN Tlbxf l ON l.Pkid = t.xfid AND l.fth = t.Fjh "
                                                  "WHERE l.xfhb = ? GROUP BY t.jsgh ORDER BY first_row"),
                                   {group})) {
        if (out.size() == kRatingSlots)
            break;
        out << row.text(QStringLiteral("jsgh"));
    }
    return out;
}

OpResult RateTechnicians(Database& db, const QString& group, const QStringList& technicians,
                         const std::map<QString, QString>& ratings) {
    // Every technician is checked before anything is written, and a text outside kRatings counts
    // as no rating. An empty list passes and writes nothing.
    for (const QString& staffNo : technicians) {
        const auto rating = ratings.find(staffNo);
        if (rating == ratings.end() || !kRatings.contains(rating->second))
            return OpResult::failure(QStringLiteral("请您对技师") + staffNo + QStringLiteral("进行评价！"));
    }
    try {
        // ratings.at() finds its entry for each technician because the loop above has already
        // refused missing ones. The subquery compares the room with the row being updated, the
        // same pairing of line and room that GroupTechnicians joins on.
        RunWriteTransaction(db, [&] {
            for (const QString& staffNo : technicians)
                db.exec(QStringLiteral("UPDATE TJSxf SET Fwdc = ? WHERE jsgh = ? AND xfid IN "
                                       "(SELECT Pkid FROM Tlbxf WHERE xfhb = ? AND fth = TJSxf.Fjh)"),
                        {ratings.at(staffNo), staffNo, group});
        });
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("RateTechnicians"), QString::fromUtf8(error.what()));
        return OpResult::failure(kOperationFailedText);
    }
    return OpResult::success();
}

}  // namespace qarvo
