// The owner's pages on the demo shop: the figures are the desk reports' own for the same period,
// and walking every route with every method leaves the database as it was.
#include "owner_fixture.h"

#include "consumption/consumption_lines.h"
#include "consumption/technician_board.h"
#include "data/server_time.h"
#include "maintenance/demo_shop.h"
#include "owner/owner_reports.h"
#include "reports/settled_bills.h"
#include "shifts/handover_report.h"
#include "shifts/shift_history.h"
#include "support/db_snapshot.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <gtest/gtest.h>

namespace qarvo {
namespace {

using test::kOwnerNo;
using test::kOwnerPassword;

// Each test gets the demo shop, a server over it and a browser already logged in. It fetches a
// page and compares its figures with those the desk's own queries return for the same period,
// asked directly through db() and desk_.
class OwnerPagesTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        // A skip in the base class does not end this function, so it has to return by itself
        // before touching a database that may not be there.
        if (IsSkipped())
            return;
        ASSERT_TRUE(LoadDemoShop(db()).ok);
        test::AddOwnerOperator(db(), kOwnerNo, kOwnerPassword, test::OwnerRights());
        // The direct queries take a session instead of a login. It gets the same number and rights
        // as the operator in the browser, so both sides of a comparison ask as the same person.
        desk_.operatorNo = kOwnerNo;
        for (const QString& right : test::OwnerRights())
            desk_.permissions.grant(right);
        // The demo's history ends yesterday: the server's today is yesterday evening.
        businessNow_ = QDateTime(ServerDate(db()).addDays(-1), QTime(22, 0));
        // Both count their days back from businessNow_, so it has to be set before them, and their
        // rows are in place before the server starts.
        addCommissions();
        recordShifts();
        // The server's threads read businessNow_ through this fixture. It is not changed once they
        // run, and TearDown ends them before the fixture goes.
        server_ = std::make_unique<test::OwnerServerRun>(testDatabase().settings(), 4, [this] { return businessNow_; });
        browser_ = std::make_unique<test::OwnerClient>(server_->port());
        // 303 is the redirect after an accepted login; the client does not follow it but keeps the
        // session cookie for every later page().
        ASSERT_EQ(browser_->login(kOwnerNo, kOwnerPassword)->status, 303);
    }
    void TearDown() override {
        // The order matters: destroying the server joins its thread, and only then may the base
        // class take the database away.
        browser_.reset();
        server_.reset();
        test::EngineTest::TearDown();
    }
    // A failed request is recorded without ending the test. With no answer at all the body is
    // empty, so the searches that follow fail instead of dereferencing nothing.
    std::string page(const std::string& path) {
        const httplib::Result r = browser_->get(path);
        EXPECT_TRUE(r && r->status == 200) << path;
        return r ? r->body : std::string();
    }
    // The demo's history, whole days.
    ReportPeriod history() {
        // From 21 days back to yesterday, counted from the real date and not from businessNow_.
        // The last day runs to 23:59:59 although the server's clock stands at 22:00.
        const QDate today = ServerDate(db());
        return {QDateTime(today.addDays(-21), QTime(0, 0)), QDateTime(today.addDays(-1), QTime(23, 59, 59))};
    }
    static std::string query(const ReportPeriod& p) {
        // Only the days go into the address. The page has to extend the last one to its end by
        // itself to meet the period of history().
        return "?range=period&from=" + p.from.date().toString(Qt::ISODate).toStdString() +
               "&to=" + p.to.date().toString(Qt::ISODate).toStdString();
    }
    // A table row holding |cells| one after the other.
    static std::string cells(const QStringList& texts) {
        // Neighbouring cells are searched as one string, so a figure has to stand right beside its
        // name and not just somewhere on the page. The first cell is plain and the others carry
        // the number class; texts are escaped, so a name with an ampersand still matches.
        std::string out;
        for (int i = 0; i < texts.size(); ++i)
            out += (i == 0 ? "<td>" : "<td class=\"n\">") + texts[i].toHtmlEscaped().toStdString() + "</td>";
        return out;
    }

    // Technician commission lines of the history's days, beside the demo's own.
    void addCommissions() {
        const QDate day = businessNow_.date();
        struct Line {
            const char* staffNo;
            const char* name;
            double turns;
            const char* amount;
            int daysAgo;
        };
        // All three lie within history(), the first at 15:00 on the server's today. They give 201
        // a total of 115.50 over 3 turns and 202 a total of 38.00, and the days back make the bill
        // numbers X0, X3 and X5 distinct.
        for (const Line& l : {Line{"201", "小王", 1, "40.00", 0}, Line{"201", "小王", 2, "75.50", 3}, Line{"202", "小李", 1, "38.00", 5}})
            db().exec(QStringLiteral("INSERT INTO Ygtcmx (tczdh, tcgh, tcxm, tczl, tcje, tcxmsl, Tcdz, tcjzsj, tcczy) "
                                     "VALUES (?, ?, ?, '技师', ?, ?, TRUE, ?, '001')"),
                      {QStringLiteral("X%1").arg(l.daysAgo), QString::fromUtf8(l.staffNo), QString::fromUtf8(l.name),
                       QString::fromLatin1(l.amount).toDouble(), l.turns, QDateTime(day.addDays(-l.daysAgo), QTime(15, 0))});
    }

    // Three shifts recorded here beside the demo's daily handovers: counted right, counted short
    // and not counted.
    void recordShifts() {
        const QDate yesterday = businessNow_.date();
        for (int daysAgo = 1; daysAgo <= 3; ++daysAgo) {
            const QDate day = yesterday.addDays(-daysAgo);
            const QString id = QStringLiteral("JB") + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("01");
            // Each shift runs from 23:30 to 23:30 of the next day, so the three follow one another
            // without a gap.
            db().exec(QStringLiteral("INSERT INTO hbgl (Hbid, begtime, endtime, jbgh) VALUES (?, ?, ?, 'Admin')"),
                      {id, QDateTime(day.addDays(-1), QTime(23, 30)), QDateTime(day, QTime(23, 30))});
            // Asked for by the shift's id, so the row in hbgl has to be there first.
            const Money due = ShiftCashDue(db(), ShiftScope::recorded(id));
            // As the handover stores them: expected, counted and their difference (none when not counted).
            const Money short_ = daysAgo == 2 ? Money::fromCents(2000) : Money();
            // One day back is counted in full, two days back 20.00 short (2000 cents), and three
            // days back not at all, which leaves both columns NULL.
            const bool count = daysAgo != 3;
            // With 300.00 due and 20.00 short, 280.00 is stored as counted and -20.00 as the
            // difference, the figure looked for on the shifts page.
            db().exec(QStringLiteral("INSERT INTO Hbxj (Hbid, yjxj, sjxj, xjce) VALUES (?, ?, ?, ?)"),
                      {id, due.toDouble(), count ? QVariant((due - short_).toDouble()) : QVariant(),
                       count ? QVariant((-short_).toDouble()) : QVariant()});
        }
    }

    QDateTime businessNow_;
    Session desk_;
    std::unique_ptr<test::OwnerServerRun> server_;
    std::unique_ptr<test::OwnerClient> browser_;
};

TEST_P(OwnerPagesTest, TodayIsWhatTheDeskReportsForTodaySoFar) {
    const QJsonObject today = QJsonDocument::fromJson(QByteArray::fromStdString(page("/api/today"))).object();
    ASSERT_TRUE(today.value(QStringLiteral("ok")).toBool());
    // The period ends at the moment the answer itself names, so that both sides cover the same
    // bills.
    const QDateTime now = QDateTime::fromString(today.value(QStringLiteral("now")).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const ReportPeriod period{QDateTime(now.date(), QTime(0, 0)), now};

    const BusinessSummary summary = QueryBusinessSummary(db(), desk_, period, SummaryTimeKind::Settled);
    ASSERT_TRUE(summary.result) << "the demo has bills today";
    const QJsonArray takings = today.value(QStringLiteral("takings")).toArray();
    // The lists are compared by position, so the answer must keep the desk's order too. The sizes
    // are asserted first because one index runs through both.
    ASSERT_EQ(takings.size(), static_cast<int>(summary.payments.size()));
    Money total;
    for (int i = 0; i < takings.size(); ++i) {
        EXPECT_EQ(takings[i].toObject().value(QStringLiteral("method")).toString(), summary.payments[i].method);
        EXPECT_EQ(takings[i].toObject().value(QStringLiteral("amount")).toString(), summary.payments[i].amount.toString());
        total += summary.payments[i].amount;
    }
    EXPECT_EQ(today.value(QStringLiteral("takingsTotal")).toString(), total.toString());

    SettledBillsFilter filter;
    filter.period = period;
    const SettledBillsResult bills = QuerySettledBills(db(), desk_, filter);
    // Stops the test on an empty list, as the average below divides by the number of bills.
    ASSERT_FALSE(bills.bills.empty());
    EXPECT_EQ(today.value(QStringLiteral("bills")).toInt(), static_cast<int>(bills.bills.size()));
    EXPECT_EQ(today.value(QStringLiteral("averageBill")).toString(),
              Money::fromDouble(bills.due.toDouble() / static_cast<double>(bills.bills.size())).toString());

    // Open rooms with what their lines come to, as the order window lists them.
    const QJsonArray rooms = today.value(QStringLiteral("openRooms")).toArray();
    // With no rooms the loop would pass without having compared anything.
    ASSERT_FALSE(rooms.isEmpty()) << "the demo opens rooms";
    for (const QJsonValue& value : rooms) {
        const QJsonObject room = value.toObject();
        Money running;
        for (const ConsumptionLine& line : RoomLines(db(), room.value(QStringLiteral("room")).toString()))
            running += line.amount;
        EXPECT_EQ(room.value(QStringLiteral("running")).toString(), running.toString()) << room.value(QStringLiteral("room")).toString().toStdString();
    }
    // Technicians as the board's tabs show them, each once.
    QMap<QString, QString> states;
    // A technician may be listed under more than one tab; the map is keyed by staff number, so he
    // is counted once.
    for (const TechnicianKindTab& kind : TechnicianKindTabs(db()))
        for (const TechnicianTile& tile : LoadTechnicianTiles(db(), kind.code))
            states.insert(tile.staffNo, tile.state);
    // Iterating a QMap this way yields its values, here the states.
    EXPECT_EQ(today.value(QStringLiteral("busy")).toInt(), static_cast<int>(std::count(states.begin(), states.end(), QStringLiteral("忙"))));
    EXPECT_EQ(today.value(QStringLiteral("resting")).toInt(), static_cast<int>(std::count(states.begin(), states.end(), QStringLiteral("休"))));
    // Idle has no state of its own to compare with: it must be what remains after busy and
    // resting, so that the three add up to all technicians.
    EXPECT_EQ(today.value(QStringLiteral("busy")).toInt() + today.value(QStringLiteral("idle")).toInt() +
                  today.value(QStringLiteral("resting")).toInt(),
              states.size());

    Money received, credited;
    // Only rows that name a payment method enter the two sums; a row without one is not part of
    // the figures in the answer.
    for (const RechargeSum& r : summary.recharges)
        if (!r.method.isEmpty()) {
            received += r.received;
            credited += r.credited;
        }
    EXPECT_EQ(today.value(QStringLiteral("rechargeReceived")).toString(), received.toString());
    EXPECT_EQ(today.value(QStringLiteral("rechargeCredited")).toString(), credited.toString());
}

TEST_P(OwnerPagesTest, ReportPagesShowTheDeskReportsFigures) {
    const ReportPeriod period = history();
    const std::string summaryPage = page("/summary" + query(period));
    const BusinessSummary summary = QueryBusinessSummary(db(), desk_, period, SummaryTimeKind::Settled);
    ASSERT_TRUE(summary.result);
    // Each method must be followed directly by its own amount.
    for (const MethodSum& m : summary.payments)
        EXPECT_NE(summaryPage.find(cells({m.method, m.amount.toString()})), std::string::npos) << m.method.toStdString();
    EXPECT_NE(summaryPage.find(cells({QStringLiteral("办卡数量"), QString::number(summary.cardsIssued)})), std::string::npos);
    EXPECT_NE(summaryPage.find(cells({QStringLiteral("充值金额"), summary.rechargeReceived.toString()})), std::string::npos);
    for (const SummaryItem& item : summary.items)
        EXPECT_NE(summaryPage.find(item.afterDiscount.toString().toStdString()), std::string::npos) << item.name.toStdString();

    const std::string rankingPage = page("/ranking" + query(period));
    const RankingResult items = QueryItemRanking(db(), desk_, RankingFilter{period, RankingTimeKind::Settled, {}, {}, {}});
    ASSERT_FALSE(items.rows.empty());
    for (const RankedRow& row : items.rows)
        EXPECT_NE(rankingPage.find(row.name.toHtmlEscaped().toStdString() + "</td><td class=\"n\">"), std::string::npos);
    // The total has to be the last cell of the last row, so the ends of row and table are searched
    // along with it. The same figure elsewhere on the page does not count.
    EXPECT_NE(rankingPage.find(items.amount.toString().toStdString() + "</td></tr></table>"), std::string::npos);
    const MemberRankingResult members = QueryMemberRanking(db(), desk_, period, RankingTimeKind::Settled, QString());
    for (const MemberRanking& row : members.rows)
        EXPECT_NE(rankingPage.find(cells({row.name, row.consumption.toString(), row.due.toString()}).substr(0)), std::string::npos)
            << row.name.toStdString();
    EXPECT_NE(rankingPage.find("<svg class=\"chart\""), std::string::npos);

    const std::string staffPage = page("/staff" + query(period));
    const EmployeeCommissions staff =
        QueryEmployeeCommissions(db(), desk_, CommissionPeriod{period.from, period.to, CommissionTimeKind::Settled}, kAllEmployeesChoice);
    ASSERT_FALSE(staff.rows.empty());
    // The total closes each employee's row, so the end of the row is part of the search.
    for (const EmployeeCommissionRow& row : staff.rows)
        EXPECT_NE(staffPage.find(row.total.toString().toStdString() + "</td></tr>"), std::string::npos) << row.staffNo.toStdString();
    EXPECT_NE(staffPage.find(staff.sums.total.toString().toStdString()), std::string::npos);

    const std::string shiftsPage = page("/shifts" + query(period));
    const ShiftList shifts = FindShifts(db(), desk_, period.from, period.to, kAllOperatorsText);
    ASSERT_GE(shifts.shifts.size(), 3u);  // the demo's own handovers and the three recorded here
    for (const ShiftRecord& shift : shifts.shifts) {
        // The expected figures come from the report the desk makes for each single shift, not from
        // the list just queried.
        const HistoryReport report = ShiftHistoryReport(db(), desk_, shift.shiftId);
        ASSERT_TRUE(report.result);
        // Empty for a shift that was not counted, such as the one three days back; the page then
        // shows 未点 in place of an amount.
        const QString counted = report.report.data.variables.at(QStringLiteral("实交现金"));
        const std::string row = "<td class=\"n\">" + report.report.cashDue.toString().toStdString() + "</td><td class=\"n\">" +
                                (counted.isEmpty() ? std::string("未点") : counted.toStdString()) + "</td>";
        EXPECT_NE(shiftsPage.find(row), std::string::npos) << shift.shiftId.toStdString();
    }
    // The shift two days back was recorded 20.00 short, and a negative difference has a class of
    // its own.
    EXPECT_NE(shiftsPage.find("<td class=\"n neg\">-20.00</td>"), std::string::npos) << "the short count";
}

// Every file of the embedded database, as bytes.
QByteArray fileDigest(const QString& databaseFile) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // SQLite in write-ahead mode puts changes into the -wal file before they reach the main one,
    // so both are hashed. A file that is not there adds only its suffix, which is hashed after
    // each file to mark where it ends.
    for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
        QFile file(databaseFile + suffix);
        if (file.open(QIODevice::ReadOnly))
            hash.addData(file.readAll());
        hash.addData(suffix.toUtf8());
    }
    return hash.result();
}

TEST_P(OwnerPagesTest, WalkingEveryRouteWithEveryMethodChangesNothing) {
    // File bytes can be compared only for SQLite; the snapshot of the rows covers the other
    // engines as well.
    const bool embedded = GetParam() == Engine::SQLite;
    const QString file = testDatabase().settings().sqliteFile;
    const QByteArray before = embedded ? fileDigest(file) : QByteArray();
    const QStringList rowsBefore = test::DatabaseSnapshot(db());

    // Beside the pages, the walk takes in the data behind today's page, static files, login,
    // logout and a path that does not exist.
    const std::vector<std::string> routes{"/", "/today", "/api/today", "/summary?range=month", "/ranking?range=week",
                                          "/staff?range=day", "/shifts" + query(history()), "/static/today.js",
                                          "/static/owner.css", "/login", "/logout", "/nowhere"};
    for (const std::string& route : routes)
        for (const char* method : {"GET", "HEAD", "POST", "PUT", "PATCH", "DELETE", "OPTIONS"}) {
            // The browser is logged in, and send() keeps no cookies from the answers, so what one
            // route sets or deletes does not change how the next is asked.
            const httplib::Result r = browser_->send(method, route);
            ASSERT_TRUE(r) << method << " " << route;
            // A refusal or a missing page is a proper answer here; only a server error fails the
            // walk.
            EXPECT_LT(r->status, 500) << method << " " << route;
        }
    // Logins that fail and one that succeeds, then the logout.
    test::OwnerClient other(server_->port());
    // Done with a separate client, so its login and logout leave the cookies of browser_ alone.
    // One wrong try does not lock the pair, so the right password is still accepted after it.
    other.login(kOwnerNo, QStringLiteral("wrong"));
    other.login(kOwnerNo, kOwnerPassword);
    // The logout form on the page holds the token that has to be posted back.
    other.post("/logout", test::FormEncode({{"csrf", other.csrfOf(other.get("/today")->body)}}));

    // The rows are compared for each engine. The file digest that follows is stricter: it would
    // also show a write that was undone and left the rows equal.
    EXPECT_EQ(test::DatabaseSnapshot(db()), rowsBefore);
    if (embedded) {
        EXPECT_EQ(fileDigest(file), before) << "the database file changed";
    }
}

// Runs the page tests once for each engine that testEngines() returns, each with its own demo shop
// and server.
INSTANTIATE_TEST_SUITE_P(Engines, OwnerPagesTest, ::testing::ValuesIn(test::testEngines()), test::engineName);

}  // namespace
}  // namespace qarvo
