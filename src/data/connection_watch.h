#pragma once
// Watches database connections for the desk: while one is lost it tries to connect again as its
// back-off comes due, and says when it went and when it came back, so a window can show it and
// re-read what it shows; operations left unresolved by a lost COMMIT answer are looked up once it
// is back. The desk's timers keep running meanwhile.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

class QTimer;

namespace qarvo {

class Database;

inline const QString kConnectionLostText = QStringLiteral("数据库连接中断，正在重新连接…");
// The status text once the connection is back, with the time it came back.
QString ConnectionRestoredText(const QDateTime& at);

class ConnectionWatch : public QObject {
    Q_OBJECT
public:
    explicit ConnectionWatch(QObject* parent = nullptr, int tickMs = 250);
    // The main connection, and e.g. a linked station's member connection.
    void watch(Database& db);
    // One round: a reconnection attempt for each lost connection that is due. The timer calls it.
    void tick();

Q_SIGNALS:
    void connectionLost();
    void connectionRestored(const QDateTime& at);
    // One operator's text per operation whose outcome was unknown: done, or may be repeated.
    void operationsResolved(const QStringList& texts);

private:
    struct Watched {
        Database* db;
        bool lost;
    };
    std::vector<Watched> watched_;
    QTimer* timer_;
};

}  // namespace qarvo
