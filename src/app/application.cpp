#include "app/application.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStyleFactory>

#include "app/run_directory.h"
#include "workdb/work_database.h"

namespace tabulon::app {

void apply_look(QApplication& app) {
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(style);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    const QStringList families = QFontDatabase::families();
    for (const char* family : {"Noto Sans CJK SC", "WenQuanYi Micro Hei", "Noto Sans CJK JP"}) {
        if (families.contains(QString::fromUtf8(family))) {
            font.setFamily(QString::fromUtf8(family));
            break;
        }
    }
    // The layouts were drawn for 12-pixel characters.
    font.setPixelSize(12);
    app.setFont(font);
}

QString set_up_run_directory(const QString& executable_folder) {
    const QString folder = choose_run_directory(executable_folder);
    workdb::set_run_directory(std::filesystem::path(folder.toStdString()));
    return folder;
}

}  // namespace tabulon::app
