#pragma once
// Qt's own texts (standard buttons, file, print and colour dialogs) in Chinese, for the program
// and its tests alike.

class QCoreApplication;

namespace qarvo {

// Loads qtbase_zh_CN from Qt's translation folder into |app|; false when it is not installed.
bool InstallQtChineseTranslation(QCoreApplication& app);

}  // namespace qarvo
