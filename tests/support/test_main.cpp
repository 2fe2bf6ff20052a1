// Test entry point: the program's application object (offscreen) so window tests and SQL drivers
// both work, with Qt's Chinese translation loaded as the program loads it. An exception escaping
// a slot or an event handler fails the running test instead of ending the whole program.
#include "data/server_time.h"
#include "support/window_fit_check.h"
#include "ui/guarded_application.h"
#include "ui/qt_translation.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qarvo::ReadLocalTimeZoneOnce();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    qarvo::GuardedApplication app(argc, argv);
    app.setFailureReport([](const QString& operation, const QString& reason) {
        ADD_FAILURE() << "exception escaped " << operation.toStdString() << ": " << reason.toStdString();
    });
    qarvo::InstallQtChineseTranslation(app);
    qarvo::test::WindowFitCheck fit;
    app.installEventFilter(&fit);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
