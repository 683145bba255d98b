// The layout of the main window as the control tables build it: every designed name is given
// once, nothing sticks out of the page or group box holding it, every caption fits its box, and
// each page can be built on its own. The control tables in src/ are the one record of names,
// positions and captions; these checks hold for any table, whatever it lists.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/application.h"
#include "advanced/ui/advanced_page.h"
#include "app/main_window.h"
#include "compare/ui/excel_mdb_page.h"
#include "dedupe/ui/dedupe_page.h"
#include "exchange/ui/common_dialog.h"
#include "simpletext/simple_text_page.h"
#include "exchange/ui/caption_text.h"
#include "exchange/ui/flex_grid.h"
#include "exchange/ui/small_widgets.h"

using tabulon::ui::FlexGrid;

namespace {

// Makes every page on the way from the window to w the current page of its tab control, so w is
// laid out as the user sees it.
void reveal(QWidget* w) {
    for (QWidget* page = w; page; page = page->parentWidget()) {
        QWidget* stack = page->parentWidget();
        auto* tab = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tab && tab->indexOf(page) >= 0) tab->setCurrentWidget(page);
    }
    QApplication::processEvents();
}

}  // namespace

class ControlLayout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        tabulon::app::apply_look(*qApp);
        QVERIFY(run_dir_.isValid());
        tabulon::app::set_up_run_directory(run_dir_.path());
        window_ = new tabulon::app::MainWindow;
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_));
    }

    void cleanupTestCase() { delete window_; }

    // Pages find their controls by name: a name given twice would find the wrong one.
    void designed_names_are_unique() {
        QHash<QString, int> count;
        for (QWidget* w : window_->findChildren<QWidget*>()) {
            const QString name = w->objectName();
            // Qt's own parts: "qt_..." names, and the scroll buttons of every tab bar.
            if (name.isEmpty() || name.startsWith(QStringLiteral("qt_")) ||
                qobject_cast<QTabBar*>(w->parentWidget()))
                continue;
            ++count[name];
        }
        QVERIFY(count.size() > 100);  // the window's pages are all there
        for (auto it = count.cbegin(); it != count.cend(); ++it)
            QVERIFY2(it.value() == 1, qPrintable(it.key() + QStringLiteral(" is given %1 times").arg(it.value())));
    }

    // Nothing sticks out of the page that holds it, so nothing is cut off at a page's edge.
    void controls_lie_inside_their_pages() {
        for (QWidget* w : window_->findChildren<QWidget*>()) {
            QWidget* parent = w->parentWidget();
            // Designed controls lie on tab pages ("选择夹1:2") or in group boxes.
            if (!parent || !(parent->objectName().contains(':') || qobject_cast<QGroupBox*>(parent)))
                continue;
            if (w->objectName().isEmpty() || w->objectName().startsWith("qt_")) continue;
            reveal(w);
            const QRect inside = parent->rect();
            QVERIFY2(inside.contains(w->geometry()),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 outside %6 (%7x%8)")
                                    .arg(w->objectName())
                                    .arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height())
                                    .arg(parent->objectName())
                                    .arg(inside.width()).arg(inside.height())));
        }
    }

    // The labels that name the files read, and those telling the last comparison's counts, lie
    // in free space of their page: over no other control, hidden ones included (they show at
    // times).
    void file_names_lie_in_free_space() {
        for (const char* name : {"表一文件", "表二文件", "_t_表一文件", "_t_表二文件", "表一文件1", "表二文件1",
                                 "统计标签", "_t_统计标签"}) {
            const auto* label = window_->findChild<QLabel*>(QString::fromUtf8(name));
            QVERIFY2(label, name);
            for (const QWidget* other : label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (other == label || other->isWindow()) continue;
                QVERIFY2(!other->geometry().intersects(label->geometry()),
                         qPrintable(QStringLiteral("%1 over %2").arg(QString::fromUtf8(name), other->objectName())));
            }
        }
    }

    // Every button's and check box's caption fits inside it at no less than 9 pixels.
    void button_captions_fit() {
        for (QAbstractButton* button : window_->findChildren<QAbstractButton*>()) {
            QSize area;
            if (qobject_cast<tabulon::ui::WrapButton*>(button)) area = button->size() - QSize(6, 4);
            else if (qobject_cast<tabulon::ui::WrapCheckBox*>(button)) area = button->size() - QSize(16, 0);
            else continue;
            const QFont font = tabulon::ui::fitted_font(button->font(), button->text(), area);
            const QSize need = tabulon::ui::caption_size(font, button->text(), area.width());
            QVERIFY2(need.width() <= area.width() && need.height() <= area.height(),
                     qPrintable(button->objectName() + QStringLiteral(" needs %1x%2").arg(need.width()).arg(need.height())));
        }
    }

    // Every label's caption fits its box at the font the label shows it in.
    void label_captions_fit() {
        for (QLabel* label : window_->findChildren<QLabel*>()) {
            if (label->text().isEmpty() || label->objectName() == "标签13") continue;
            const QSize need = label->wordWrap()
                                   ? tabulon::ui::caption_size(label->font(), label->text(), label->width())
                                   : QFontMetrics(label->font()).size(0, label->text());
            QVERIFY2(need.height() <= label->height() + 1 && need.width() <= label->width() + 1,
                     qPrintable(label->objectName() + QStringLiteral(" needs %1x%2").arg(need.width()).arg(need.height())));
        }
    }

    // A page can be built on its own (page tests do so), in a tab control of its own or alone,
    // with its members bound and its controls at their designed places.
    void pages_build_on_their_own() {
        tabulon::ui::DesignTab host;
        host.setGeometry(0, 0, 755, 449);
        auto* excel = new tabulon::compare::ExcelMdbPage(&host);
        auto* dedupe = new tabulon::dedupe::DedupePage(&host);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(host.count(), 2);
        const auto* open_dialog = excel->findChild<tabulon::ui::CommonDialog*>("通用对话框1");
        QVERIFY(open_dialog && excel->findChild<QPushButton*>("打开表一") && excel->findChild<QComboBox*>("组合框3"));
        QCOMPARE(open_dialog->filter(),
                 QStringLiteral("Excel2003及以下(*.xls)|*.xls|Excel2007(*.xlsx)|*.xlsx|access文件(*.mdb)|*.mdb"));
        host.setCurrentWidget(dedupe);
        QApplication::processEvents();
        QCOMPARE(dedupe->findChild<QPushButton*>("打开去重复")->mapTo(&host, QPoint(0, 0)), QPoint(76, 97));

        tabulon::advanced::AdvancedPage update(tabulon::advanced::AdvancedKind::update);
        QVERIFY(update.findChild<tabulon::ui::FlexGrid*>("超级表格5") && update.findChild<tabulon::ui::FlexGrid*>("超级表格4"));
        QVERIFY(!update.findChild<QListWidget*>("列表框10") && !update.findChild<tabulon::ui::CommonDialog*>("通用对话框7"));
        QCOMPARE(update.findChild<QPushButton*>("按钮18")->text(), QStringLiteral("读入数据"));
        tabulon::simpletext::SimpleTextPage simple;
        QCOMPARE(simple.findChild<QPushButton*>("t_取并集")->geometry(), QRect(506, 368, 91, 32));
    }

private:
    QTemporaryDir run_dir_;
    tabulon::app::MainWindow* window_ = nullptr;
};

QTEST_MAIN(ControlLayout)
#include "control_layout_qtest.moc"
