#include "members/points.h"

#include "admin/permission_check.h"
#include "data/contains_search.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "data/numbering.h"
#include "data/operation_log.h"
#include "data/password_hash.h"
#include "data/prompter.h"
#include "data/server_time.h"
#include "data/two_phase_commit.h"
#include "admin/session.h"
#include "data/write_transaction.h"
#include "members/member_notice.h"
#include "members/members.h"

#include <cmath>

namespace qarvo {

// The pattern is bound once for each LIKE term, after kNoCardNumber for the first placeholder; a
// further search column needs a further pattern in the parameter list.
PointsLookup FindPointsMember(Database& db, const QString& text) {
    const Dialect& d = db.dialect();
    const QString pattern = Dialect::containsPattern(text.trimmed());
    const auto row = db.queryOne(QStringLiteral("SELECT Id, hybh, hyxm, dqjf FROM hy WHERE hybh <> ? AND (") +
                                     d.likeNoCase(QStringLiteral("hybh")) + QStringLiteral(" OR ") + d.likeNoCase(QStringLiteral("hyxm")) +
                                     QStringLiteral(" OR ") + d.likeNoCase(QStringLiteral("hydh")) + QStringLiteral(" OR ") +
                                     d.likeNoCase(QStringLiteral("CardNum")) + QStringLiteral(") ORDER BY hybh") + d.limit(1),
                                 {kNoCardNumber, pattern, pattern, pattern, pattern});
    // Blank text is refused whatever the query returned, so an empty field cannot load the first
    // member in card order.
    if (text.trimmed().isEmpty() || !row)
        return {OpResult::failure(QStringLiteral("该客户信息不存在！")), std::nullopt};
    return {OpResult::success(),
            PointsMember{row->text(QStringLiteral("Id")), row->text(QStringLiteral("hybh")), row->text(QStringLiteral("hyxm")),
                         row->number(QStringLiteral("dqjf"))}};
}

PointsLookup FindPointsMemberByKey(Database& db, const QString& memberKey) {
    const auto member = FindMemberById(db, memberKey);
    if (!member)
        return {OpResult::failure(QStringLiteral("该客户信息不存在！")), std::nullopt};
    return {OpResult::success(), PointsMember{member->id, member->cardNo, member->name, member->points}};
}

OpResult AdjustPoints(Database& db, const Session& session, Prompter& prompter, const PointsChange& change) {
    if (const OpResult right = RequirePermission(session, kPointsAdjustRight); !right)
        return right;
    const QString noCard = QStringLiteral("请输入会员卡号后回车！");
    if (change.cardText.trimmed().isEmpty())
        return OpResult::failure(noCard);
    bool isNumber = false;
    const double amount = change.amountText.trimmed().toDouble(&isNumber);
    if (!isNumber || amount == 0 || !std::isfinite(amount))
        return OpResult::failure(QStringLiteral("请输入本次冲减积分！"));
    if (change.remark.trimmed().isEmpty())
        return OpResult::failure(QStringLiteral("请输入备注信息！"));
    if (change.memberId.isEmpty())
        return OpResult::failure(noCard);
    if (!prompter.question(QStringLiteral("确认要进行此次操作吗？")))
        return OpResult::failure(QString());
    Database& members = MemberDatabase(db, session);
    try {
        RunTwoDatabaseWrite(db, members, {session.workstation.stationCode, QStringLiteral("points")}, [&] {
            LockNumbering(members, QStringLiteral("JFmx"));
            const QDateTime at = ServerTime(db);
            const QString number = NextCode(members, QStringLiteral("jfzdh"), QStringLiteral("JFmx"),
                                            QStringLiteral("CJ") + at.toString(QStringLiteral("yyMMdd")), QStringLiteral("0000"));
            if (members.exec(QStringLiteral("UPDATE hy SET dqjf = COALESCE(dqjf, 0) + ? WHERE Id = ?"), {amount, change.memberId}) != 1)
                throw DbError(QStringLiteral("member %1 is gone").arg(change.memberId));
            members.exec(QStringLiteral("INSERT INTO JFmx (jfzdh, Hyid, zdjf, Users, jfsj, jfsyd, jfbm, jfrj, jfjb, jfjbbc, jfbz) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '*', ?)"),
                         {number, change.memberId, amount, session.operatorNo, at, session.workstation.stationCode,
                          QStringLiteral("冲减积分"), at, at, change.remark});
            return number;
        });
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("AdjustPoints"), error);
        return OpResult::failure(kOperationFailedText);
    }
    QueueMemberNotice(db, session.workstation, change.memberId, Money(), static_cast<int>(std::lround(amount)), &members);
    return OpResult::success(QStringLiteral("操作成功！"));
}

OpResult OpenPointsList(const Session& session) { return RequirePermission(session, kPointsListRight); }

PointsList ListPoints(Database& db, const Session& session, const PointsFilter& f) {
    if (const OpResult right = OpenPointsList(session); !right)
        return {right, {}, 0};
    const Dialect& d = db.dialect();
    static const char* const timeColumns[] = {"jfsj", "jfjb", "jfrj"};
    const QString column = QString::fromLatin1(timeColumns[static_cast<int>(f.time)]);
    QString sql = QStringLiteral("SELECT j.jfzdh, j.zdjf, h.CardNum, h.hyxm, j.Users, j.jfsj, j.jfbm, j.jfbz FROM JFmx j "
                                 "JOIN hy h ON j.Hyid = h.Id WHERE j.%1 <= ? AND j.%1 >= ?")
                      .arg(column);
    Params params{f.to, f.from};
    switch (f.kind) {
    case PointsKind::Checkout: sql += QStringLiteral(" AND j.jfbm = ?"), params << QStringLiteral("结账积分"); break;
    case PointsKind::Deducted: sql += QStringLiteral(" AND j.jfbm = ? AND j.zdjf <= 0"), params << QStringLiteral("冲减积分"); break;
    case PointsKind::Added: sql += QStringLiteral(" AND j.jfbm = ? AND j.zdjf >= 0"), params << QStringLiteral("冲减积分"); break;
    case PointsKind::All: break;
    }
    AddContainsAny(d, f.text,
                   {QStringLiteral("h.hybh"), QStringLiteral("h.CardNum"), QStringLiteral("h.hyxm"), QStringLiteral("h.hyjp"),
                    QStringLiteral("h.hydh"), QStringLiteral("j.jfbz")},
                   sql, params);
    PointsList out{OpResult::success(), {}, 0};
    try {
        for (const Row& r : db.query(sql + QStringLiteral(" ORDER BY j.jfsj, j.jfzdh"), params)) {
            out.lines.push_back({r.text(QStringLiteral("jfzdh")), r.dateTime(QStringLiteral("jfsj")),
                                 r.text(QStringLiteral("CardNum")), r.text(QStringLiteral("hyxm")), r.number(QStringLiteral("zdjf")),
                                 r.text(QStringLiteral("Users")), r.text(QStringLiteral("jfbm")), r.text(QStringLiteral("jfbz"))});
            out.total += out.lines.back().points;
        }
    } catch (const DbError& error) {
        LogFailure(QStringLiteral("ListPoints"), error);
        return {OpResult::failure(kOperationFailedText), {}, 0};
    }
    return out;
}

PasswordCard FindPasswordCard(Database& db, const QString& cardNo) {
    const auto member = FindMemberByCard(db, cardNo);
    if (!member)
        return {OpResult::failure(QStringLiteral("没有可操作的会员信息！")), {}, {}};
    return {OpResult::success(), member->id, member->name};
}

CardPasswordOutcome ChangeCardPassword(Database& db, const Session& session, const QString& memberId, const QString& oldPassword,
                                       const QString& newPassword, const QString& confirmation) {
    Database& members = MemberDatabase(db, session);
    const auto row = memberId.isEmpty() ? std::nullopt
                                        : members.queryOne(QStringLiteral("SELECT hyxm, hymm FROM hy WHERE Id = ?"), {memberId});
    if (!row)
        return {OpResult::failure(QStringLiteral("没有可操作的会员信息！")), CardPasswordFault::None};
    if (!PasswordMatches(row->text(QStringLiteral("hymm")), oldPassword))
        return {OpResult::failure(QStringLiteral("密码不正确,请重新输入！")), CardPasswordFault::OldPassword};
    if (newPassword.trimmed() != confirmation.trimmed())
        return {OpResult::failure(QStringLiteral("两次密码输入不一致,请重新输入！")), CardPasswordFault::NewPassword};
    try {
        RunTwoDatabaseWrite(db, members, {session.workstation.stationCode, QStringLiteral("member")}, [&] {
            members.exec(QStringLiteral("UPDATE hy SET hymm = ? WHERE Id = ?"), {HashPassword(newPassword), memberId});
            WriteLog(db, session.operatorNo,
                     session.operatorNo + QStringLiteral("于") + ServerTime(db).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                         QStringLiteral("收银点:") + session.workstation.stationCode + QStringLiteral("[id:") + memberId +
                         QStringLiteral(";姓名:") + row->text(QStringLiteral("hyxm")) + QStringLiteral("]的密码"),
                     QStringLiteral("XG"));
            return memberId;
        });
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("ChangeCardPassword"), error);
        return {OpResult::failure(kOperationFailedText), CardPasswordFault::None};
    }
    return {OpResult::success(QStringLiteral("密码修改成功！")), CardPasswordFault::None};
}

}  // namespace qarvo
