// The handover report of an open and of a recorded shift: the shop day's vector, categories, and
// the history showing what the handover printed.

#include "maintenance/data_maintenance.h"
#include "shifts/handover_report.h"
#include "shifts/shift_history.h"
#include "shift_fixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <functional>

using namespace qarvo;
using test::rowsOf;

namespace {

// Checks the handover report at three moments: as a preview of the open shift, as printed by the
// handover, and as rebuilt from history by shift id. The tests book bills, lines, members and
// recharges through the fixture, ask for a report and compare its datasets as text, so rounding
// and the two decimals count as well. A preview leaves the shift open, which lets the same rows be
// handed over afterwards. History takes its cash figures from what the handover stored, and its
// other figures have to match the printed ones.
class HandoverReportTest : public test::ShiftTest {};

using Rows = std::vector<QStringList>;

// One set of expected figures for preview, print and history, so the three cannot drift apart
// unnoticed.
void expectShiftOf001(const ReportData& data) {
    EXPECT_EQ(rowsOf(data, QStringLiteral("payments")),
              (Rows{{"储值卡", "100.00"}, {"挂账", "57.37"}, {"现金", "78.00"}, {"银行卡", "50.00"}}));
    // The last figure is the sum of the others: 0.24 + 28.00 + 27.89 = 56.13.
    EXPECT_EQ(rowsOf(data, QStringLiteral("concessions")), (Rows{{"0.24", "28.00", "27.89", "56.13"}}));
    // The total is the value before concessions: payments of 285.37 plus 56.13 conceded give
    // 341.50. The average divides by 4, not by the 3 bills: 85.375, rounded to 85.38.
    EXPECT_EQ(rowsOf(data, QStringLiteral("totals")), (Rows{{"341.50", "85.38"}}));
    // Differs from the payments only in cash, where the recharge of 200.00 joins the 78.00 from
    // bills. The 50.00 granted on top of the recharge is no money received and stays out.
    EXPECT_EQ(rowsOf(data, QStringLiteral("moneyIn")),
              (Rows{{"储值卡", "100.00"}, {"挂账", "57.37"}, {"现金", "278.00"}, {"银行卡", "50.00"}}));
    EXPECT_EQ(rowsOf(data, QStringLiteral("cards")), (Rows{{"0000", "普通客户", "储值卡", "1", "0.00"}}));
    // Rows are split by way of payment. The one without any is the 30.00 taken off a card, so it
    // is negative.
    EXPECT_EQ(rowsOf(data, QStringLiteral("recharges")),
              (Rows{{"0000", "普通客户", "", "-30.00", "0.00", "-30.00"}, {"0000", "普通客户", "现金", "200.00", "50.00", "250.00"}}));
    const auto& v = data.variables;
    EXPECT_EQ(v.at(QStringLiteral("账单数")), QStringLiteral("3"));
    EXPECT_EQ(v.at(QStringLiteral("来宾")), QStringLiteral("4"));
    EXPECT_EQ(v.at(QStringLiteral("起始")), QStringLiteral("2403050001"));
    EXPECT_EQ(v.at(QStringLiteral("结束")), QStringLiteral("2403050003"));
    // Cash received less cash paid out: 278.00 - 30.00 = 248.00. The 250.00 counted is 2.00 more,
    // and the difference is positive when there is too much.
    EXPECT_EQ(v.at(QStringLiteral("应交现金")), QStringLiteral("248.00"));
    EXPECT_EQ(v.at(QStringLiteral("实交现金")), QStringLiteral("250.00"));
    EXPECT_EQ(v.at(QStringLiteral("差额")), QStringLiteral("2.00"));
}

TEST_P(HandoverReportTest, TheShiftOfTheDayAddsUpInPreviewHandoverAndHistory) {
    addShiftOf001();
    // Rows of another operator and rows already handed over stay out.
    addBill({"2403050004", "002", "18:10:00", 50, 0, 0, 0, 50, {{"现金", 50}}, 1});
    // Only the operator keeps these rows out. Taken in, they would raise the cash in moneyIn from
    // 278.00 to 428.00: 50 from the bill and 100 from this recharge.
    addRecharge("CZ2403050001", "2403050000", 100, 100, "现金", "18:40:00", "002");

    const PreviewOutcome preview = PreviewHandover(db(), session, period(), QStringLiteral("250"));
    ASSERT_TRUE(preview.result.ok) << preview.result.message.toStdString();
    expectShiftOf001(preview.report.data);
    EXPECT_EQ(preview.report.data.variables.at(QStringLiteral("状态")), QStringLiteral("预打"));
    // The operator has no earlier handover whose end could start this shift, so the period begins
    // at this fixed date.
    EXPECT_EQ(preview.report.data.variables.at(QStringLiteral("本班起始")), QStringLiteral("2000-01-01 00:00:00"));

    const HandoverOutcome handover = handOver(QStringLiteral("250"));
    ASSERT_TRUE(handover.result.ok) << handover.result.message.toStdString();
    // A single job also shows that the preview above returned its report without printing it.
    ASSERT_EQ(output.jobs.size(), 1u);
    const ReportJob printed = output.jobs.front();
    EXPECT_EQ(printed.templateName, QStringLiteral("操作员交班58"));
    EXPECT_EQ(printed.data.variables.at(QStringLiteral("状态")), QStringLiteral("交班"));
    expectShiftOf001(printed.data);

    // A later change in another shift's rows leaves this shift's report as it was.
    addBill({"2403050005", "001", "21:59:00", 10, 0, 0, 0, 10, {{"现金", 10}}, 1});
    const ShiftList listed = FindShifts(db(), session, test::at("00:00:00"), test::kShiftEnd, QStringLiteral("001"));
    ASSERT_EQ(listed.shifts.size(), 1u);
    // The report is asked for by shift id alone. The bill just added is the same operator's, so
    // choosing rows by operator would let it in.
    const HistoryReport history = ShiftHistoryReport(db(), session, listed.shifts.front().shiftId);
    ASSERT_TRUE(history.result.ok);
    expectShiftOf001(history.report.data);
    EXPECT_EQ(history.report.data.variables.at(QStringLiteral("状态")), QStringLiteral("历史001"));
    // Works on a copy, so both reports stay whole. The status and the time of printing are the two
    // variables that may differ between print and history.
    auto withoutStatus = [](ReportData data) {
        data.variables.erase(QStringLiteral("状态"));
        data.variables.erase(QStringLiteral("打印时间"));
        return data;
    };
    EXPECT_EQ(withoutStatus(history.report.data).variables, withoutStatus(printed.data).variables);
    for (const auto& [name, set] : printed.data.datasets)
        EXPECT_EQ(rowsOf(history.report.data, name), rowsOf(printed.data, name)) << name.toStdString();
}

// A recorded shift shows the cash figures stored at its handover, whatever was cleared since.
TEST_P(HandoverReportTest, ARecordedShiftShowsTheCashFiguresOfItsHandover) {
    addShiftOf001();
    ASSERT_TRUE(handOver(QStringLiteral("250")).result.ok);
    const QString shift = db().scalar(QStringLiteral("SELECT Hbid FROM hbgl")).toString();
    // Deleting members and clearing bills need this right and the workstation setting below, which
    // the handover itself did not.
    session.permissions.grant(QStringLiteral("xtwh"));
    session.workstation.mayInitialise = true;
    struct Case {
        const char* clearing;
        std::function<void()> clear;
    };
    // The cases build on each other, as nothing is restored in between: at the second check both
    // the member and the bills are gone.
    const Case cases[] = {
        {"member deleted", [&] { MaintainMembers(db(), session, {false, {}, true, QStringLiteral("2403050000")}, prompter); }},
        {"bills cleared", [&] { ClearSettledBills(db(), session, test::at("00:00:00"), test::kShiftEnd, prompter); }},
    };
    for (const Case& c : cases) {
        c.clear();
        const HistoryReport history = ShiftHistoryReport(db(), session, shift);
        ASSERT_TRUE(history.result.ok) << c.clearing;
        const auto& v = history.report.data.variables;
        EXPECT_EQ(v.at(QStringLiteral("应交现金")), QStringLiteral("248.00")) << c.clearing;
        EXPECT_EQ(v.at(QStringLiteral("实交现金")), QStringLiteral("250.00")) << c.clearing;
        EXPECT_EQ(v.at(QStringLiteral("差额")), QStringLiteral("2.00")) << c.clearing;
    }
    // Drops the job printed by the handover, so the one counted next is the reprint.
    output.jobs.clear();
    ASSERT_TRUE(ReprintLastHandover(db(), session, {}).ok);
    ASSERT_EQ(output.jobs.size(), 1u);
    EXPECT_EQ(output.jobs[0].data.variables.at(QStringLiteral("差额")), QStringLiteral("2.00"));
    // A shift recorded without its cash count is worked out from its rows.
    db().exec(QStringLiteral("DELETE FROM Hbxj"));
    // After both clearings no cash rows are left to add up, hence 0.00. The 248.00 seen before can
    // therefore only have come from Hbxj.
    EXPECT_EQ(ShiftHistoryReport(db(), session, shift).report.data.variables.at(QStringLiteral("应交现金")), QStringLiteral("0.00"));
}

TEST_P(HandoverReportTest, CategoriesCountUnderTheirTopCategory) {
    // 0101 lies under 01, while 01 and 02 are top categories. 02 has no Remark, so a top category
    // has to be found without one.
    db().exec(QStringLiteral("INSERT INTO xmlb (kinid, kindname, Parent, leve, Remark) VALUES "
                             "('01', '足疗', 'XMFL', 0, ''), ('0101', '中药', '01', 1, '01'), ('02', '饮品', 'XMFL', 0, NULL)"));
    addBill({"2403050001", "001", "18:00:00", 200, 0, 0, 0, 200, {{"现金", 200}}, 1});
    addLine("2403050001", "0101", 1, 98, 88, 88);
    addLine("2403050001", "01", 2, 20, 20, 40, "002");  // booked by another operator: follows its bill
    addLine("2403050001", "02", 1.5, 10, 8, 12);         // depth 0 without a Remark
    const PreviewOutcome preview = PreviewHandover(db(), session, period(), {});
    ASSERT_TRUE(preview.result.ok);
    // Category 01 takes in the line of 0101: quantity 1 + 2 = 3, list value 98 + 2 × 20 = 138,
    // charged 88 + 40 = 128, conceded 10. Category 02 has 1.5 × 10 = 15 listed and 12 charged, so
    // 3 conceded.
    EXPECT_EQ(rowsOf(preview.report.data, QStringLiteral("categories")),
              (Rows{{"01", "足疗", "3.00", "138.00", "10.00", "128.00"}, {"02", "饮品", "1.50", "15.00", "3.00", "12.00"}}));
    // No cash count was given, and the variable stays empty instead of showing 0.00, which would
    // read as a count of nothing. It still has to exist, as at() throws on a missing name.
    EXPECT_EQ(preview.report.data.variables.at(QStringLiteral("实交现金")), QString());
}

// Cards issued count per level and card type; the holder's identity document splits nothing.
TEST_P(HandoverReportTest, CardsIssuedCountPerLevelAndCardType) {
    addMember("2403050000", "0000", 100, "17:00:00", "001", {"CZ", "储值卡", "身份证"});
    addMember("2403050001", "0000", 50, "17:10:00", "001", {"CZ", "储值卡", "护照"});
    addMember("2403050002", "0000", 0, "17:20:00", "001", {"ZK", "折扣卡", "身份证"});
    const PreviewOutcome preview = PreviewHandover(db(), session, period(), {});
    ASSERT_TRUE(preview.result.ok);
    // The two stored-value cards fall together despite their different documents: 2 cards with 100
    // + 50 = 150.00. The discount card keeps a row of its own, even with a balance of zero.
    EXPECT_EQ(rowsOf(preview.report.data, QStringLiteral("cards")),
              (Rows{{"0000", "普通客户", "储值卡", "2", "150.00"}, {"0000", "普通客户", "折扣卡", "1", "0.00"}}));
}

TEST_P(HandoverReportTest, AnEmptyShiftAveragesNothing) {
    const PreviewOutcome preview = PreviewHandover(db(), session, period(), {});
    ASSERT_TRUE(preview.result.ok);
    // The totals keep their one row without any bills, and the average is 0.00 instead of a
    // division by zero.
    EXPECT_EQ(rowsOf(preview.report.data, QStringLiteral("totals")), (Rows{{"0.00", "0.00"}}));
    EXPECT_EQ(preview.report.data.variables.at(QStringLiteral("账单数")), QStringLiteral("0"));
    EXPECT_EQ(preview.report.data.variables.at(QStringLiteral("应交现金")), QStringLiteral("0.00"));
}

TEST_P(HandoverReportTest, WithoutRoomsTheAverageIsTheTotal) {
    // The last value is the zero that would divide the total. The 40.00 is the amount before the
    // 0.50 conceded, not the 39.50 paid.
    addBill({"2403050001", "001", "18:00:00", 40, 0, 0, 0.5, 39.5, {{"现金", 39.5}}, 0});
    const PreviewOutcome preview = PreviewHandover(db(), session, period(), {});
    EXPECT_EQ(rowsOf(preview.report.data, QStringLiteral("totals")), (Rows{{"40.00", "40.00"}}));
}

// Every field a default template prints is one the report fills, in all four widths.
TEST_P(HandoverReportTest, TheDefaultTemplatesPrintOnlyWhatTheReportFills) {
    addShiftOf001();
    const PreviewOutcome preview = PreviewHandover(db(), session, period(), QStringLiteral("250"));
    ASSERT_TRUE(preview.result.ok);
    const ReportData& data = preview.report.data;
    const QDir folder(QStringLiteral(QARVO_TEST_DATA_DIR "/../../resources/Report"));
    // The empty entry stands for the template whose name carries no paper width.
    for (const char* paper : {"", "58", "76", "80"}) {
        QFile file(folder.filePath(TemplateNameForPaper(kHandoverTemplate, QString::fromLatin1(paper)) + QStringLiteral(".html")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        // Finds {{name}} and {{dataset.column}}; the text between the braces is captured.
        const QRegularExpression field(QStringLiteral("\\{\\{([^}]+)\\}\\}"));
        int fields = 0;
        for (const QRegularExpressionMatch& match : field.globalMatch(text)) {
            ++fields;
            const QString name = match.captured(1);
            const QStringList parts = name.split(QLatin1Char('.'));
            // A name without a dot has to be a variable, one with a dot a column of a dataset. The
            // dataset is looked up with count() first, so an unknown one fails the check below
            // instead of throwing in at().
            const bool known = parts.size() == 1 ? data.variables.count(name) > 0
                                                 : data.datasets.count(parts[0]) > 0 &&
                                                       data.datasets.at(parts[0]).columns.contains(parts[1]);
            EXPECT_TRUE(known) << paper << " " << name.toStdString();
        }
        // Without this, a template in which the pattern finds nothing would pass, since the loop
        // would check no field.
        EXPECT_GT(fields, 30) << paper;
    }
}

INSTANTIATE_ENGINES(HandoverReportTest);

}  // namespace
