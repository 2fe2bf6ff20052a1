// 指纹模拟器
#include "members/fingerprint_simulator_window.h"

#include "members/fingerprint_simulator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qarvo {

// Presses arrive by two routes, the buttons built here and an event filter on the whole
// application, and both end in press(). The matcher is held by reference and has to outlive the
// window.
FingerprintSimulatorWindow::FingerprintSimulatorWindow(SimulatedMatcher& matcher, QWidget* parent)
    : QWidget(parent, Qt::Tool), matcher_(matcher) {
    setWindowTitle(QStringLiteral("指纹模拟器"));
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < fingers().size(); ++i) {
        auto* button = new QPushButton(QStringLiteral("%1  [Ctrl+Alt+%2]").arg(fingers()[i]).arg(i + 1), this);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, i] { press(i, SimulatedPress::Good); });
        layout->addWidget(button);
    }
    layout->addWidget(new QLabel(QStringLiteral("质量不好 [Ctrl+Alt+9]　无效压按 [Ctrl+Alt+0]"), this));
    qApp->installEventFilter(this);
}

FingerprintSimulatorWindow::~FingerprintSimulatorWindow() { qApp->removeEventFilter(this); }

// The order fixes both the buttons and the shortcuts: index 0 is Ctrl+Alt+1.
const QStringList& FingerprintSimulatorWindow::fingers() {
    static const QStringList names{QStringLiteral("左手食指"), QStringLiteral("右手食指"), QStringLiteral("右手拇指"),
                                   QStringLiteral("右手中指")};
    return names;
}

void FingerprintSimulatorWindow::press(int finger, SimulatedPress kind) {
    // Remembered for the poor and unusable shortcuts, which name no finger; before any press they
    // use index 0.
    last_ = finger;
    matcher_.press(fingers().value(finger), kind);
}

bool FingerprintSimulatorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Both modifiers must be down; an additional one such as Shift does not stop the shortcut.
    if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const int k = key->key();
    // Qt's digit key codes are consecutive, so four names cover Key_1 to Key_4 and give indexes 0
    // to 3.
    if (k >= Qt::Key_1 && k < Qt::Key_1 + fingers().size())
        press(k - Qt::Key_1, SimulatedPress::Good);
    else if (k == Qt::Key_9)
        press(last_, SimulatedPress::Poor);
    else if (k == Qt::Key_0)
        press(last_, SimulatedPress::Unusable);
    else
        return false;
    // Consumes the key, so the focused widget does not receive it as well.
    return true;
}

}  // namespace qarvo
