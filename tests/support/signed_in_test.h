#pragma once
// A fresh database on every engine with an operator logged in who holds the given rights.

#include "admin/session.h"
#include "support/scripted_prompter.h"
#include "support/test_db.h"

#include <QStringList>
#include <utility>

namespace qarvo::test {

class SignedInTest : public EngineTest {
protected:
    explicit SignedInTest(QStringList rights, QString operatorNo = QStringLiteral("001"))
        : rights_(std::move(rights)), operatorNo_(std::move(operatorNo)) {}

    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        session.operatorNo = operatorNo_;
        for (const QString& right : rights_)
            session.permissions.grant(right);
    }

    Session session;
    ScriptedPrompter prompter;

private:
    QStringList rights_;
    QString operatorNo_;
};

}  // namespace qarvo::test
