/*
 * Runs a real owner server on a thread of its own over the test database and talks to it by HTTPS
 * much as a browser would. OwnerServerRun binds a free port and serves until it is destroyed;
 * OwnerClient connects to that port, returns the cookies it was given and reads the csrf token
 * from the login page before posting the form. The servers of one run share a certificate made on
 * first use. Their clock is the system's plus an offset, so a test can let time pass without
 * waiting.
 */
#include "owner_fixture.h"

#include "data/password_hash.h"

#include <QDir>
#include <stdexcept>

namespace qarvo::test {

namespace {

// One certificate for the whole test run.
const OwnerCertificate& testCertificate() {
    // Made at the first call and kept to the end of the program. The folder is declared first, so
    // it is removed only after the certificate made in it is gone.
    static QTemporaryDir dir;
    static const OwnerCertificate certificate =
        MakeSelfSigned(dir.filePath(QStringLiteral("cert.pem")), dir.filePath(QStringLiteral("key.pem")), QStringLiteral("127.0.0.1"));
    return certificate;
}

}  // namespace

QString TestCertificateFile() { return testCertificate().certificateFile; }

QStringList OwnerRights() {
    return {QStringLiteral("yyzhtj"), QStringLiteral("spphtj"), QStringLiteral("hyphtj"), QStringLiteral("fwtccx"),
            QStringLiteral("jbcx"),   QStringLiteral("jzdcx")};
}

void AddOwnerOperator(Database& db, const QString& staffNo, const QString& password, const QStringList& rights) {
    db.exec(QStringLiteral("INSERT INTO users (user_bh, user_mc, user_ztmc, user_pass) VALUES (?, ?, ?, ?)"),
            {staffNo, QStringLiteral("老板"), QStringLiteral("可用"), HashPassword(password)});
    // The row must exist before the updates below, which would otherwise match nothing and grant
    // nothing, without an error.
    db.exec(QStringLiteral("INSERT INTO UserQx (Usercode) VALUES (?)"), {staffNo});
    // A placeholder can stand for a value but not for a column, so the name goes into the
    // statement's text.
    for (const QString& right : rights)  // our own fixed column names
        db.exec(QStringLiteral("UPDATE UserQx SET %1 = TRUE WHERE Usercode = ?").arg(right), {staffNo});
}

OwnerServerRun::OwnerServerRun(const ConnectionSettings& database, int threads, std::function<QDateTime()> businessTime) {
    OwnerServerConfig config;
    config.database = database;
    // Port 0 lets the system choose a free one; port() tells which after bind().
    config.port = 0;
    config.threads = threads;
    config.businessTime = std::move(businessTime);
    // The offset is read anew at each call, possibly on a server thread while advance() adds to
    // it, which is why it is atomic.
    config.clock = [this] { return std::chrono::system_clock::now() + std::chrono::seconds(offset_.load()); };
    const OwnerCertificate& certificate = testCertificate();
    if (!certificate.result)
        throw std::runtime_error(certificate.result.message.toStdString());
    // The server gets plain pointers; the shared certificate stays the owner and outlives it.
    server_ = std::make_unique<OwnerServer>(config, certificate.certificate.get(), certificate.key.get());
    // Bound before the thread starts, so that the port is known when the constructor returns and a
    // failure is thrown with no thread left to join.
    if (!server_->bind())
        throw std::runtime_error("the owner server could not bind");
    thread_ = std::thread([this] { server_->serve(); });
}

OwnerServerRun::~OwnerServerRun() {
    // stop() comes first because join() waits for serve() to return, and server_ may go only when
    // its thread has left it.
    server_->stop();
    thread_.join();
}

OwnerClient::OwnerClient(int port) : client_("127.0.0.1", port) {
    // The test certificate is self-signed; its own tests check it.
    client_.enable_server_certificate_verification(false);
    // Five seconds to connect and thirty for an answer, so a hanging server fails the test instead
    // of blocking it.
    client_.set_connection_timeout(5, 0);
    client_.set_read_timeout(30, 0);
}

httplib::Headers OwnerClient::headers() const {
    std::string cookie;
    for (const auto& [name, value] : cookies)
        cookie += (cookie.empty() ? "" : "; ") + name + "=" + value;
    httplib::Headers out;
    if (!cookie.empty())
        out.emplace("Cookie", cookie);
    return out;
}

void OwnerClient::keepCookies(const httplib::Result& result) {
    if (!result)
        return;
    for (const auto& [name, value] : result->headers) {
        if (name != "Set-Cookie")
            continue;
        // Only the part before the first semicolon is kept: "sid=abc; Path=/" stores abc under
        // sid. An empty value or Max-Age=0 is the server's way of deleting a cookie.
        const std::string pair = value.substr(0, value.find(';'));
        const size_t eq = pair.find('=');
        const std::string key = pair.substr(0, eq), kept = pair.substr(eq + 1);
        if (value.find("Max-Age=0") != std::string::npos || kept.empty())
            cookies.erase(key);
        else
            cookies[key] = kept;
    }
}

httplib::Result OwnerClient::get(const std::string& path) {
    httplib::Result result = client_.Get(path.c_str(), headers());
    keepCookies(result);
    return result;
}

httplib::Result OwnerClient::post(const std::string& path, const std::string& form) {
    httplib::Result result = client_.Post(path.c_str(), headers(), form, "application/x-www-form-urlencoded");
    keepCookies(result);
    return result;
}

// Sends the cookies but keeps none from the answer, so a walk over login and logout leaves the
// client's own as they were. The posted x=1 carries no csrf token. A method not listed goes out as
// OPTIONS.
httplib::Result OwnerClient::send(const std::string& method, const std::string& path) {
    const httplib::Headers h = headers();
    const char* p = path.c_str();
    if (method == "GET")
        return client_.Get(p, h);
    if (method == "HEAD")
        return client_.Head(p, h);
    if (method == "POST")
        return client_.Post(p, h, "x=1", "application/x-www-form-urlencoded");
    if (method == "PUT")
        return client_.Put(p, h, "x=1", "application/x-www-form-urlencoded");
    if (method == "PATCH")
        return client_.Patch(p, h, "x=1", "application/x-www-form-urlencoded");
    if (method == "DELETE")
        return client_.Delete(p, h);
    return client_.Options(p, h);
}

std::string OwnerClient::csrfOf(const std::string& page) const {
    const std::string mark = "name=\"csrf\" value=\"";
    const size_t at = page.find(mark);
    if (at == std::string::npos)
        return {};
    const size_t from = at + mark.size();
    return page.substr(from, page.find('"', from) - from);
}

httplib::Result OwnerClient::login(const QString& staffNo, const QString& password) {
    // The page gives the token, and any cookie set with it goes back with the POST. If the page
    // fails, an empty token is posted.
    const httplib::Result form = get("/login");
    const std::string token = form ? csrfOf(form->body) : std::string();
    return post("/login", FormEncode({{"csrf", token}, {"staff", staffNo.toStdString()}, {"password", password.toStdString()}}));
}

// Only values are encoded, so a password may hold & or =; names are taken as they are and must be
// plain.
std::string FormEncode(const std::map<std::string, std::string>& fields) {
    std::string out;
    for (const auto& [name, value] : fields)
        out += (out.empty() ? "" : "&") + name + "=" + httplib::detail::encode_query_param(value);
    return out;
}

}  // namespace qarvo::test
