// Files handed over by the desktop. The program started with a file shows the comparison page
// for its kind with the file opened as table one, exactly as if it had been chosen in that page's
// open dialog (the sheets listed, the text or dBASE table imported); a file dropped on a
// comparison page's open button is taken the same way, within the page's order of steps and the
// kinds its dialog would offer.

#include <QDropEvent>
#include <QMimeData>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

#include "app/main_window.h"
#include "compare/support/page_fixture.h"
#include "compare/ui/custom_text_page.h"
#include "compare/ui/dbf_page.h"
#include "compare/ui/excel_mdb_page.h"
#include "exchange/ui/common_dialog.h"

using namespace tabulon::testing;
using tabulon::app::MainWindow;

namespace {

// Drags path over button and drops it there, as a file manager does; true when the button
// accepted the drag.
bool drop_file(QWidget* button, const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint centre = button->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &drop);
    QCoreApplication::processEvents();  // the page's work runs once the drop has ended
    return drop.isAccepted();
}

QWidget* current_quick_page(const MainWindow& window) {
    return window.findChild<QTabWidget*>("高级选择夹1")->currentWidget();
}

}  // namespace

class FilesFromDesktopTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { tabulon::app::apply_look(*qApp); }

    // Each kind lands on its page, opened as table one, without any dialog shown.
    void started_with_a_file_opens_it_on_the_page_of_its_kind() {
        PageSession session;
        const QString workbook = session.file("客户 名单.xlsx");
        write_workbook(workbook, "一月", {"编号", "姓名"}, {{"1", "甲"}});
        write_workbook(workbook, "二月", {"编号", "姓名"}, {{"2", "乙"}});
        const QString text = session.file("订单.csv");
        write_bytes(text, "1,甲\r\n2,乙\r\n");
        const QString dbase = session.file("库存.DBF");
        write_dbase(dbase, {"CODE", "NAME"}, {{"1", "甲"}});

        MainWindow window;
        window.show();
        QVERIFY(window.open_from_desktop(workbook));
        QCOMPARE(window.findChild<QTabWidget*>("选择夹1")->currentIndex(), 1);
        auto* excel = qobject_cast<tabulon::compare::ExcelMdbPage*>(current_quick_page(window));
        QVERIFY(excel);
        QCOMPARE(control<tabulon::ui::CommonDialog>(excel, "通用对话框1")->file_name(), workbook);
        QCOMPARE(items(excel, "组合框1"), (QStringList{"一月", "二月"}));
        QVERIFY(control<QPushButton>(excel, "读入表一")->isEnabled());
        QVERIFY(control<QCheckBox>(excel, "选择框1")->isVisible());

        QVERIFY(window.open_from_desktop(text));
        auto* custom = qobject_cast<tabulon::compare::CustomTextPage*>(current_quick_page(window));
        QVERIFY(custom);
        // Imported as 表一 (with the column count box empty, as the page does for a click).
        QCOMPARE(control<tabulon::ui::CommonDialog>(custom, "_t_通用对话框1")->file_name(), text);
        QCOMPARE(entries(custom, "_t_列表框5").value(0), QStringLiteral("F1"));

        QVERIFY(window.open_from_desktop(dbase));
        auto* dbf = qobject_cast<tabulon::compare::DbfPage*>(current_quick_page(window));
        QVERIFY(dbf);
        QCOMPARE(entries(dbf, "列表框5"), (QStringList{"CODE", "NAME"}));

        QCOMPARE(session.platform.open_filters(), QStringList());
        QCOMPARE(session.platform.messages(), QStringList());
        session.verify_ended_cleanly();
    }

    // A file of a kind no comparison page reads leaves the window on its first page.
    void started_with_another_kind_stays_on_the_first_page() {
        PageSession session;
        const QString other = session.file("说明.pdf");
        write_bytes(other, "%PDF-1.4\n");
        MainWindow window;
        QVERIFY(!window.open_from_desktop(other));
        QCOMPARE(window.findChild<QTabWidget*>("选择夹1")->currentIndex(), 0);
        session.verify_ended_cleanly();
    }

    // A drop on an open button is a choice in its dialog: table one's workbook lists its sheets;
    // table two's button takes only what its dialog offers (a workbook of table one's engine),
    // and only once its turn has come.
    void dropped_files_follow_the_open_dialogs() {
        PageUnderTest<tabulon::compare::ExcelMdbPage> t;
        tabulon::compare::ExcelMdbPage& page = *t.page;
        const QString one = t.session.file("一.xlsx"), old_kind = t.session.file("二.xls");
        const QString two = t.session.file("二.xlsx");
        write_workbook(one, "表格", {"编号"}, {{"1"}});
        write_workbook(old_kind, "旧表", {"编号"}, {{"1"}});
        write_workbook(two, "新表", {"编号"}, {{"1"}});

        QVERIFY(!control<QPushButton>(&page, "打开表二")->isEnabled());
        QVERIFY(!drop_file(control<QPushButton>(&page, "打开表二"), two));  // not its turn: the button takes nothing
        QVERIFY(drop_file(control<QPushButton>(&page, "打开表一"), one));
        QCOMPARE(items(&page, "组合框1"), QStringList{"表格"});
        pick_key(&page, "组合框1", "表格");
        click(&page, "读入表一");
        QVERIFY(control<QPushButton>(&page, "打开表二")->isEnabled());

        QVERIFY(drop_file(control<QPushButton>(&page, "打开表二"), old_kind));  // accepted as a drag, refused as a choice
        QCOMPARE(items(&page, "组合框2"), QStringList());
        QCOMPARE(control<tabulon::ui::CommonDialog>(&page, "通用对话框1")->file_name(), one);
        QVERIFY(drop_file(control<QPushButton>(&page, "打开表二"), two));
        QCOMPARE(items(&page, "组合框2"), QStringList{"新表"});
        QCOMPARE(control<tabulon::ui::CommonDialog>(&page, "通用对话框1")->file_name(), two);

        // A later click asks the dialog again: the drop left no answer behind.
        t.session.platform.answer_open(std::nullopt);
        click(&page, "打开表二");
        QCOMPARE(t.session.platform.open_filters().size(), 1);
        t.session.verify_ended_cleanly();
    }

    // Several files, or anything but a local file, are not taken.
    void only_one_local_file_is_taken() {
        PageUnderTest<tabulon::compare::DbfPage> t;
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(t.session.file("a.dbf")), QUrl::fromLocalFile(t.session.file("b.dbf"))});
        QDragEnterEvent several({1, 1}, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(control<QPushButton>(t.page.get(), "按钮6"), &several);
        QVERIFY(!several.isAccepted());
        data.setUrls({QUrl(QStringLiteral("https://tabulon.example.org/a.dbf"))});
        QDragEnterEvent remote({1, 1}, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(control<QPushButton>(t.page.get(), "按钮6"), &remote);
        QVERIFY(!remote.isAccepted());
        t.session.verify_ended_cleanly();
    }
};

QTEST_MAIN(FilesFromDesktopTest)
#include "files_from_desktop_qtest.moc"
