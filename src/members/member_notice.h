#pragma once
// The text notice a member gets after a card issue, a recharge or a card payment, queued in the
// outbox TSendMes for the outside sender.

#include "data/money.h"

#include <QDateTime>
#include <QString>

namespace qarvo {

class Database;
struct Workstation;

struct NoticeMember {
    QString name, cardNo, cardType;  // hyxm, hybh, hyfl
    Money balance;                   // czje
    int points = 0;                  // dqjf
    bool earnsPoints = false;        // kjf
};

// The notice text for a money change (negative: a card payment) and a points change.
QString MemberNoticeText(const NoticeMember& member, const QDateTime& at, Money money, int points, const QString& signature);

// Queues the notice in |db|'s outbox when this workstation sends notices and the member (read from
// |memberDb|, null = |db|) has a telephone. Inside a transaction a failed insert undoes only
// itself: a notice never fails the operation.
void QueueMemberNotice(Database& db, const Workstation& station, const QString& memberId, Money money, int points,
                       Database* memberDb = nullptr);

}  // namespace qarvo
