#pragma once
// The main window: a frameless 784 x 597 window with its own caption strip, the navigation bar of
// five picture buttons and the page container 选择夹1 with six pages (introduction, quick
// operations, advanced query, update and delete, about). Every change of page, every change of
// tab of 高级选择夹1, and the window's creation and destruction run the work-file cleanup first,
// so loaded tables never outlive the page that loaded them.

#include <QPoint>
#include <QWidget>
#include <array>

class QTabWidget;

namespace tabulon::ui {
class PictureButton;
}

namespace tabulon::app {

class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_frame();
    void build_navigation();
    void build_pages();
    void build_introduction_page(QWidget* page);
    void build_about_page(QWidget* page);
    void navigate(ui::PictureButton* button, int page);

    QTabWidget* 选择夹1 = nullptr;
    QTabWidget* 高级选择夹1 = nullptr;
    std::array<ui::PictureButton*, 5> navigation_{};
    QPoint drag_offset_;
    bool dragging_ = false;
};

}  // namespace tabulon::app
