// The owner server over HTTPS on 127.0.0.1: login, its form token, the lock, the session's
// cookie and lifetime, the rights of each page, the headers of every answer, and that no route
// says anything without a session.
#include "owner_fixture.h"

#include "maintenance/demo_shop.h"
#include "support/fuzz_input.h"

#include <gtest/gtest.h>

namespace qarvo {
namespace {

using test::kOwnerNo;
using test::kOwnerPassword;

// Every route of the server, as a browser would ask for it.
const std::vector<std::string> kRoutes{"/",       "/today",         "/api/today",       "/summary", "/ranking",
                                       "/staff",  "/shifts",        "/static/today.js", "/login",   "/logout",
                                       "/static/owner.css", "/no-such-page"};
// These are the pages that the rights decide about. All five also stand in kRoutes, and the tests
// compare their names with the menu links, so an entry must be the exact path of its page.
const std::vector<std::string> kPages{"/today", "/summary", "/ranking", "/staff", "/shifts"};

// Each test runs on a new fixture object with its own database and server, so failed logins,
// sessions and clock changes of one test do not reach the next.
class OwnerServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The database comes first because the server is started from its settings. The operator
        // is added in between, so he is there from the server's first request.
        database_ = std::make_unique<test::TestDatabase>(Engine::SQLite);
        test::AddOwnerOperator(database_->db(), kOwnerNo, kOwnerPassword, test::OwnerRights());
        server_ = std::make_unique<test::OwnerServerRun>(database_->settings());
    }
    void TearDown() override {
        // The server goes before the database it was started on, the reverse of the order in
        // SetUp.
        server_.reset();
        database_.reset();
    }
    Database& db() { return database_->db(); }
    int port() const { return server_->port(); }

    std::unique_ptr<test::TestDatabase> database_;
    std::unique_ptr<test::OwnerServerRun> server_;
};

// A request that got no answer gives an empty string here, so a comparison with an expected header
// fails plainly instead of reading through an empty result. A header that is missing gives the
// same empty string.
std::string headerOf(const httplib::Result& r, const char* name) { return r ? r->get_header_value(name) : std::string(); }

// The test walks one session from login to logout and then replays its old cookie. Each step uses
// what the one before left in the client, so the order matters.
TEST_F(OwnerServerTest, LoginGivesAStrictSecureSessionCookieAndLogoutEndsItOnTheServer) {
    test::OwnerClient browser(port());
    const httplib::Result login = browser.login(kOwnerNo, kOwnerPassword);
    ASSERT_TRUE(login);
    EXPECT_EQ(login->status, 303);
    EXPECT_EQ(headerOf(login, "Location"), "/today");
    std::string sessionCookie;
    // An answer may carry several Set-Cookie headers, since the headers are a multimap, so the
    // session's cookie is picked by its prefix. If it is missing, the string stays empty and each
    // attribute check below fails.
    for (const auto& [name, value] : login->headers)
        if (name == "Set-Cookie" && value.rfind("__Host-qarvo_owner=", 0) == 0)
            sessionCookie = value;
    // 43200 seconds are 12 × 3600, the same twelve hours after which the server itself ends a
    // session. Browsers accept the __Host- prefix only together with Secure and Path=/, and
    // without a Domain.
    for (const char* attribute : {"; Secure", "; HttpOnly", "; SameSite=Strict", "; Path=/", "; Max-Age=43200"})
        EXPECT_NE(sessionCookie.find(attribute), std::string::npos) << sessionCookie << " lacks " << attribute;
    EXPECT_FALSE(browser.cookies.count("__Host-qarvo_login")) << "the login form's token is used up";

    const httplib::Result today = browser.get("/today");
    ASSERT_TRUE(today);
    EXPECT_EQ(today->status, 200);
    EXPECT_NE(today->body.find("今日概况"), std::string::npos);
    EXPECT_NE(today->body.find("<script src=\"/static/today.js\"></script>"), std::string::npos);

    // The logout form needs the session's own token; without it the session goes on.
    const auto kept = browser.cookies;  // the cookie as it was, replayed after logout
    // Both a wrong token and an empty form must be refused. The 200 that follows shows that a
    // refused logout leaves the session as it was.
    EXPECT_EQ(browser.post("/logout", "csrf=wrong")->status, 403);
    EXPECT_EQ(browser.post("/logout", "")->status, 403);
    EXPECT_EQ(browser.get("/today")->status, 200);
    // The token comes from the page read before the two refused posts, so they must not have used
    // it up either.
    const httplib::Result logout = browser.post("/logout", test::FormEncode({{"csrf", browser.csrfOf(today->body)}}));
    EXPECT_EQ(logout->status, 303);
    EXPECT_EQ(headerOf(logout, "Location"), "/login");
    // The first client may have dropped its cookie on logout, which would prove nothing about the
    // server. A second client with the saved cookie shows that the server no longer knows the
    // session.
    test::OwnerClient replay(port());
    replay.cookies = kept;
    const httplib::Result after = replay.get("/today");
    EXPECT_EQ(after->status, 303);
    EXPECT_EQ(headerOf(after, "Location"), "/login");
}

TEST_F(OwnerServerTest, SpeaksOnlyTlsWithItsOwnCertificate) {
    // This client checks the certificate against the test's own file and for the address it
    // connects to. A certificate for another name would fail the handshake and leave no result.
    httplib::SSLClient verifying("127.0.0.1", port());
    verifying.set_ca_cert_path(test::TestCertificateFile().toLocal8Bit().constData());
    verifying.enable_server_certificate_verification(true);
    const httplib::Result login = verifying.Get("/login");
    ASSERT_TRUE(login) << "the certificate verifies for 127.0.0.1";
    EXPECT_EQ(login->status, 200);

    httplib::Client plain("127.0.0.1", port());
    // The timeout bounds the wait to two seconds in case the TLS port leaves a plain request
    // unanswered. The check below accepts both no answer at all and any answer other than 200.
    plain.set_read_timeout(2, 0);
    const httplib::Result refused = plain.Get("/login");
    EXPECT_FALSE(refused && refused->status == 200) << "no plain HTTP";
}

TEST_F(OwnerServerTest, TheLoginFormNeedsItsOwnTokenAndItsOwnSite) {
    struct Case {
        const char* what;
        // The flags say whether the cookie is sent, whether the form has a token field, and
        // whether that field holds the issued token. The last one counts only when the field is
        // sent.
        bool cookie, field, sameToken;
        std::string origin;
    };
    const Case cases[] = {
        {"no token at all", false, false, false, ""},
        {"form token without the cookie", false, true, true, ""},
        {"cookie without the form token", true, false, true, ""},
        {"tokens that differ", true, true, false, ""},
        {"posted from another site", true, true, true, "https://evil.example"},
    };
    // Each round posts the right staff number and password, so a 403 comes from the token or
    // origin check and not from the login data.
    for (const Case& c : cases) {
        test::OwnerClient browser(port());
        const std::string token = browser.csrfOf(browser.get("/login")->body);
        if (!c.cookie)
            browser.cookies.clear();
        std::map<std::string, std::string> form{{"staff", kOwnerNo.toStdString()}, {"password", kOwnerPassword.toStdString()}};
        // The differing token is 64 times the letter a, so the field is present and filled but
        // does not match the cookie.
        if (c.field)
            form["csrf"] = c.sameToken ? token : std::string(64, 'a');
        // A bare client is used so that the Cookie and Origin headers are exactly those built here
        // for the case.
        httplib::SSLClient raw("127.0.0.1", server_->port());
        raw.enable_server_certificate_verification(false);
        httplib::Headers headers;
        if (c.cookie)
            headers.emplace("Cookie", "__Host-qarvo_login=" + browser.cookies["__Host-qarvo_login"]);
        if (!c.origin.empty())
            headers.emplace("Origin", c.origin);
        const httplib::Result r = raw.Post("/login", headers, test::FormEncode(form), "application/x-www-form-urlencoded");
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->status, 403) << c.what;
        // A refusal that still handed out a session cookie would count as a login, so the headers
        // are checked besides the status.
        EXPECT_EQ(r->get_header_value("Set-Cookie").find("__Host-qarvo_owner=") , std::string::npos) << c.what;
    }
    // The same with everything in place gets in, also with the browser's own Origin.
    test::OwnerClient browser(port());
    EXPECT_EQ(browser.login(kOwnerNo, kOwnerPassword)->status, 303);
}

TEST_F(OwnerServerTest, FiveWrongPasswordsLockTheStaffNumberForFifteenMinutes) {
    test::OwnerClient browser(port());
    // The fifth wrong password is still answered with 401 like the four before. The lock shows at
    // the sixth attempt, which is why that one uses the right password.
    for (int i = 0; i < 5; ++i) {
        const httplib::Result wrong = browser.login(kOwnerNo, QStringLiteral("guess%1").arg(i));
        EXPECT_EQ(wrong->status, 401) << i;
        EXPECT_NE(wrong->body.find(kOwnerLoginFailedText.toStdString()), std::string::npos);
    }
    const httplib::Result locked = browser.login(kOwnerNo, kOwnerPassword);
    EXPECT_EQ(locked->status, 429);
    EXPECT_NE(locked->body.find(kOwnerLockedText.toStdString()), std::string::npos);
    EXPECT_FALSE(browser.cookies.count("__Host-qarvo_owner"));
    // The server's time is moved instead of waiting. Exactly fifteen minutes must be enough, so
    // the end of the lock belongs to the time when login works again.
    server_->advance(std::chrono::minutes(15));
    EXPECT_EQ(browser.login(kOwnerNo, kOwnerPassword)->status, 303);
}

TEST_F(OwnerServerTest, ASessionEndsTwelveHoursAfterLogin) {
    test::OwnerClient browser(port());
    ASSERT_EQ(browser.login(kOwnerNo, kOwnerPassword)->status, 303);
    // At 11:59:30 the session still answers, and thirty seconds later it is over. The request in
    // between must not extend it, because the lifetime runs from the login and not from the last
    // use.
    server_->advance(std::chrono::hours(12) - std::chrono::seconds(30));
    EXPECT_EQ(browser.get("/api/today")->status, 200);
    server_->advance(std::chrono::seconds(30));
    EXPECT_EQ(browser.get("/api/today")->status, 401);
    // An ended session gives a page request a redirect to the login form, while the API route
    // answers 401.
    EXPECT_EQ(headerOf(browser.get("/summary"), "Location"), "/login");
}

TEST_F(OwnerServerTest, EachPageNeedsTheRightOfItsReport) {
    struct Case {
        const char* staffNo;
        QStringList rights;
        // The first entry is also the page the login leads to, so the order counts: 811 may open
        // two pages and lands on /today.
        std::vector<std::string> open;  // of kPages; the others answer 403
    };
    // Two different rights, of 812 and 813, open the same ranking page, and either one alone is
    // enough. The right of 811 opens two pages at once.
    const Case cases[] = {
        {"811", {QStringLiteral("yyzhtj")}, {"/today", "/summary"}},
        {"812", {QStringLiteral("spphtj")}, {"/ranking"}},
        {"813", {QStringLiteral("hyphtj")}, {"/ranking"}},
        {"814", {QStringLiteral("fwtccx")}, {"/staff"}},
        {"815", {QStringLiteral("jbcx")}, {"/shifts"}},
    };
    for (const Case& c : cases) {
        test::AddOwnerOperator(db(), QString::fromLatin1(c.staffNo), kOwnerPassword, c.rights);
        test::OwnerClient browser(port());
        const httplib::Result login = browser.login(QString::fromLatin1(c.staffNo), kOwnerPassword);
        ASSERT_EQ(login->status, 303) << c.staffNo;
        EXPECT_EQ(headerOf(login, "Location"), c.open.front()) << c.staffNo;
        for (const std::string& page : kPages) {
            // The 403 answers are checked for the menu link as well: a page he may not open must
            // not be offered even on the page that refuses it.
            const bool open = std::find(c.open.begin(), c.open.end(), page) != c.open.end();
            const httplib::Result r = browser.get(page);
            EXPECT_EQ(r->status, open ? 200 : 403) << c.staffNo << " " << page;
            // The menu offers exactly the pages he may open.
            EXPECT_EQ(r->body.find("<a href=\"" + page + "\"") != std::string::npos, open) << c.staffNo << " " << page;
        }
        // The API route follows the right of /today. With a session but without the right it
        // answers 403, not the 401 of a missing session.
        EXPECT_EQ(browser.get("/api/today")->status, c.rights.contains(QStringLiteral("yyzhtj")) ? 200 : 403) << c.staffNo;
    }
    // A right taken away counts at the next page, not at the next login.
    test::OwnerClient browser(port());
    // Operator 815 was added in the loop above. His right is withdrawn after this login, so the
    // 403 shows that rights are read again for the request and not kept from the login.
    ASSERT_EQ(browser.login(QStringLiteral("815"), kOwnerPassword)->status, 303);
    db().exec(QStringLiteral("UPDATE UserQx SET jbcx = FALSE WHERE Usercode = ?"), {QStringLiteral("815")});
    EXPECT_EQ(browser.get("/shifts")->status, 403);
    // An operator stopped at the desk is out at his next page.
    test::OwnerClient stopped(port());
    ASSERT_EQ(stopped.login(QStringLiteral("814"), kOwnerPassword)->status, 303);
    db().exec(QStringLiteral("UPDATE users SET user_ztmc = ? WHERE user_bh = ?"), {QStringLiteral("停用"), QStringLiteral("814")});
    // A stopped operator is sent to the login form, unlike one who lost a right and gets 403 while
    // still signed in.
    EXPECT_EQ(headerOf(stopped.get("/staff"), "Location"), "/login");
    // Without any right of a page there is nothing to log in to.
    test::AddOwnerOperator(db(), QStringLiteral("816"), kOwnerPassword, {QStringLiteral("jzdcx")});
    // The password is right, so the answer is 403 and not the 401 of a failed login. The right he
    // does have belongs to none of the pages.
    EXPECT_EQ(test::OwnerClient(port()).login(QStringLiteral("816"), kOwnerPassword)->status, 403);
}

TEST_F(OwnerServerTest, EveryAnswerCarriesTheSecurityHeaders) {
    test::OwnerClient browser(port());
    // Answers of many kinds are collected first and checked in one loop, which looks at the
    // headers and leaves the status aside.
    std::vector<httplib::Result> answers;
    answers.push_back(browser.get("/login"));
    answers.push_back(browser.get("/today"));  // redirect without a session
    answers.push_back(browser.login(kOwnerNo, QStringLiteral("wrong")));
    // The login stands before the loop over the routes, so these are asked with a session. The
    // answers without one were taken above.
    answers.push_back(browser.login(kOwnerNo, kOwnerPassword));
    for (const std::string& route : kRoutes)
        answers.push_back(browser.get(route));
    answers.push_back(browser.send("PUT", "/today"));
    answers.push_back(browser.send("DELETE", "/api/today"));
    for (const httplib::Result& r : answers) {
        ASSERT_TRUE(r);
        // Only the start of the policy is compared, so further directives may follow it.
        EXPECT_EQ(r->get_header_value("Content-Security-Policy").rfind("default-src 'self'", 0), 0u) << r->status;
        EXPECT_EQ(r->get_header_value("Cache-Control"), "no-store") << r->status;
        EXPECT_EQ(r->get_header_value("X-Content-Type-Options"), "nosniff") << r->status;
        EXPECT_EQ(r->get_header_value("X-Frame-Options"), "DENY") << r->status;
    }
    // Nothing outside the program: no address of another host in any page.
    for (const std::string& page : kPages) {
        const std::string body = browser.get(page)->body;
        EXPECT_EQ(body.find("http://"), std::string::npos) << page;
        EXPECT_EQ(body.find("https://"), std::string::npos) << page;
        // Under default-src 'self' a browser blocks inline styles and scripts unless a directive
        // allows them, so a page relying on them would look or work differently there.
        EXPECT_EQ(body.find(" style="), std::string::npos) << page;
        EXPECT_EQ(body.find("<script>"), std::string::npos) << page;
    }
}

TEST_F(OwnerServerTest, NoRouteAnswersWithoutASession) {
    // The demo data gives the reports something to show. On an empty shop the search for figures
    // in the bodies would pass without proving much.
    ASSERT_EQ(LoadDemoShop(db()).ok, true);
    test::OwnerClient stranger(port());
    for (const std::string& route : kRoutes) {
        for (const char* method : {"GET", "POST"}) {
            const httplib::Result r = stranger.send(method, route);
            ASSERT_TRUE(r) << method << " " << route;
            const bool publicRoute = route == "/login" || route == "/static/owner.css" || route == "/no-such-page";
            if (publicRoute)
                continue;
            // A page redirects to the login form, the API answers 401, and a method the route does
            // not take may get 405. A 200 or a 403 fails the test.
            EXPECT_TRUE(r->status == 303 || r->status == 401 || r->status == 405) << method << " " << route << " " << r->status;
            if (r->status == 303) {
                EXPECT_EQ(r->get_header_value("Location"), "/login") << route;
            }
            // A right status could still come with data in its body, so the text is searched too,
            // whatever the status was.
            EXPECT_EQ(r->body.find("现金"), std::string::npos) << route;
            EXPECT_EQ(r->body.find("var root"), std::string::npos) << route;
        }
    }
    // A made-up session cookie is no session.
    stranger.cookies["__Host-qarvo_owner"] = RandomToken().toStdString();
    EXPECT_EQ(stranger.get("/api/today")->status, 401);
    EXPECT_EQ(stranger.get("/today")->status, 303);
}

// Fuzz: cookies, period values and login forms of random bytes never make the server fail, and
// it goes on answering the real session.
TEST_F(OwnerServerTest, FuzzRequestsNeverFailTheServer) {
    ASSERT_EQ(LoadDemoShop(db()).ok, true);
    test::OwnerClient browser(port());
    ASSERT_EQ(browser.login(kOwnerNo, kOwnerPassword)->status, 303);
    const std::string session = browser.cookies["__Host-qarvo_owner"];
    test::FuzzInput fuzz(32);
    const auto printable = [&fuzz](int maxLength) {
        std::string out;
        // Each byte is mapped to one of the 95 characters from 0x20 to 0x7E, for example 0xFF to
        // 'a' (255 % 95 = 65, and 0x20 + 65 = 0x61). Control characters such as line breaks, which
        // would break a header line, cannot appear.
        for (char c : fuzz.bytes(maxLength))
            out += static_cast<char>(0x20 + (static_cast<unsigned char>(c) % 0x5F));
        return out;
    };
    const char* fields[] = {"range", "date", "from", "to"};
    for (int i = 0; i < 300; ++i) {
        test::OwnerClient probe(port());
        // Some rounds carry the real session, so random periods also reach the code behind the
        // login. The altered session is sent as hex, which keeps any byte usable in a header.
        probe.cookies["__Host-qarvo_owner"] =
            fuzz.chance(60) ? session : fuzz.mutated(QByteArray::fromStdString(session), fuzz.chance(50)).toHex().toStdString();
        if (fuzz.chance(30))
            probe.cookies[printable(12)] = printable(80);
        std::string query;
        // Each field may be left out, so the first one present gets the question mark and the
        // others an ampersand. The values are percent-encoded, because raw bytes would spoil the
        // request line before the server's own parsing saw them.
        for (const char* field : fields)
            if (fuzz.chance(70))
                query += std::string(query.empty() ? "?" : "&") + field + "=" +
                         httplib::detail::encode_query_param(fuzz.chance(50) ? fuzz.bytes(24).toStdString() : printable(12));
        const std::string path = kPages[static_cast<size_t>(fuzz.below(static_cast<int>(kPages.size())))] + query;
        // The login posts are either plain bytes or a form with its field names. The printable
        // values are not encoded, so an & or = among them can split the form in unexpected places.
        const httplib::Result page = fuzz.chance(80) ? probe.get(path)
                                                     : probe.post("/login", fuzz.chance(50) ? fuzz.bytes(200).toStdString()
                                                                                           : "csrf=" + printable(64) + "&staff=" +
                                                                                                 printable(8) + "&password=" + printable(20));
        ASSERT_TRUE(page) << i << " " << path;
        // Refusals and redirects are fine here. What counts is that an answer came and that it is
        // not a server error.
        EXPECT_LT(page->status, 500) << i << " " << path;
    }
    // This client sent nothing during the loop. Its session must have outlived the requests made
    // with the same cookie and the failed logins of the probes.
    EXPECT_EQ(browser.get("/summary?range=month")->status, 200);
}

}  // namespace
}  // namespace qarvo
