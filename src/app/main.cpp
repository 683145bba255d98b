// tabulon: the desktop program. One main window; everything else is a reaction to its controls.

#include <QApplication>

#include "app/application.h"
#include "app/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tabulon"));
    tabulon::app::apply_look(app);
    tabulon::app::set_up_run_directory(QApplication::applicationDirPath());

    auto* window = new tabulon::app::MainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return app.exec();
}
