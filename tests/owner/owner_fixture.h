#pragma once
// A qarvo-owner server on 127.0.0.1 over the test database, with a clock the test moves, and an
// HTTPS client that keeps the cookies it is given.

#include "owner/owner_certificate.h"
#include "owner/owner_server.h"
#include "support/test_db.h"

#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <httplib.h>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace qarvo::test {

// The operator of the owner tests and his password.
inline const QString kOwnerNo = QStringLiteral("801");
inline const QString kOwnerPassword = QStringLiteral("boss-Pa55");

// Every right an owner page needs.
QStringList OwnerRights();

// The certificate file every test server shows.
QString TestCertificateFile();

// An operator with a password and exactly |rights|.
void AddOwnerOperator(Database& db, const QString& staffNo, const QString& password, const QStringList& rights);

class OwnerServerRun {
public:
    // |businessTime| pins the server's business clock (empty: the database's own).
    explicit OwnerServerRun(const ConnectionSettings& database, int threads = 4, std::function<QDateTime()> businessTime = {});
    ~OwnerServerRun();

    int port() const { return server_->port(); }
    // Moves the server's clock on.
    void advance(std::chrono::seconds by) { offset_ += by.count(); }

private:
    std::atomic<long long> offset_{0};
    std::unique_ptr<OwnerServer> server_;
    std::thread thread_;
};

class OwnerClient {
public:
    explicit OwnerClient(int port);

    httplib::Result get(const std::string& path);
    httplib::Result post(const std::string& path, const std::string& form);
    // Any method, for the walk over every route.
    httplib::Result send(const std::string& method, const std::string& path);

    // GET /login, then POST the form with its token. Returns the POST's result.
    httplib::Result login(const QString& staffNo, const QString& password);
    // The token of the logout form on |page|.
    std::string csrfOf(const std::string& page) const;

    std::map<std::string, std::string> cookies;

private:
    httplib::Headers headers() const;
    void keepCookies(const httplib::Result& result);
    httplib::SSLClient client_;
};

std::string FormEncode(const std::map<std::string, std::string>& fields);

}  // namespace qarvo::test
