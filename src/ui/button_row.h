#pragma once
// The button rows of the small dialogs: buttons that leave Enter to the fields.

#include <QString>

#include <functional>
#include <vector>

class QBoxLayout;
class QDialog;
class QWidget;

namespace qarvo {

struct ButtonAction {
    QString caption;
    std::function<void()> action;
};

// Adds one button per action to |row|, left to right, owned by |parent|; a click runs the action.
void AddButtons(QBoxLayout* row, QWidget* parent, const std::vector<ButtonAction>& buttons);

// A new row under |layout| with "确认[F2]" (runs |confirm|) and "取消[Esc]" (rejects |dialog|) at
// its right.
void AddConfirmCancelRow(QBoxLayout* layout, QDialog* dialog, const std::function<void()>& confirm);

}  // namespace qarvo
