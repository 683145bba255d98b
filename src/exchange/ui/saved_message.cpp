/*
 * Shows the message that ends a successful save and carries out the button that closed it.
 * report_saved converts the target to native separators and passes the page's text and the
 * written_detail line to the platform's saved_message. It then opens the file or its folder
 * through open_local_path, and shows a plain message when that returns false.
 */
#include "exchange/ui/saved_message.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include "exchange/ui/platform_services.h"

namespace tabulon::ui {

// The fixed English locale always groups with commas, so 12345 becomes "12,345" whatever the
// desktop's language.
QString grouped_count(int64_t n) { return QLocale(QLocale::English).toString(qlonglong(n)); }

QString written_detail(int64_t rows, const QString& target) {
    // A negative count means the number is unknown, so only the target is named.
    if (rows < 0) return QStringLiteral("已保存到 %1").arg(target);
    return QStringLiteral("共写出 %1 条记录到 %2").arg(grouped_count(rows), target);
}

void report_saved(const QString& text, const std::string& target, int64_t rows) {
    const QString file = QDir::toNativeSeparators(QString::fromStdString(target));
    PlatformServices& platform = platform_services();
    switch (platform.saved_message(text, written_detail(rows, file))) {
        case SavedChoice::ok: return;
        case SavedChoice::open_file:
            if (!platform.open_local_path(file))
                platform.message(QStringLiteral("系统中没有能打开这种文件的程序：\n%1").arg(file));
            return;
        case SavedChoice::open_folder: {
            // The folder is the absolute path of the file's own directory, turned back into native
            // separators so the message shows it as the user knows it.
            const QString folder = QDir::toNativeSeparators(QFileInfo(file).absolutePath());
            if (!platform.open_local_path(folder))
                platform.message(QStringLiteral("系统中没有能打开文件夹的程序：\n%1").arg(folder));
            return;
        }
    }
}

}  // namespace tabulon::ui
