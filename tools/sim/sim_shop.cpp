#include "sim_shop.h"

#include "admin/session.h"
#include "billing/agreements.h"
#include "data/database.h"
#include "maintenance/demo_shop.h"

namespace qarvo {

OpResult PrepareSimShop(Database& db) {
    if (!db.exists(QStringLiteral("SELECT 1 FROM BFH")))
        if (const OpResult demo = LoadDemoShop(db); !demo)
            return demo;
    Session session;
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
