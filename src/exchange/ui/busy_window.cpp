#include "exchange/ui/busy_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <memory>

#include "engine/stop_request.h"

namespace tabulon::ui {
namespace {

class BusyWindow final : public QWidget {
public:
    BusyWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
        setObjectName("繁忙窗口");
        setAttribute(Qt::WA_DeleteOnClose, false);
        setFixedSize(269, 123);
        setWindowModality(Qt::ApplicationModal);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0xF4, 0xF8, 0xFD));
        setPalette(p);
        add_label("标签1", QStringLiteral("系统正在处理中……"), {42, 38, 193, 24});
        add_label("标签2", QStringLiteral("请耐心等待，时间长短取决于数据量"), {41, 87, 200, 24});
        progress_ = add_label("进度标签", QString(), {42, 62, 193, 20});
        QPalette grey = progress_->palette();
        grey.setColor(QPalette::WindowText, QColor(0x40, 0x50, 0x70));
        progress_->setPalette(grey);
        // Top right, clear of the three lines; the work sees the request at its next batch of
        // rows (stop_request.h), which is also when this click is taken.
        stop_ = new QPushButton(QStringLiteral("停止"), this);
        stop_->setObjectName(QStringLiteral("停止按钮"));
        stop_->setGeometry(203, 8, 58, 24);
        stop_->setFocusPolicy(Qt::NoFocus);
        connect(stop_, &QPushButton::clicked, this, [this] {
            engine::request_stop();
            stop_->setEnabled(false);
        });
    }

    // True when the text starts a new step ("保存" after "对比：已处理 3 行").
    bool set_progress(const QString& text) {
        const bool new_step = step_of(text) != step_of(progress_->text());
        progress_->setText(text);
        return new_step;
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QWidget::paintEvent(event);
        QPainter painter(this);
        painter.setPen(QColor(0x1D, 0x4E, 0x89));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    static QString step_of(const QString& text) { return text.section(QChar(u'：'), 0, 0); }

    QLabel* add_label(const char* name, const QString& caption, QRect geometry) {
        auto* label = new QLabel(caption, this);
        label->setObjectName(QString::fromUtf8(name));
        label->setGeometry(geometry);
        return label;
    }

    QLabel* progress_ = nullptr;
    QPushButton* stop_ = nullptr;
};

// Swallows the user's input to every window but the notice while the notice is up. Window
// modality does the same on most platforms; this also holds where modality is not enforced.
class InputBlocker final : public QObject {
public:
    explicit InputBlocker(QWidget* notice) : notice_(notice) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!is_user_input(event->type())) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        return !notice_ || widget->window() != notice_;
    }

private:
    static bool is_user_input(QEvent::Type type) {
        switch (type) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::ContextMenu: return true;
            default: return false;
        }
    }

    QPointer<QWidget> notice_;
};

std::unique_ptr<InputBlocker>& blocker() {
    static std::unique_ptr<InputBlocker> filter;
    return filter;
}

QPointer<BusyWindow>& current() {
    static QPointer<BusyWindow> window;
    return window;
}

// Whether 停止 was pressed in the notice shown last.
bool& stopped_last() {
    static bool stopped = false;
    return stopped;
}

// Lets the window system map and paint the notice without handling any user input.
void flush_paint(QWidget* window, int wait_ms) {
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QWindow* handle = window->windowHandle();
        if (handle && handle->isExposed()) break;
    } while (timer.elapsed() < wait_ms);
    window->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void place(QWidget* window) {
    const QWidget* over = QApplication::activeWindow();
    QRect area = over ? over->frameGeometry()
                      : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 800, 600));
    window->move(area.center() - window->rect().center());
}

}  // namespace

void show_busy_window() {
    if (current()) return;
    engine::withdraw_stop_request();  // a request belongs to the notice it was made in
    stopped_last() = false;
    auto* window = new BusyWindow;
    current() = window;
    blocker() = std::make_unique<InputBlocker>(window);
    qApp->installEventFilter(blocker().get());
    place(window);
    window->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) window->raise();
    flush_paint(window, 300);
}

void close_busy_window() {
    BusyWindow* window = current();
    if (!window) return;
    current() = nullptr;
    stopped_last() = engine::stop_requested();
    // Work after the notice (a page's checks, the next click) must not find the request.
    engine::withdraw_stop_request();
    if (blocker()) qApp->removeEventFilter(blocker().get());
    blocker().reset();
    window->hide();
    delete window;
}

bool busy_window_shown() { return !current().isNull(); }

bool busy_work_stopped() { return stopped_last(); }

namespace {

QElapsedTimer& since_paint() {
    static QElapsedTimer timer;
    return timer;
}

void paint_now(QWidget* window) {
    since_paint().restart();
    window->repaint();
    // User input too, for the 停止 button: the input blocker keeps it from every other window.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace

void report_busy_progress(const QString& text) {
    BusyWindow* window = current();
    if (!window) return;
    // A new step shows at once, and a 停止 pressed by then is seen before the step's work;
    // row counts within a step wait for the next paint.
    if (window->set_progress(text)) paint_now(window);
    else keep_busy_window_painted();
}

void keep_busy_window_painted() {
    BusyWindow* window = current();
    if (!window) return;
    // Repainting on every call would slow a driver that reports each row; a few times a second
    // is enough for the eye.
    if (since_paint().isValid() && since_paint().elapsed() < 40) return;
    paint_now(window);
}

}  // namespace tabulon::ui
