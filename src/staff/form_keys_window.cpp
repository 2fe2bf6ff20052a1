/*
 * Moves the focus between form fields on Enter through an event filter, and applies an optional
 * font size to a window. EnterOrder installs itself on each field, and a key press it does not
 * handle continues to the widget.
 */
#include "staff/form_keys_window.h"

#include "data/settings_file.h"
#include "staff/staff_common.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

namespace qarvo {

EnterOrder::EnterOrder(std::vector<QWidget*> fields, std::function<void()> last, QObject* parent)
    : QObject(parent), last_(std::move(last)) {
    for (QWidget* field : fields) {
        fields_.emplace_back(field);
        field->installEventFilter(this);
    }
}

bool EnterOrder::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    if (auto* combo = qobject_cast<QComboBox*>(watched); combo && combo->view()->isVisible())
        return false;  // Enter picks the entry in an open list
    auto it = std::find(fields_.begin(), fields_.end(), QPointer<QWidget>(qobject_cast<QWidget*>(watched)));
    if (it == fields_.end())
        return false;
    // A QPointer turns null once its widget is destroyed, so that is tested first. With fields A,
    // B, C and B disabled, Enter in A goes to C.
    for (auto next = it + 1; next != fields_.end(); ++next) {
        if (*next && (*next)->isEnabled() && (*next)->isVisible()) {
            (*next)->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    // Also reached when no later field can take the focus. Returning true keeps the key from the
    // widget.
    if (last_)
        last_();
    return true;
}

void ApplyCustomFont(QWidget* window, const SettingsFile& system) {
    if (const std::optional<int> size = CustomFontSize(system)) {
        QFont font = window->font();
        font.setPointSize(*size);
        window->setFont(font);
    }
}

}  // namespace qarvo
