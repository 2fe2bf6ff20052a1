#pragma once
// A year of a busy shop written straight into the tables, with the columns that version 1.0
// already had, so the same rows fill an old base and a current database: 100,000 bills with
// 400,000 lines, 120,000 payments, rooms, commissions, 2,000 members and their recharges.

#include "data/database.h"

#include <QElapsedTimer>
#include <cstdio>

namespace qarvo::bench {

inline constexpr int kYearBills = 100000;

// Rows numbered 1..count from a recursive list, so the server builds them in one statement.
inline void insertNumbered(Database& db, const QString& insert, int count, const QString& select) {
    db.exec(QStringLiteral("%1 WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) %3")
                .arg(insert, QString::number(count), select));
}

inline void FillYear(Database& db) {
    // Every five minutes from New Year's morning: a year's bills.
    const QString at = db.engine() == Engine::SQLite
                           ? QStringLiteral("datetime('2024-01-01 08:00:00', '+' || (%1 * 5) || ' minutes')")
                           : QStringLiteral("(TIMESTAMP '2024-01-01 08:00:00' + %1 * INTERVAL '5 minutes')");
    const QString bill = QStringLiteral("'Y' || %1");
    const QString member = QStringLiteral("CASE WHEN %1 % 5 = 0 THEN 'M' || (%1 % 2000) ELSE '0000000000' END");
    Transaction t(db);
    insertNumbered(db, QStringLiteral("INSERT INTO Jzzd (Zdh, zdkhbh, xfje, yhje, ysje, ssje, jzsj, jbbc, Users, Sybm)"), kYearBills,
                   QStringLiteral("SELECT %1, %2, 140, 0, 140, 140, %3, 'S' || (i / 300), '001', '0000' FROM n")
                       .arg(bill.arg("i"), member.arg("i"), at.arg("i")));
    insertNumbered(db,
                   QStringLiteral("INSERT INTO lbxf (Pkid, JZdh, xmbm, xmmc, xsdj, dqdj, xssl, xfje, jsgh, khbh, xfsj, jzsj, "
                                  "jbbc, Users)"),
                   4 * kYearBills,
                   QStringLiteral("SELECT 'L' || i, %1, '000' || (i % 4 + 1), '足浴', 35, 35, 1, 35, '00' || (i % 9 + 1), %2, %3, %3, "
                                  "'S' || (i / 1200), '001' FROM n")
                       .arg(bill.arg("((i - 1) / 4 + 1)"), member.arg("((i - 1) / 4 + 1)"), at.arg("((i - 1) / 4 + 1)")));
    insertNumbered(db, QStringLiteral("INSERT INTO Fkmx (fkZdh, fkcode, fkmc, fkje, Fkkhbh, Created, jbbc, Users)"),
                   kYearBills * 6 / 5,
                   QStringLiteral("SELECT %1, '01', '现金', 70, %2, %3, 'S' || (i / 360), '001' FROM n")
                       .arg(bill.arg("((i - 1) % 100000 + 1)"), member.arg("((i - 1) % 100000 + 1)"),
                            at.arg("((i - 1) % 100000 + 1)")));
    insertNumbered(db, QStringLiteral("INSERT INTO BFXf (BFid, BFbm, KFsj, BFzdh)"), kYearBills,
                   QStringLiteral("SELECT 'F' || i, '1' || (i % 40), %1, %2 FROM n").arg(at.arg("i"), bill.arg("i")));
    insertNumbered(db, QStringLiteral("INSERT INTO JzBFH (Bf_zdh, BF_bm)"), kYearBills,
                   QStringLiteral("SELECT %1, '1' || (i % 40) FROM n").arg(bill.arg("i")));
    insertNumbered(db, QStringLiteral("INSERT INTO Ygtcmx (tczdh, tcgh, tcje, tcjzsj)"), 2 * kYearBills,
                   QStringLiteral("SELECT %1, '00' || (i % 9 + 1), 12, %2 FROM n").arg(bill.arg("((i - 1) / 2 + 1)"),
                                                                                       at.arg("((i - 1) / 2 + 1)")));
    insertNumbered(db, QStringLiteral("INSERT INTO hy (Id, hybh, hyxm, hydj, czje, dqjf)"), 2000,
                   QStringLiteral("SELECT 'M' || (i - 1), 'C' || i, '会员', '0001', 300, 50 FROM n"));
    insertNumbered(db, QStringLiteral("INSERT INTO hycz (Czdh, CzHyId, Czssje, CzCreated)"), 10000,
                   QStringLiteral("SELECT 'R' || i, 'M' || (i % 2000), 500, %1 FROM n").arg(at.arg("(i * 10)")));
    t.commit();
}

// Seconds since |timer| started, and restarts it.
inline double Lap(QElapsedTimer& timer) { return double(timer.restart()) / 1000.0; }

}  // namespace qarvo::bench
