#include "simpletext/simple_text_box.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

#include "exchange/ui/control_table.h"
#include "simpletext/box_text.h"

namespace tabulon::simpletext {
namespace {

std::string_view utf8_view(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// Characters set at once when a box gets a large text: about 18,000 lines of 14 characters, a
// few hundredths of a second of building the box's document.
constexpr qsizetype kSliceChars = qsizetype{1} << 18;

QString from_utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

SimpleTextBox::SimpleTextBox(QWidget* parent) : QPlainTextEdit(parent) {}

void SimpleTextBox::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly() || !source || !source->hasText()) return;
    const QString text = source->text();
    insertPlainText(from_utf8(from_windows_box_text(utf8_view(text.toUtf8()))));
    ensureCursorVisible();
}

QMimeData* SimpleTextBox::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    data->setText(from_utf8(to_windows_box_text(utf8_view(textCursor().selectedText().toUtf8()))));
    return data;
}

std::string read_box(const QPlainTextEdit& box) {
    return to_windows_box_text(utf8_view(box.document()->toRawText().toUtf8()));
}

void write_box(QPlainTextEdit& box, std::string_view text) {
    const QString shown = from_utf8(from_windows_box_text(text));
    qsizetype done = shown.size() > kSliceChars ? shown.indexOf(u'\n', kSliceChars) : -1;
    if (done < 0) {
        box.setPlainText(shown);
        return;
    }
    // A large text goes in slice by slice, with the window repainted between slices (user input
    // waits until the whole text is in), so the window never looks frozen.
    box.setPlainText(shown.left(done));
    QTextDocument* document = box.document();
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    QTextCursor end(document);
    while (done < shown.size()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        qsizetype next = shown.indexOf(u'\n', done + kSliceChars);
        if (next < 0) next = shown.size();
        end.movePosition(QTextCursor::End);
        end.insertText(shown.mid(done, next - done));
        done = next;
    }
    document->setUndoRedoEnabled(undo);
}

SimpleTextBox* replace_with_text_box(QPlainTextEdit* memo) {
    QWidget* parent = memo->parentWidget();
    auto* box = new SimpleTextBox(parent);
    box->setObjectName(memo->objectName());
    for (const QByteArray& name : memo->dynamicPropertyNames()) box->setProperty(name, memo->property(name));
    box->setGeometry(memo->geometry());
    if (memo->testAttribute(Qt::WA_SetFont)) box->setFont(memo->font());
    box->setVerticalScrollBarPolicy(memo->verticalScrollBarPolicy());
    box->setHorizontalScrollBarPolicy(memo->horizontalScrollBarPolicy());
    box->setLineWrapMode(memo->lineWrapMode());
    box->setReadOnly(memo->isReadOnly());
    box->setEnabled(memo->isEnabled());
    box->document()->setPlainText(memo->document()->toRawText());
    box->setVisible(memo->isVisibleTo(parent));
    // Take memo's place in the focus chain and among its siblings before it goes.
    QWidget::setTabOrder(memo, box);
    box->stackUnder(memo);
    delete memo;
    return box;
}

void replace_with_text_boxes(QWidget* page, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        auto* memo = ui::find_control<QPlainTextEdit>(page, name);
        if (!memo) qFatal("page %s has no edit box %s", qPrintable(page->objectName()), name);
        replace_with_text_box(memo);
    }
}

}  // namespace tabulon::simpletext
