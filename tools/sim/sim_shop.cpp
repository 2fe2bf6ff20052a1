/*
 * Tells a simulated shop by one marker row in xtcs, written in the same transaction as the demo
 * data so that neither is committed without the other; the two customers follow separately and are
 * looked up one by one, so preparing again adds just those still absent.
 */
#include "sim_shop.h"

#include "admin/session.h"
#include "billing/agreements.h"
#include "data/database.h"
#include "maintenance/demo_shop.h"

namespace qarvo {

namespace {

const QString kSimShopParameter = QStringLiteral("QARVO_SIM");

}  // namespace

bool IsSimShop(Database& db) {
    return db.exists(QStringLiteral("SELECT 1 FROM xtcs WHERE code = ? AND Zmvalue = ?"), {kSimShopParameter, kSimShopParameter});
}

OpResult PrepareSimShop(Database& db) {
    if (!IsSimShop(db)) {
        // Without the marker, a single row in BFH is enough to refuse, before anything is written.
        if (db.exists(QStringLiteral("SELECT 1 FROM BFH")))
            return OpResult::failure(kNotASimShopText);
        Transaction transaction(db);
        if (const OpResult demo = LoadDemoShop(db); !demo)
            return demo;
        db.exec(QStringLiteral("INSERT INTO xtcs (code, Zmvalue) VALUES (?, ?)"), {kSimShopParameter, kSimShopParameter});
        transaction.commit();
    }
    Session session;
    // A session built by hand, holding just the right that signing agreements needs.
    session.operatorNo = QStringLiteral("900");
    session.permissions.grant(kSignAgreementRight);
    for (const char* code : {"SIM01", "SIM02"}) {
        if (FindAgreement(db, QString::fromLatin1(code)))
            continue;
        AgreementEntry entry;
        entry.code = QString::fromLatin1(code);
        entry.name = QStringLiteral("模拟协议") + entry.code.right(1);
        entry.state = kAgreementActive;
        if (const AgreementSaveOutcome added = AddAgreement(db, session, entry); !added.result)
            return added.result;
    }
    return OpResult::success();
}

}  // namespace qarvo
