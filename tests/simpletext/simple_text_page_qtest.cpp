// The "简单文本对比" page through its widgets: text pasted into the boxes (with CR LF, LF-only and
// CR-only line ends), a click on one of the seven buttons, and the three boxes read back as a
// Windows edit box would hold them.

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/application.h"
#include "app/main_window.h"
#include "exchange/ui/scripted_platform.h"
#include "simpletext/simple_text_box.h"
#include "simpletext/simple_text_page.h"

using tabulon::simpletext::SimpleTextBox;
using tabulon::simpletext::SimpleTextPage;
using tabulon::simpletext::read_box;

namespace {

// Object names of boxes A, B and the result box, in design order.
const char* const kBoxes[] = {"t_编辑框1", "t_编辑框2", "t_编辑框3"};

// Text with its line ends spelled out, for failure messages.
QByteArray shown(const std::string& text) {
    // The markers hold no CR or LF themselves, so replacing CR first cannot disturb the LF
    // replacement.
    return QByteArray::fromStdString(text).replace("\r", "<CR>").replace("\n", "<LF>");
}

}  // namespace

// Each test slot gets a fresh page from init, which cleanup destroys; QtTest runs the slots in
// declaration order. The private helpers below look widgets up by object name on the current page
// and stop the whole run with qFatal if one is missing. They paste through the box's MIME path and
// read back with read_box, which gives Windows line ends.
class SimpleTextPageTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all slots, so every page is built with the application's look.
    void initTestCase() { tabulon::app::apply_look(*qApp); }

    // Waits until the window is exposed, so that mouse clicks and key presses reach the widgets.
    void init() {
        page_ = std::make_unique<SimpleTextPage>();
        page_->show();
        QVERIFY(QTest::qWaitForWindowExposed(page_.get()));
    }

    void cleanup() { page_.reset(); }

    // Pasted texts of boxes A, B and the result box, the button clicked, and what the three
    // boxes hold afterwards.
    void buttons_data() {
        // The columns are byte arrays, so UTF-8 text and exact CR and LF bytes pass through
        // unchanged.
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("new_a");
        QTest::addColumn<QByteArray>("new_b");
        QTest::addColumn<QByteArray>("new_result");

        // A lacks a final CR LF, so its prepared form gains one. B is already prepared, so it is
        // both the input and the expected B.
        const QByteArray a = "1\r\n2\r\n2\r\n3", prepared_a = "1\r\n2\r\n2\r\n3\r\n";
        const QByteArray b = "2\r\n3\r\n3\r\n4\r\n";
        QTest::newRow("common: m x n repeats in the order of A")
            << a << b << QByteArray("old\r\n") << "t_取交集" << prepared_a << b
            << QByteArray("2\r\n2\r\n3\r\n3\r\n");
        QTest::newRow("A without B") << a << b << QByteArray() << "t_取A减交集" << prepared_a << b << QByteArray("1\r\n");
        QTest::newRow("B without A") << a << b << QByteArray() << "t_取B减交集" << prepared_a << b << QByteArray("4\r\n");
        QTest::newRow("merge: B without A, then A")
            << a << b << QByteArray() << "t_取并集" << prepared_a << b << QByteArray("4\r\n1\r\n2\r\n2\r\n3\r\n");
        // The space is removed from B as well as from A, so both reduce to the single line "ab".
        QTest::newRow("spaces removed: a b equals ab")
            << QByteArray("a b\r\n") << QByteArray(" ab") << QByteArray() << "t_取交集" << QByteArray("ab\r\n")
            << QByteArray("ab\r\n") << QByteArray("ab\r\n");
        QTest::newRow("ideographic space removed")
            << QByteArray("a\xE3\x80\x80" "b") << QByteArray("ab") << QByteArray() << "t_取交集"
            << QByteArray("ab\r\n") << QByteArray("ab\r\n") << QByteArray("ab\r\n");
        QTest::newRow("tab and no-break space stay")
            << QByteArray("a\tb\r\nc\xC2\xA0" "d\r\n") << QByteArray("ab\r\ncd\r\n") << QByteArray() << "t_取A减交集"
            << QByteArray("a\tb\r\nc\xC2\xA0" "d\r\n") << QByteArray("ab\r\ncd\r\n")
            << QByteArray("a\tb\r\nc\xC2\xA0" "d\r\n");
        // The old "x" in the result box is replaced by the empty common result.
        QTest::newRow("letter case counts")
            << QByteArray("Abc\r\n") << QByteArray("abc\r\n") << QByteArray("x") << "t_取交集" << QByteArray("Abc\r\n")
            << QByteArray("abc\r\n") << QByteArray();
        // The one-sided result skips A's empty lines; "y" has no CR LF, so it gains one in the
        // prepared A.
        QTest::newRow("empty lines: skipped by the one-sided lines")
            << QByteArray("\r\nx\r\n\r\ny") << QByteArray("\r\n\r\nz\r\n") << QByteArray() << "t_取A减交集"
            << QByteArray("\r\nx\r\n\r\ny\r\n") << QByteArray("\r\n\r\nz\r\n") << QByteArray("x\r\ny\r\n");
        // B's only non-empty line is also in A, so nothing of B comes first, and the result is A
        // with its empty lines.
        QTest::newRow("empty lines: merge keeps those of A")
            << QByteArray("\r\nx\r\n\r\n") << QByteArray("x\r\n\r\n") << QByteArray() << "t_取并集"
            << QByteArray("\r\nx\r\n\r\n") << QByteArray("x\r\n\r\n") << QByteArray("\r\nx\r\n\r\n");
        QTest::newRow("merge of two empty boxes")
            << QByteArray() << QByteArray() << QByteArray("old") << "t_取并集" << QByteArray("\r\n")
            << QByteArray("\r\n") << QByteArray("\r\n");
        QTest::newRow("lone LF: one line, kept in the box")
            << QByteArray("1\n2\r\n") << QByteArray("1\r\n2\r\n") << QByteArray() << "t_取A减交集"
            << QByteArray("1\n2\r\n") << QByteArray("1\r\n2\r\n") << QByteArray("1\n2\r\n");
        // Without any CR LF the paste is one line, "a\nb\nc\n", which only gains a final CR LF.
        // B's "b" matches none of A's lines, so it stays.
        QTest::newRow("LF-only paste is a single line")
            << QByteArray("a\nb\nc\n") << QByteArray("b\r\n") << QByteArray() << "t_取B减交集"
            << QByteArray("a\nb\nc\n\r\n") << QByteArray("b\r\n") << QByteArray("b\r\n");
        // "x\ry" is a single line in A and the first line of B. It matches once, 1 × 1, and B's
        // "x" matches nothing.
        QTest::newRow("lone CR: inside its line")
            << QByteArray("x\ry") << QByteArray("x\ry\r\nx\r\n") << QByteArray() << "t_取交集"
            << QByteArray("x\ry\r\n") << QByteArray("x\ry\r\nx\r\n") << QByteArray("x\ry\r\n");

        // Already in prepared form, so the repeat-removal buttons on other boxes must leave this
        // text as it is.
        const QByteArray untouched = "keep\r\n";
        QTest::newRow("repeats of A: first occurrences, first empty line stays")
            << QByteArray("a\r\nb\r\na\r\n\r\nc\r\n\r\n") << untouched << untouched << "t_剔除表A重复行"
            << QByteArray("a\r\nb\r\n\r\nc\r\n") << untouched << untouched;
        QTest::newRow("repeats of B: trailing blank and case count, CR LF appended")
            << untouched << QByteArray("a\r\na \r\nA\r\na") << untouched << "t_剔除表B重复行" << untouched
            << QByteArray("a\r\na \r\nA\r\n") << untouched;
        QTest::newRow("repeats of the result box, lone LF inside a line")
            << untouched << untouched << QByteArray("p\nq\r\np\r\np\nq") << "t_剔除结果表重复行" << untouched
            << untouched << QByteArray("p\nq\r\np\r\n");
        QTest::newRow("repeats of an empty box") << QByteArray() << untouched << untouched << "t_剔除表A重复行"
                                                 << QByteArray() << untouched << untouched;
        // Only A and B are cleared; the result box keeps its text byte for byte.
        QTest::newRow("清空AB表 keeps the result box")
            << QByteArray("a\r\n") << QByteArray("b\nc") << QByteArray("r\r\n") << "t_清空AB表" << QByteArray()
            << QByteArray() << QByteArray("r\r\n");
    }

    // Each row pastes into all three boxes at their ends and clicks one button by object name. The
    // rows then compare every box through shown, so a failure prints CR and LF visibly.
    void buttons() {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(QByteArray, result);
        QFETCH(QString, button);
        QFETCH(QByteArray, new_a);
        QFETCH(QByteArray, new_b);
        QFETCH(QByteArray, new_result);
        paste(box("t_编辑框1"), a);
        paste(box("t_编辑框2"), b);
        paste(box("t_编辑框3"), result);

        click(button);

        QCOMPARE(shown(read_box(*box("t_编辑框1"))), shown(new_a.toStdString()));
        QCOMPARE(shown(read_box(*box("t_编辑框2"))), shown(new_b.toStdString()));
        QCOMPARE(shown(read_box(*box("t_编辑框3"))), shown(new_result.toStdString()));
    }

    // A box holds what was pasted: lone line ends show as marks inside their line.
    void paste_keeps_lone_line_ends() {
        SimpleTextBox* a = box("t_编辑框1");
        paste(a, "a\nb\rc\r\nd");
        // Only the CR LF breaks the block; toPlainText shows the break as LF and the lone line
        // ends as the ␊ and ␍ marks.
        QCOMPARE(a->blockCount(), 2);
        QCOMPARE(a->toPlainText(), QStringLiteral("a␊b␍c\nd"));
        QCOMPARE(shown(read_box(*a)), shown("a\nb\rc\r\nd"));
    }

    // The real paste gesture takes the clipboard's text the same way, and copying gives the
    // characters back.
    void clipboard_round_trip() {
        SimpleTextBox* a = box("t_编辑框1");
        SimpleTextBox* b = box("t_编辑框2");
        QApplication::clipboard()->setText(QStringLiteral("x\ny\r\nz"));
        a->setFocus();
        // Ctrl+V on the focused box goes through the same paste path that the helper calls
        // directly.
        QTest::keyClick(a, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(shown(read_box(*a)), shown("x\ny\r\nz"));
        a->selectAll();
        a->copy();
        // Copying turns the marks back into a lone LF and the block break back into CR LF.
        QCOMPARE(QApplication::clipboard()->text().toUtf8(), QByteArray("x\ny\r\nz"));
        b->paste();
        QCOMPARE(shown(read_box(*b)), shown("x\ny\r\nz"));
    }

    // A box the preparation leaves as it was is not written again, so the user's paste can
    // still be undone there; the rewritten box starts a fresh history.
    void unchanged_box_keeps_its_undo_history() {
        // "a\r\n" is already prepared, so A is not rewritten. B's "b" gains CR LF, so B is written
        // again.
        paste(box("t_编辑框1"), "a\r\n");
        paste(box("t_编辑框2"), "b");
        click("t_取交集");
        QVERIFY(box("t_编辑框1")->document()->isUndoAvailable());
        QVERIFY(!box("t_编辑框2")->document()->isUndoAvailable());
        QCOMPARE(shown(read_box(*box("t_编辑框2"))), shown("b\r\n"));
    }

    void result_too_large_is_refused() {
        // The Installed object keeps the scripted platform in place until the end of this slot,
        // and the platform collects the message shown.
        tabulon::ui::ScriptedPlatform platform;
        tabulon::ui::ScriptedPlatform::Installed installed(platform);
        // 1,100 × 1,100 copies of a 1,000-character line: over 1 GiB.
        const QByteArray line = QByteArray(1000, 'x');
        QByteArray a, b;
        for (int i = 0; i < 1100; ++i) a += line + "\r\n";
        b = a;
        // B differs from A only by a leading blank, which preparation removes. All 1,100 lines
        // then match on both sides, and B gets rewritten.
        b.insert(0, ' ');
        paste(box("t_编辑框1"), a);
        paste(box("t_编辑框2"), b);
        paste(box("t_编辑框3"), "old");
        click("t_取交集");
        QCOMPARE(platform.messages(), QStringList{QStringLiteral("结果过大，无法显示")});
        // The old result text is gone, not kept beside the refusal.
        QCOMPARE(read_box(*box("t_编辑框3")), std::string());
        QCOMPARE(read_box(*box("t_编辑框2")), a.toStdString());  // prepared: the blank is gone
    }

    // The three boxes replace the control table's plain edit boxes in place.
    void boxes_keep_their_design() {
        // The design rectangles are x, y, width and height, in the same order as kBoxes.
        const QRect designed[] = {{20, 58, 211, 224}, {259, 58, 215, 224}, {503, 58, 226, 224}};
        for (int i = 0; i < 3; ++i) {
            // Exactly one edit widget per name means the original box was taken away, not left
            // beside its replacement.
            QCOMPARE(page_->findChildren<QPlainTextEdit*>(kBoxes[i]).size(), 1);
            SimpleTextBox* b = box(kBoxes[i]);
            QCOMPARE(b->geometry(), designed[i]);
            QVERIFY(b->isVisible());
            QCOMPARE(b->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        }
        // Tab order: A, B, result, then the first button.
        QCOMPARE(next_focusable(box("t_编辑框1")), box("t_编辑框2"));
        QCOMPARE(next_focusable(box("t_编辑框2")), box("t_编辑框3"));
        QCOMPARE(next_focusable(box("t_编辑框3"))->objectName(), QStringLiteral("t_剔除表A重复行"));
    }

    // Any plain edit box can be replaced: name, geometry, font, state and order are kept.
    void replacement_keeps_the_memo_s_design() {
        QWidget parent;
        // The memo is created between two buttons, so its stacking position and tab order have
        // neighbours on both sides.
        auto* before = new QPushButton("before", &parent);
        auto* memo = new QPlainTextEdit(&parent);
        auto* after = new QPushButton("after", &parent);
        memo->setObjectName("memo");
        memo->setGeometry(7, 8, 90, 60);
        QFont font = memo->font();
        font.setPixelSize(19);
        memo->setFont(font);
        memo->setProperty("design_position", QPoint(7, 30));
        memo->setReadOnly(true);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        QWidget::setTabOrder(before, memo);
        QWidget::setTabOrder(memo, after);

        // Afterwards only one QPlainTextEdit remains under the parent, so the memo is no longer
        // among its children.
        SimpleTextBox* box = tabulon::simpletext::replace_with_text_box(memo);

        QCOMPARE(parent.findChildren<QPlainTextEdit*>().size(), 1);
        QCOMPARE(box->parentWidget(), &parent);
        QCOMPARE(box->objectName(), QStringLiteral("memo"));
        QCOMPARE(box->geometry(), QRect(7, 8, 90, 60));
        QCOMPARE(box->font().pixelSize(), 19);
        QCOMPARE(box->property("design_position").toPoint(), QPoint(7, 30));
        QVERIFY(box->isReadOnly());
        QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(box->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(next_focusable(before), box);
        QCOMPARE(next_focusable(box), after);
        QCOMPARE(parent.children().indexOf(box), 1);  // stacked between the two buttons
    }

    // In the main window, on its tab of 高级选择夹1.
    void in_the_main_window() {
        QTemporaryDir run_dir;
        // Gives the main window a temporary run directory, which is removed when run_dir goes out
        // of scope.
        tabulon::app::set_up_run_directory(run_dir.path());
        tabulon::app::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The page lives on the second tab, so that tab is made current before its widgets are
        // used.
        window.findChild<QTabWidget*>("选择夹1")->setCurrentIndex(1);
        auto* page = window.findChild<QWidget*>("高级选择夹1:0");
        QVERIFY(page);
        auto* a = page->findChild<SimpleTextBox*>("t_编辑框1");
        auto* b = page->findChild<SimpleTextBox*>("t_编辑框2");
        QVERIFY(a && b);
        paste(a, "1\r\n2");
        paste(b, "2\n");
        QTest::mouseClick(page->findChild<QPushButton*>("t_取并集"), Qt::LeftButton);
        // B's "2\n" is a single line, prepared to "2\n\r\n", and it differs from A's "2". The
        // merge therefore puts it first, followed by the prepared A.
        QCOMPARE(shown(read_box(*page->findChild<SimpleTextBox*>("t_编辑框3"))), shown("2\n\r\n1\r\n2\r\n"));
    }

private:
    // qFatal ends the whole test run, not only the current slot.
    SimpleTextBox* box(const char* name) const {
        auto* found = page_->findChild<SimpleTextBox*>(QString::fromUtf8(name));
        if (!found) qFatal("no box %s", name);
        return found;
    }

    void click(const QString& name) const {
        auto* button = page_->findChild<QPushButton*>(name);
        if (!button) qFatal("no button %s", qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Moving to the end first appends the text to whatever the box already holds, as a user's
    // paste at the end would.
    static void paste(SimpleTextBox* box, const QByteArray& text) {
        QMimeData data;
        data.setText(QString::fromUtf8(text));
        box->moveCursor(QTextCursor::End);
        box->paste_mime_data(&data);
    }

    // Walks the focus chain, skipping widgets that do not take Tab focus. It returns nullptr after
    // a full circle finds none.
    static QWidget* next_focusable(QWidget* widget) {
        for (QWidget* next = widget->nextInFocusChain(); next != widget; next = next->nextInFocusChain())
            if (next->focusPolicy() & Qt::TabFocus) return next;
        return nullptr;
    }

    // Owned by the fixture and replaced for each slot by init.
    std::unique_ptr<SimpleTextPage> page_;
};

// Creates the QApplication that the widgets, clipboard and apply_look need, then runs every
// private slot.
QTEST_MAIN(SimpleTextPageTest)
#include "simple_text_page_qtest.moc"
