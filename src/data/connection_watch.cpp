/*
 * Polls the registered databases on a timer, tries to reconnect lost ones and reports changes
 * through signals. Each entry remembers the state seen at the previous tick, so a lasting outage
 * is announced once, not at every tick.
 */
#include "data/connection_watch.h"

#include "data/database.h"
#include "data/write_transaction.h"

#include <QTimer>

namespace qarvo {

QString ConnectionRestoredText(const QDateTime& at) {
    return QStringLiteral("数据库连接已于%1恢复").arg(at.toString(QStringLiteral("HH:mm:ss")));
}

ConnectionWatch::ConnectionWatch(QObject* parent, int tickMs) : QObject(parent), timer_(new QTimer(this)) {
    connect(timer_, &QTimer::timeout, this, &ConnectionWatch::tick);
    timer_->start(tickMs);
}

// Keeps a pointer, so the database must outlive the ticks. One already lost when registered sends
// no loss signal, only its recovery.
void ConnectionWatch::watch(Database& db) { watched_.push_back({&db, db.connectionLost()}); }

void ConnectionWatch::tick() {
    bool anyLost = false;
    bool wentDown = false;
    bool cameBack = false;
    QStringList resolved;
    for (Watched& w : watched_) {
        // A transaction in progress (a modal window's) keeps its connection until it ends.
        if (w.db->connectionLost())
            w.db->reconnectIfDue();
        const bool lost = w.db->connectionLost();
        wentDown = wentDown || (lost && !w.lost);
        cameBack = cameBack || (!lost && w.lost);
        w.lost = lost;
        anyLost = anyLost || lost;
        if (!lost)
            resolved += ResolveUnresolvedOperations(*w.db);
    }
    // With two databases down, the first to return stays silent; the restored signal waits until
    // none is lost.
    if (wentDown)
        Q_EMIT connectionLost();
    else if (cameBack && !anyLost)
        Q_EMIT connectionRestored(QDateTime::currentDateTime());
    if (!resolved.isEmpty())
        Q_EMIT operationsResolved(resolved);
}

}  // namespace qarvo
