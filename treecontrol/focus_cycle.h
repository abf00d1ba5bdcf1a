// Which child takes the keyboard focus for a key the control sees before its children do: Tab
// and Enter cycle filter box -> button -> tree -> filter box (Shift goes back), a key code the
// host chose jumps to the filter box, and arrow keys stay with the tree or the filter box.
#pragma once

#include <cstdint>

namespace nivor_treeview {

enum class FocusPlace { FilterBox, Button, Tree, Elsewhere };

// Focus given to the control itself lands in the filter box.
enum class FocusTarget { None, Control, FilterBox, Button, Tree };

struct KeyInput {
    bool keyDown = true;  // false: key up
    std::uint32_t key = 0;  // virtual-key code
    bool shift = false;
};

struct KeyRoute {
    FocusTarget focusTo = FocusTarget::None;
    // The message goes no further.
    bool eaten = false;
    // Delivered unchanged to the focused child (which then is the only one to see it).
    bool toFocusedChild = false;
};

// `filterKeyCode` 0 matches no key.
KeyRoute RouteKey(const KeyInput& input, FocusPlace focus, std::uint32_t filterKeyCode);

}  // namespace nivor_treeview
