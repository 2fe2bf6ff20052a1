/*
 * Gives every consumption test the same seeded shop and short helpers to book lines and read the
 * results. SetUp signs in through the base class, pins the clock and then inserts the rows; book()
 * sends a request to BookConsumption with the shared session and prompter. Numbers expected in the
 * tests, such as amounts, stock and times, are worked out from these rows, so changing a seed
 * value changes those results.
 */
#pragma once
// A small shop with open rooms, a goods item, a technician item, technicians and a stock row.

#include "consumption/consumption_booking.h"
#include "support/signed_in_test.h"

namespace qarvo::test {

// The date decides the start of the consumption numbers, 240305.
inline const QDateTime kBookingTime(QDate(2024, 3, 5), QTime(14, 30, 0));

class ConsumptionTest : public SignedInTest {
protected:
    ConsumptionTest() : SignedInTest({QStringLiteral("zjxf"), QStringLiteral("Sfzkfa"), QStringLiteral("tcfa")}) {}

    void SetUp() override {
        SignedInTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop by
        // itself before it touches the database.
        if (IsSkipped())
            return;
        db().pinClock(kBookingTime);
        // 101 heads a group with 102; 103 is free.
        db().exec(QStringLiteral("INSERT INTO BFH (BF_bm, Bf_lx, BF_Status, BF_zsp) VALUES ('101', '001', 1, '101'), "
                                 "('102', '001', 1, '101'), ('103', '001', 0, ''), ('104', '001', 1, '104')"));
        db().exec(QStringLiteral("INSERT INTO xmlb (kinid, kindname, Parent) VALUES ('01', '饮品', 'XMFL'), ('02', '足疗', 'XMFL')"));
        // Each item serves a different case: 0001 is goods with a cost price, 0002 a 60 minute
        // service, 0003 has xmsjsp set for the typed price, and 0004 is stopped.
        db().exec(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, Xmjp, xmlb, Xmdw, xmxsj, xmcbj, xmkc, xmStop, xmxs, xmzs, "
                                 "xmsjsp, xmxyfw, Xmlong, Xmlz, NOtVisible) VALUES "
                                 "('0001', '可乐', 'KL', '01', '瓶', 8.5, 3.25, 0, FALSE, TRUE, TRUE, FALSE, FALSE, 0, FALSE, '0'), "
                                 "('0002', '足疗', 'ZL', '02', '钟', 88, 0, 0, FALSE, TRUE, FALSE, FALSE, TRUE, 60, TRUE, '0'), "
                                 "('0003', '果盘', 'GP', '01', '份', 20, 0, 0, FALSE, TRUE, FALSE, TRUE, FALSE, 0, FALSE, '0'), "
                                 "('0004', '停售', 'TS', '01', '份', 20, 0, 0, TRUE, TRUE, FALSE, FALSE, FALSE, 0, FALSE, '0')"));
        db().exec(QStringLiteral("INSERT INTO kcmx (kcxmbm, kcxmsl) VALUES ('0001', 10)"));
        // 103 is idle but marked 买, which blocks a booking; 801 has the post FW01 and so does not
        // count as a technician.
        db().exec(QStringLiteral("INSERT INTO ygzl (yggh, ygxm, ygjp, ygzw, dqzt, ygStatus, Ygfwlb) VALUES "
                                 "('101', '小张', 'XZ', 'JS01', '正常', '闲', ''), ('102', '小刘', 'XL', 'JS01', '正常', '闲', ''), "
                                 "('103', '小赵', 'XZ', 'JS01', '正常', '闲', '买'), ('801', '小王', 'XW', 'FW01', '正常', '闲', '')"));
        setStockKeeping(true);
    }

    void setStockKeeping(bool on) {
        // Updates first and inserts only when no row was changed, so it works whether or not the
        // setting exists yet.
        if (db().exec(QStringLiteral("UPDATE xtcs SET BooValue = ? WHERE code = 'QT_KFGL'"), {on}) == 0)
            db().exec(QStringLiteral("INSERT INTO xtcs (code, BooValue) VALUES ('QT_KFGL', ?)"), {on});
    }

    BookingOutcome book(const QString& room, const QString& item, const QString& quantity = QStringLiteral("1"),
                        const QString& technicians = {}, TurnChoice turn = TurnChoice::Rotation) {
        BookingRequest request;
        request.room = room;
        request.itemCode = item;
        // Zero makes the booking take the item's own price, e.g. 8.50 for cola.
        request.price = QStringLiteral("0");
        request.quantity = quantity;
        request.technicians = technicians;
        request.turn = turn;
        return BookConsumption(db(), session, prompter, request);
    }

    qint64 rowKeyOf(const QString& number) {
        return db().scalar(QStringLiteral("SELECT row_key FROM Tlbxf WHERE Pkid = ?"), {number}).toLongLong();
    }
    double stock() { return db().scalar(QStringLiteral("SELECT kcxmsl FROM kcmx WHERE kcxmbm = '0001'")).toDouble(); }
    int count(const QString& sql, const Params& params = {}) { return db().scalar(sql, params).toInt(); }

    // A return line of |quantity| as the return operation writes it.
    void addReturn(const QString& number, double quantity) {
        // The copy gets the number with a "T" added and a negative quantity and amount, e.g. -1
        // and -8.50 for one cola. The stock row is not touched, so stock figures in the tests do
        // not count returns.
        db().exec(QStringLiteral("INSERT INTO Tlbxf (Pkid, fth, xfhb, xmbm, xmmc, xsdj, dqdj, dzbl, xssl, xfje, Users, xfzs, xfld) "
                                 "SELECT Pkid || 'T', fth, xfhb, xmbm, xmmc, xsdj, dqdj, dzbl, ?, ? * dqdj, Users, xfzs, 1 "
                                 "FROM Tlbxf WHERE Pkid = ?"),
                  {-quantity, -quantity, number});
    }
};

}  // namespace qarvo::test
