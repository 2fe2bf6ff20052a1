// Test entry point: a QApplication (offscreen) so window tests and SQL drivers both work, with
// Qt's Chinese translation loaded as the program loads it.
#include "data/server_time.h"
#include "support/window_fit_check.h"
#include "ui/qt_translation.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qarvo::ReadLocalTimeZoneOnce();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    qarvo::InstallQtChineseTranslation(app);
    qarvo::test::WindowFitCheck fit;
    app.installEventFilter(&fit);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
