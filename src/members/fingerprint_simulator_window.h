#pragma once
// 指纹模拟器: the demo shop's stand-in for a reader. Its buttons press one of a few fingers; the
// same presses work from any window with Ctrl+Alt+1…4 (a poor press of the last finger
// Ctrl+Alt+9, a press that cannot be used Ctrl+Alt+0), since the windows that wait for a finger
// are modal.

#include <QStringList>
#include <QWidget>

namespace qarvo {

class SimulatedMatcher;
enum class SimulatedPress;

class FingerprintSimulatorWindow : public QWidget {
    Q_OBJECT
public:
    FingerprintSimulatorWindow(SimulatedMatcher& matcher, QWidget* parent = nullptr);
    ~FingerprintSimulatorWindow() override;

    static const QStringList& fingers();
    void press(int finger, SimulatedPress kind);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SimulatedMatcher& matcher_;
    int last_ = 0;
};

}  // namespace qarvo
