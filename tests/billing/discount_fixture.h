/*
 * SetUp signs in through the base fixture, pins the database clock and inserts categories, items,
 * schemes and permissions, with scheme dates counted from that same pinned day. Tests then store
 * scheme lines through save(), which passes the signed-in session on, and read them back through
 * lines(), which queries the table itself and so does not depend on the loaders under test.
 * Derived fixtures that override SetUp have to run this one first.
 */
#pragma once
// A small catalogue and a few discount schemes for the discount tests: one category with a
// sub-category, one goods category, and schemes around the pinned date 2024-03-05.

#include "admin/admin_fixture.h"
#include "billing/discount_schemes.h"
#include "support/signed_in_test.h"

#include <QDateTime>

namespace qarvo::test {

// The time of day matters: at 09:30 a date stored as today's midnight is already past, so
// comparing timestamps and comparing dates give different answers.
inline const QDateTime kDiscountNow(QDate(2024, 3, 5), QTime(9, 30, 0));

// The sub-category's code ends in its parent's whole code: 0002 followed by 0001XYLFWXM.
inline const QString kFootCategory = QStringLiteral("0001XYLFWXM");      // 足疗
inline const QString kFineCategory = QStringLiteral("00020001XYLFWXM");  // 精品足疗, under 足疗
inline const QString kDrinkCategory = QStringLiteral("0003XYLKCXM");     // 饮品

class DiscountTest : public SignedInTest {
protected:
    DiscountTest() : SignedInTest({QStringLiteral("zksz")}) {}

    void SetUp() override {
        SignedInTest::SetUp();
        // A skip in the base SetUp leaves only that function, so without this check the inserts
        // would still run.
        if (IsSkipped())
            return;
        db().pinClock(kDiscountNow);
        addCategory(kFootCategory, QStringLiteral("足疗"), QStringLiteral("XYLFWXM"));
        addCategory(kFineCategory, QStringLiteral("精品足疗"), kFootCategory);
        addCategory(kDrinkCategory, QStringLiteral("饮品"), QStringLiteral("XYLKCXM"));
        addItem(QStringLiteral("0001"), QStringLiteral("经典足浴"), 88, kFootCategory);
        addItem(QStringLiteral("0002"), QStringLiteral("泰式足疗"), 128, kFineCategory);
        addItem(QStringLiteral("0021"), QStringLiteral("矿泉水"), 5, kDrinkCategory);
        const QDate today = kDiscountNow.date();
        // code, name, offered at checkout, default, from, to
        addScheme(QStringLiteral("A"), QStringLiteral("八折"), true, true, today.addDays(-10), today.addDays(10));
        // B starts on 6 March and C ended on 4 March, so each misses the pinned day by exactly one
        // day.
        addScheme(QStringLiteral("B"), QStringLiteral("明日方案"), true, false, today.addDays(1), today.addDays(10));
        addScheme(QStringLiteral("C"), QStringLiteral("过期方案"), true, false, today.addDays(-10), today.addDays(-1));
        // D passes the same date, offer and default conditions as A; only the missing permission
        // below sets it apart.
        addScheme(QStringLiteral("D"), QStringLiteral("未授权"), true, true, today.addDays(-20), today.addDays(10));
        addScheme(QStringLiteral("E"), QStringLiteral("不在结账"), false, false, today.addDays(-5), today);
        for (const char* code : {"A", "B", "C", "E"})
            permit(QStringLiteral("001"), QString::fromLatin1(code));
    }

    void addCategory(const QString& code, const QString& name, const QString& parent) {
        db().exec(QStringLiteral("INSERT INTO xmlb (kinid, kindname, Parent, sign, leve) VALUES (?, ?, ?, '1', 0)"),
                  {code, name, parent});
    }
    void addItem(const QString& code, const QString& name, double price, const QString& category) {
        db().exec(QStringLiteral("INSERT INTO xfxm (Xmbm, xmmc, xmxsj, xmlb) VALUES (?, ?, ?, ?)"), {code, name, price, category});
    }
    // Both dates are stored as midnight, so zkend marks the start of the last day, not its end.
    void addScheme(const QString& code, const QString& name, bool offered, bool byDefault, const QDate& from, const QDate& to) {
        db().exec(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, zkbl, djLb, Visible, ZkUse, jzxz, jzmr, zkBeg, zkend) "
                                 "VALUES (?, ?, 1, 'NORMAL', 1, FALSE, ?, ?, ?, ?)"),
                  {code, name, offered, byDefault, QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(0, 0))});
    }
    void permit(const QString& operatorNo, const QString& scheme) {
        db().exec(QStringLiteral("INSERT INTO ZKQx (ZKgh, ZKbm, zkmc) VALUES (?, ?, ?)"), {operatorNo, scheme, scheme});
    }

    SchemeLineSave save(const QString& scheme, const ItemNode& node, LineValue kind, const QString& value) {
        return SaveSchemeLine(db(), session, scheme, node, kind, value);
    }
    static ItemNode item(const QString& code) { return {ItemNode::Item, code, code}; }
    // The name is fixed whatever the code, so a prompt that quotes it reads correctly only for
    // kFootCategory.
    static ItemNode category(const QString& code) { return {ItemNode::Category, code, QStringLiteral("足疗")}; }

    // "item kind value" per line of |scheme|, by item.
    QStringList lines(const QString& scheme) {
        QStringList out;
        for (const Row& r : db().query(QStringLiteral("SELECT xmcode, xmdzzt, xmbl, xmhyj FROM zkmx WHERE zklbbm = ? "
                                                      "ORDER BY xmcode"),
                                       {scheme})) {
            // The kind decides which column is printed: a price of 50.5 gives "0001 价 50.5", a
            // rate of 0.9 gives "0001 折 0.9".
            const bool price = r.text(QStringLiteral("xmdzzt")) == kPriceLineKind;
            out << r.text(QStringLiteral("xmcode")) + QLatin1Char(' ') + r.text(QStringLiteral("xmdzzt")) + QLatin1Char(' ') +
                       QString::number(r.number(price ? QStringLiteral("xmhyj") : QStringLiteral("xmbl")));
        }
        return out;
    }
};

}  // namespace qarvo::test
