#pragma once
// Every dialog any test shows must fit a shop's 1366×768 screen with a title bar and a task bar,
// with every button inside it: a filter on the application checks each one as it is shown, so a
// new window cannot slip past.

#include <QObject>

class QWidget;

namespace qarvo::test {

inline constexpr int kShopScreenWidth = 1366;
inline constexpr int kShopScreenHeight = 728;  // 768 less a task bar
inline constexpr int kTitleBarHeight = 30;

// Fails the running test when |window| with a title bar does not fit the shop's screen or a
// button of it lies outside it.
void ExpectFitsShopScreen(QWidget& window);

class WindowFitCheck : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace qarvo::test
