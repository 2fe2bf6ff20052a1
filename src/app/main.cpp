// Qarvo: front-desk program of a foot-bath centre.
#include "app/startup.h"
#include "data/server_time.h"
#include "ui/guarded_application.h"
#include "ui/qt_translation.h"

#include <QLocale>

int main(int argc, char** argv) {
    qarvo::ReadLocalTimeZoneOnce();
    qarvo::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Qarvo"));
    // Dates, sizes and the file dialogs' columns read in Chinese whatever the system locale is.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    if (!qarvo::InstallQtChineseTranslation(app))
        qWarning("Qt's Chinese translation (qtbase_zh_CN) is not installed: standard buttons stay English");
    return qarvo::RunQarvo(app);
}
