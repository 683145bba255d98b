#pragma once
// The pictures of the main window, drawn at run time: the caption strip, the program icon, the
// close cross and the minimise bar, the line under the caption and the navigation buttons in
// their two states.

#include <QImage>
#include <QPixmap>
#include <QString>

namespace tabulon::app {

enum class NavIcon { quick, query, update, remove, about };

QPixmap caption_strip_picture(QSize size);
QPixmap program_icon_picture(int side);
// The desktop's icon of the program (menus, file managers) at side x side pixels: the same table
// glyph on a blue tile, as drawn in dist/org.example.tabulon.Tabulon.svg. Needs no application
// object, so the build can draw the icon theme's pictures.
QImage desktop_icon_image(int side);
QPixmap close_cross_picture(QSize size);
QPixmap minimise_bar_picture(QSize size);
QPixmap caption_line_picture(QSize size);
// 80 x 80: the icon above the caption; the selected picture is the lighter one.
QPixmap navigation_picture(NavIcon icon, const QString& caption, bool selected);

}  // namespace tabulon::app
