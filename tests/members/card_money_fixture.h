/*
 * Seeds a signed-in test database so that card-money tests start from a fixed clock, station and
 * balance. SetUp must run the base class first, because everything it inserts goes through db()
 * and session. Tests then add commission rules or reset the balance with the helpers, run an
 * operation, and read the stored result back through the same db(). kMemberKey ties them together:
 * it is the Id of the seeded stored-value member that the balance helpers work on.
 */
#pragma once
// A shop with one stored-value member (card 8001, 100.00, level 0001 at ratio 1.2), a discount-card
// member (8002) and an introducer (301, position XS01) with card-sale commission rules.

#include "support/signed_in_test.h"

#include <QDateTime>

namespace qarvo::test {

inline const QDateTime kCardTime(QDate(2024, 3, 5), QTime(10, 30, 0));
inline const QString kMemberKey = QStringLiteral("2403050000");

class CardMoneyTest : public SignedInTest {
protected:
    CardMoneyTest() : SignedInTest({QStringLiteral("hy_cz"), QStringLiteral("hy_qx"), QStringLiteral("hy_fk"),
                                    QStringLiteral("hy_hk"), QStringLiteral("jfcj"), QStringLiteral("jfmx"),
                                    QStringLiteral("hy_hycx")}) {}

    void SetUp() override {
        SignedInTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so without this check
        // the inserts below would still run.
        if (IsSkipped())
            return;
        // Document numbers carry this date: with the clock at 2024-03-05 the first recharge is
        // CZ2403050000.
        db().pinClock(kCardTime);
        session.workstation.stationCode = QStringLiteral("0001");
        session.workstation.areaCode = QStringLiteral("01");
        session.workstation.areaName = QStringLiteral("一楼大厅");
        // A question for which a test has queued no answer is answered yes.
        prompter.fallback = true;
        db().exec(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, zkbl, djLb, Visible, ZkUse) VALUES "
                                 "('0001', '银卡', 1.2, 'VIP', 1, FALSE), ('0002', '金卡', 1.15, 'VIP', 1, TRUE)"));
        db().exec(QStringLiteral("INSERT INTO hy (Id, hybh, CardNum, hyxm, hydj, hyfl, hyflms, Status, czje, Kcsje, dqjf, Ktz, kjf) VALUES "
                                 "(?, '8001', 'S8001', '张伟', '0001', 'CZ', '储值卡', 'KY', 100, 100, 0, FALSE, TRUE), "
                                 "('2403050001', '8002', 'S8002', '王芳', '0001', 'ZK', '折扣卡', 'KY', 0, 0, 0, FALSE, FALSE)"),
                  {kMemberKey});
        db().exec(QStringLiteral("INSERT INTO Zwjb (kinid, kindname, Parent) VALUES ('XS01', '销售', 'ZW')"));
        db().exec(QStringLiteral("INSERT INTO ygzl (yggh, ygxm, ygjp, ygzw, dqzt) VALUES ('301', '小李', 'XL', 'XS01', '正常')"));
    }

    // The rule is always for position XS01, which introducer 301 holds, and by default for level
    // 0001, the seeded member's.
    void addRule(const char* occasion, const char* caption, const char* method, double value, const char* level = "0001") {
        db().exec(QStringLiteral("INSERT INTO Card_Tcsz (Cardzw, Carddj, Cardsj, Cardlb, Cardfs, Cardje) VALUES ('XS01', ?, ?, ?, ?, ?)"),
                  {QString::fromUtf8(level), QString::fromUtf8(occasion), QString::fromUtf8(caption), QString::fromUtf8(method), value});
    }

    void setBalance(const char* amount, bool overdraft = false) {
        db().exec(QStringLiteral("UPDATE hy SET czje = ?, Kcsje = ?, Ktz = ? WHERE Id = ?"),
                  {QString::fromLatin1(amount).toDouble(), QString::fromLatin1(amount).toDouble(), overdraft, kMemberKey});
    }

    // Dereferences the row unchecked, so the seeded member must still exist.
    Money balance() { return db().queryOne(QStringLiteral("SELECT czje FROM hy WHERE Id = ?"), {kMemberKey})->money(QStringLiteral("czje")); }
    int count(const QString& sql, const Params& params = {}) { return db().scalar(sql, params).toInt(); }
};

// Dereferences the parse result, so pass only literals that are valid amounts.
inline Money cents(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

}  // namespace qarvo::test
