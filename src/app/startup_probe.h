#pragma once
// A measuring aid for the start-up benchmark, off unless QARVO_STARTUP_PROBE is set: it prints on
// stderr the steady-clock time (µs) when the login window is first drawn, presses "登录" as the
// window stands (no password is typed, so only an operator who has none gets in), prints the times
// of that press, of the login's success (after its wait for other workstations' answers) and of
// the room board's first drawing, each with the resident memory, and ends the program.

#include <QObject>
#include <memory>

class QDialog;
class QWidget;

namespace qarvo {

class StartupProbe : public QObject {
public:
    // Null unless the environment asks for it.
    static std::unique_ptr<StartupProbe> FromEnvironment();

    void watchLogin(QDialog* login);
    void watchBoard(QWidget* board);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    StartupProbe() = default;
    static void print(const char* what);

    QDialog* login_ = nullptr;
    QWidget* board_ = nullptr;
};

}  // namespace qarvo
