/*
 * Seeds one day's bills, payments, recharges and members with plain INSERTs, so a handover can be
 * tested without running settlement or the card windows. A test adds rows with the add helpers or
 * addShiftOf001, then calls handOver, which looks up the open period at that moment and passes it
 * on with the session and prompter. Reports are recorded in output, and rowsOf turns a recorded
 * dataset into sorted text for comparison. The seeded times share the date of kShiftEnd, which is
 * also the pinned database clock.
 */
#pragma once
// Settled bills, recharges and members of one shop day written as settlement and the card
// windows leave them, and a report output that records what would be printed.

#include "data/report_job.h"
#include "shifts/handover.h"
#include "support/recording_report.h"
#include "support/signed_in_test.h"

namespace qarvo::test {

// Serves as the pinned clock and lends its date to at(), so "18:00:00" becomes 2024-03-05
// 18:00:00, four hours before the clock.
inline const QDateTime kShiftEnd(QDate(2024, 3, 5), QTime(22, 0, 0));

inline QDateTime at(const char* hhmmss) { return QDateTime(kShiftEnd.date(), QTime::fromString(QString::fromLatin1(hhmmss))); }

struct BillRow {
    const char* number;
    const char* operatorNo;
    const char* time;
    // addBill stores these unchecked, so a row has to balance by itself: due is total less
    // discount, gifts and rounding, and the payments add up to due.
    double total, discount, gifts, rounding, due;
    std::vector<std::pair<const char*, double>> payments;
    int rooms;
};

// A card as issue writes it: card type code and caption, and the holder's identity document.
struct CardKind {
    // Written through fromLatin1, so the code has to stay ASCII; caption and document go through
    // fromUtf8 and may be Chinese.
    const char* type = "CZ";
    const char* caption = "储值卡";
    const char* document = "身份证";
};

class ShiftTest : public SignedInTest {
protected:
    ShiftTest() : SignedInTest({QStringLiteral("czy_jb"), QStringLiteral("jbcx")}) {}

    void SetUp() override {
        SignedInTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone; without this check the
        // lines below would still run.
        if (IsSkipped())
            return;
        db().pinClock(kShiftEnd);
        session.workstation.stationCode = QStringLiteral("0000");
        session.workstation.mayHandOver = true;
        prompter.fallback = true;
    }

    // A settled bill with its payments and rooms, shift mark "*".
    void addBill(const BillRow& b) {
        const QString number = QString::fromLatin1(b.number);
        const QString op = QString::fromLatin1(b.operatorNo);
        db().exec(QStringLiteral("INSERT INTO Jzzd (Zdh, xfje, yhje, zsje, mlje, ysje, jzsj, Users, jbsj) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {number, b.total, b.discount, b.gifts, b.rounding, b.due, at(b.time), op, at(b.time)});
        for (const auto& [method, amount] : b.payments)
            db().exec(QStringLiteral("INSERT INTO Fkmx (fkZdh, fkmc, fkje, Created, Users, jbsj) VALUES (?, ?, ?, ?, ?, ?)"),
                      {number, QString::fromUtf8(method), amount, at(b.time), op, at(b.time)});
        // Rooms are numbered from 101 for each bill, so a bill with two rooms gets 101 and 102,
        // and another bill may repeat 101.
        for (int i = 0; i < b.rooms; ++i)
            db().exec(QStringLiteral("INSERT INTO JzBFH (Bf_zdh, BF_bm) VALUES (?, ?)"), {number, QString::number(101 + i)});
    }

    // A settled line of |bill|; |operatorNo| is who booked it.
    void addLine(const char* bill, const char* category, double quantity, double listPrice, double price, double amount,
                 const char* operatorNo = "001") {
        // Pkid is the bill number followed by the category, so two lines of one category on one
        // bill would share it. The time is kShiftEnd, whatever time the bill itself has.
        db().exec(QStringLiteral("INSERT INTO lbxf (Pkid, JZdh, lbbm, lbmc, xmbm, xssl, xsdj, dqdj, xfje, Users, jzsj) "
                                 "VALUES (?, ?, ?, ?, 'X', ?, ?, ?, ?, ?, ?)"),
                  {QString::fromLatin1(bill) + QString::fromLatin1(category), QString::fromLatin1(bill), QString::fromLatin1(category),
                   QStringLiteral("类") + QString::fromLatin1(category), quantity, listPrice, price, amount,
                   QString::fromLatin1(operatorNo), kShiftEnd});
    }

    void addCommission(const char* bill) {
        db().exec(QStringLiteral("INSERT INTO Ygtcmx (tczdh, tcgh, tczl, tcje, tcjzsj, tcczy) VALUES (?, '201', '技师', 10, ?, '001')"),
                  {QString::fromLatin1(bill), kShiftEnd});
    }

    // A recharge (with a method) or a withdrawal (negative, no method), as the card windows write them.
    void addRecharge(const char* number, const char* member, double cash, double credit, const char* method, const char* time,
                     const char* operatorNo = "001") {
        // The null method decides the kind of row: CZfs becomes NULL and CzRemark "*". The
        // member's own row in hy is not touched, so its balance does not follow.
        db().exec(QStringLiteral("INSERT INTO hycz (Czdh, CzHyId, Czssje, Czczje, CzCreated, CzUser, CZfs, CzRemark) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {QString::fromLatin1(number), QString::fromLatin1(member), cash, credit, at(time), QString::fromLatin1(operatorNo),
                   method ? QVariant(QString::fromUtf8(method)) : QVariant(), method ? QString() : QStringLiteral("*")});
    }

    void addMember(const char* id, const char* level, double opening, const char* time, const char* operatorNo = "001",
                   CardKind kind = {}) {
        // The id doubles as the member number, and opening fills both Kcsje and czje.
        db().exec(QStringLiteral("INSERT INTO hy (Id, hybh, hyxm, hydj, hyfl, hyflms, KindCard, Kcsje, czje, Created, czy) "
                                 "VALUES (?, ?, '客', ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {QString::fromLatin1(id), QString::fromLatin1(id), QString::fromLatin1(level), QString::fromLatin1(kind.type),
                   QString::fromUtf8(kind.caption), QString::fromUtf8(kind.document), opening, opening, at(time),
                   QString::fromLatin1(operatorNo)});
    }

    // The three bills of operator 001, a cash recharge of 200.00 credited 250.00 and a
    // withdrawal of 30.00.
    void addShiftOf001() {
        // 176.00 - 17.76 - 28.00 - 0.24 = 130.00, paid as 30.00 cash and 100.00 from a
        // stored-value card. With the 48.00 of the third bill, the bills bring 78.00 in cash.
        addBill({"2403050001", "001", "18:00:00", 176.00, 17.76, 28.00, 0.24, 130.00, {{"现金", 30.00}, {"储值卡", 100.00}}, 2});
        addBill({"2403050002", "001", "19:00:00", 67.50, 10.13, 0, 0, 57.37, {{"挂账", 57.37}}, 1});
        addBill({"2403050003", "001", "20:00:00", 98.00, 0, 0, 0, 98.00, {{"银行卡", 50.00}, {"现金", 48.00}}, 1});
        addMember("2403050000", "0000", 0, "17:00:00");
        addRecharge("CZ2403050000", "2403050000", 200.00, 250.00, "现金", "18:30:00");
        addRecharge("2403050000", "2403050000", -30.00, -30.00, nullptr, "21:00:00");
    }

    ShiftPeriod period(const QString& operatorNo = QStringLiteral("001")) { return OpenShiftPeriod(db(), operatorNo); }

    // The period is taken afresh for operator 001 on each call, so a test that needs the period as
    // it was before the handover has to fetch it first.
    HandoverOutcome handOver(const QString& cash = {}) { return HandOver(db(), session, prompter, period(), cash, {}); }

    // A NULL result also reads as 0, since toInt gives 0 for a value it cannot convert.
    int count(const QString& sql, const Params& params = {}) { return db().scalar(sql, params).toInt(); }

    RecordingReportOutput output;
};

// One dataset as rows of text, for comparing with a table of expectations.
inline std::vector<QStringList> rowsOf(const ReportData& data, const QString& name) {
    std::vector<QStringList> rows;
    const auto it = data.datasets.find(name);
    // A missing dataset and one without rows both give an empty result.
    if (it == data.datasets.end())
        return rows;
    for (const QVariantList& row : it->second.rows) {
        QStringList texts;
        for (const QVariant& value : row)
            texts << value.toString();
        rows.push_back(texts);
    }
    // Sorting is by text, so "10" comes before "9"; expectations have to be listed in that order,
    // and the printed order is not checked.
    std::sort(rows.begin(), rows.end());
    return rows;
}

}  // namespace qarvo::test
