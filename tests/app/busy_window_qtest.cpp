// The busy window: shown and painted before the caller's long step, one notice rather than a
// counter, closing it twice or before showing does nothing, progress lines reach its label, the
// other windows take no input while it is up, and its 停止 button asks the work to stop.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "app/application.h"
#include "engine/stop_request.h"
#include "exchange/ui/busy_window.h"
#include "exchange/ui/scripted_platform.h"

using namespace tabulon::ui;

namespace {

QWidget* busy_widget() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("繁忙窗口") && w->isVisible()) return w;
    return nullptr;
}

}  // namespace

class BusyWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { tabulon::app::apply_look(*qApp); }
    void cleanup() { close_busy_window(); }

    void shown_and_painted_on_return() {
        show_busy_window();
        QWidget* busy = busy_widget();
        QVERIFY(busy);
        QVERIFY(busy_window_shown());
        QVERIFY(busy->windowHandle() && busy->windowHandle()->isExposed());
        QCOMPARE(busy->size(), QSize(269, 123));
        QVERIFY(busy->windowFlags() & Qt::FramelessWindowHint);
        auto* first = busy->findChild<QLabel*>("标签1");
        auto* second = busy->findChild<QLabel*>("标签2");
        QVERIFY(first && second);
        QCOMPARE(first->text(), QStringLiteral("系统正在处理中……"));
        QCOMPARE(first->geometry(), QRect(42, 38, 193, 24));
        QCOMPARE(second->text(), QStringLiteral("请耐心等待，时间长短取决于数据量"));
        QCOMPARE(second->geometry(), QRect(41, 87, 200, 24));
    }

    void one_notice_not_a_counter() {
        show_busy_window();
        QWidget* first = busy_widget();
        show_busy_window();  // an inner routine shows it again
        QCOMPARE(busy_widget(), first);
        close_busy_window();  // and closes it: the notice is gone for the outer routine too
        QVERIFY(!busy_window_shown());
        QVERIFY(!busy_widget());
        close_busy_window();  // the outer routine's own close does nothing
        QVERIFY(!busy_window_shown());
    }

    void close_before_show_does_nothing() {
        close_busy_window();
        QVERIFY(!busy_window_shown());
        report_busy_progress(QStringLiteral("已读入 10 行"));  // nothing to report to
        QVERIFY(!busy_widget());
    }

    void progress_line_reaches_the_notice() {
        show_busy_window();
        report_busy_progress(QStringLiteral("已读入 12000 行"));
        auto* line = busy_widget()->findChild<QLabel*>("进度标签");
        QVERIFY(line);
        QCOMPARE(line->text(), QStringLiteral("已读入 12000 行"));
    }

    void other_windows_take_no_input_while_up() {
        QWidget main;
        auto* button = new QPushButton(QStringLiteral("按钮"), &main);
        button->setGeometry(10, 10, 80, 30);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QSignalSpy clicks(button, &QPushButton::clicked);
        show_busy_window();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks.count(), 0);
        close_busy_window();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
    }

    // The button clear of the three lines; a click asks the running work to stop, once. The
    // request ends with the notice (later work must not find it) but the page can still ask
    // whether it was made, until the next notice.
    void stop_button_asks_the_work_to_stop() {
        show_busy_window();
        auto* stop = busy_widget()->findChild<QPushButton*>("停止按钮");
        QVERIFY(stop);
        QCOMPARE(stop->text(), QStringLiteral("停止"));
        QVERIFY(QRect(QPoint(0, 0), busy_widget()->size()).contains(stop->geometry()));
        for (const QLabel* line : busy_widget()->findChildren<QLabel*>())
            QVERIFY2(!line->geometry().intersects(stop->geometry()), qPrintable(line->objectName()));
        QVERIFY(!tabulon::engine::stop_requested());
        QTest::mouseClick(stop, Qt::LeftButton);
        QVERIFY(tabulon::engine::stop_requested());
        QVERIFY(!stop->isEnabled());
        close_busy_window();
        QVERIFY(!tabulon::engine::stop_requested());
        QVERIFY(busy_work_stopped());
        show_busy_window();
        QVERIFY(!busy_work_stopped());
        close_busy_window();
        QVERIFY(!busy_work_stopped());
    }

    // A new step takes the notice's events at once, however recently it was painted: a stop
    // pressed by then is seen before the step's work begins.
    void new_step_takes_a_waiting_stop_at_once() {
        show_busy_window();
        report_busy_progress(QStringLiteral("对比"));
        auto* stop = busy_widget()->findChild<QPushButton*>("停止按钮");
        QTimer::singleShot(0, stop, [stop] { QTest::mouseClick(stop, Qt::LeftButton); });
        report_busy_progress(QStringLiteral("保存"));
        QVERIFY(tabulon::engine::stop_requested());
        close_busy_window();
        QVERIFY(busy_work_stopped());
    }

    void message_box_closes_the_notice_first() {
        ScriptedPlatform platform;
        ScriptedPlatform::Installed installed(platform);
        show_busy_window();
        platform_services().message(QStringLiteral("读入失败！"));
        QCOMPARE(platform.messages(), QStringList{QStringLiteral("读入失败！")});
        QVERIFY(platform.message_shown_while_busy());  // the scripted services report the slip
        QVERIFY(!busy_window_shown());
    }
};

QTEST_MAIN(BusyWindowTest)
#include "busy_window_qtest.moc"
