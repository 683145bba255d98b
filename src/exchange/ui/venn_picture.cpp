/*
 * Draws a two-circle Venn picture into a transparent pixmap. It builds each circle as a path,
 * combines them with the path operation that matches the region, and fills the result. It then
 * outlines both circles and letters each one, in white where that circle's outer side is shaded.
 */
#include "exchange/ui/venn_picture.h"

#include <QPainter>
#include <QPainterPath>

namespace tabulon::ui {

QPixmap venn_picture(VennRegion region, QSize size) {
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    // Circles sized by the height; the picture is drawn in its upper part so that a label
    // clipped at the bottom of its page still shows both circles.
    const qreal r = (size.height() - 4) / 2.0;
    // The centres lie 0.55 r either side of the middle, at x 18.85 and 33.15 for a width of 52, so
    // the overlap is 0.9 r wide.
    const QPointF centre_a(size.width() / 2.0 - r * 0.55, r + 1.5);
    const QPointF centre_b(size.width() / 2.0 + r * 0.55, r + 1.5);
    QPainterPath a, b;
    a.addEllipse(centre_a, r, r);
    b.addEllipse(centre_b, r, r);

    QPainterPath kept;
    switch (region) {
        case VennRegion::overlap: kept = a.intersected(b); break;
        case VennRegion::a_only: kept = a.subtracted(b); break;
        case VennRegion::b_only: kept = b.subtracted(a); break;
        case VennRegion::both: kept = a.united(b); break;
    }
    painter.fillPath(kept, QColor(0x2F, 0x6F, 0xD6));

    painter.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(a);
    painter.drawPath(b);

    QFont font = painter.font();
    // The letter size follows the radius, 10 pixels for r 13, but is never below 8.
    font.setPixelSize(qMax(8, int(r * 0.8)));
    font.setBold(true);
    painter.setFont(font);
    const auto letter = [&](QPointF centre, const char* text, bool shaded) {
        painter.setPen(shaded ? Qt::white : QColor(0x20, 0x20, 0x20));
        // The box is one half of the circle's bounding square. For a it runs from the left edge to
        // the centre; b's box is shifted by r to run from its centre to its right edge. Each
        // letter so sits in the part of its circle outside the overlap.
        const QRectF box(centre.x() - r, centre.y() - r, r, 2 * r);
        painter.drawText(box.translated(centre.x() < size.width() / 2.0 ? 0 : r, 0),
                         Qt::AlignCenter, QString::fromLatin1(text));
    };
    // For overlap, neither outer side is shaded, so both letters stay dark.
    const bool a_shaded = region == VennRegion::a_only || region == VennRegion::both;
    const bool b_shaded = region == VennRegion::b_only || region == VennRegion::both;
    letter(centre_a, "a", a_shaded);
    letter(centre_b, "b", b_shaded);
    return picture;
}

}  // namespace tabulon::ui
