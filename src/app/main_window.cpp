/*
 * Builds and drives the frameless main window. It has a painted caption strip with its own close
 * and minimise buttons, and five navigation buttons over a tab container whose tab bar is hidden.
 * The pages are introduction, quick operations, the three advanced kinds and about. Navigation
 * clicks, inner tab changes and desktop opening all end in use_work_folder_of_current_page, which
 * gives workdb the caption of the page on screen as its folder. Work files are cleaned when the
 * window is built and when it is destroyed, and dragging the caption moves the window.
 */
#include "app/main_window.h"

#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

#include "advanced/ui/advanced_page.h"
#include "app/artwork.h"
#include "app/static_texts.h"
#include "app/user_guide.h"
#include "compare/ui/custom_text_page.h"
#include "compare/ui/dbf_page.h"
#include "compare/ui/excel_mdb_page.h"
#include "dedupe/ui/dedupe_page.h"
#include "diff/ui/diff_page.h"
#include "exchange/ui/caption_text.h"
#include "exchange/ui/common_dialog.h"
#include "exchange/ui/control_table.h"
#include "exchange/ui/platform_services.h"
#include "exchange/ui/small_widgets.h"
#include "exchange/ui/work_files.h"
#include "formats/file_extension.h"
#include "simpletext/simple_text_page.h"
#include "tabulon_version.h"
#include "workdb/page_folders.h"

namespace tabulon::app {
namespace {

using ui::PictureButton;

// page is the container index that the button's click passes to setCurrentIndex.
struct NavigationButton {
    const char* name;
    int left;
    const char* caption;
    NavIcon icon;
    int page;
};

const NavigationButton kNavigation[] = {
    {"图形按钮2", 186, "快捷操作", NavIcon::quick, 1},  {"图形按钮3", 302, "高级查询", NavIcon::query, 2},
    {"图形按钮4", 414, "高级更新", NavIcon::update, 3}, {"图形按钮5", 519, "高级删除", NavIcon::remove, 4},
    {"图形按钮6", 627, "关于软件", NavIcon::about, 5},
};

// Every label keeps its object name and is positioned through ui::place_on_page.
QLabel* add_label(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromUtf8(name));
    ui::place_on_page(label, geometry);
    return label;
}

QLabel* add_picture(QWidget* parent, const char* name, const QPixmap& picture, QRect geometry) {
    QLabel* label = add_label(parent, name, QString(), geometry);
    label->setPixmap(picture);
    return label;
}

// A label filled with the deep blue window colour, used for the window's one-pixel border lines.
QLabel* add_line(QWidget* parent, const char* name, QRect geometry) {
    QLabel* line = add_label(parent, name, QString(), geometry);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, QColor(0x1D, 0x4E, 0x89));
    line->setPalette(p);
    return line;
}

// Both roles are set, so labels and text editors alike take the colour.
void set_text_colour(QWidget* widget, QColor colour) {
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    widget->setPalette(p);
}

}  // namespace

// The window has no system frame and a fixed 784 by 597 size. Its frame, navigation and pages are
// built in that order, and the border lines are added last so they stay on top.
MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName("主窗口");
    setWindowTitle(QStringLiteral("Tabulon·V" TABULON_SHORT_VERSION));
    setWindowIcon(QIcon(program_icon_picture(32)));
    setFixedSize(784, 597);
    move(50, 50);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xEA, 0xF0, 0xF8));
    setPalette(p);

    build_frame();
    build_navigation();
    build_pages();
    // F1 opens the user guide at the page on screen, whichever control has the focus.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] {
        ui::platform_services().open_web_address(user_guide_address(guide_page_for(current_page_caption())));
    });
    // The one-pixel border lines lie over everything else.
    add_line(this, "标签9", {0, 3, 1, 597});
    add_line(this, "标签10", {783, 1, 1, 601});
    add_line(this, "标签11", {0, 595, 784, 1});
    // Stale work databases of an earlier run go before any page is used.
    ui::clean_all_work_files();
    // After the cleaning, the folder is set for the page shown at start, the introduction.
    use_work_folder_of_current_page();
}

MainWindow::~MainWindow() {
    // The page folder is reset to an empty path once the work files are gone.
    ui::clean_all_work_files();
    workdb::set_page_folder({});
}

void MainWindow::build_frame() {
    QLabel* strip = add_picture(this, "标签4", caption_strip_picture({784, 24}), {0, 0, 784, 24});
    QLabel* icon = add_picture(this, "图片框1", program_icon_picture(20), {4, 2, 24, 24});
    icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QLabel* title = add_label(this, "透明标签1", QStringLiteral("Tabulon·V" TABULON_SHORT_VERSION), {37, 7, 107, 16});
    title->setAttribute(Qt::WA_TranslucentBackground);
    set_text_colour(title, Qt::white);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPixelSize(11);
    title->setFont(bold);

    auto* close = new PictureButton(close_cross_picture({32, 24}), QPixmap(), this);
    close->setObjectName("图形按钮1");
    close->setGeometry(752, 0, 32, 24);
    close->setToolTip(QStringLiteral("关闭"));
    connect(close, &PictureButton::clicked, this, &MainWindow::close);
    // Without a frame of the window system the window offers its own way to the task bar.
    auto* minimise = new PictureButton(minimise_bar_picture({32, 24}), QPixmap(), this);
    minimise->setObjectName("最小化按钮");
    minimise->setGeometry(720, 0, 32, 24);
    minimise->setToolTip(QStringLiteral("最小化"));
    connect(minimise, &PictureButton::clicked, this, &MainWindow::showMinimized);

    add_picture(this, "标签5", caption_line_picture({624, 8}), {80, 16, 624, 8});
    add_label(this, "标签8", QStringLiteral("Tabulon·V" TABULON_SHORT_VERSION "（原Vessra）"), {16, 571, 200, 24});
    add_label(this, "标签6", QStringLiteral("数据操作利器，办公好帮手"), {624, 571, 144, 24});

    // The window has no frame of the window system: it is moved by its caption strip.
    for (QWidget* handle : {static_cast<QWidget*>(strip), static_cast<QWidget*>(icon),
                            static_cast<QWidget*>(title)})
        handle->installEventFilter(this);
}

// Each button starts unselected and is kept in navigation_ so navigate can clear them all. The
// lambda captures its own page index.
void MainWindow::build_navigation() {
    for (std::size_t i = 0; i < std::size(kNavigation); ++i) {
        const NavigationButton& nav = kNavigation[i];
        const QString caption = QString::fromUtf8(nav.caption);
        auto* button = new PictureButton(navigation_picture(nav.icon, caption, false),
                                         navigation_picture(nav.icon, caption, true), this);
        button->setObjectName(QString::fromUtf8(nav.name));
        button->setGeometry(nav.left, 30, 80, 80);
        button->setToolTip(caption);
        button->setAccessibleName(caption);
        navigation_[i] = button;
        connect(button, &PictureButton::clicked, this, [this, button, page = nav.page] {
            navigate(button, page);
        });
    }
}

void MainWindow::build_pages() {
    auto* container = new ui::DesignTab(this);
    container->setObjectName("选择夹1");
    container->setGeometry(13, 111, 755, 455);
    // With the tab bar hidden, pages change only through the navigation buttons and
    // open_from_desktop.
    container->tabBar()->hide();
    container->setDocumentMode(true);
    page_container_ = container;

    auto* introduction = new QWidget;
    introduction->setObjectName("选择夹1:0");
    container->addTab(introduction, QStringLiteral("介绍"));
    build_introduction_page(introduction);

    auto* quick = new QWidget;
    quick->setObjectName("选择夹1:1");
    ui::add_design_page(container, quick, QStringLiteral("快捷操作"));
    auto* inner = new ui::DesignTab(quick);
    inner->setObjectName("高级选择夹1");
    ui::place_on_page(inner, {0, 0, 755, 449});
    quick_tabs_ = inner;
    new simpletext::SimpleTextPage(inner);
    custom_text_page_ = new compare::CustomTextPage(inner);
    excel_mdb_page_ = new compare::ExcelMdbPage(inner);
    new dedupe::DedupePage(inner);
    // Only the three comparison pages that open_target can open a file on are kept in members.
    dbf_page_ = new compare::DbfPage(inner);
    new diff::DiffPage(inner);
    // Switching inner tabs does what navigate does: it unticks the header boxes and moves the work
    // folder to the new page.
    connect(inner, &QTabWidget::currentChanged, this, [this] {
        ui::untick_header_boxes();
        use_work_folder_of_current_page();
    });

    auto* query = new advanced::AdvancedPage(advanced::AdvancedKind::query, container);
    auto* update = new advanced::AdvancedPage(advanced::AdvancedKind::update, container);
    auto* remove = new advanced::AdvancedPage(advanced::AdvancedKind::remove, container);
    // The update and remove pages use the query page's dialogs. That is why an advanced page
    // checks that the shared dialog's file is its own before reading again.
    update->share_dialogs_of(*query);
    remove->share_dialogs_of(*query);

    auto* about = new QWidget;
    about->setObjectName("选择夹1:5");
    container->addTab(about, QStringLiteral("关于"));
    build_about_page(about);

    // The introduction is shown first.
    container->setCurrentIndex(0);
}

void MainWindow::build_introduction_page(QWidget* page) {
    QLabel* heading = add_label(page, "标签12", QStringLiteral("Tabulon情况介绍"), {257, 8, 179, 32});
    QFont big = heading->font();
    big.setPixelSize(18);
    big.setBold(true);
    heading->setFont(big);
    heading->setAlignment(Qt::AlignCenter);

    auto* text = new QPlainTextEdit(introduction_text(), page);
    text->setObjectName("编辑框1");
    ui::place_on_page(text, {79, 59, 552, 272});
    text->setReadOnly(true);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette p = text->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, QColor(0x00, 0x00, 0x8B));
    text->setPalette(p);

    auto* link = new ui::HyperlinkLabel(QStringLiteral("进入官方网站"), user_guide_address(), page);
    link->setObjectName("超级链接框1");
    ui::place_on_page(link, {95, 363, 104, 24});
    add_label(page, "标签21", QStringLiteral("请在浏览完本软件介绍后再开始使用"), {295, 363, 272, 24});
}

void MainWindow::build_about_page(QWidget* page) {
    auto* link = new ui::HyperlinkLabel(QStringLiteral("进入官方网站"), user_guide_address(), page);
    link->setObjectName("超级链接框2");
    ui::place_on_page(link, {293, 96, 104, 24});
    auto* about = new ui::CaptionLabel(about_text(), page);
    about->setObjectName("标签13");
    about->setWordWrap(true);
    about->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::place_on_page(about, {148, 157, 400, 188});
    // A picture of the window at work, from the user guide, which a click opens; none when the
    // guide is not there.
    const QPixmap picture(user_guide_picture(QStringLiteral("compare-excel-1-step-one.png")));
    if (!picture.isNull()) {
        auto* shot = new ui::HyperlinkLabel(QString(), user_guide_address(), page);
        shot->setObjectName("关于_界面图");
        // Scaled to fit 180 by 137 keeping its aspect ratio, inside a 182 by 139 label whose box
        // frame takes the extra pixel on each side.
        shot->setPixmap(picture.scaled(180, 137, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        shot->setFrameShape(QFrame::Box);
        ui::place_on_page(shot, {560, 157, 182, 139});
    }
}

void MainWindow::navigate(PictureButton* button, int page) {
    ui::untick_header_boxes();
    // Every button is cleared first, so exactly the clicked one shows as selected.
    for (PictureButton* each : navigation_) each->set_selected(false);
    button->set_selected(true);
    page_container_->setCurrentIndex(page);
    use_work_folder_of_current_page();
}

// Only the page on screen acts, so its caption names the folder every database step uses.
void MainWindow::use_work_folder_of_current_page() {
    workdb::set_page_folder(current_page_caption().toStdString());
}

QString MainWindow::current_page_caption() const {
    // The quick page's inner tab widget is its only child container. While it is shown, the inner
    // tab's caption is used, so each quick sub-page gets a folder of its own.
    const bool quick = page_container_->currentWidget() == quick_tabs_->parentWidget();
    return quick ? quick_tabs_->tabText(quick_tabs_->currentIndex())
                 : page_container_->tabText(page_container_->currentIndex());
}

// Workbooks and mdb files go to the Excel/Access page, text kinds to the custom text page and dbf
// files to the dbf page. Any other kind gives an empty target with a null page.
MainWindow::OpenTarget MainWindow::open_target(FileKind kind) const {
    if (is_workbook(kind) || kind == FileKind::mdb)
        return {excel_mdb_page_, [page = excel_mdb_page_](const QString& path) { page->open_table_one(path); }};
    if (is_text(kind))
        return {custom_text_page_, [page = custom_text_page_](const QString& path) { page->open_table_one(path); }};
    if (kind == FileKind::dbf) return {dbf_page_, [page = dbf_page_](const QString& path) { page->open_table_one(path); }};
    return {};
}

// Returns false, leaving the window as it was, for a kind no page opens. navigation_[0] is the
// quick-operations button and page 1 its container index.
bool MainWindow::open_from_desktop(const QString& path) {
    const OpenTarget target = open_target(file_kind(path.toStdString()));
    if (!target.page) return false;
    // The way a user gets there: the quick-operations button, then the page's tab.
    navigate(navigation_[0], 1);
    quick_tabs_->setCurrentWidget(target.page);
    // The absolute path resolves a relative command-line argument against the current directory.
    target.open_table_one(QFileInfo(path).absoluteFilePath());
    return true;
}

// A left press records the offset of the cursor from the window's top-left and consumes the event.
// For example, the window at (50, 50) pressed at (300, 60) gives an offset of (250, 10), and
// moving the cursor to (400, 100) moves the window to (150, 90).
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Other buttons fall through to default handling.
            if (mouse->button() != Qt::LeftButton) break;
            dragging_ = true;
            drag_offset_ = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
            return true;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A move without the left button held is ignored, so a missed release does not keep
            // dragging.
            if (!dragging_ || !(mouse->buttons() & Qt::LeftButton)) break;
            move(mouse->globalPosition().toPoint() - drag_offset_);
            return true;
        }
        // The release ends the drag but is still passed on.
        case QEvent::MouseButtonRelease: dragging_ = false; break;
        default: break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tabulon::app
