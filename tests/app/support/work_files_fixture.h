#pragma once
// The eight work files of a run directory, for tests that check the work-file cleanup.

#include <QDir>
#include <QFile>
#include <QStringList>

namespace tabulon::testing {

inline const QStringList& work_file_names() {
    static const QStringList names = {
        QStringLiteral("结果表.mdb"),   QStringLiteral("结果表.ldb"),   QStringLiteral("去重复.mdb"),
        QStringLiteral("去重复.ldb"),   QStringLiteral("结果表.accdb"), QStringLiteral("结果表.laccdb"),
        QStringLiteral("去重复.accdb"), QStringLiteral("去重复.laccdb"),
    };
    return names;
}

inline void create_work_files(const QString& folder) {
    for (const QString& name : work_file_names()) {
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::WriteOnly)) file.write("x");
    }
}

// The work files that exist in folder.
inline QStringList existing_work_files(const QString& folder) {
    QStringList left;
    for (const QString& name : work_file_names())
        if (QFile::exists(QDir(folder).filePath(name))) left << name;
    return left;
}

}  // namespace tabulon::testing
