/*
 * Serves the owner's pages over HTTPS with httplib, behind a login and a session cookie.
 * OwnerServer forwards to Impl, whose constructor sets limits and registers the routes; after that
 * bind() must succeed before serve() is called. A page request goes through visitor(), which finds
 * the session and reads the operator's rights afresh, then through the page's right check, and
 * only then to the query and the HTML. Handlers run on a pool of worker threads, each with its own
 * read-only database connection, while the sessions, the login throttle and the hashing semaphore
 * are shared between them.
 */
#include "owner/owner_server.h"

#include "data/failure_log.h"
#include "data/messages.h"
#include "data/server_time.h"
#include "owner/owner_assets.h"
#include "owner/owner_pages.h"
#include "owner/owner_reports.h"
#include "reports/rankings.h"

#include <QAtomicInteger>
#include <httplib.h>
#include <semaphore>

namespace qarvo {

namespace {

// "__Host-": the browser keeps the cookie for this host only, sent over HTTPS only.
const std::string kSessionCookie = "__Host-qarvo_owner";
// Holds the token of the login form before there is a session; login() compares it with the form's
// csrf field.
const std::string kLoginCookie = "__Host-qarvo_login";
const std::string kHtml = "text/html; charset=utf-8";

// Installed as httplib's default headers, so handlers need not set them one by one.
httplib::Headers securityHeaders() {
    return {
        {"Content-Security-Policy", "default-src 'self'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'"},
        {"Cache-Control", "no-store"},
        {"X-Content-Type-Options", "nosniff"},
        {"X-Frame-Options", "DENY"},
        // "no-referrer" would make the browser send "Origin: null" with the forms, which the origin check refuses.
        {"Referrer-Policy", "same-origin"},
    };
}

std::string utf8(const QString& text) { return text.toStdString(); }
QString text(const std::string& bytes) { return QString::fromStdString(bytes); }

// The __Host- prefix obliges a cookie to have Secure and Path=/ and no Domain; browsers drop it
// otherwise, so these attributes must stay. A maxAge of 0 makes the browser delete the cookie.
std::string cookieHeader(const std::string& name, const QString& value, long maxAge) {
    return name + "=" + utf8(value) + "; Path=/; Secure; HttpOnly; SameSite=Strict; Max-Age=" + std::to_string(maxAge);
}

// Splits the header at semicolons and returns the first cookie of that name, or an empty string.
// For "x=1; name=T" the first part fails the comparison, the second loses its leading space and
// gives "T".
QString cookieOf(const httplib::Request& req, const std::string& name) {
    const std::string header = req.get_header_value("Cookie");
    size_t at = 0;
    while (at < header.size()) {
        size_t end = header.find(';', at);
        if (end == std::string::npos)
            end = header.size();
        std::string part = header.substr(at, end - at);
        const size_t first = part.find_first_not_of(' ');
        part = first == std::string::npos ? std::string() : part.substr(first);
        // Comparing with the equals sign included keeps a longer name that merely begins the same
        // way from matching.
        if (part.compare(0, name.size() + 1, name + "=") == 0)
            return text(part.substr(name.size() + 1));
        at = end + 1;
    }
    return {};
}

// The form fields of a POST body only, never of its URL.
httplib::Params formOf(const httplib::Request& req) {
    httplib::Params fields;
    // This helper sits in httplib's internal detail namespace, so a library update may change it;
    // check this call then.
    httplib::detail::parse_query_text(req.body, fields);
    return fields;
}

QString field(const httplib::Params& fields, const char* name) {
    const auto it = fields.find(name);
    return it == fields.end() ? QString() : text(it->second);
}

// A parameter that is absent comes back empty, which ParsePeriodChoice replaces with its defaults.
QString query(const httplib::Request& req, const char* name) { return text(req.get_param_value(name)); }

// 303 tells the browser to fetch the target with GET, also after a POST, so reloading the target
// page does not send the form again.
void redirect(httplib::Response& res, const std::string& to) {
    res.status = 303;
    res.set_header("Location", to);
}

// A POST from another site's page carries its own Origin: refused whatever the token says.
bool sameOrigin(const httplib::Request& req) {
    // Without the header there is nothing to compare, and the decision rests on the token check
    // that both callers make beside this one.
    if (!req.has_header("Origin"))
        return true;
    // Browsers put a port other than the default into both Origin and Host, so the comparison also
    // holds on such a port.
    return req.get_header_value("Origin") == "https://" + req.get_header_value("Host");
}

// Numbers the Impl instances of the process. Worker connections are thread-local and not tied to
// an instance, so the number shows whether a connection was opened by the current one.
QAtomicInteger<quint64> serverGenerations;

}  // namespace

// Holds the server and its shared state; its private methods run inside request handlers, on
// httplib's worker threads.
class OwnerServer::Impl {
public:
    // The throttle and the session store read config_.clock, so config_ has to be declared, and
    // thereby initialized, before them. The generation starts at 1, leaving 0 for a connection
    // that was never opened.
    Impl(OwnerServerConfig config, X509* certificate, EVP_PKEY* key)
        : config_(std::move(config)), server_(certificate, key), throttle_(config_.clock), sessions_(config_.clock),
          generation_(serverGenerations.fetchAndAddRelaxed(1) + 1) {
        // Set here whatever the caller passed, before a worker opens its connection from this
        // configuration.
        config_.database.readOnly = true;
        // A configured count of zero or less still gives one worker.
        const size_t threads = static_cast<size_t>(std::max(1, config_.threads));
        server_.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
        server_.set_default_headers(securityHeaders());
        server_.set_keep_alive_max_count(1000);
        // Bounds request bodies to 16 KiB, as the only forms read here are login and logout;
        // httplib refuses longer ones.
        server_.set_payload_max_length(16 * 1024);
        server_.set_read_timeout(10, 0);
        // Runs on the worker whose handler threw, so dropConnection() discards exactly that
        // thread's connection and the next request opens a new one. The visitor sees only the
        // general failure text; the details of a standard exception go to the log.
        server_.set_exception_handler([this](const httplib::Request&, httplib::Response& res, std::exception_ptr error) {
            dropConnection();
            try {
                if (error)
                    std::rethrow_exception(error);
            } catch (const std::exception& e) {
                LogFailure(QStringLiteral("老板手机查看"), e);
            } catch (...) {
            }
            res.status = 500;
            res.set_content(utf8(kOperationFailedText), "text/plain; charset=utf-8");
        });
        routes();
    }

    bool bind() {
        // Tested first because an invalid server has no TLS context for the next step to
        // configure.
        if (!server_.is_valid())
            return false;
        SSL_CTX_set_min_proto_version(server_.ssl_context(), TLS1_2_VERSION);
        const std::string host = utf8(config_.listenAddress);
        // Port 0 lets the system pick a free port, which port() reports afterwards; a failed bind
        // gives a value that is not positive.
        if (config_.port == 0) {
            port_ = server_.bind_to_any_port(host);
            return port_ > 0;
        }
        port_ = config_.port;
        return server_.bind_to_port(host, port_);
    }

    int port() const { return port_; }
    // Blocks until stop() is called, which therefore has to come from another thread.
    bool serve() { return server_.listen_after_bind(); }
    void stop() { server_.stop(); }

private:
    struct WorkerConnection {
        quint64 generation = 0;
        std::unique_ptr<Database> db;
    };
    // One slot per thread, shared by all Impl instances that may use the thread, hence the
    // generation stored beside the connection.
    static WorkerConnection& worker() {
        thread_local WorkerConnection connection;
        return connection;
    }

    // The calling worker's own connection, opened at its first use and again after a failure.
    Database& database() {
        WorkerConnection& connection = worker();
        if (!connection.db || connection.generation != generation_) {
            // The old connection is released before opening, and the generation is recorded only
            // afterwards. If opening throws, the slot stays empty and the next call tries again.
            connection.db.reset();
            connection.db = Database::open(config_.database);
            connection.generation = generation_;
        }
        // Applied on every call and not just at opening, so a connection that lives across
        // requests does not keep an earlier request's time.
        if (config_.businessTime)
            connection.db->pinClock(config_.businessTime());
        return *connection.db;
    }
    // After a database failure: a server restarted or a connection lost is connected afresh.
    static void dropConnection() { worker().db.reset(); }

    // What a handler knows of the logged-in operator: a copy of the session, the rights read for
    // this request, and the cookie's token.
    struct Visitor {
        OwnerSession owner;
        Session rights;
        QString token;
    };

    // The session of the request with its rights read now; nullopt after the response is set.
    std::optional<Visitor> visitor(const httplib::Request& req, httplib::Response& res, bool api) {
        // With no session, a page request is redirected to the login while an API request gets 401
        // and a small JSON body, which a script can tell apart from data.
        const QString token = cookieOf(req, kSessionCookie);
        std::optional<OwnerSession> owner = token.isEmpty() ? std::nullopt : sessions_.find(token);
        if (!owner) {
            if (api) {
                res.status = 401;
                res.set_content("{\"ok\":false}", "application/json");
            } else {
                redirect(res, "/login");
            }
            return std::nullopt;
        }
        Visitor v{*owner, {}, token};
        // Reading the rights on each request means a right that is withdrawn stops working at the
        // next request and not at the next login.
        if (const OpResult rights = LoadOwnerRights(database(), owner->staffNo, v.rights); !rights) {
            // The message text is what separates a database failure from a refused operator. A
            // failure answers 503 and leaves the session open, so the operator need not log in
            // again once the database is back.
            if (rights.message == kOperationFailedText) {
                dropConnection();
                res.status = 503;
                res.set_content(utf8(kOperationFailedText), "text/plain; charset=utf-8");
                return std::nullopt;
            }
            // The operator was stopped or removed: his sessions end.
            sessions_.close(token);
            res.set_header("Set-Cookie", cookieHeader(kSessionCookie, QString(), 0));
            redirect(res, "/login");
            return std::nullopt;
        }
        return v;
    }

    // The frame keeps a pointer to v.rights, so the Visitor must outlive it; handlers hold both
    // until the HTML is built.
    PageFrame frameOf(const Visitor& v, const QString& path) const { return PageFrame{path, v.owner.staffNo, v.owner.csrfToken, &v.rights}; }

    // A page of the menu: session, then its right; |render| gives the HTML.
    using Render = std::function<QString(Database&, const PageFrame&, const Visitor&, const httplib::Request&)>;
    // The route and render are captured by value because the handler runs long after this call has
    // returned. A path missing from OwnerPages() answers 403, with the path itself as title.
    void page(const char* path, Render render) {
        const QString route = QString::fromLatin1(path);
        server_.Get(path, [this, route, render](const httplib::Request& req, httplib::Response& res) {
            const std::optional<Visitor> v = visitor(req, res, false);
            if (!v)
                return;
            const PageFrame frame = frameOf(*v, route);
            const OwnerPageInfo* info = FindOwnerPage(route);
            if (!info || !MayView(v->rights, *info)) {
                res.status = 403;
                res.set_content(utf8(MessagePageHtml(frame, info ? info->title : route, kOwnerNoRightText)), kHtml);
                return;
            }
            res.set_content(utf8(render(database(), frame, *v, req)), kHtml);
        });
    }

    // Today is the database server's date, which stands in for dates the query leaves out.
    OwnerPeriodChoice periodChoice(Database& db, const httplib::Request& req) {
        return ParsePeriodChoice(query(req, "range"), query(req, "date"), query(req, "from"), query(req, "to"), ServerDate(db));
    }

    // Puts one fresh token into both the cookie and the form, so a later POST can show that the
    // two belong together. Opening the login again replaces the cookie: a form left in another tab
    // then fails the comparison and gets a new page.
    void loginPage(httplib::Response& res, const QString& message, int status) {
        const QString token = RandomToken();
        res.status = status;
        res.set_header("Set-Cookie", cookieHeader(kLoginCookie, token, 3600));
        res.set_content(utf8(LoginPageHtml(token, message)), kHtml);
    }

    // The order matters: origin and token first, then the lock, then the costly password check,
    // and a session only after the rights show a page to open. Each refusal returns a new login
    // page with a new token.
    void login(const httplib::Request& req, httplib::Response& res) {
        const httplib::Params form = formOf(req);
        if (!sameOrigin(req) || !SameToken(cookieOf(req, kLoginCookie), field(form, "csrf"))) {
            loginPage(res, QStringLiteral("页面已过期，请重新登录"), 403);
            return;
        }
        // The trimmed number is used for the throttle, the password check and the session alike,
        // so added spaces do not make a separate throttle entry.
        const QString staffNo = field(form, "staff").trimmed();
        const QString address = text(req.remote_addr);
        if (throttle_.locked(staffNo, address)) {
            loginPage(res, kOwnerLockedText, 429);
            return;
        }
        Database& db = database();
        OpResult checked;
        {
            // A password check takes tens of megabytes for a moment: a few at a time.
            hashing_.acquire();
            checked = CheckOwnerPassword(db, staffNo, field(form, "password"));
            hashing_.release();
        }
        if (!checked) {
            // A database failure says nothing about the password, so it is not counted as a failed
            // attempt.
            if (checked.message == kOperationFailedText)
                dropConnection();
            else
                throttle_.failed(staffNo, address);
            loginPage(res, checked.message, 401);
            return;
        }
        Session rights;
        const OpResult loaded = LoadOwnerRights(db, staffNo, rights);
        // A correct password without a viewable page opens no session and leaves the throttle as
        // it was.
        const OwnerPageInfo* first = loaded ? FirstViewablePage(rights) : nullptr;
        if (!first) {
            loginPage(res, loaded ? kOwnerNoRightText : loaded.message, 403);
            return;
        }
        throttle_.succeeded(staffNo, address);
        const QString token = sessions_.open(staffNo);
        res.set_header("Set-Cookie", cookieHeader(kSessionCookie, token, static_cast<long>(std::chrono::seconds(SessionStore::kLifetime).count())));
        // Added to the headers directly, as a second Set-Cookie beside the session's; it deletes
        // the login cookie, which has served its purpose.
        res.headers.emplace("Set-Cookie", cookieHeader(kLoginCookie, QString(), 0));
        redirect(res, utf8(first->path));
    }

    void routes() {
        server_.Get("/", [this](const httplib::Request& req, httplib::Response& res) {
            if (const std::optional<Visitor> v = visitor(req, res, false)) {
                const OwnerPageInfo* first = FirstViewablePage(v->rights);
                redirect(res, first ? utf8(first->path) : "/login");
            }
        });
        // Logging out is a POST with the session's token; a link to it only leads to the login.
        server_.Get("/logout", [](const httplib::Request&, httplib::Response& res) { redirect(res, "/login"); });
        server_.Get("/login", [this](const httplib::Request&, httplib::Response& res) { loginPage(res, QString(), 200); });
        server_.Post("/login", [this](const httplib::Request& req, httplib::Response& res) { login(req, res); });
        // An expired session just leads to the login. A live one is closed only if the form
        // carries its own token, so another site cannot log the operator out.
        server_.Post("/logout", [this](const httplib::Request& req, httplib::Response& res) {
            const QString token = cookieOf(req, kSessionCookie);
            const std::optional<OwnerSession> owner = token.isEmpty() ? std::nullopt : sessions_.find(token);
            if (!owner) {
                redirect(res, "/login");
                return;
            }
            if (!sameOrigin(req) || !SameToken(owner->csrfToken, field(formOf(req), "csrf"))) {
                res.status = 403;
                res.set_content(utf8(kOwnerNoRightText), "text/plain; charset=utf-8");
                return;
            }
            sessions_.close(token);
            res.set_header("Set-Cookie", cookieHeader(kSessionCookie, QString(), 0));
            redirect(res, "/login");
        });
        // Needs no session, so it can also be fetched before logging in.
        server_.Get("/static/owner.css", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(OwnerStylesheet().toStdString(), "text/css; charset=utf-8");
        });
        server_.Get("/static/today.js", [this](const httplib::Request& req, httplib::Response& res) {
            if (visitor(req, res, false))
                res.set_content(TodayScript().toStdString(), "text/javascript; charset=utf-8");
        });
        server_.Get("/api/today", [this](const httplib::Request& req, httplib::Response& res) {
            const std::optional<Visitor> v = visitor(req, res, true);
            if (!v)
                return;
            // "/today" must remain an entry of OwnerPages(), because the lookup's result is
            // dereferenced directly.
            if (!MayView(v->rights, *FindOwnerPage(QStringLiteral("/today")))) {
                res.status = 403;
                res.set_content("{\"ok\":false}", "application/json");
                return;
            }
            res.set_content(utf8(TodayOverviewJson(LoadTodayOverview(database(), v->rights))), "application/json; charset=utf-8");
        });
        // The page is built from the frame alone; the figures are served separately by /api/today,
        // under the same right.
        page("/today", [](Database&, const PageFrame& frame, const Visitor&, const httplib::Request&) { return TodayPageHtml(frame); });
        page("/summary", [this](Database& db, const PageFrame& frame, const Visitor& v, const httplib::Request& req) {
            const OwnerPeriodChoice choice = periodChoice(db, req);
            const ReportPeriod period = PeriodOf(choice);
            return SummaryPageHtml(frame, choice, period, QueryBusinessSummary(db, v.rights, period, SummaryTimeKind::Settled));
        });
        page("/ranking", [this](Database& db, const PageFrame& frame, const Visitor& v, const httplib::Request& req) {
            const OwnerPeriodChoice choice = periodChoice(db, req);
            const ReportPeriod period = PeriodOf(choice);
            std::optional<RankingResult> items;
            std::optional<MemberRankingResult> members;
            // Each ranking is queried only when its own right is held; the other stays empty and
            // reaches the page as a null pointer.
            if (v.rights.permissions.has(kItemRankingRight))
                items = QueryItemRanking(db, v.rights, RankingFilter{period, RankingTimeKind::Settled, {}, {}, {}});
            if (v.rights.permissions.has(kMemberRankingRight))
                members = QueryMemberRanking(db, v.rights, period, RankingTimeKind::Settled, QString());
            return RankingPageHtml(frame, choice, period, items ? &*items : nullptr, members ? &*members : nullptr);
        });
        page("/staff", [this](Database& db, const PageFrame& frame, const Visitor& v, const httplib::Request& req) {
            const OwnerPeriodChoice choice = periodChoice(db, req);
            const ReportPeriod period = PeriodOf(choice);
            return StaffPageHtml(frame, choice, period, LoadStaffPerformance(db, v.rights, period));
        });
        page("/shifts", [this](Database& db, const PageFrame& frame, const Visitor& v, const httplib::Request& req) {
            const OwnerPeriodChoice choice = periodChoice(db, req);
            const ReportPeriod period = PeriodOf(choice);
            // Uses the default limit of LoadShiftLines, 60 shifts.
            return ShiftsPageHtml(frame, choice, period, LoadShiftLines(db, v.rights, period));
        });
        // Nothing here changes anything: every other method is refused on every path (the
        // handlers above come first).
        const auto refuse = [](const httplib::Request&, httplib::Response& res) {
            res.status = 405;
            res.set_header("Allow", "GET, HEAD, POST");
        };
        // httplib tries handlers in the order of registration, so these patterns must stay last;
        // placed earlier, the POST one would swallow login and logout.
        server_.Post(".*", refuse);
        server_.Put(".*", refuse);
        server_.Patch(".*", refuse);
        server_.Delete(".*", refuse);
        server_.Options(".*", refuse);
    }

    // Members are initialized in this order, whatever the constructor's list says; keep config_
    // first.
    OwnerServerConfig config_;
    httplib::SSLServer server_;
    LoginThrottle throttle_;
    SessionStore sessions_;
    const quint64 generation_;
    // Two password checks may run at once and further logins wait here; the 4 is only the upper
    // bound of the semaphore's type.
    std::counting_semaphore<4> hashing_{2};
    int port_ = 0;
};

OwnerServer::OwnerServer(OwnerServerConfig config, X509* certificate, EVP_PKEY* key)
    : impl_(std::make_unique<Impl>(std::move(config), certificate, key)) {}
// Defined here, where Impl is complete, because destroying the unique_ptr needs the full type.
OwnerServer::~OwnerServer() = default;
bool OwnerServer::bind() { return impl_->bind(); }
int OwnerServer::port() const { return impl_->port(); }
bool OwnerServer::serve() { return impl_->serve(); }
void OwnerServer::stop() { impl_->stop(); }

}  // namespace qarvo
