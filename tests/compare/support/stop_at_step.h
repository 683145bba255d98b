#pragma once
// Presses the busy window's 停止 button in a Qt test, at a chosen step of the work.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace tabulon::testing {

// Presses 停止 with the mouse once the busy window shows a step starting with step: the check
// runs whenever the window takes events, which it does at the start of every step.
class StopAtStep {
public:
    explicit StopAtStep(const QString& step) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this, step] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->objectName() != QStringLiteral("繁忙窗口") || !window->isVisible()) continue;
                auto* line = window->findChild<QLabel*>(QStringLiteral("进度标签"));
                auto* stop = window->findChild<QPushButton*>(QStringLiteral("停止按钮"));
                if (!line || !stop || !line->text().startsWith(step)) continue;
                QTest::mouseClick(stop, Qt::LeftButton);
                pressed_ = true;
                timer_.stop();
            }
        });
        timer_.start();
    }
    bool pressed() const { return pressed_; }

private:
    QTimer timer_;
    bool pressed_ = false;
};

}  // namespace tabulon::testing
