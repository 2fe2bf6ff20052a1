#include "members/member_notice.h"

#include "admin/session.h"
#include "data/database.h"
#include "data/failure_log.h"
#include "data/server_time.h"
#include "data/text_cut.h"

namespace qarvo {

namespace {

// The finished text is cut to this limit before the insert, so a long name or signature costs the
// end of the text, which is the signature.
constexpr int kNoticeLength = 255;  // SendContent

}  // namespace

QString MemberNoticeText(const NoticeMember& member, const QDateTime& at, Money money, int points, const QString& signature) {
    const QString head = QStringLiteral("尊敬的") + member.name + QStringLiteral(",您于") +
                         at.toString(QStringLiteral("yy年MM月dd日hh点mm分"));
    QString text;
    // The sign picks the wording and the amount is printed positive: -20 points reads 卡扣减积分20.
    if (points < 0) {
        text = head + QStringLiteral("卡扣减积分") + QString::number(-points);
    } else {
        // No money and no points means a card issue. With money 0 and points above 0 none of these
        // branches applies and text is still empty, which is why the points-only case below
        // assigns the whole sentence instead of appending.
        if (money == Money() && points == 0)
            text = head + QStringLiteral("办理VIp卡成功,卡号为") + member.cardNo;
        else if (money < Money())
            text = head + QStringLiteral("卡支付") + (-money).toString() + QStringLiteral("元");
        else if (money > Money())
            text = head + QStringLiteral("卡充值") + money.toString() + QStringLiteral("元");
        if (money == Money() && points > 0)
            text = head + QStringLiteral("获带积分") + QString::number(points);  // points only
        else if (points > 0)
            text += QStringLiteral(",同时获带积分") + QString::number(points);
    }
    if (member.cardType == QLatin1String("CZ"))
        text += QStringLiteral("当前可用余额") + member.balance.toString();
    if (member.earnsPoints)
        text += QStringLiteral("可用积分") + QString::number(member.points);
    return text + QLatin1Char(';') + signature;
}

void QueueMemberNotice(Database& db, const Workstation& station, const QString& memberId, Money money, int points,
                       Database* memberDb) {
    if (!station.memberNotices)
        return;
    Database& members = memberDb ? *memberDb : db;
    const auto queue = [&] {
        const auto row = members.queryOne(QStringLiteral("SELECT hydh, kjf, dqjf, czje, hyfl, hyxm, hybh FROM hy WHERE Id = ?"), {memberId});
        if (!row || row->text(QStringLiteral("hydh")).isEmpty())
            return;
        NoticeMember member{row->text(QStringLiteral("hyxm")), row->text(QStringLiteral("hybh")), row->text(QStringLiteral("hyfl")),
                            row->money(QStringLiteral("czje")), static_cast<int>(row->integer(QStringLiteral("dqjf"))),
                            row->flag(QStringLiteral("kjf"))};
        const QDateTime at = ServerTime(db);
        db.exec(QStringLiteral("INSERT INTO TSendMes (Sendcode, SendTel, SendContent, KInd, Created) VALUES (?, ?, ?, ?, ?)"),
                {QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss")), row->text(QStringLiteral("hydh")),
                 LeftWholeCharacters(MemberNoticeText(member, at, money, points, station.noticeSignature), kNoticeLength),
                 QStringLiteral("等待"), at});
    };
    try {
        const bool queued = db.inTransaction() ? db.attempt(queue) : (queue(), true);
        if (!queued)
            LogFailure(QStringLiteral("QueueMemberNotice"), QStringLiteral("the notice for member %1 was not queued").arg(memberId));
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("QueueMemberNotice"), error);
    }
}

}  // namespace qarvo
