#pragma once
// Where the tests that take pictures of the window put them: build/screenshots, made if missing;
// and the user guide's copies of them.

#include <QDir>
#include <QString>
#include <QWidget>
#include <QtGlobal>

namespace tabulon::testing {

inline QString screenshot_folder() {
    const QString build = qEnvironmentVariable("TABULON_BUILD_DIR", QDir::currentPath());
    const QString folder = QDir(build).filePath(QStringLiteral("screenshots"));
    QDir().mkpath(folder);
    return folder;
}

// The user guide's pictures (tests/app/take_guide_pictures.sh gathers those docs/guide names):
// when TABULON_GUIDE_PICTURES names a folder, the window as it draws itself, without the rest of
// the screen, is saved there as <what>.png too.
inline bool save_guide_picture(QWidget& window, const QString& what) {
    const QString folder = qEnvironmentVariable("TABULON_GUIDE_PICTURES");
    if (folder.isEmpty()) return true;
    QDir().mkpath(folder);
    // The strongest compression: the pictures are committed and installed.
    return window.grab().save(QDir(folder).filePath(what + QStringLiteral(".png")), "PNG", 0);
}

}  // namespace tabulon::testing
