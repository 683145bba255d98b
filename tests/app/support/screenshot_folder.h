#pragma once
// Where the tests that take pictures of the window put them: build/screenshots, made if missing.

#include <QDir>
#include <QString>
#include <QtGlobal>

namespace tabulon::testing {

inline QString screenshot_folder() {
    const QString build = qEnvironmentVariable("TABULON_BUILD_DIR", QDir::currentPath());
    const QString folder = QDir(build).filePath(QStringLiteral("screenshots"));
    QDir().mkpath(folder);
    return folder;
}

}  // namespace tabulon::testing
