/*
 * Gives window tests a demo database, a signed-in session, a program folder and a prompter, which
 * they pass to the windows they open. SetUp loads the shop before the rights, because the rights
 * are read from that database, and marks the session as logged in last. A failed step there keeps
 * the test body from running.
 */
#pragma once
// The demo shop signed in as Admin, for the member-card windows and their screenshots.

#include "admin/rights.h"
#include "data/settings_file.h"
#include "maintenance/demo_shop.h"
#include "support/screenshot_folder.h"
#include "support/scripted_prompter.h"
#include "support/test_db.h"

#include <QDir>
#include <QPixmap>
#include <QPushButton>
#include <gtest/gtest.h>

namespace qarvo::test {

class DemoShopWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadDemoShop(database.db()).ok);
        session.operatorNo = QStringLiteral("Admin");
        session.workstation.stationCode = QStringLiteral("0000");
        session.workstation.areaCode = QStringLiteral("0000");
        session.workstation.areaName = QStringLiteral("一楼大厅");
        ASSERT_TRUE(LoadRights(database.db(), session, session.operatorNo).ok);
        session.loggedIn = true;
        prompter.fallback = true;
    }

    // The card must belong to a member: the row is dereferenced without a check for an empty
    // result.
    Money balanceOf(const char* card) {
        return database.db().queryOne(QStringLiteral("SELECT czje FROM hy WHERE hybh = ?"), {QString::fromLatin1(card)})
            ->money(QStringLiteral("czje"));
    }

    static void save(const QPixmap& shot, const QString& name) {
        const QString folder = test::ScreenshotFolder();
        shot.save(folder + QLatin1Char('/') + name);
    }

    static void expectButtonsShown(QWidget& window) {
        for (QPushButton* button : window.findChildren<QPushButton*>()) {
            // Buttons without a caption have no text to cut off, and the card-reading button is
            // left out of the check.
            if (!button->text().isEmpty() && button->text() != QStringLiteral("读卡")) {
                EXPECT_TRUE(button->isVisible() && button->width() >= button->sizeHint().width()) << button->text().toStdString();
            }
        }
    }

    TestDatabase database{Engine::SQLite};
    // Takes its path from database, so it must stay declared after it: members are built in
    // declaration order.
    ProgramFolder folder{database.folder()};
    Session session;
    ScriptedPrompter prompter;
};

}  // namespace qarvo::test
