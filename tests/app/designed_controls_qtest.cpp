// Every control of the main window against its design sheet (data/designed_controls.tsv): it
// exists once under its designed name, is of its kind, lies where the design puts it, carries its
// caption and starts in its designed state. Positions are measured as the design measures them:
// from the corner of the tab control whose page holds the control (page headers included), from
// the group box holding it, or from the window.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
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

QString data_file() {
    return QDir(qEnvironmentVariable("TABULON_SOURCE_DIR", QStringLiteral(".")))
        .filePath(QStringLiteral("tests/app/data/designed_controls.tsv"));
}

// The widget the design measures a control's position from.
QWidget* design_container(QWidget* control) {
    QWidget* parent = control->parentWidget();
    if (!parent) return nullptr;
    if (qobject_cast<QGroupBox*>(parent)) return parent;
    // A tab page: page -> stacked widget -> tab control.
    if (QWidget* stack = parent->parentWidget())
        if (auto* tab = qobject_cast<QTabWidget*>(stack->parentWidget()))
            if (tab->indexOf(parent) >= 0) return tab;
    return parent;
}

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

QString caption_of(QWidget* w) {
    if (auto* grid = qobject_cast<FlexGrid*>(w)) {
        QStringList captions;
        for (int c = 0; c < grid->cols(); ++c) captions << grid->text_matrix(0, c);
        return captions.join('|');
    }
    if (auto* tab = qobject_cast<QTabWidget*>(w)) {
        QStringList captions;
        for (int i = 0; i < tab->count(); ++i) captions << tab->tabText(i);
        return tab->tabBar()->isVisibleTo(tab) ? captions.join('|') : QString();
    }
    if (auto* group = qobject_cast<QGroupBox*>(w)) return group->title();
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
    return QString();
}

bool is_kind(QWidget* w, const QString& kind) {
    if (kind == "label") return qobject_cast<QLabel*>(w) && !qobject_cast<tabulon::ui::HyperlinkLabel*>(w);
    if (kind == "picture") {
        auto* label = qobject_cast<QLabel*>(w);
        return label && label->text().isEmpty() && !label->pixmap().isNull();
    }
    if (kind == "link") return qobject_cast<tabulon::ui::HyperlinkLabel*>(w);
    if (kind == "button") return qobject_cast<QPushButton*>(w);
    if (kind == "picbutton") return qobject_cast<tabulon::ui::PictureButton*>(w);
    if (kind == "check") return qobject_cast<QCheckBox*>(w);
    if (kind == "combo") return qobject_cast<QComboBox*>(w);
    if (kind == "list") return qobject_cast<QListWidget*>(w);
    if (kind == "edit") return qobject_cast<QLineEdit*>(w);
    if (kind == "memo") return qobject_cast<QPlainTextEdit*>(w);
    if (kind == "grid") return qobject_cast<FlexGrid*>(w);
    if (kind == "tab") return qobject_cast<QTabWidget*>(w);
    if (kind == "group") return qobject_cast<QGroupBox*>(w);
    return false;
}

}  // namespace

class DesignedControls : public QObject {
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

    void control_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("state");
        QFile file(data_file());
        QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(data_file()));
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).chopped(1);
            if (line.isEmpty() || line.startsWith('#')) continue;
            const QStringList f = line.split('\t');
            QCOMPARE(f.size(), 8);
            QString caption = f[6];
            caption.replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n"));
            QTest::newRow(f[0].toUtf8().constData())
                << f[1] << QRect(f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt()) << caption
                << (f[7].isEmpty() ? QStringList() : f[7].split(','));
        }
    }

    void control() {
        QFETCH(QString, kind);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        QFETCH(QStringList, state);
        const QString name = QString::fromUtf8(QTest::currentDataTag());
        const QList<QWidget*> found = window_->findChildren<QWidget*>(name);
        QCOMPARE(found.size(), 1);
        QWidget* w = found.constFirst();
        QVERIFY2(is_kind(w, kind), w->metaObject()->className());

        reveal(w);
        QWidget* container = design_container(w);
        QVERIFY(container);
        QCOMPARE(QRect(w->mapTo(container, QPoint(0, 0)), w->size()), geometry);

        if (caption != "*") QCOMPARE(caption_of(w), caption);  // "*": a text of the program's own

        QCOMPARE(w->isHidden(), state.contains("hidden"));
        QCOMPARE(w->isEnabled(), !state.contains("disabled"));
        for (const QString& s : state) {
            if (s.startsWith("text=")) {
                auto* edit = qobject_cast<QLineEdit*>(w);
                QVERIFY(edit);
                QCOMPARE(edit->text(), s.mid(5));
            }
            if (s.startsWith("rows=")) QCOMPARE(qobject_cast<FlexGrid*>(w)->rows(), s.mid(5).toInt());
        }
        if (auto* edit = qobject_cast<QLineEdit*>(w); edit && !state.join(',').contains("text="))
            QVERIFY(edit->text().isEmpty());
        if (auto* check = qobject_cast<QCheckBox*>(w)) QVERIFY(!check->isChecked());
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
        QVERIFY(excel->打开表一 && excel->通用对话框1 && excel->组合框3);
        QCOMPARE(excel->通用对话框1->filter(),
                 QStringLiteral("Excel2003及以下(*.xls)|*.xls|Excel2007(*.xlsx)|*.xlsx|access文件(*.mdb)|*.mdb"));
        host.setCurrentWidget(dedupe);
        QApplication::processEvents();
        QCOMPARE(dedupe->打开去重复->mapTo(&host, QPoint(0, 0)), QPoint(76, 97));

        tabulon::advanced::AdvancedPage update(tabulon::advanced::AdvancedKind::update);
        QVERIFY(update.update_grid && update.condition_grid && !update.result_columns && !update.open_dialog);
        QCOMPARE(update.read_button->objectName(), QStringLiteral("按钮18"));
        tabulon::simpletext::SimpleTextPage simple;
        QCOMPARE(simple.t_取并集->geometry(), QRect(506, 368, 91, 32));
    }

private:
    QTemporaryDir run_dir_;
    tabulon::app::MainWindow* window_ = nullptr;
};

QTEST_MAIN(DesignedControls)
#include "designed_controls_qtest.moc"
