#include "app/startup_probe.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>

namespace qarvo {

namespace {

// VmRSS of this process in kB (Linux; 0 elsewhere).
long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    return 0;
}

bool isWithin(QObject* object, const QWidget* ancestor) {
    for (; object; object = object->parent())
        if (object == ancestor)
            return true;
    return false;
}

}  // namespace

std::unique_ptr<StartupProbe> StartupProbe::FromEnvironment() {
    if (qEnvironmentVariableIsEmpty("QARVO_STARTUP_PROBE"))
        return nullptr;
    return std::unique_ptr<StartupProbe>(new StartupProbe);
}

void StartupProbe::print(const char* what) {
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch());
    std::fprintf(stderr, "startup-probe %s %lld rss_kb=%ld\n", what, static_cast<long long>(now.count()), residentKb());
    std::fflush(stderr);
}

void StartupProbe::watchLogin(QDialog* login) {
    login_ = login;
    connect(login, &QDialog::accepted, this, [] { print("login-accepted"); });
    QCoreApplication::instance()->installEventFilter(this);
}

void StartupProbe::watchBoard(QWidget* board) {
    board_ = board;
    QCoreApplication::instance()->installEventFilter(this);
}

// A window is drawn in one pass: the zero timer runs once that pass has ended.
bool StartupProbe::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Paint)
        return false;
    if (login_ && isWithin(watched, login_)) {
        QDialog* login = login_;
        login_ = nullptr;
        QTimer::singleShot(0, this, [login] {
            print("login-window");
            if (auto* button = login->findChild<QPushButton*>(QStringLiteral("login"))) {
                print("login-pressed");
                button->click();
            }
        });
    } else if (board_ && isWithin(watched, board_)) {
        board_ = nullptr;
        QTimer::singleShot(0, this, [] {
            print("board-drawn");
            QCoreApplication::exit(0);
        });
    }
    return false;
}

}  // namespace qarvo
