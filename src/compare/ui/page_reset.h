#pragma once
// The first steps of a comparison page's reset ("清除读入的数据，进行新的操作"): the work-file
// cleanup, then the page's lists and combos emptied. Buttons and status texts are the page's own.

#include <initializer_list>

class QComboBox;
class QListWidget;

namespace tabulon::compare {

// true when the cleanup deleted a work file (there was something to clear).
bool reset_page(std::initializer_list<QListWidget*> lists, std::initializer_list<QComboBox*> combos);

}  // namespace tabulon::compare
