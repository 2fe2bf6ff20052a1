/*
 * Looks up, searches, range-filters and deletes the members in hy, and holds the small settings
 * and texts the member window needs. The reads share one select text, joined to the level table
 * zkfs, and one conversion from row to Member, so a new column is added in one place. Searches
 * grow the SQL text and its parameter list side by side, and the range filter is such a search
 * with the bounds filled in. Functions that take a Session check the right before they touch data.
 * The plain lookups and SearchMembers let a DbError through to the caller, while the range filter
 * and the deletion log it and answer with a failed OpResult.
 */
#include "members/members.h"

#include "admin/parameters.h"
#include "admin/permission_check.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "data/prompter.h"
#include "data/refusable_write.h"
#include "data/settings_file.h"

#include <QTime>

namespace qarvo {

namespace {

// The level columns come along so checkout and recharge need no second read.
const QString kMemberSelect = QStringLiteral(
    "SELECT hy.*, zkfs.zkfsbm AS level_code, zkfs.zkfsmc AS level_name, zkfs.zkbl AS level_ratio, "
    "zkfs.ZkUse AS level_forces_ratio FROM hy LEFT JOIN zkfs ON zkfs.zkfsbm = hy.hydj ");

const QString kNoMemberText = QStringLiteral("没有可操作的会员信息！");

// Expects a row of kMemberSelect: besides the hy columns it reads the level_ aliases, which a bare
// SELECT from hy would not supply.
Member memberFromRow(const Row& row) {
    Member m;
    m.id = row.text(QStringLiteral("Id"));
    m.cardNo = row.text(QStringLiteral("hybh"));
    m.cardSerial = row.text(QStringLiteral("CardNum"));
    m.name = row.text(QStringLiteral("hyxm"));
    m.initials = row.text(QStringLiteral("hyjp"));
    m.phone = row.text(QStringLiteral("hydh"));
    m.sex = row.text(QStringLiteral("hyxb"));
    m.address = row.text(QStringLiteral("hydz"));
    m.idKind = row.text(QStringLiteral("KindCard"));
    m.idNumber = row.text(QStringLiteral("sfzh"));
    m.birthText = row.text(QStringLiteral("hysr"));
    m.levelCode = row.text(QStringLiteral("hydj"));
    m.cardType = row.text(QStringLiteral("hyfl"));
    m.cardTypeName = row.text(QStringLiteral("hyflms"));
    m.status = row.text(QStringLiteral("Status"));
    m.statusName = row.text(QStringLiteral("Statusms"));
    m.created = row.dateTime(QStringLiteral("Created"));
    m.expiry = row.text(QStringLiteral("endCreated"));
    m.storedValueDiscount = row.flag(QStringLiteral("czkyh"));
    m.earnsPoints = row.flag(QStringLiteral("kjf"));
    m.mayOverdraw = row.flag(QStringLiteral("Ktz"));
    m.balance = row.money(QStringLiteral("czje"));
    m.openingBalance = row.money(QStringLiteral("Kcsje"));
    m.openingPoints = row.number(QStringLiteral("KcsjF"));
    m.points = row.number(QStringLiteral("dqjf"));
    m.totalSpent = row.money(QStringLiteral("xfze"));
    m.visits = int(row.integer(QStringLiteral("xfcs")));
    m.lastSpent = row.dateTime(QStringLiteral("xfsj"));
    m.salesperson = row.text(QStringLiteral("cxry"));
    m.areaCode = row.text(QStringLiteral("hyfkbm"));
    m.areaName = row.text(QStringLiteral("hyfkmc"));
    m.issuedBy = row.text(QStringLiteral("czy"));
    // The LEFT JOIN leaves level_code NULL when no zkfs row matches hydj. The level fields then
    // keep their defaults, so the ratio stays 1 and is not forced.
    m.levelFound = !row.isNull(QStringLiteral("level_code"));
    if (m.levelFound) {
        m.levelName = row.text(QStringLiteral("level_name"));
        m.levelRatio = row.number(QStringLiteral("level_ratio"));
        m.levelForcesRatio = row.flag(QStringLiteral("level_forces_ratio"));
    }
    return m;
}

// |condition| becomes part of the SQL text, so it must be a fixed fragment with exactly one
// placeholder; the user's input belongs in |value|. The order of the parameters follows the text:
// |value| first, then the placeholder card that is shut out.
std::optional<Member> findOne(Database& db, const QString& condition, const QString& value) {
    const auto row = db.queryOne(kMemberSelect + QStringLiteral("WHERE ") + condition + QStringLiteral(" AND hy.hybh <> ?"),
                                 {value, kNoCardNumber});
    if (!row)
        return std::nullopt;
    return memberFromRow(*row);
}

// The first line that keeps a member from being deleted, as its refusal.
std::optional<QString> deletionBlocker(Database& db, const QString& id) {
    // Each query takes the member id as its only parameter. The order matters to the operator: a
    // member with both recharges and payments is refused with the recharge text, as the first hit
    // ends the loop.
    struct Reference { const char* sql; const char* text; };
    static const Reference references[] = {
        {"SELECT 1 FROM hycz WHERE CzHyId = ?", "该会员有充值记录，不能被删除！"},
        {"SELECT 1 FROM JFmx WHERE Hyid = ?", "该会员有积分记录，不能被删除！"},
        {"SELECT 1 FROM Fkmx WHERE Fkkhbh = ?", "该会员有付款记录，不能被删除！"},
    };
    for (const Reference& r : references)
        if (db.exists(QString::fromUtf8(r.sql), {id}))
            return QString::fromUtf8(r.text);
    return std::nullopt;
}

}  // namespace

std::optional<Member> FindMemberByCard(Database& db, const QString& cardNo) {
    // Case-insensitive, as card numbers always compared; the index on LOWER(hybh) serves it.
    return findOne(db, QStringLiteral("LOWER(hy.hybh) = LOWER(?)"), cardNo.trimmed());
}

// Finds the member even after the card number has changed, since the id is what other tables
// store.
std::optional<Member> FindMemberById(Database& db, const QString& id) {
    return findOne(db, QStringLiteral("hy.Id = ?"), id.trimmed());
}

std::vector<Member> SearchMembers(Database& db, const MemberFilter& filter) {
    // Testing the joined key for NULL drops members without a level row. The lookups above have no
    // such test, so the same member can be found by card yet be absent from the list.
    QString sql = kMemberSelect + QStringLiteral("WHERE zkfs.zkfsbm IS NOT NULL AND hy.hybh <> ?");
    // Placeholders are filled by position, so every condition added below must append its values
    // at the same moment and in the same order as its text.
    Params params{kNoCardNumber};
    const Dialect& d = db.dialect();
    if (!filter.text.trimmed().isEmpty()) {
        if (filter.mode == MemberSearchMode::CardNamePhone) {
            // The brackets hold the five alternatives together. AND binds tighter than OR, so
            // without them a match on the phone alone would get past the placeholder-card test and
            // the other filters. Five columns need the five copies of the pattern.
            sql += QStringLiteral(" AND (") + d.likeNoCase(QStringLiteral("hy.hybh")) + QStringLiteral(" OR ") +
                   d.likeNoCase(QStringLiteral("hy.hyxm")) + QStringLiteral(" OR ") + d.likeNoCase(QStringLiteral("hy.hyjp")) +
                   QStringLiteral(" OR ") + d.likeNoCase(QStringLiteral("hy.hydh")) + QStringLiteral(" OR ") +
                   d.likeNoCase(QStringLiteral("hy.sfzh")) + QStringLiteral(")");
            const QString pattern = Dialect::containsPattern(filter.text);
            params << pattern << pattern << pattern << pattern << pattern;
        } else {
            sql += QStringLiteral(" AND ") + d.likeNoCase(QStringLiteral("hy.hydz"));
            params << Dialect::containsPattern(filter.text.trimmed());
        }
    }
    if (filter.createdFrom) {
        sql += QStringLiteral(" AND hy.Created >= ?");
        params << QDateTime(*filter.createdFrom, QTime(0, 0, 0));
    }
    // The bound is the last second of the day, so a member created at 18:30 on the chosen day is
    // still listed; midnight at its start would leave that member out.
    if (filter.createdTo) {
        sql += QStringLiteral(" AND hy.Created <= ?");
        params << QDateTime(*filter.createdTo, QTime(23, 59, 59));
    }
    if (!filter.levelCode.isEmpty()) {
        sql += QStringLiteral(" AND hy.hydj = ?");
        params << filter.levelCode;
    }
    if (!filter.cardType.isEmpty()) {
        sql += QStringLiteral(" AND hy.hyfl = ?");
        params << filter.cardType;
    }
    if (filter.usableOnly) {
        sql += QStringLiteral(" AND hy.Status = ?");
        params << kCardUsable;
    }
    // The pairs refer to the optionals inside |filter| and test whether a bound is present, not
    // its value. A lower bound of 0 is therefore a real condition: 0 to 100 lists members with 0
    // points and with 100, but not with -5.
    const std::pair<const std::optional<int>&, const char*> bounds[] = {
        {filter.pointsFrom, "hy.dqjf >= ?"}, {filter.pointsTo, "hy.dqjf <= ?"},
        {filter.balanceFrom, "hy.czje >= ?"}, {filter.balanceTo, "hy.czje <= ?"}};
    for (const auto& [bound, condition] : bounds)
        if (bound) {
            sql += QStringLiteral(" AND ") + QString::fromLatin1(condition);
            params << *bound;
        }
    sql += QStringLiteral(" ORDER BY hy.hybh");
    std::vector<Member> members;
    for (const Row& row : db.query(sql, params))
        members.push_back(memberFromRow(row));
    return members;
}

// The right is checked before any query runs. A balance range also fixes the card type to
// stored-value cards. With neither bound given, the result is every listed member, or every listed
// stored-value card.
MemberRangeResult FilterMembersByRange(Database& db, const Session& session, const MemberRange& range) {
    if (const OpResult right = RequirePermission(session, kMemberQueryRight); !right)
        return {right, {}};
    MemberFilter filter;
    if (range.kind == MemberRangeKind::Points) {
        filter.pointsFrom = range.from;
        filter.pointsTo = range.to;
    } else {
        filter.cardType = kStoredValueCard;
        filter.balanceFrom = range.from;
        filter.balanceTo = range.to;
    }
    try {
        return {OpResult::success(), SearchMembers(db, filter)};
    } catch (const DbError& error) {
        LogFailure(QStringLiteral("FilterMembersByRange"), error);
        return {OpResult::failure(kOperationFailedText), {}};
    }
}

// A missing row counts as on: only a row that is present with its flag off makes the bracket true
// and the result false.
bool MaskCardNumbers(Database& db) {
    const ParameterRow hykh = ReadParameter(db, QStringLiteral("HYKH"));
    return !(hykh.present && !hykh.flag);
}

MemberListSettings ReadMemberListSettings(const SettingsFile& system) {
    const QString key = QStringLiteral("HYzt");
    return {system.flag(QStringLiteral("HYzt"), key), system.flag(QStringLiteral("HYStart"), key),
            system.flag(QStringLiteral("HYend"), key)};
}

// Sections and key must stay the same as in ReadMemberListSettings. The three flags share one key
// name, so the section alone tells them apart.
void WriteMemberListSettings(SettingsFile& system, const MemberListSettings& settings) {
    const QString key = QStringLiteral("HYzt");
    system.setFlag(QStringLiteral("HYzt"), key, settings.usableOnly);
    system.setFlag(QStringLiteral("HYStart"), key, settings.fromChecked);
    system.setFlag(QStringLiteral("HYend"), key, settings.toChecked);
}

// The right comes first, so an operator without it gets that refusal even when the list is empty.
OpResult CheckModifyMember(const Session& session, const std::optional<Member>& current) {
    if (OpResult right = RequirePermission(session, kMemberModifyRight); !right)
        return right;
    if (!current)
        return OpResult::failure(QStringLiteral("没有要修改的信息！"));
    return OpResult::success();
}

// Checks run from cheap to binding: right, row, references, the operator's answer, then the
// references again inside the write. The first reference check only spares the operator a
// pointless question; the second one decides.
OpResult DeleteMember(Database& db, const Session& session, Prompter& prompter, const std::optional<Member>& current) {
    if (OpResult right = RequirePermission(session, kMemberDeleteRight); !right)
        return right;
    if (!current || current->cardNo == kNoCardNumber)
        return OpResult::failure(kNoMemberText);
    try {
        if (const auto blocker = deletionBlocker(db, current->id))
            return OpResult::failure(*blocker);
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("DeleteMember"), e);
        return OpResult::failure(kOperationFailedText);
    }
    // A declined question is a failure with an empty text, so the caller can tell it from a
    // deletion without having a message to show.
    if (!MsgBox(prompter, kDefaultConfirmText, 1))
        return OpResult::failure({});
    try {
        // The lambda returns a refusal to give up, or nullopt once both deletions are done.
        const auto refusal = RunRefusableWrite<OpResult>(db, [&]() -> std::optional<OpResult> {
            // A checkout or recharge may have used the card while the question was open.
            if (const auto blocker = deletionBlocker(db, current->id))
                return OpResult::failure(*blocker);
            // Matches by card number, so a member whose card was changed in the meantime is not
            // hit and the count is 0.
            const int deleted = db.exec(QStringLiteral("DELETE FROM hy WHERE hybh = ? AND hybh <> ?"),
                                        {current->cardNo, kNoCardNumber});
            if (deleted == 0)
                return OpResult::failure(kOperationFailedText);  // already gone: nothing was deleted here
            // Fingerprints hang on the member id, not the card. They go after the count test, so a
            // member that was not deleted keeps them.
            db.exec(QStringLiteral("DELETE FROM HyFinger WHERE Fingerid = ?"), {current->id});
            return std::nullopt;
        });
        if (refusal)
            return *refusal;
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("DeleteMember"), e);
        return OpResult::failure(QStringLiteral("删除失败！"));
    }
    return OpResult::success();
}

// For a linked station the state follows |memberLinkOpen| and the analyses are off. Otherwise
// |memberLinkOpen| is not consulted, and the address comes from System.ini.
MemberServerView DescribeMemberServer(const Workstation& workstation, const SettingsFile& system, bool memberLinkOpen) {
    const QString prefix = QStringLiteral("服务器:");
    if (workstation.memberServerLink)
        return {prefix + workstation.memberServer,
                memberLinkOpen ? QStringLiteral("联机成功") : QStringLiteral("联机失败"), false};
    return {prefix + system.text(QStringLiteral("ServerIP"), QStringLiteral("ServerIP1"), QStringLiteral(".")),
            QStringLiteral("联机成功"), true};
}

}  // namespace qarvo
