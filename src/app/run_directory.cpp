#include "app/run_directory.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace tabulon::app {

bool folder_is_writable(const QString& folder) {
    if (folder.isEmpty() || !QDir(folder).exists()) return false;
    // Permission bits do not tell the whole story (read-only mounts, ACLs): try it.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".tabulon-probe-XXXXXX")));
    return probe.open();
}

QString choose_run_directory(const QString& executable_folder) {
    if (folder_is_writable(executable_folder)) return QDir::cleanPath(executable_folder);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return QDir::cleanPath(data);
}

}  // namespace tabulon::app
