// Line ends between the page's Qt edit boxes and the routines of line_sets.h.
//
// The routines take a box's text the way a Windows multi-line edit box holds it: a line ends with
// CR LF, and a lone LF or lone CR that came in with pasted text stays a character inside its line
// (such a box shows that line as one line, and the operations treat it as one line). Qt's
// QPlainTextEdit keeps no line-end characters at all: pasting, insertPlainText() and
// setPlainText() turn every CR LF, lone CR, lone LF and U+2029 into a block break, after which a
// lone LF can no longer be told from a CR LF. The page therefore keeps lone CR and lone LF in the
// box as visible marks, U+240A "␊" for LF and U+240D "␍" for CR, standing inside the line where
// they were, and converts at the box's edges:
//
// - Pasting: the box overrides QPlainTextEdit::insertFromMimeData() and inserts
//   QString::fromUtf8(from_windows_box_text(source->text().toUtf8())) instead of the plain text.
//   CR LF becomes a block break; lone LF and lone CR become their marks.
// - Reading a box before calling a routine:
//   to_windows_box_text(box->document()->toRawText().toUtf8()). Use toRawText(), not
//   toPlainText(): toPlainText() turns no-break spaces into ordinary spaces, which the preparation
//   would then remove. Block breaks (U+2029) and line separators typed with Shift+Enter (U+2028)
//   become CR LF, ␊ becomes LF and ␍ becomes CR. A plain '\n', CR LF or lone CR in the input
//   (as toPlainText() or other sources give) is a block break too and becomes CR LF.
// - Writing a routine's text into a box: box->setPlainText(QString::fromUtf8(
//   from_windows_box_text(text))). A final CR LF leaves an empty last block, which reads back as
//   that same final CR LF, so read, write and read again give the same text.
// - Copying out of a box (optional): createMimeDataFromSelection() may hand other programs
//   to_windows_box_text() of the selection, so the marks leave as the characters they stand for.
//
// Known limits: a "␊" or "␍" character that is really part of pasted text is read back as LF or
// CR, and a pasted U+2028 or U+2029 as a line end (CR LF).
#pragma once

#include <string>
#include <string_view>

namespace tabulon::simpletext {

// UTF-8 text of a Qt edit box (its document's raw text) → the text a Windows edit box would hold.
std::string to_windows_box_text(std::string_view qt_box_text);

// Text as a Windows edit box holds it (pasted text, or a routine's result) → UTF-8 text for
// QPlainTextEdit::setPlainText() or insertPlainText(), with CR LF as '\n' (a block break) and
// lone LF and lone CR as their marks.
std::string from_windows_box_text(std::string_view windows_text);

}  // namespace tabulon::simpletext
