// tabulon: the desktop program. One main window; everything else is a reaction to its controls.
// Started with a file (from a file manager: tabulon FILE), it opens that file on the comparison
// page for its kind. tabulon --guide opens the user guide in the desktop's browser (the desktop
// entry's "使用说明" action) and starts no window.

#include <QApplication>
#include <QTimer>

#include "app/application.h"
#include "app/main_window.h"
#include "app/user_guide.h"
#include "exchange/ui/platform_services.h"
#include "tabulon_version.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tabulon"));
    QApplication::setApplicationVersion(QStringLiteral(TABULON_VERSION));
    if (QApplication::arguments().value(1) == QLatin1String("--guide")) {
        tabulon::ui::platform_services().open_web_address(tabulon::app::user_guide_address());
        return 0;
    }
    tabulon::app::apply_look(app);
    // Without Qt's translation files its dialogs and buttons stay English; nothing else is lost.
    tabulon::app::install_qt_translation(app);
    if (!tabulon::app::take_run_directory(QApplication::applicationDirPath())) return 1;

    auto* window = new tabulon::app::MainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    // QApplication has taken its own options out of the arguments; what is left is the file.
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) {
        const QString file = arguments.at(1);
        QTimer::singleShot(0, window, [window, file] { window->open_from_desktop(file); });
    }
    return app.exec();
}
