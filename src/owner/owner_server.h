#pragma once
// qarvo-owner's HTTPS server: the login, the sessions and the pages, on a database it only
// reads. Each worker thread has its own read-only connection.

#include "data/database.h"
#include "owner/owner_access.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace qarvo {

struct OwnerServerConfig {
    ConnectionSettings database;  // opened read-only whatever readOnly says
    QString listenAddress = QStringLiteral("127.0.0.1");
    int port = 8443;              // 0: any free port (tests)
    int threads = 64;             // each keeps a connection open once it served a page
    OwnerClock clock = SystemOwnerClock();  // sessions and login locks
    // The business clock of every connection (tests); empty: the database's own, as at the desk.
    std::function<QDateTime()> businessTime;
};

class OwnerServer {
public:
    // |certificate| and |key| are copied; the caller keeps its own.
    OwnerServer(OwnerServerConfig config, X509* certificate, EVP_PKEY* key);
    ~OwnerServer();
    OwnerServer(const OwnerServer&) = delete;
    OwnerServer& operator=(const OwnerServer&) = delete;

    // False when the TLS setup failed or the address cannot be bound.
    bool bind();
    int port() const;
    // Serves until stop(); returns false when serving could not start.
    bool serve();
    void stop();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qarvo
