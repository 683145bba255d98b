/*
 * Prepares the process before the main window exists: the Fusion style and a CJK font at 12
 * pixels, Qt's own texts in Chinese, and the run directory that the work databases use.
 * take_run_directory claims the chosen folder and hands it to workdb only after the claim
 * succeeds. set_up_run_directory picks and sets the folder without claiming it.
 */
#include "app/application.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

#include "app/run_directory.h"
#include "exchange/ui/platform_services.h"
#include "workdb/work_database.h"

namespace tabulon::app {

void apply_look(QApplication& app) {
    // QStyleFactory::create returns null when the style is missing, and the default style then
    // stays.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(style);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    const QStringList families = QFontDatabase::families();
    // The first family installed, in the listed order, wins. When none is found, the font keeps
    // the first name and Qt substitutes a font.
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

bool install_qt_translation(QCoreApplication& app, const QString& folder) {
    const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    // The translator is parented to the application so it lives as long as the application. It is
    // deleted here when it cannot be loaded or installed.
    auto* translator = new QTranslator(&app);
    const QLocale user;
    // The user's locale is tried only when its language is Chinese. Otherwise, or when that file
    // is missing, the zh_CN file is tried.
    const bool loaded =
        (user.language() == QLocale::Chinese && translator->load(user, QStringLiteral("qtbase"), QStringLiteral("_"), from)) ||
        translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"), from);
    if (!loaded || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

QString set_up_run_directory(const QString& executable_folder) {
    const QString folder = choose_run_directory(executable_folder);
    workdb::set_run_directory(std::filesystem::path(folder.toStdString()));
    return folder;
}

bool take_run_directory(const QString& executable_folder) {
    const RunDirectoryClaim claim = claim_run_directory(choose_run_directory(executable_folder));
    // An empty claimed folder means no run directory could be had.
    if (claim.folder.isEmpty()) {
        ui::platform_services().message(
            QStringLiteral("无法建立临时文件目录，程序不能运行。请关闭其它正在运行的Tabulon后再试。"));
        return false;
    }
    workdb::set_run_directory(std::filesystem::path(claim.folder.toStdString()));
    if (claim.other_copy_running) {
        ui::platform_services().message(
            QStringLiteral("另一个Tabulon正在运行，它的临时文件不会被删除。本程序的临时文件放在：\n%1")
                .arg(QDir::toNativeSeparators(claim.folder)));
    }
    return true;
}

}  // namespace tabulon::app
