#pragma once
// A fresh database with a logged-in operator who holds the staff rights.

#include "admin/session.h"
#include "support/scripted_prompter.h"
#include "support/test_db.h"

namespace qarvo::test {

class StaffTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        session.operatorNo = QStringLiteral("Admin");
        session.permissions.grant(QStringLiteral("ygsz"));
        session.permissions.grant(QStringLiteral("bmwh"));
        db().pinClock(QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15)));
    }

    Session session;
    ScriptedPrompter prompter;
};

}  // namespace qarvo::test
