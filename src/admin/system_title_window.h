#pragma once
// The program's name in large bold letters over the login and screen-lock windows.

class QLabel;
class QWidget;

namespace qarvo {

QLabel* MakeSystemTitle(QWidget* parent);

}  // namespace qarvo
