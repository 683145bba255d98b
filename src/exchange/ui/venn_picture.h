#pragma once
// The small pictures under the set-operation buttons: two overlapping circles lettered a and b,
// with the region the button keeps shaded blue.

#include <QPixmap>

namespace tabulon::ui {

enum class VennRegion { overlap, a_only, b_only, both };

QPixmap venn_picture(VennRegion region, QSize size = QSize(52, 30));

}  // namespace tabulon::ui
