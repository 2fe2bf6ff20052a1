/*
 * Relays client connections to a PostgreSQL server's Unix socket and breaks them at chosen points,
 * so a test can see how a client copes with a lost link. An acceptor thread pairs each client with
 * its own server connection in a Link and starts a worker thread for the pair. Server bytes pass
 * through unread, while client bytes are split into whole messages and checked against the armed
 * cut point before they go on. A cut from another thread only shuts the sockets down; the worker
 * then wakes, leaves its loop and closes them.
 */
#include "support/pg_cut_proxy.h"

#include "support/test_db.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSet>
#include <QtEndian>
#include <chrono>
#include <stdexcept>

namespace qarvo::test {

// The mutex keeps the two descriptors from being closed while another thread shuts them down. The
// parsing state further down is touched by the link's worker alone and needs no lock.
struct PgCutProxy::Link {
    std::mutex mutex;
    int client = -1;
    int server = -1;
    bool closed = false;
    // Client side: the start-up packets carry no type byte; SSL and GSS requests come before.
    bool typed = false;
    bool inTransaction = false;
    // Query messages seen since BEGIN, which itself leaves the count at 0.
    int sinceBegin = 0;
    bool wroteToken = false;
    QSet<QByteArray> tokenStatements;  // prepared statement names that write op_tokens
    QByteArray pending;

    void cut() {
        std::lock_guard lock(mutex);
        // Once the worker has closed the descriptors, their numbers may already belong to other
        // sockets, so they must not be shut down again.
        if (closed)
            return;
        ::shutdown(client, SHUT_RDWR);
        ::shutdown(server, SHUT_RDWR);
    }
};

namespace {

constexpr quint32 kSslRequest = 80877103;
constexpr quint32 kGssRequest = 80877104;

bool writeAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        // send may take only part of the data, hence the loop. Without MSG_NOSIGNAL, a peer that
        // has gone would raise SIGPIPE and end the test program instead of giving an error here.
        const ssize_t written = ::send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

int connectUnix(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = path.toLocal8Bit();
    if (fd < 0 || bytes.size() >= static_cast<qsizetype>(sizeof address.sun_path))
        return -1;
    // The path is shorter than sun_path here, so a zero byte from the initialiser still ends it.
    std::copy(bytes.begin(), bytes.end(), address.sun_path);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A prefix test that ignores case and surrounding blanks: "begin isolation level serializable"
// counts as BEGIN.
bool startsWithWord(const QByteArray& text, const char* word) {
    return text.trimmed().toUpper().startsWith(word);
}

}  // namespace

// PostgreSQL names its socket file after the port: host /tmp and port 5432 give
// /tmp/.s.PGSQL.5432.
QString TestServerSocket() {
    const ConnectionSettings server = TestServerSettings();
    return QStringLiteral("%1/.s.PGSQL.%2").arg(server.host).arg(server.port);
}

PgCutProxy::PgCutProxy(const QString& unixSocket) : unixSocket_(unixSocket) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The address holds port 0, so the system picks a free port; getsockname reads it back for
    // port().
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 64) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("the proxy cannot listen on 127.0.0.1");
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

PgCutProxy::~PgCutProxy() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    // The acceptor must end first: after that no link or worker can be added, so the cut and the
    // joins below reach them all.
    acceptor_.join();
    cutAll();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    for (std::thread& worker : workers)
        worker.join();
    ::close(listener_);
}

void PgCutProxy::arm(CutPoint point) {
    // Cleared before the point is armed; the other way round, a cut made at once could have its
    // mark wiped out.
    fired_ = false;
    armed_ = static_cast<int>(point);
}

void PgCutProxy::disarm() { armed_ = -1; }

int PgCutProxy::cutAll() {
    std::vector<std::shared_ptr<Link>> links;
    {
        std::lock_guard lock(mutex_);
        links = links_;
    }
    int cut = 0;
    for (const auto& link : links) {
        std::lock_guard lock(link->mutex);
        if (link->closed)
            continue;
        ::shutdown(link->client, SHUT_RDWR);
        ::shutdown(link->server, SHUT_RDWR);
        ++cut;
    }
    cuts_ += cut;
    return cut;
}

bool PgCutProxy::cutOne(unsigned pick) {
    std::shared_ptr<Link> link;
    {
        std::lock_guard lock(mutex_);
        std::vector<std::shared_ptr<Link>> open;
        for (const auto& l : links_)
            if (!l->closed)
                open.push_back(l);
        if (open.empty())
            return false;
        // The remainder keeps any pick in range: 7 with 3 open links gives index 1.
        link = open[pick % open.size()];
    }
    link->cut();
    ++cuts_;
    return true;
}

void PgCutProxy::acceptLoop() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        // The timeout makes the loop look at stopping_ at least every 200 ms, even when no client
        // comes.
        if (::poll(&waiting, 1, 200) <= 0)
            continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        if (refusing_) {
            ::close(client);
            continue;
        }
        const int server = connectUnix(unixSocket_);
        if (server < 0) {
            ::close(client);
            continue;
        }
        auto link = std::make_shared<Link>();
        link->client = client;
        link->server = server;
        std::lock_guard lock(mutex_);
        // Finished links go, so a long run keeps a short list.
        std::erase_if(links_, [](const std::shared_ptr<Link>& l) {
            std::lock_guard linkLock(l->mutex);
            return l->closed;
        });
        links_.push_back(link);
        // The worker holds its own reference, so dropping the link from the list never frees it
        // under a running thread. The thread objects stay in workers_ until the destructor joins
        // them.
        workers_.emplace_back([this, link] { serve(link); });
    }
}

// Must see each typed client message even while nothing is armed, because it also follows the
// transaction state that a later arm() depends on.
bool PgCutProxy::cutsAt(Link& link, char type, const QByteArray& text, bool& forwardFirst) {
    forwardFirst = false;
    if (type != 'Q')
        return false;
    const bool begins = startsWithWord(text, "BEGIN") || startsWithWord(text, "START TRANSACTION");
    const bool ends = startsWithWord(text, "COMMIT") || startsWithWord(text, "ROLLBACK");
    if (begins) {
        link.inTransaction = true;
        link.sinceBegin = 0;
        link.wroteToken = false;
    } else if (link.inTransaction) {
        ++link.sinceBegin;
    }
    // The driver prepares "PREPARE name AS ..." once and runs "EXECUTE name (...)".
    const QByteArray words = text.trimmed();
    // Prepared statements outlive a transaction, so the names are kept for the whole connection. A
    // later "EXECUTE name (...)" does not mention the table and can only be recognised by its
    // name.
    if (startsWithWord(words, "PREPARE") && words.contains("op_tokens"))
        link.tokenStatements.insert(words.split(' ').value(1));
    if (link.inTransaction && (words.contains("op_tokens") ||
                               (startsWithWord(words, "EXECUTE") && link.tokenStatements.contains(words.split(' ').value(1)))))
        link.wroteToken = true;
    bool cut = false;
    switch (armed_.load()) {
    case static_cast<int>(CutPoint::BeforeBegin): cut = begins; break;
    // After BEGIN, A, B, C the message D brings the count to 4 and is cut. If the fourth is COMMIT
    // or ROLLBACK, nothing is cut and the point stays armed for a longer transaction.
    case static_cast<int>(CutPoint::MidTransaction): cut = link.inTransaction && !ends && link.sinceBegin == 4; break;
    case static_cast<int>(CutPoint::AfterCommitSent):
        cut = link.inTransaction && startsWithWord(text, "COMMIT");
        forwardFirst = cut;
        break;
    case static_cast<int>(CutPoint::CommitLost): cut = link.inTransaction && startsWithWord(text, "COMMIT"); break;
    case static_cast<int>(CutPoint::AfterTokenCommitSent):
        cut = link.inTransaction && link.wroteToken && startsWithWord(text, "COMMIT");
        forwardFirst = cut;
        break;
    default: break;
    }
    // Cleared only after the switch, because the COMMIT cases above still need the flag.
    if (ends)
        link.inTransaction = false;
    if (cut) {
        int expected = armed_.load();
        // Swapping in -1 in one step lets just one of several connections have the cut; for the
        // others the message is forwarded as usual.
        if (!armed_.compare_exchange_strong(expected, -1))
            return false;  // another connection took it
        // Set before the message is forwarded or the link closed, so fired() tells that a cut was
        // taken, not that it is complete.
        fired_ = true;
    }
    return cut;
}

void PgCutProxy::serve(std::shared_ptr<Link> link) {
    char buffer[16384];
    bool open = true;
    while (open && !stopping_) {
        pollfd fds[2] = {{link->client, POLLIN, 0}, {link->server, POLLIN, 0}};
        if (::poll(fds, 2, 200) <= 0)
            continue;
        if (fds[1].revents) {
            const ssize_t got = ::recv(link->server, buffer, sizeof buffer, 0);
            if (got <= 0 || !writeAll(link->client, buffer, got))
                open = false;
        }
        if (!open || !fds[0].revents)
            continue;
        const ssize_t got = ::recv(link->client, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        link->pending.append(buffer, got);
        // Forward whole messages only, each looked at before it goes.
        for (;;) {
            QByteArray& p = link->pending;
            const int header = link->typed ? 5 : 4;
            if (p.size() < header)
                break;
            // The length counts itself but not the type byte. A query "BEGIN" has length 4 + 5 + 1
            // = 10, so 11 bytes in all, and its text starts at offset 5.
            const quint32 length = qFromBigEndian<quint32>(p.constData() + (link->typed ? 1 : 0));
            const qsizetype total = (link->typed ? 1 : 0) + static_cast<qsizetype>(length);
            if (p.size() < total)
                break;
            const QByteArray message = p.left(total);
            p.remove(0, total);
            bool forwardFirst = false;
            bool cut = false;
            if (!link->typed) {
                const quint32 code = total >= 8 ? qFromBigEndian<quint32>(message.constData() + 4) : 0;
                // After an SSL or GSS request the client still sends its real start-up packet,
                // which has no type byte either, so the flag turns only on another code.
                link->typed = code != kSslRequest && code != kGssRequest;
            } else {
                QByteArray text = message.mid(5);
                text.chop(1);  // the terminating NUL
                cut = cutsAt(*link, message[0], text, forwardFirst);
            }
            if (!cut || forwardFirst)
                if (!writeAll(link->server, message.constData(), message.size())) {
                    open = false;
                    break;
                }
            if (cut) {
                if (forwardFirst) {
                    // The server has answered, so it has committed; the client never hears it.
                    pollfd answer{link->server, POLLIN, 0};
                    // Waits at most five seconds, then goes on to cut even if no answer came.
                    if (::poll(&answer, 1, 5000) > 0)
                        (void)::recv(link->server, buffer, sizeof buffer, 0);
                }
                ++cuts_;
                open = false;
                break;
            }
        }
    }
    // Held while closing, so cut() and cutAll() either finish their shutdown first or find the
    // link closed.
    std::lock_guard lock(link->mutex);
    ::close(link->client);
    ::close(link->server);
    link->closed = true;
}

}  // namespace qarvo::test
