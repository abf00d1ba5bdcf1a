// The menus, accelerators and toolbar of the document while a container embeds it: open in the
// server's own window (resources 5) and active in place inside the container (resources 4).
#pragma once

#include <span>

#include "resources.h"

namespace cvnwhite {

// Menu 4, merged with the container's: Edit and View, two separators where the container's
// groups go, then Help.
std::span<const Menu> InPlaceMenus();
// Menu 5, in the server's own window while the document is open embedded.
std::span<const Menu> EmbeddedMenus();
std::span<const Accelerator> InPlaceAccelerators();
std::span<const Accelerator> EmbeddedAccelerators();
// Toolbar 4, made in the container's frame while active in place: ids, 0 for a separator.
std::span<const int> InPlaceToolbar();

// The command of a key in a table, or 0.
int AcceleratorIn(std::span<const Accelerator> table, unsigned modifiers, unsigned virtual_key);

}  // namespace cvnwhite
