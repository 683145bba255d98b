#include "app/run_directory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace tabulon::app {
namespace {

// Copies beyond this many at once are refused rather than spread over ever more folders.
constexpr int kMostCopies = 16;

// Creates folder (and its parents) and makes it readable by its owner only.
bool make_private_folder(const QString& folder) {
    if (!QDir().mkpath(folder)) return false;
    return ::chmod(QFile::encodeName(folder).constData(), 0700) == 0;
}

QString lock_path(const QString& folder) { return QDir(folder).filePath(QString::fromUtf8(kRunLockName)); }

// An exclusive lock on folder's lock file, kept by the open descriptor; -1 when another process
// holds it or the file cannot be opened. flock locks belong to the open file, so a second open in
// this same process is refused too, and the kernel drops them when the process ends, crashed or not.
int try_lock(const QString& folder) {
    const int fd = ::open(QFile::encodeName(lock_path(folder)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QString copy_folder(const QString& preferred, int copy) {
    return QDir(preferred).filePath(QStringLiteral("副本%1").arg(copy));
}

}  // namespace

bool folder_is_writable(const QString& folder) {
    if (folder.isEmpty() || !QDir(folder).exists()) return false;
    // Permission bits do not tell the whole story (read-only mounts, ACLs): try it.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".tabulon-probe-XXXXXX")));
    return probe.open();
}

QString choose_run_directory(const QString& executable_folder) {
    if (folder_is_writable(executable_folder)) return QDir::cleanPath(executable_folder);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    make_private_folder(data);
    return QDir::cleanPath(data);
}

RunDirectoryClaim claim_run_directory(const QString& preferred) {
    RunDirectoryClaim claim;
    // The descriptors stay open on purpose: the lock lasts as long as the process.
    if (try_lock(preferred) >= 0) {
        claim.folder = QDir::cleanPath(preferred);
        return claim;
    }
    claim.other_copy_running = run_directory_in_use(preferred);
    for (int copy = 2; copy <= kMostCopies; ++copy) {
        const QString folder = copy_folder(preferred, copy);
        if (!QDir(folder).exists() && !make_private_folder(folder)) break;
        if (try_lock(folder) >= 0) {
            claim.folder = QDir::cleanPath(folder);
            return claim;
        }
    }
    return claim;
}

bool run_directory_in_use(const QString& folder) {
    const int fd = ::open(QFile::encodeName(lock_path(folder)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

}  // namespace tabulon::app
