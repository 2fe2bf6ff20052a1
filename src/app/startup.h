#pragma once
// The program's life from start to exit.

class QApplication;

namespace qarvo {

int RunQarvo(QApplication& app);

}  // namespace qarvo
