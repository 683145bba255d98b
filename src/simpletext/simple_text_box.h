#pragma once
// The edit boxes of the "简单文本对比" page (表A, 表B, 结果表) and the two conversions the page's
// handlers use to hand a box's text to the routines of line_sets.h and to show their results.
//
// A box keeps what the user pasted: pasted text goes through from_windows_box_text(), so a
// CR LF becomes a line break of the box while a lone LF or lone CR stays inside its line as a
// visible mark (box_text.h says why). Copying out of a box hands other programs the characters
// the marks stand for, with CR LF line ends.

#include <QPlainTextEdit>
#include <initializer_list>
#include <string>
#include <string_view>

class QMimeData;

namespace tabulon::simpletext {

class SimpleTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit SimpleTextBox(QWidget* parent = nullptr);

    // Pastes (or drops) source as the user's paste would: its text, converted as above.
    void paste_mime_data(const QMimeData* source) { insertFromMimeData(source); }

protected:
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;
};

// The box's whole content as a Windows edit box would hold it (CR LF line ends, UTF-8).
std::string read_box(const QPlainTextEdit& box);

// Sets the box's whole content to text given as a Windows edit box holds it; the box's undo
// history is cleared. A large text is set in slices with the window repainted in between, user
// input held back until the whole text is in.
void write_box(QPlainTextEdit& box, std::string_view text);

// Puts a SimpleTextBox in the place of memo (a plain edit box built from the page's control
// table) with memo's name, geometry, font, scroll bars, state and place in the tab order and
// stacking order, deletes memo and returns the new box.
SimpleTextBox* replace_with_text_box(QPlainTextEdit* memo);

// The same for each of page's edit boxes of the given designed names.
void replace_with_text_boxes(QWidget* page, std::initializer_list<const char*> names);

}  // namespace tabulon::simpletext
