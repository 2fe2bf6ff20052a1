/*
 * Gives a member a new card by rewriting the member's own row, so the member id stays the same.
 * FindCardToReplace resolves typed text to one usable card; ReplaceCard takes a member id with the
 * new number, serial and passwords. Its checks run before any write, and the first that fails
 * decides the message and the fault returned. The member update goes to the member database and
 * the log entry to db, both inside one RunTwoDatabaseWrite call.
 */
#include "members/card_replacement.h"

#include "admin/permission_check.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/operation_log.h"
#include "data/password_hash.h"
#include "data/server_time.h"
#include "data/two_phase_commit.h"
#include "admin/session.h"
#include "data/write_transaction.h"
#include "members/members.h"

namespace qarvo {

namespace {

const QString kReplacementCardExistsText = QStringLiteral("该会员卡号已存在！");

ReplacementOutcome refused(const QString& text, ReplacementFault fault) { return {OpResult::failure(text), fault}; }

// Ignores case and looks at cards of any status, so a stopped card still holds its number. The
// member's own present number counts as taken too.
bool replacementCardTaken(Database& db, const QString& cardNo) {
    return db.exists(QStringLiteral("SELECT 1 FROM hy WHERE LOWER(hybh) = LOWER(?)"), {cardNo});
}

}  // namespace

CardToReplace FindCardToReplace(Database& db, const QString& text) {
    const QString typed = text.trimmed();
    const auto rows = db.query(QStringLiteral("SELECT Id, hybh, CardNum, hyxm, hyxb, hyflms FROM hy WHERE Status = ? AND hybh <> ? "
                                              "AND (CardNum = ? OR LOWER(hybh) = LOWER(?))"),
                               {kCardUsable, kNoCardNumber, typed, typed});
    // The text may match one card's CardNum and another card's hybh; with two rows it is unclear
    // which is meant, so that is refused like no match.
    if (typed.isEmpty() || rows.size() != 1)
        return {OpResult::failure(QStringLiteral("该会员卡已停用或不存在，请与系统管理员联系！")), {}, {}, {}, {}, {}, {}};
    const Row& r = rows.front();
    return {OpResult::success(), r.text(QStringLiteral("Id")), r.text(QStringLiteral("hybh")), r.text(QStringLiteral("CardNum")),
            r.text(QStringLiteral("hyxm")), r.text(QStringLiteral("hyxb")), r.text(QStringLiteral("hyflms"))};
}

ReplacementOutcome ReplaceCard(Database& db, const Session& session, const CardReplacement& request) {
    if (const OpResult right = RequirePermission(session, kCardReplaceRight); !right)
        return refused(right.message, ReplacementFault::None);
    if (request.shownSerial.trimmed().isEmpty() || request.memberId.isEmpty())
        return refused(QStringLiteral("请输入要更换的会员卡号！"), ReplacementFault::Card);
    Database& members = MemberDatabase(db, session);
    const QString newCard = request.newCardNo.trimmed();
    if (newCard.isEmpty())
        return refused(QStringLiteral("请输入新卡卡号！"), ReplacementFault::NewCard);
    // An early answer for the operator. It cannot rule out another workstation taking the number
    // before the update, which the catch below deals with.
    if (replacementCardTaken(members, newCard))
        return refused(kReplacementCardExistsText, ReplacementFault::NewCard);
    if (request.newPassword != request.confirmation)
        return refused(QStringLiteral("两次密码不一致！"), ReplacementFault::Passwords);
    // Name and CardNum are read before the update because the log line needs the old serial. A
    // member that no longer exists gets the same answer as a wrong password.
    const auto row = members.queryOne(QStringLiteral("SELECT hyxm, CardNum, hymm FROM hy WHERE Id = ?"), {request.memberId});
    if (!row || !PasswordMatches(row->text(QStringLiteral("hymm")), request.oldPassword))
        return refused(QStringLiteral("旧卡密码错误！"), ReplacementFault::OldPassword);
    try {
        RunTwoDatabaseWrite(db, members, {session.workstation.stationCode, QStringLiteral("member")}, [&] {
            const int changed = members.exec(QStringLiteral("UPDATE hy SET hymm = ?, CardNum = ?, hybh = ? WHERE Id = ?"),
                                             {HashPassword(request.newPassword), request.newSerial.trimmed(), newCard, request.memberId});
            // Throwing here skips the log entry, so no replacement is recorded for a row that was
            // not changed; the catch below reports the failure.
            if (changed != 1)
                throw DbError(QStringLiteral("member %1 is gone").arg(request.memberId));
            const QString name = row->text(QStringLiteral("hyxm"));
            WriteLog(db, session.operatorNo,
                     session.operatorNo + QStringLiteral("于") + ServerTime(db).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                         QStringLiteral("收银点:") + session.workstation.stationCode + QStringLiteral("[卡自编号:") +
                         row->text(QStringLiteral("CardNum")) + QStringLiteral(";姓名:") + name + QStringLiteral("]更改会员卡为[卡自编号:") +
                         request.newSerial.trimmed() + QStringLiteral(";姓名:") + name + QStringLiteral("]"),
                     QStringLiteral("XG"));
            return request.memberId;
        });
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("ReplaceCard"), error);
        // Another workstation gave the number to a card meanwhile: the unique key refused ours.
        if (members.existsAfterFailure(QStringLiteral("SELECT 1 FROM hy WHERE LOWER(hybh) = LOWER(?) AND Id <> ?"),
                                       {newCard, request.memberId}))
            return refused(kReplacementCardExistsText, ReplacementFault::NewCard);
        return refused(QStringLiteral("会员卡更换失败！"), ReplacementFault::None);
    }
    return {OpResult::success(QStringLiteral("会员卡更换成功！")), ReplacementFault::None};
}

}  // namespace qarvo
