#pragma once
// Captions drawn in the boxes the page designs give them. The designs were drawn for a font whose
// lines are 12 pixels apart; the CJK fonts on Linux set lines much further apart, so wrapped
// captions are laid out here with a line pitch of 1.2 times the character size, and a caption
// that still does not fit gets a smaller size (not below 9 pixels). Paragraphs are separated by
// line breaks (CR LF or LF); an empty paragraph is an empty line.

#include <QFont>
#include <QLabel>
#include <QString>

class QPainter;

namespace tabulon::ui {

// The size text takes when wrapped at width.
QSize caption_size(const QFont& font, const QString& text, int width);

// Draws text wrapped inside box, the block of lines placed by alignment.
void draw_caption(QPainter& painter, const QRect& box, const QFont& font, const QString& text,
                  Qt::Alignment alignment);

// The largest pixel size, from the font's own size down to 9, at which text fits box.
int fitting_pixel_size(const QFont& font, const QString& text, QSize box);

// font at the fitting size for text in box.
QFont fitted_font(const QFont& font, const QString& text, QSize box);

// A label whose wrapped caption is laid out as above; text() is the caption as given.
class CaptionLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tabulon::ui
