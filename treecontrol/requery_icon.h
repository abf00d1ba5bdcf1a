// The requery button's image: a circular arrow, 16 x 16.
#pragma once

#include "ui/bitmap.h"

namespace nivor_treeview {

const ui::Icon& RequeryIcon();

}  // namespace nivor_treeview
