#pragma once
// A shop for benchmarks, on a fresh SQLite file or on a given empty database: one item, the checkout
// right, a pinned clock, and two-room groups of pending lines written directly, so only the
// measured operation counts.

#include "admin/session.h"
#include "billing/checkout.h"
#include "fresh_database.h"

namespace qarvo::bench {

struct Shop {
    std::unique_ptr<FreshDatabase> fresh;
    Database* db = nullptr;
    Session session;
    int opened = 0;

    // |on|: a database with the schema made already (a PostgreSQL test schema); none: a new file.
    explicit Shop(Database* on = nullptr) : fresh(on ? nullptr : std::make_unique<FreshDatabase>()), db(on ? on : fresh->db.get()) {
        db->pinClock(QDateTime(QDate(2024, 3, 5), QTime(20, 0)));
        session.operatorNo = QStringLiteral("001");
        session.workstation.stationCode = QStringLiteral("0000");
        session.workstation.areaCode = QStringLiteral("0000");
        session.permissions.grant(kCheckoutRight);
        db->exec(QStringLiteral("INSERT INTO xmlb (kinid, kindname, Parent) VALUES ('01', '饮品', 'XMFL')"));
        db->exec(QStringLiteral("INSERT INTO Xfxm (Xmbm, xmmc, xmlb, xmxsj, xmzk, xmxs) VALUES ('0001', '茶', '01', 15, TRUE, TRUE)"));
    }

    // A two-room group with |lines| pending lines, written directly: only the settlement is measured.
    QString openGroup(int lines) {
        const QString head = QStringLiteral("R%1").arg(++opened);
        const QString second = head + QStringLiteral("b");
        Transaction t(*db);
        for (const QString& room : {head, second}) {
            db->exec(QStringLiteral("INSERT INTO BFH (BF_bm, BF_Status, BF_zsp, BF_syd) VALUES (?, 1, ?, '0000')"), {room, head});
            db->exec(QStringLiteral("INSERT INTO TBFXf (BFid, BFbm, Bfsph, BFrs) VALUES (?, ?, ?, 1)"), {room, room, head});
        }
        for (int i = 0; i < lines; ++i)
            db->exec(QStringLiteral("INSERT INTO Tlbxf (Pkid, fth, xfhb, xmbm, xmmc, xsdj, dqdj, dzbl, xssl, xfje, xfzs, Users, jbbc) "
                                    "VALUES (?, ?, ?, '0001', '茶', 15, 15, 1, 1, 15, '否', '001', '*')"),
                     {head + QString::number(i), i % 2 ? second : head, head});
        t.commit();
        return head;
    }
};

}  // namespace qarvo::bench
