#pragma once
// A loopback TCP proxy between a client and the test PostgreSQL server's Unix socket that cuts
// connections on command: before BEGIN, in the middle of a transaction, right after the client's
// COMMIT reached the server (its answer never reaches the client), with the COMMIT itself, or at
// once while idle.
// It reads the client's simple-query messages, which is how the driver sends every statement.

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qarvo::test {

enum class CutPoint {
    BeforeBegin,      // the client's BEGIN never reaches the server
    MidTransaction,   // the fourth statement after BEGIN never reaches the server
    AfterCommitSent,  // COMMIT reaches the server, its answer is dropped
    CommitLost,       // the client's COMMIT never reaches the server
    AfterTokenCommitSent,  // as AfterCommitSent, for a transaction that wrote an operation token
};

class PgCutProxy {
public:
    // Listens on 127.0.0.1 (a free port) and forwards each connection to |unixSocket|, the path
    // of the server's socket file.
    explicit PgCutProxy(const QString& unixSocket);
    ~PgCutProxy();
    PgCutProxy(const PgCutProxy&) = delete;
    PgCutProxy& operator=(const PgCutProxy&) = delete;

    int port() const { return port_; }
    // The next connection to reach |point| is cut there, once.
    void arm(CutPoint point);
    void disarm();
    bool fired() const { return fired_; }
    // Cuts every open connection now; returns how many.
    int cutAll();
    // Cuts one open connection picked at random; false when none is open.
    bool cutOne(unsigned pick);
    int cuts() const { return cuts_; }
    // While set, new connections are closed at once, as if the server were down.
    void refuseNewConnections(bool refuse) { refusing_ = refuse; }

    struct Link;

private:
    void acceptLoop();
    void serve(std::shared_ptr<Link> link);
    // Whether the client message |type| with |text| cuts the link; |forwardFirst| when the
    // message still goes to the server.
    bool cutsAt(Link& link, char type, const QByteArray& text, bool& forwardFirst);

    QString unixSocket_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<Link>> links_;
    std::vector<std::thread> workers_;
    std::atomic<int> armed_{-1};
    std::atomic<bool> fired_{false};
    std::atomic<int> cuts_{0};
    std::atomic<bool> refusing_{false};
};

// The socket file of the server named by QARVO_TEST_PG (host folder and port).
QString TestServerSocket();

}  // namespace qarvo::test
