#pragma once
// A shop with item categories (one with a sub-category), three items, a VIP level and an
// operator who holds the commission right.

#include "staff/commission_plans.h"
#include "support/signed_in_test.h"

namespace qarvo::test {

class CommissionTest : public SignedInTest {
protected:
    CommissionTest() : SignedInTest({QStringLiteral("tcfa")}) {}

    // Foot care 0001XYLFWXM holds item 001 and the sub-category 00020001XYLFWXM with item 002;
    // massage 0003XYLFWXM holds item 003.
    static inline const QString kFootCare = QStringLiteral("0001XYLFWXM");
    static inline const QString kFootCareSub = QStringLiteral("00020001XYLFWXM");
    static inline const QString kMassage = QStringLiteral("0003XYLFWXM");
    static inline const QString kVip = QStringLiteral("0001");

    void SetUp() override {
        SignedInTest::SetUp();
        if (IsSkipped())
            return;
        db().pinClock(QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15)));
        db().exec(QStringLiteral("INSERT INTO xmlb (kinid, kindname, Parent, sign, leve) VALUES "
                                 "(?, '足疗', 'XYLFWXM', '1', 1), (?, '足疗加项', ?, '1', 2), (?, '按摩', 'XYLFWXM', '1', 1)"),
                  {kFootCare, kFootCareSub, kFootCare, kMassage});
        db().exec(QStringLiteral("INSERT INTO xfxm (Xmbm, xmmc, xmlb, xmxsj) VALUES "
                                 "('001', '足疗', ?, 88), ('002', '修脚', ?, 40), ('003', '推拿', ?, 120)"),
                  {kFootCare, kFootCareSub, kMassage});
        db().exec(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, djLb) VALUES (?, '金卡', 'VIP'), ('0002', '八折', 'NORMAL')"),
                  {kVip});
    }

    // A plan row paying |amount| yuan per rotation turn.
    void addPlan(const QString& position, const QString& item, const QString& customerClass, double amount) {
        db().exec(QStringLiteral("INSERT INTO Ygtcfa (tclbbm, tccode, TCKhLB, lztc, lztclx) VALUES (?, ?, ?, ?, '元')"),
                  {position, item, customerClass, amount});
    }

    // position/item/class=rotation value, in item order.
    QStringList plans() {
        QStringList out;
        for (const Row& r : db().query(QStringLiteral("SELECT * FROM Ygtcfa ORDER BY tclbbm, tccode, TCKhLB")))
            out << r.text(QStringLiteral("tclbbm")) + "/" + r.text(QStringLiteral("tccode")) + "/" +
                       r.text(QStringLiteral("TCKhLB")) + "=" + QString::number(r.number(QStringLiteral("lztc")));
        return out;
    }

    static PlanScope item(const QString& code) { return {false, code, code}; }
    static PlanScope category(const QString& code) { return {true, code, code}; }

    static PlanEntry rotationEntry(const QString& value) {
        PlanEntry e;
        e.type(PlanKind::Rotation) = kCommissionPerUnit;
        e.value(PlanKind::Rotation) = value;
        return e;
    }
};

}  // namespace qarvo::test
