#include "app/user_guide.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <utility>

namespace tabulon::app {

namespace {

// Where the guide is: the installed copy first, then the source tree the program was built from
// (a program run from its build folder), then the installed place even when it is missing, so
// the browser names the file it could not find.
QString guide_folder() {
    const QString installed =
        QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../share/doc/tabulon/guide"));
    if (QFileInfo::exists(QDir(installed).filePath(QStringLiteral("index.html")))) return QDir::cleanPath(installed);
    const QString source = QStringLiteral(TABULON_SOURCE_GUIDE_DIR);
    if (QFileInfo::exists(QDir(source).filePath(QStringLiteral("index.html")))) return source;
    return QDir::cleanPath(installed);
}

}  // namespace

QString guide_page_for(const QString& caption) {
    static const std::pair<const char*, const char*> pages[] = {
        {"excel、mdb对比", "excel-mdb.html"},  {"自定义文本对比", "custom-text.html"},
        {"dbf对比", "dbf.html"},               {"简单文本对比", "simple-text.html"},
        {"excel、mdb去重复", "dedupe.html"},   {"高级查询", "advanced-query.html"},
        {"高级更新", "advanced-update.html"},  {"高级删除", "advanced-delete.html"},
        {"表格变化对比", "change-report.html"},
    };
    for (const auto& [shown, page] : pages)
        if (caption == QString::fromUtf8(shown)) return QString::fromUtf8(page);
    return QStringLiteral("index.html");
}

QString user_guide_address(const QString& page) {
    const qsizetype hash = page.indexOf(QLatin1Char('#'));
    QUrl url = QUrl::fromLocalFile(QDir(guide_folder()).filePath(hash < 0 ? page : page.left(hash)));
    if (hash >= 0) url.setFragment(page.mid(hash + 1));
    return url.toString(QUrl::FullyEncoded);
}

QString user_guide_picture(const QString& name) {
    return QDir(guide_folder()).filePath(QStringLiteral("images/") + name);
}

}  // namespace tabulon::app
