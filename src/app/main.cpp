// Qarvo: front-desk program of a foot-bath centre.
#include "app/startup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Qarvo"));
    return qarvo::RunQarvo(app);
}
