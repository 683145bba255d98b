#pragma once
// The main window: a frameless 784 x 597 window with its own caption strip, the navigation bar of
// five picture buttons and the page container 选择夹1 with six pages (introduction, quick
// operations, advanced query, update and delete, about). The window's creation and destruction
// run the work-file cleanup of every page; a change of page or of tab of 高级选择夹1 only unticks
// the header boxes and points the work databases at the new page's own folder, so a page keeps
// its loaded tables while the user looks elsewhere.

#include <QPoint>
#include <QWidget>
#include <array>
#include <functional>
#include <string>

#include "formats/file_extension.h"

class QTabWidget;

namespace tabulon::ui {
class PictureButton;
}  // namespace tabulon::ui
namespace tabulon::compare {
class CustomTextPage;
class DbfPage;
class ExcelMdbPage;
}  // namespace tabulon::compare

namespace tabulon::app {

class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // A file handed over by the desktop (the program started with it): shows the comparison page
    // for its kind (xls, xlsx, mdb: "excel、mdb对比"; csv, txt: "自定义文本对比"; dbf: "dbf对比") and
    // opens it there as table one, as if chosen in that page's open dialog. false for a file of
    // another kind, which leaves the window as it was.
    bool open_from_desktop(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_frame();
    void build_navigation();
    void build_pages();
    void build_introduction_page(QWidget* page);
    void build_about_page(QWidget* page);
    void navigate(ui::PictureButton* button, int page);
    void use_work_folder_of_current_page();
    // The caption of the page on screen: the tab of 高级选择夹1 on the quick-operations page.
    QString current_page_caption() const;

    // The comparison page for a file kind and its way of opening a file as table one (page null
    // for a kind no comparison page reads).
    struct OpenTarget {
        QWidget* page = nullptr;
        std::function<void(const QString&)> open_table_one;
    };
    OpenTarget open_target(FileKind kind) const;

    QTabWidget* page_container_ = nullptr;  // 选择夹1
    QTabWidget* quick_tabs_ = nullptr;      // 高级选择夹1, the quick-operation pages
    compare::ExcelMdbPage* excel_mdb_page_ = nullptr;
    compare::CustomTextPage* custom_text_page_ = nullptr;
    compare::DbfPage* dbf_page_ = nullptr;
    std::array<ui::PictureButton*, 5> navigation_{};
    QPoint drag_offset_;
    bool dragging_ = false;
};

}  // namespace tabulon::app
