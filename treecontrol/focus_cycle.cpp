/*
 * Maps one key message and the current focus to a focus move and a delivery rule; RouteKey tries
 * its cases in order, and the first that matches decides.
 */
#include "focus_cycle.h"

#include "ui/keys.h"

namespace nivor_treeview {

namespace {

bool IsTabOrEnter(std::uint32_t key) { return key == ui::VK_TAB || key == ui::VK_RETURN; }

bool IsArrow(std::uint32_t key) {
    return key == ui::VK_LEFT || key == ui::VK_UP || key == ui::VK_RIGHT || key == ui::VK_DOWN;
}

}  // namespace

KeyRoute RouteKey(const KeyInput& in, FocusPlace focus, std::uint32_t filterKeyCode) {
    if (in.keyDown && IsTabOrEnter(in.key)) {
        if (focus == FocusPlace::FilterBox) {
            if (in.shift) return {FocusTarget::Control, true, false};
            return {in.key == ui::VK_TAB ? FocusTarget::Button : FocusTarget::Tree, true, false};
        }
        if (focus == FocusPlace::Button)
            return {in.shift ? FocusTarget::FilterBox : FocusTarget::Tree, true, false};
    }
    // Tested after the filter box and button cases, so a host key equal to Tab or Enter still
    // cycles on from those two and jumps to the filter box from anywhere else.
    if (in.keyDown && filterKeyCode != 0 && in.key == filterKeyCode)
        return {FocusTarget::FilterBox, true, false};
    if (in.keyDown && IsTabOrEnter(in.key) && focus == FocusPlace::Tree) {
        if (in.shift) return {FocusTarget::Button, true, false};
        return {FocusTarget::Control, false, false};
    }
    // Arrows match on key up as well as key down; every unmatched case returns no focus move and
    // is not eaten.
    if (IsArrow(in.key) && (focus == FocusPlace::Tree || focus == FocusPlace::FilterBox))
        return {FocusTarget::None, true, true};
    return {};
}

}  // namespace nivor_treeview
