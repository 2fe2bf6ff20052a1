// Shops run 1366×768 screens with a task bar: the largest windows, with their title bar, fit
// 1366×728 with every button inside (every other dialog a test shows is checked as it is shown).
#include "admin/operator_entry_window.h"
#include "admin/operators_window.h"
#include "billing/checkout_window.h"
#include "consumption/consumption_entry_window.h"
#include "members/demo_shop_windows.h"
#include "support/window_fit_check.h"

#include <QApplication>
#include <functional>
#include <memory>

using namespace qarvo;

namespace {

class WindowFitTest : public test::DemoShopWindows {};

TEST_F(WindowFitTest, TheLargestWindowsFitAShopsScreen) {
    using Make = std::function<std::unique_ptr<QWidget>()>;
    Database& db = database.db();
    const std::vector<std::pair<const char*, Make>> windows = {
        {"操作员设置", [&]() -> std::unique_ptr<QWidget> { return std::make_unique<TFczysz>(db, session, &prompter); }},
        {"操作员信息", [&]() -> std::unique_ptr<QWidget> { return std::make_unique<TFczyxx>(db, session, nullptr, &prompter); }},
        {"消费加单", [&]() -> std::unique_ptr<QWidget> { return std::make_unique<TFzjxf>(db, session, prompter, QStringLiteral("101")); }},
        {"收费结账", [&]() -> std::unique_ptr<QWidget> { return std::make_unique<TFsfjz>(db, session, prompter, QStringLiteral("101"), &folder); }},
    };
    for (const auto& [name, make] : windows) {
        SCOPED_TRACE(name);
        const std::unique_ptr<QWidget> window = make();
        window->show();
        QApplication::processEvents();
        test::ExpectFitsShopScreen(*window);
        // QARVO_SCREENSHOTS names a folder for the pictures of these windows.
        if (const QByteArray pictures = qgetenv("QARVO_SCREENSHOTS"); !pictures.isEmpty())
            window->grab().save(QString::fromLocal8Bit(pictures) + QLatin1Char('/') + QString::fromUtf8(name) + QStringLiteral(".png"));
        window->close();
    }
}

}  // namespace
