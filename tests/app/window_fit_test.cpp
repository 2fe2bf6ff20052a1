// Shops run 1366×768 screens with a task bar: every window with its title bar fits 1366×728, and
// every button of it is inside the window, so nothing a cashier needs is cut off.
#include "admin/operator_entry_window.h"
#include "admin/operators_window.h"
#include "admin/rights.h"
#include "billing/checkout_window.h"
#include "consumption/consumption_entry_window.h"
#include "data/settings_file.h"
#include "maintenance/demo_shop.h"
#include "support/scripted_prompter.h"
#include "support/test_db.h"

#include <QApplication>
#include <QPushButton>
#include <functional>
#include <memory>

using namespace qarvo;

namespace {

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 728;  // 768 less a task bar
constexpr int kTitleBar = 30;

class WindowFitTest : public ::testing::Test {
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

    void expectFits(QWidget& window, const char* name) {
        SCOPED_TRACE(name);
        window.show();
        QApplication::processEvents();
        EXPECT_LE(window.width(), kScreenWidth);
        EXPECT_LE(window.height() + kTitleBar, kScreenHeight) << "height " << window.height();
        const QRect inside = window.rect();
        for (QPushButton* button : window.findChildren<QPushButton*>()) {
            if (!button->isVisibleTo(&window) || button->text().isEmpty())
                continue;
            const QRect at(button->mapTo(&window, QPoint(0, 0)), button->size());
            EXPECT_TRUE(inside.contains(at)) << button->text().toStdString();
        }
        // QARVO_SCREENSHOTS names a folder for the pictures of these windows.
        if (const QByteArray folder = qgetenv("QARVO_SCREENSHOTS"); !folder.isEmpty())
            window.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QString::fromUtf8(name) + QStringLiteral(".png"));
        window.close();
    }

    test::TestDatabase database{Engine::SQLite};
    ProgramFolder folder{database.folder()};
    Session session;
    test::ScriptedPrompter prompter;
};

TEST_F(WindowFitTest, TheLargestWindowsFitAShopsScreen) {
    using Make = std::function<std::unique_ptr<QWidget>()>;
    const std::vector<std::pair<const char*, Make>> windows = {
        {"操作员设置", [&]() -> std::unique_ptr<QWidget> { return std::make_unique<TFczysz>(database.db(), session, &prompter); }},
        {"操作员信息", [&]() -> std::unique_ptr<QWidget> { return std::make_unique<TFczyxx>(database.db(), session, nullptr, &prompter); }},
        {"消费加单", [&]() -> std::unique_ptr<QWidget> { return std::make_unique<TFzjxf>(database.db(), session, prompter, QStringLiteral("101")); }},
        {"收费结账", [&]() -> std::unique_ptr<QWidget> {
             return std::make_unique<TFsfjz>(database.db(), session, prompter, QStringLiteral("101"), &folder);
         }},
    };
    for (const auto& [name, make] : windows) {
        const std::unique_ptr<QWidget> window = make();
        expectFits(*window, name);
    }
}

}  // namespace
