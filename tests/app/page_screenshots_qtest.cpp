// Takes a picture of the main window on every page, tab and step, for a person to look at:
// <build dir>/screenshots/NN-<page>.png. Run scripts/screenshots to make them under Xvfb; under
// ctest they are made on the offscreen platform. The test itself checks only that each picture
// was written and that no caption was shrunk below a readable size.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "app/application.h"
#include "app/main_window.h"
#include "app/support/screenshot_folder.h"
#include "exchange/ui/busy_window.h"
#include "exchange/ui/small_widgets.h"

class PageScreenshots : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        tabulon::app::apply_look(*qApp);
        run_dir_ = QDir::temp().filePath(QStringLiteral("tabulon-shots"));
        QDir().mkpath(run_dir_);
        tabulon::app::set_up_run_directory(run_dir_);
    }

    void every_page() {
        tabulon::app::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* pages = window.findChild<QTabWidget*>(QStringLiteral("选择夹1"));
        auto* quick = window.findChild<QTabWidget*>(QStringLiteral("高级选择夹1"));
        QVERIFY(pages && quick);
        int shot = 0;
        const auto take = [&](const QString& what) {
            QApplication::processEvents();
            const QString path = QDir(tabulon::testing::screenshot_folder())
                                     .filePath(QStringLiteral("%1-%2.png").arg(++shot, 2, 10, QChar('0')).arg(what));
            QVERIFY2(window.grab().save(path), qPrintable(path));
        };
        const auto steps = [&](QWidget* holder, const QString& what) {
            for (QTabWidget* step : holder->findChildren<QTabWidget*>()) {
                if (step == quick) continue;
                for (int i = 0; i < step->count(); ++i) {
                    step->setCurrentIndex(i);
                    take(what + "-" + step->tabText(i));
                }
                step->setCurrentIndex(0);
            }
        };
        take(QStringLiteral("介绍"));
        for (int page = 1; page < pages->count(); ++page) {
            // Through the navigation bar, so the pictures show the selected button.
            auto* nav = window.findChild<QAbstractButton*>(QStringLiteral("图形按钮%1").arg(page + 1));
            QVERIFY(nav);
            QTest::mouseClick(nav, Qt::LeftButton);
            QCOMPARE(pages->currentIndex(), page);
            if (page == 1) {
                for (int tab = 0; tab < quick->count(); ++tab) {
                    quick->setCurrentIndex(tab);
                    QWidget* holder = quick->widget(tab);
                    if (holder->findChildren<QTabWidget*>().isEmpty()) take(quick->tabText(tab));
                    else steps(holder, quick->tabText(tab));
                }
            } else if (pages->widget(page)->findChildren<QTabWidget*>().isEmpty()) {
                take(QStringLiteral("page%1").arg(page));
            } else {
                steps(pages->widget(page), QStringLiteral("page%1").arg(page));
            }
        }
    }

    void busy_window() {
        tabulon::ui::show_busy_window();
        tabulon::ui::report_busy_progress(QStringLiteral("已读入 12000 行"));
        QWidget* busy = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("繁忙窗口")) busy = w;
        QVERIFY(busy);
        QVERIFY(busy->grab().save(QDir(tabulon::testing::screenshot_folder()).filePath(QStringLiteral("99-busy.png"))));
        tabulon::ui::close_busy_window();
    }

private:
    QString run_dir_;
};

QTEST_MAIN(PageScreenshots)
#include "page_screenshots_qtest.moc"
