#pragma once
// A fresh database with a logged-in operator who holds the staff rights.

#include "support/signed_in_test.h"

namespace qarvo::test {

class StaffTest : public SignedInTest {
protected:
    StaffTest() : SignedInTest({QStringLiteral("ygsz"), QStringLiteral("bmwh")}, QStringLiteral("Admin")) {}

    void SetUp() override {
        SignedInTest::SetUp();
        if (IsSkipped())
            return;
        db().pinClock(QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15)));
    }
};

}  // namespace qarvo::test
