// The user guide from the window: both "进入官方网站" links, the about page's picture of the window
// and F1 ask the desktop to open a page of the guide, F1 the page about what is on screen. A test program runs from the build folder,
// so the guide is the source tree's docs/guide, and every page asked for must be there.

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

#include "app/application.h"
#include "app/main_window.h"
#include "app/run_directory.h"
#include "exchange/ui/scripted_platform.h"

using tabulon::ui::ScriptedPlatform;

class UserGuideTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        tabulon::app::apply_look(*qApp);
        QVERIFY(run_dir_.isValid());
        tabulon::app::set_up_run_directory(run_dir_.path());
    }

    void links_open_the_first_page_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("link");
        QTest::newRow("introduction") << "" << "超级链接框1";
        QTest::newRow("about") << "图形按钮6" << "超级链接框2";
        QTest::newRow("about page's picture") << "图形按钮6" << "关于_界面图";
    }

    void links_open_the_first_page() {
        QFETCH(QString, button);
        QFETCH(QString, link);
        ScriptedPlatform platform;
        ScriptedPlatform::Installed installed(platform);
        tabulon::app::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (!button.isEmpty()) QTest::mouseClick(window.findChild<QAbstractButton*>(button), Qt::LeftButton);
        auto* label = window.findChild<QLabel*>(link);
        QVERIFY(label && label->isVisible());
        // The picture is the guide's own, not an empty frame.
        if (label->text().isEmpty()) QVERIFY(!label->pixmap().isNull());
        QTest::mouseClick(label, Qt::LeftButton);
        QCOMPARE(platform.web_addresses().size(), 1);
        check_guide_page(platform.web_addresses().first(), QStringLiteral("index.html"));
    }

    // The page on screen through the navigation bar and the quick-operations tabs, as a user gets
    // there; F1 pressed wherever the focus is.
    void f1_opens_the_page_on_screen_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("page");
        QTest::newRow("introduction") << "" << "" << "index.html";
        QTest::newRow("simple text") << "图形按钮2" << "简单文本对比" << "simple-text.html";
        QTest::newRow("custom text") << "图形按钮2" << "自定义文本对比" << "custom-text.html";
        QTest::newRow("excel mdb") << "图形按钮2" << "excel、mdb对比" << "excel-mdb.html";
        QTest::newRow("dedupe") << "图形按钮2" << "excel、mdb去重复" << "dedupe.html";
        QTest::newRow("dbf") << "图形按钮2" << "dbf对比" << "dbf.html";
        QTest::newRow("change report") << "图形按钮2" << "表格变化对比" << "change-report.html";
        QTest::newRow("query") << "图形按钮3" << "" << "advanced-query.html";
        QTest::newRow("update") << "图形按钮4" << "" << "advanced-update.html";
        QTest::newRow("delete") << "图形按钮5" << "" << "advanced-delete.html";
        QTest::newRow("about") << "图形按钮6" << "" << "index.html";
    }

    void f1_opens_the_page_on_screen() {
        QFETCH(QString, button);
        QFETCH(QString, tab);
        QFETCH(QString, page);
        ScriptedPlatform platform;
        ScriptedPlatform::Installed installed(platform);
        tabulon::app::MainWindow window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        if (!button.isEmpty()) QTest::mouseClick(window.findChild<QAbstractButton*>(button), Qt::LeftButton);
        if (!tab.isEmpty()) {
            auto* quick = window.findChild<QTabWidget*>(QStringLiteral("高级选择夹1"));
            int index = -1;
            for (int i = 0; i < quick->count(); ++i)
                if (quick->tabText(i) == tab) index = i;
            QVERIFY2(index >= 0, qPrintable(tab));
            quick->setCurrentIndex(index);
        }
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QTest::keyClick(target, Qt::Key_F1);
        QCOMPARE(platform.web_addresses().size(), 1);
        check_guide_page(platform.web_addresses().first(), page);
    }

private:
    static void check_guide_page(const QString& address, const QString& page) {
        const QUrl url(address);
        QVERIFY2(url.isLocalFile(), qPrintable(address));
        const QString guide = QDir(qEnvironmentVariable("TABULON_SOURCE_DIR")).filePath(QStringLiteral("docs/guide"));
        QCOMPARE(url.toLocalFile(), QDir(guide).filePath(page));
        QVERIFY2(QFileInfo::exists(url.toLocalFile()), qPrintable(url.toLocalFile()));
    }

    QTemporaryDir run_dir_;
};

QTEST_MAIN(UserGuideTest)
#include "user_guide_qtest.moc"
