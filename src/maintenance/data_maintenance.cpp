#include "maintenance/data_maintenance.h"

#include "admin/parameters.h"
#include "admin/permission_check.h"

#include "admin/session.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "data/operation_log.h"
#include "data/password_hash.h"
#include "data/prompter.h"
#include "data/settings_file.h"
#include "data/two_phase_commit.h"
#include "data/write_transaction.h"
#include "maintenance/backup.h"
#include "members/card_ledger.h"

#include <QDir>
#include <QFileInfo>

namespace qarvo {

namespace {

const QString kCardMissing = QStringLiteral("会员卡不存在！");

// Members without a card carry this placeholder; it never names a card.
bool placeholderCard(const QString& card) { return card.compare(QStringLiteral("NOCARD"), Qt::CaseInsensitive) == 0; }

std::optional<QString> memberOfCard(Database& db, const QString& card) {
    if (card.isEmpty() || placeholderCard(card))
        return std::nullopt;
    // Card numbers are one without regard to letter case, as at every other lookup.
    const auto row = db.queryOne(QStringLiteral("SELECT Id FROM hy WHERE LOWER(hybh) = LOWER(?)") + db.dialect().limit(1), {card});
    if (!row)
        return std::nullopt;
    return row->text(QStringLiteral("Id"));
}

// The member of a typed card; an unknown card is said, and |field| is the one to clear.
std::optional<QString> memberOrMissing(Database& members, const QString& card, int field, MemberMaintenanceOutcome& out) {
    const auto member = memberOfCard(members, card);
    if (!member) {
        out.messages << kCardMissing;
        out.clearField = field;
    }
    return member;
}

// True when the reset went through; false when the card is unknown or the operator declined.
bool resetPassword(Database& db, const Session& session, const QString& typed, Prompter& prompter,
                   MemberMaintenanceOutcome& out) {
    const QString card = typed.trimmed();
    Database& members = MemberDatabase(db, session);
    const auto member = memberOrMissing(members, card, 1, out);
    if (!member)
        return false;
    if (!prompter.question(QStringLiteral("确认要初始化会员卡号为") + typed + QStringLiteral("的密码吗？")))
        return false;
    RunTwoDatabaseWrite(db, members, {session.workstation.stationCode, QStringLiteral("member")}, [&] {
        members.exec(QStringLiteral("UPDATE hy SET hymm = ? WHERE Id = ?"), {HashPassword(DefaultCardPassword(db)), *member});
        WriteLog(db, session.operatorNo, QStringLiteral("会员卡") + card + QStringLiteral("的密码被初始化！"), QStringLiteral("XGSC"));
        return *member;
    });
    out.messages << QStringLiteral("密码初始化成功！");
    return true;
}

void deleteMember(Database& db, const Session& session, const QString& typed, Prompter& prompter,
                  MemberMaintenanceOutcome& out) {
    const QString card = typed.trimmed();
    Database& members = MemberDatabase(db, session);
    const auto member = memberOrMissing(members, card, 2, out);
    if (!member)
        return;
    if (!prompter.question(QStringLiteral("确认要清除会员卡号为") + typed +
                           QStringLiteral("的所有信息,这样可能导致往来账务及库存的错误,是否继续吗？")))
        return;
    try {
        // The shop's bills paid by the card and the member's own rows, in both databases at once.
        RunTwoDatabaseWrite(db, members, {session.workstation.stationCode, QStringLiteral("member")}, [&] {
            // Other cards that paid on the member's bills lose those payments: they are carried forward.
            // A member database shared with other shops holds their history apart from these bills,
            // so there they are not.
            const CardStandings cards = &members == &db ? ReadCardStandings(db) : CardStandings{};
            const QString paidBills = QStringLiteral("(SELECT fkZdh FROM Fkmx WHERE Fkkhbh = ?)");
            db.exec(QStringLiteral("DELETE FROM Jzzd WHERE Zdh IN ") + paidBills, {*member});
            db.exec(QStringLiteral("DELETE FROM lbxf WHERE JZdh IN ") + paidBills, {*member});
            db.exec(QStringLiteral("DELETE FROM Fkmx WHERE fkZdh IN (SELECT fkZdh FROM Fkmx WHERE Fkkhbh = ?) OR Fkkhbh = ?"),
                    {*member, *member});
            members.exec(QStringLiteral("DELETE FROM hy WHERE Id = ?"), {*member});
            members.exec(QStringLiteral("DELETE FROM hycz WHERE CzHyId = ?"), {*member});
            members.exec(QStringLiteral("DELETE FROM JFmx WHERE Hyid = ?"), {*member});
            members.exec(QStringLiteral("DELETE FROM HyFinger WHERE Fingerid = ?"), {*member});
            WriteCarriedForward(db, cards, {session.operatorNo, session.workstation.stationCode});
            WriteLog(db, session.operatorNo, QStringLiteral("会员卡") + card + QStringLiteral("的所有信息记录被清除！"),
                     QStringLiteral("XGSC"));
            return *member;
        });
        out.messages << QStringLiteral("清除成功！");
    } catch (const OutcomeUnknown& e) {
        LogFailure(QStringLiteral("MaintainMembers"), e);
        out.messages << kOutcomeUnknownText;
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("MaintainMembers"), e);
        out.messages << QStringLiteral("清除失败！");
    }
}

}  // namespace

QString DefaultCardPassword(Database& db) {
    // A missing row and an empty value both lead to the built-in default, so the result is never
    // empty.
    const auto row = db.queryOne(QStringLiteral("SELECT Zmvalue FROM xtcs WHERE code = ?"), {QStringLiteral("QT_KMRMM")});
    const QString value = row ? row->text(QStringLiteral("Zmvalue")) : QString();
    return value.isEmpty() ? QStringLiteral("204817") : value;
}

MemberMaintenanceOutcome MaintainMembers(Database& db, const Session& session, const MemberMaintenance& request,
                                         Prompter& prompter) {
    MemberMaintenanceOutcome out;
    // Checked before any card is looked up, so an operator without the right learns nothing about
    // which cards exist.
    if (const OpResult right = RequirePermission(session, kParameterRight); !right) {
        out.messages << right.message;
        return out;
    }
    try {
        // A completed reset stays in force even if the deletion after it is declined or fails.
        // With neither box ticked the outcome is empty and nothing is shown.
        if (request.resetPassword && !resetPassword(db, session, request.resetCard, prompter, out))
            return out;  // an unknown card or a "No" stops the deletion too
        if (request.deleteMember)
            deleteMember(db, session, request.deleteCard, prompter, out);
    } catch (const DbError& e) {
        // Catches errors from the reset and from the card lookup that precedes the deletion's own
        // handler.
        LogFailure(QStringLiteral("MaintainMembers"), e);
        out.messages << kOperationFailedText;
    }
    return out;
}

OpResult SaveBackupFolder(ProgramFolder& folder, const QString& path) {
    // Stored exactly as typed. BackupFolder trims it on reading, and a blank entry leads back to
    // the default folder.
    folder.system().setText(QStringLiteral("Dbpth"), QStringLiteral("Dbpath1"), path);
    return OpResult::success(QStringLiteral("保存成功！"));
}

OpResult ManualBackup(Database& db, ProgramFolder& folder, const Session& session, const QDateTime& localNow) {
    if (!session.workstation.mayBackUp)
        return OpResult::failure(kNoRightText);
    const QString root = BackupFolder(folder);
    if (!QDir().mkpath(root))
        return OpResult::failure(QStringLiteral("不能创建备份路径！"));
    if (db.engine() == Engine::SQLite) {
        const QDir databaseDir = QFileInfo(db.settings().sqliteFile).absoluteDir();
        if (!databaseDir.exists() || databaseDir.isEmpty())
            return OpResult::failure(QStringLiteral("没有找到目标文件！"));
    }
    // The name lacks the "BAK" prefix of BackupStamp, which is what keeps PruneBackups away from
    // it.
    const QString target = QDir(root).filePath(localNow.toString(QStringLiteral("yyyy_MM_dd hh_mm_ss")));
    if (!QDir().mkpath(target))
        return OpResult::failure(QStringLiteral("不能创建备份路径！"));
    // Compaction works on the connection; the server keeps its own files.
    if (db.engine() == Engine::SQLite) {
        // VACUUM rebuilds the live file to reclaim free pages. It is optional here: when it fails,
        // for instance because the file is locked, the backup still goes on.
        try {
            db.exec(QStringLiteral("VACUUM"));
        } catch (const DbError& e) {
            LogFailure(QStringLiteral("ManualBackup"), e);  // the copy below is still whole
        }
    }
    const BackupOutcome outcome = WriteCheckedCopy(db, target);
    if (outcome.code != kBackupDone) {
        // The precise reason goes to the failure log; the operator sees a general message.
        LogFailure(QStringLiteral("ManualBackup"), outcome.detail);
        return OpResult::failure(QStringLiteral("数据库备份失败！"));
    }
    return OpResult::success(QStringLiteral("数据库备份成功！"));
}

OpResult ClearSettledBills(Database& db, const Session& session, const QDateTime& from, const QDateTime& to,
                           Prompter& prompter) {
    if (!session.workstation.mayInitialise)
        return OpResult::failure(kNoRightText);
    if (!prompter.question(QStringLiteral("执行此项操作将会造成全部数据得清除,且数据是不可恢复的,建议你做好备份后再执行此操作,是否继续？")) ||
        !prompter.question(QStringLiteral("此次确认后数据就会被清除，是否继续？")))
        return OpResult::success();
    const QString bills = QStringLiteral("(SELECT Zdh FROM Jzzd WHERE jzsj <= ? AND jzsj >= ?)");
    const Params range{to, from};
    try {
        RunWriteTransaction(db, [&] {
            const CardStandings cards = ReadCardStandings(db);  // the card payments go with their bills
            db.exec(QStringLiteral("DELETE FROM lbxf WHERE JZdh IN ") + bills, range);
            db.exec(QStringLiteral("DELETE FROM Fkmx WHERE fkZdh IN ") + bills, range);
            db.exec(QStringLiteral("DELETE FROM Jzzd WHERE jzsj <= ? AND jzsj >= ?"), range);
            WriteCarriedForward(db, cards, {session.operatorNo, session.workstation.stationCode});
            const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
            WriteLog(db, session.operatorNo,
                     session.operatorNo + QStringLiteral("清除") + from.toString(format) + QStringLiteral("至") + to.toString(format) +
                         QStringLiteral("的营业数据！"),
                     QStringLiteral("XGSC"));
        });
    } catch (const DbError& e) {
        LogFailure(QStringLiteral("ClearSettledBills"), e);
        return OpResult::failure(kOperationFailedText);
    }
    return OpResult::success(QStringLiteral("操作成功！"));
}

}  // namespace qarvo
