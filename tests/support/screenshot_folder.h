#pragma once
// Where window tests leave pictures for a person to look at: build/screenshots of the source tree.

#include <QDir>
#include <QString>

namespace qarvo::test {

// The folder, made if missing.
inline QString ScreenshotFolder() {
    const QString shots = QDir(QStringLiteral(QARVO_TEST_DATA_DIR)).filePath(QStringLiteral("../../build/screenshots"));
    QDir().mkpath(shots);
    return shots;
}

}  // namespace qarvo::test
