// The edge cases of each report over hand-made archive rows: one table per report.

#include "admin/session.h"
#include "data/report_template.h"
#include "data/settings_file.h"
#include "reports/business_summary.h"
#include "reports/detail_queries.h"
#include "reports/rankings.h"
#include "reports/report_templates.h"
#include "reports/settled_bills.h"
#include "support/signed_in_test.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

using namespace qarvo;

namespace {

QDateTime edgeAt(int day, int hour, int minute = 0, int second = 0) { return {QDate(2024, 3, day), QTime(hour, minute, second)}; }
// Dereferences the parse result unchecked, so the text must be a valid amount in plain ASCII.
Money edgeYuan(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

// The helpers write archive rows directly instead of settling through the program, so a bill, its
// lines and its payments agree only as far as each test makes them agree.
class ReportEdgesTest : public test::SignedInTest {
protected:
    ReportEdgesTest()
        : SignedInTest({QStringLiteral("jzdcx"), QStringLiteral("yyzhtj"), QStringLiteral("spphtj"), QStringLiteral("xmfltj"),
                        QStringLiteral("hyphtj"), QStringLiteral("xftdcx"), QStringLiteral("hy_czd")}) {}

    // A settled bill; |handedOver| defaults to the settlement time, as settlement leaves it.
    void bill(const QString& number, const QDateTime& settled, const QString& guestKey, const QString& guest,
              const char* due, const QString& remark = {}, QDateTime handedOver = {}) {
        // The due amount fills both xfje and ysje, with the reductions between them at 0, so a
        // bill here never carries a discount.
        db().exec(QStringLiteral("INSERT INTO Jzzd (Zdh, zdkhbh, zdkhxm, zdxmjp, zdfth, xfje, yhje, zsje, mlje, ysje, mdje, jzbz, "
                                 "jzsj, Users, jbsj, jbbc) VALUES (?, ?, ?, '', '101', ?, 0, 0, 0, ?, 0, ?, ?, '001', ?, '*')"),
                  {number, guestKey, guest, QString::fromLatin1(due), QString::fromLatin1(due), remark, settled,
                   handedOver.isValid() ? handedOver : settled});
    }
    // One time serves as both creation and handover. A bill handed over later than it was settled
    // needs its payment lines updated separately, as B5 does below.
    void pay(const QString& number, const QString& method, const char* amount, const QDateTime& when) {
        db().exec(QStringLiteral("INSERT INTO Fkmx (fkZdh, fkmc, fkje, Created, Users, jbsj, jbbc) VALUES (?, ?, ?, ?, '001', ?, '*')"),
                  {number, method, QString::fromLatin1(amount), when, when});
    }
    // Names are made from the codes, TEA becoming TEA名, and jp repeats the item code, so an item
    // search can match by code but not by a real product name. The quantity is 1, which makes
    // price and amount equal, and a negative amount makes a return line. The settlement time also
    // serves as handover time.
    void line(const QString& key, const QString& number, const QString& item, const QString& category, const char* amount,
              const QDateTime& booked, const QDateTime& settled, const QString& guestKey = QStringLiteral("0000000000")) {
        db().exec(QStringLiteral("INSERT INTO lbxf (Pkid, fth, JZdh, lbbm, lbmc, xmbm, xmmc, jp, xsdj, dqdj, xssl, xfje, Users, "
                                 "xfsj, khbh, khxm, jzsj, jbsj, jbbc, xfzs) "
                                 "VALUES (?, '101', ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, '001', ?, ?, '', ?, ?, '*', '否')"),
                  {key, number, category, category + QStringLiteral("名"), item, item + QStringLiteral("名"), item,
                   QString::fromLatin1(amount), QString::fromLatin1(amount), QString::fromLatin1(amount), booked, guestKey,
                   settled, settled});
    }
    // Received and credited are given apart because their difference is the bonus: 200 received
    // and 250 credited give 50.
    void recharge(const QString& number, const QString& method, const char* received, const char* credited,
                  const QDateTime& when, const QString& operatorNo = QStringLiteral("001"), const QString& member = QStringLiteral("M1")) {
        db().exec(QStringLiteral("INSERT INTO hycz (Czdh, CzHyId, Czssje, Czczje, CzCreated, CzUser, CZfs, Czjbsj) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {number, member, QString::fromLatin1(received), QString::fromLatin1(credited), when, operatorNo, method, when});
    }
    // The card number is stored as the member number too, so a search for 8001 matches on either
    // column. Bills and recharges refer to the member by id, not by card.
    void member(const QString& id, const QString& card, const QString& name) {
        db().exec(QStringLiteral("INSERT INTO hy (Id, hybh, CardNum, hyxm, hyjp, Status, czje, Created) VALUES (?, ?, ?, ?, '', 'KY', 0, ?)"),
                  {id, card, card, name, edgeAt(1, 9)});
    }

    // A closed day at whole seconds, from 00:00:00 to 23:59:59.
    static ReportPeriod day(int d) { return {edgeAt(d, 0), edgeAt(d, 23, 59, 59)}; }
};

// Settled-bill query ---------------------------------------------------------------------------

struct BillCase {
    const char* name;
    // Runs after the period has been set to the 5th, so a case may replace the period or narrow it
    // further.
    std::function<void(SettledBillsFilter&)> adjust;
    QStringList methods;
    QStringList bills;
    // Left empty where the case does not compare amounts.
    std::vector<std::vector<const char*>> paid;  // per listed bill, per method
};

TEST_P(ReportEdgesTest, SettledBillsEdgeCases) {
    // Its payments of 20, 10 and 100 add up to the 130 due and fall under two methods, so the two
    // cash lines have to merge into one column of 30.
    bill("B1", edgeAt(5, 10), "0000000000", "无", "130");
    pay("B1", "现金", "20", edgeAt(5, 10));
    pay("B1", "现金", "10", edgeAt(5, 10));
    pay("B1", "储值卡", "100", edgeAt(5, 10));
    bill("B2", edgeAt(5, 11), "M1", "张伟", "0", "老客户");
    // These cancel out to 0, yet the method was used, so its column has to stay and show 0.00.
    pay("B2", "代金券", "5", edgeAt(5, 11));
    pay("B2", "代金券", "-5", edgeAt(5, 11));
    bill("B3", edgeAt(4, 12), "0000000000", "无", "50", "张伟的朋友");  // another day
    pay("B3", "银行卡", "50", edgeAt(4, 12));
    // The guest's name is in the remark alone, and the bill falls on the searched day, unlike B3
    // with a similar remark.
    bill("B4", edgeAt(5, 9), "0000000000", "无", "40", "找张伟");
    pay("B4", "挂账", "40", edgeAt(5, 9));
    bill("B5", edgeAt(4, 22), "0000000000", "无", "60", {}, edgeAt(5, 8));  // settled the day before, handed over today
    pay("B5", "支付宝", "60", edgeAt(4, 22));
    // Brings the payment's handover time in line with its bill. pay() had left it on the 4th,
    // outside the day searched, while the handover case expects 支付宝 among the methods.
    db().exec(QStringLiteral("UPDATE Fkmx SET jbsj = ? WHERE fkZdh = 'B5'"), {edgeAt(5, 8)});

    // The guest search trims the text and matches more widely for methods than for bills: B4
    // brings in 挂账 through its remark but is not listed, so B2 shows 0.00 there. In the handover
    // case the bills run by handover time, B5 at 8, B4 at 9, B1 at 10 and B2 at 11, while the
    // methods keep the order of writing, so the two orders are independent.
    const std::vector<BillCase> cases = {
        {"an empty period has no method columns", [](SettledBillsFilter& f) { f.period = day(6); }, {}, {}, {}},
        {"two lines of one method add up; other methods show 0", [](SettledBillsFilter& f) { f.bill = QStringLiteral("B1"); },
         {"现金", "储值卡"}, {"B1"}, {{"30.00", "100.00"}}},
        {"a method whose lines sum to 0 leaves 0; methods of other days get no column", [](SettledBillsFilter& f) {
             f.bill = QStringLiteral("B2"); },
         {"代金券"}, {"B2"}, {{"0.00"}}},
        {"a remark match adds the methods but not the bill", [](SettledBillsFilter& f) { f.guest = QStringLiteral(" 张伟 "); },
         {"代金券", "挂账"}, {"B2"}, {{"0.00", "0.00"}}},
        {"handover time finds bills not yet handed over by their settlement time",
         [](SettledBillsFilter& f) { f.timeKind = BillTimeKind::HandedOver; },
         {"现金", "储值卡", "代金券", "挂账", "支付宝"}, {"B5", "B4", "B1", "B2"}, {}},
    };
    for (const BillCase& c : cases) {
        SCOPED_TRACE(c.name);
        SettledBillsFilter filter;
        filter.period = day(5);
        c.adjust(filter);
        const SettledBillsResult found = QuerySettledBills(db(), session, filter);
        ASSERT_TRUE(found.result.ok);
        EXPECT_EQ(found.methods, c.methods);  // in the order their payment lines were written
        QStringList listed;
        for (const SettledBill& b : found.bills)
            listed << b.bill;
        // Compares the order as well as the content, so the bills must come back sorted by time.
        EXPECT_EQ(listed, c.bills);
        for (size_t b = 0; b < c.paid.size(); ++b)
            for (size_t m = 0; m < c.paid[b].size(); ++m)
                EXPECT_EQ(found.bills[b].paid[m], edgeYuan(c.paid[b][m]));
    }
}

// Business summary ------------------------------------------------------------------------------

TEST_P(ReportEdgesTest, BusinessSummaryEdgeCases) {
    // The 3rd has money coming in but no consumption line, which is what makes the first case
    // expect the message instead of a summary.
    recharge("C1", "现金", "200", "250", edgeAt(3, 10));  // a day of recharges only
    // Entered on the 4th at 23:00 and settled on the 5th at 01:00, so the line belongs to a
    // different day under each time basis.
    line("L1", "B1", "F", "01", "98", edgeAt(4, 23), edgeAt(5, 1));  // booked the day before its checkout
    pay("B1", "现金", "98", edgeAt(5, 1));
    recharge("C2", "现金", "100", "120", edgeAt(5, 2));
    recharge("C3", "银行卡", "50", "50", edgeAt(5, 3));

    struct SummaryCase {
        const char* name;
        ReportPeriod period;
        SummaryTimeKind kind;
        // Also decides which checks run: with a message the case ends there, and the item count
        // and amounts are not compared.
        const char* message;  // empty: a summary
        int items;
        const char* received;
        const char* credited;
    };
    // On the 5th, 100 and 50 received give 150.00, and 120 and 50 credited give 170.00. By entry
    // time the 4th has the one line but no recharge, hence one item with zero amounts.
    const std::vector<SummaryCase> cases = {
        {"recharges only", day(3), SummaryTimeKind::Settled, "没有你所需要的信息！", 0, "", ""},
        {"start after end", {edgeAt(5, 23), edgeAt(5, 0)}, SummaryTimeKind::Settled, "没有你所需要的信息！", 0, "", ""},
        {"entry time selects lines by entry, money by creation", day(4), SummaryTimeKind::Booked, "", 1, "0.00", "0.00"},
        {"two recharge methods count together", day(5), SummaryTimeKind::Settled, "", 1, "150.00", "170.00"},
    };
    for (const SummaryCase& c : cases) {
        SCOPED_TRACE(c.name);
        const BusinessSummary s = QueryBusinessSummary(db(), session, c.period, c.kind);
        if (*c.message) {
            EXPECT_FALSE(s.result.ok);
            // The expected text is Chinese and needs UTF-8, while the amounts below are plain
            // ASCII.
            EXPECT_EQ(s.result.message, QString::fromUtf8(c.message));
            continue;
        }
        ASSERT_TRUE(s.result.ok) << s.result.message.toStdString();
        EXPECT_EQ(static_cast<int>(s.items.size()), c.items);
        EXPECT_EQ(s.rechargeReceived.toString(), QString::fromLatin1(c.received));
        EXPECT_EQ(s.rechargeCredited.toString(), QString::fromLatin1(c.credited));
    }
    const BusinessSummary byEntry = QueryBusinessSummary(db(), session, day(4), SummaryTimeKind::Booked);
    EXPECT_TRUE(byEntry.payments.empty());  // the payment was created on the 5th
    const BusinessSummary both = QueryBusinessSummary(db(), session, day(5), SummaryTimeKind::Settled);
    // The summary keeps one recharge row for each method, here cash and bank card, besides the
    // combined totals checked above.
    EXPECT_EQ(both.recharges.size(), 2u);
}

// Rankings --------------------------------------------------------------------------------------

TEST_P(ReportEdgesTest, RankingEdgeCases) {
    member("M1", "8001", "张伟");
    // The due amounts match the lines below: 100 and 20 for B1, 500 for B2. Over the whole day TEA
    // sells 520 against 100 for F and ranks first, but for the member alone F leads with 100
    // against 20.
    bill("B1", edgeAt(5, 10), "M1", "张伟", "120");
    bill("B2", edgeAt(5, 11), "0000000000", "无", "500");
    line("L1", "B1", "F", "0101", "100", edgeAt(5, 9), edgeAt(5, 10), "M1");
    line("L2", "B1", "TEA", "0201", "20", edgeAt(5, 9), edgeAt(5, 10), "M1");
    line("L3", "B2", "TEA", "0201", "500", edgeAt(5, 9), edgeAt(5, 11));

    struct RankCase {
        const char* name;
        QString category, guest, item;
        QStringList items;
    };
    // A category matches wherever its code is contained, not just at the start: 01 is in 0101 and
    // also at the end of 0201. Item text ignores case, so tea finds TEA. The card case reverses
    // the order because it ranks the member's own lines.
    const std::vector<RankCase> cases = {
        {"no category", {}, {}, {}, {"TEA", "F"}},
        {"the root filters nothing", kCategoryRootCode, {}, {}, {"TEA", "F"}},
        {"a category code", QStringLiteral("01"), {}, {}, {"TEA", "F"}},  // contained in both codes
        {"a leaf category", QStringLiteral("0101"), {}, {}, {"F"}},
        {"a card number finds the member's lines", {}, QStringLiteral("8001"), {}, {"F", "TEA"}},
        {"item text", {}, {}, QStringLiteral("tea"), {"TEA"}},
    };
    for (const RankCase& c : cases) {
        SCOPED_TRACE(c.name);
        RankingFilter filter;
        filter.period = day(5);
        filter.category = c.category;
        filter.guest = c.guest;
        filter.item = c.item;
        const RankingResult found = QueryItemRanking(db(), session, filter);
        ASSERT_TRUE(found.result.ok);
        QStringList codes;
        for (const RankedRow& r : found.rows)
            codes << r.code;
        // The order is part of the check, as the rows must come ranked by amount.
        EXPECT_EQ(codes, c.items);
    }
    const MemberRankingResult members = QueryMemberRanking(db(), session, day(5), RankingTimeKind::Settled, {});
    ASSERT_EQ(members.rows.size(), 1u);  // the walk-in bill is left out
    // 120 is the due amount of B1; the 500 of the walk-in bill must not be added to it.
    EXPECT_EQ(members.rows.front().due, edgeYuan("120"));
    EXPECT_EQ(QueryMemberRanking(db(), session, day(5), RankingTimeKind::Settled, QStringLiteral("8001")).rows.size(), 1u);
    // The title shows the period to the second, and the ranking name follows without a space.
    EXPECT_EQ(RankingChartTitle(day(5)), QStringLiteral("2024-03-05 00:00:00 至 2024-03-05 23:59:59项目排行"));
}

TEST(ReportTemplates, ProgramFolderFirstThenShippedElseTheMissingFileMessage) {
    // The temporary program folder starts empty, so the templates found in the loop come from the
    // shipped ones, for each paper including 其它.
    QTemporaryDir dir;
    ProgramFolder folder(dir.path());
    for (const char* paper : {"58", "76", "80", "其它"}) {
        const QStringList folders = ReportTemplateFolders(folder);
        EXPECT_FALSE(FindReportTemplate(folders, TemplateNameForPaper(kItemRankingTemplate, QString::fromUtf8(paper))).path.isEmpty());
        EXPECT_FALSE(FindReportTemplate(folders, TemplateNameForPaper(kCategoryRankingTemplate, QString::fromUtf8(paper))).path.isEmpty());
        EXPECT_FALSE(FindReportTemplate(folders, TemplateNameForPaper(kBusinessSummaryTemplate, QString::fromUtf8(paper))).path.isEmpty());
    }
    // No template has this name yet, so the message has to name the full file, with the .html
    // ending added to the requested name.
    EXPECT_EQ(RequireReportTemplate(folder, QStringLiteral("商品销售排行90")).message,
              QStringLiteral("缺少打印文件名(商品销售排行90.html),请添加！"));
    QDir(dir.path()).mkpath(QStringLiteral("Report"));
    // The file stays empty: finding a template depends on its name and place, not on its content.
    QFile own(dir.filePath(QStringLiteral("Report/商品销售排行90.html")));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.close();
    // The folder list is asked for again because the Report folder did not exist before. The same
    // name that was missing above is now found at the path just created.
    EXPECT_EQ(FindReportTemplate(ReportTemplateFolders(folder), QStringLiteral("商品销售排行90")).path, own.fileName());
}

// Return and recharge queries ------------------------------------------------------------------

TEST_P(ReportEdgesTest, DetailQueryEdgeCases) {
    line("L1", "B1", "F", "01", "98", edgeAt(5, 9), edgeAt(5, 10));
    // Same bill, item and category as L1 but with the opposite sign: the pair would sum to 0 if
    // the ordinary line were let in, and the total would be -15 instead of -113.
    line("T1", "B1", "F", "01", "-98", edgeAt(5, 9, 30), edgeAt(5, 10));
    line("T2", "B2", "TEA", "02", "-15", edgeAt(5, 12), edgeAt(5, 13));
    // line() writes operator 001 for every row, so the second operator has to be set afterwards.
    db().exec(QStringLiteral("UPDATE lbxf SET Users = '002' WHERE Pkid = 'T2'"));
    ReturnsFilter returns;
    returns.period = day(5);
    ReturnsResult found = QueryReturns(db(), session, returns);
    ASSERT_TRUE(found.result.ok);
    EXPECT_EQ(found.lines.size(), 2u);  // every return line, no ordinary one
    EXPECT_EQ(found.amount, edgeYuan("-113"));
    returns.operatorNo = QStringLiteral("002");
    // The stored name is TEA名, so 茶 matches nothing even though operator 002 has a return.
    // Operator and item have to match together, and tea then finds T2 whatever the case.
    returns.item = QStringLiteral("茶");
    EXPECT_EQ(QueryReturns(db(), session, returns).lines.size(), 0u);
    returns.item = QStringLiteral("tea");
    EXPECT_EQ(QueryReturns(db(), session, returns).lines.size(), 1u);

    member("M1", "8001", "张伟");
    member("M2", "8002", "李娜");
    recharge("C1", "现金", "100", "100", edgeAt(5, 10), "001", "M1");
    recharge("C2", "现金", "200", "250", edgeAt(5, 11), "002", "M1");
    recharge("C3", "现金", "300", "300", edgeAt(5, 12), "002", "M2");
    struct RechargeCase {
        const char* name;
        QString operatorNo, text;
        QStringList numbers;
    };
    // Operator 002 alone would give C2 and C3, and 张 alone would give C1 and C2, so C2 is left
    // when both apply. Name and card are looked up through the member: 8002 belongs to M2, whose
    // recharge is C3.
    const std::vector<RechargeCase> cases = {
        {"everything", {}, {}, {"C1", "C2", "C3"}},
        {"operator and text together", QStringLiteral("002"), QStringLiteral("张"), {"C2"}},
        {"card number", {}, QStringLiteral("8002"), {"C3"}},
    };
    for (const RechargeCase& c : cases) {
        SCOPED_TRACE(c.name);
        RechargesFilter filter;
        filter.period = day(5);
        filter.operatorNo = c.operatorNo;
        filter.text = c.text;
        const RechargesResult r = QueryRecharges(db(), session, filter);
        ASSERT_TRUE(r.result.ok);
        QStringList numbers;
        for (const RechargeRecord& record : r.records)
            numbers << record.number;
        EXPECT_EQ(numbers, c.numbers);
    }
    RechargesFilter all;
    all.period = day(5);
    const RechargesResult r = QueryRecharges(db(), session, all);
    // The positions rely on the order confirmed by the first case above, C1 before C2.
    EXPECT_EQ(r.records[0].bonus, Money());  // a recharge without bonus
    EXPECT_EQ(r.records[1].bonus, edgeYuan("50"));
    // The total adds the bonus of each recharge: 0, 50 and 0.
    EXPECT_EQ(r.bonus, edgeYuan("50"));
}

// Runs the TEST_P cases of this fixture; the template test above uses plain TEST and has no part
// in it.
INSTANTIATE_ENGINES(ReportEdgesTest);

}  // namespace
