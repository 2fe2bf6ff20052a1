#pragma once
// Keyboard helpers of the staff and dictionary entry windows: Enter moves from field to field and
// runs the form's action from the last one; the custom font size of System.ini.

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QWidget;

namespace qarvo {

class SettingsFile;

class EnterOrder : public QObject {
    Q_OBJECT
public:
    // |fields| in Enter order; Enter in the last one runs |last|. Disabled fields are skipped.
    EnterOrder(std::vector<QWidget*> fields, std::function<void()> last, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QPointer<QWidget>> fields_;
    std::function<void()> last_;
};

// Applies System.ini Fontcheck/Font to |window| when it is switched on.
void ApplyCustomFont(QWidget* window, const SettingsFile& system);

}  // namespace qarvo
