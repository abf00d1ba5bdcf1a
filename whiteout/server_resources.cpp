/*
 * Holds the embedded and in-place menu, accelerator and toolbar tables as constants with static
 * storage, handed out as spans. The Edit and Help menus are shared by both menu sets.
 * AcceleratorIn scans whichever table the caller passes, so the same keys can mean different
 * commands in the two states.
 */
#include "server_resources.h"

#include "ui/keys.h"

namespace cvnwhite {

namespace {

using ui::VK_BACK;
using ui::VK_DELETE;
using ui::VK_ESCAPE;
using ui::VK_F6;
using ui::VK_INSERT;

// A tab separates the label from the shortcut text shown beside it.
constexpr MenuEntry kEditMenu[] = {
    {ID_EDIT_UNDO, "&Undo\tCtrl+Z"},   {0, ""},
    {ID_EDIT_CUT, "Cu&t\tCtrl+X"},     {ID_EDIT_COPY, "&Copy\tCtrl+C"},
    {ID_EDIT_PASTE, "&Paste\tCtrl+V"},
};
constexpr MenuEntry kInPlaceViewMenu[] = {{ID_VIEW_TOOLBAR, "&Toolbar"}};
constexpr MenuEntry kHelpMenu[] = {{ID_APP_ABOUT, "&About cvnwhite..."}};
// A menu without a title stands for a separator of the menu bar: a group boundary.
constexpr Menu kInPlaceMenus[] = {
    {"&Edit", kEditMenu}, {"&View", kInPlaceViewMenu}, {"", {}}, {"", {}}, {"&Help", kHelpMenu},
};

// Update takes Save's place; its Ctrl+S comes from kEmbeddedAccelerators.
constexpr MenuEntry kEmbeddedFileMenu[] = {
    {ID_FILE_UPDATE, "&Update\tCtrl+S"},
    {ID_FILE_SAVE_COPY_AS, "Save Copy &As..."},
    {0, ""},
    {ID_FILE_PRINT, "&Print...\tCtrl+P"},
    {ID_FILE_PRINT_PREVIEW, "Print Pre&view"},
    {ID_FILE_PRINT_SETUP, "P&rint Setup..."},
    {0, ""},
    {ID_APP_EXIT, "E&xit"},
};
constexpr MenuEntry kEmbeddedViewMenu[] = {{ID_VIEW_TOOLBAR, "&Toolbar"},
                                           {ID_VIEW_STATUS_BAR, "&Status Bar"}};
constexpr Menu kEmbeddedMenus[] = {
    {"&File", kEmbeddedFileMenu},
    {"&Edit", kEditMenu},
    {"&View", kEmbeddedViewMenu},
    {"&Help", kHelpMenu},
};

// Only edit keys and Esc; Esc, found in no other table here, maps to ID_CANCEL_INPLACE.
constexpr Accelerator kInPlaceAccelerators[] = {
    {kCtrl, 'Z', ID_EDIT_UNDO},
    {kCtrl, 'X', ID_EDIT_CUT},
    {kCtrl, 'C', ID_EDIT_COPY},
    {kCtrl, 'V', ID_EDIT_PASTE},
    {kAlt, VK_BACK, ID_EDIT_UNDO},
    {kShift, VK_DELETE, ID_EDIT_CUT},
    {kCtrl, VK_INSERT, ID_EDIT_COPY},
    {kShift, VK_INSERT, ID_EDIT_PASTE},
    {kNoModifier, VK_ESCAPE, ID_CANCEL_INPLACE},
};
// Ctrl+S leads to ID_FILE_UPDATE here, where the main table leads it to ID_FILE_SAVE.
constexpr Accelerator kEmbeddedAccelerators[] = {
    {kCtrl, 'S', ID_FILE_UPDATE},       {kCtrl, 'P', ID_FILE_PRINT},
    {kCtrl, 'Z', ID_EDIT_UNDO},         {kCtrl, 'X', ID_EDIT_CUT},
    {kCtrl, 'C', ID_EDIT_COPY},         {kCtrl, 'V', ID_EDIT_PASTE},
    {kAlt, VK_BACK, ID_EDIT_UNDO},      {kShift, VK_DELETE, ID_EDIT_CUT},
    {kCtrl, VK_INSERT, ID_EDIT_COPY},   {kShift, VK_INSERT, ID_EDIT_PASTE},
    {kNoModifier, VK_F6, ID_NEXT_PANE}, {kShift, VK_F6, ID_PREV_PANE},
};

// The 0 separates the clipboard buttons from About.
constexpr int kInPlaceToolbar[] = {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0, ID_APP_ABOUT};

}  // namespace

std::span<const Menu> InPlaceMenus() { return kInPlaceMenus; }
std::span<const Menu> EmbeddedMenus() { return kEmbeddedMenus; }
std::span<const Accelerator> InPlaceAccelerators() { return kInPlaceAccelerators; }
std::span<const Accelerator> EmbeddedAccelerators() { return kEmbeddedAccelerators; }
std::span<const int> InPlaceToolbar() { return kInPlaceToolbar; }

int AcceleratorIn(std::span<const Accelerator> table, unsigned modifiers, unsigned virtual_key) {
  for (const Accelerator& a : table) {
    // The first match wins, and the modifier set must be equal, not just include the entry's:
    // Shift+Ctrl+Insert matches nothing.
    if (a.modifiers == modifiers && a.virtual_key == virtual_key) return a.command;
  }
  // Also 0 for an empty table.
  return 0;
}

}  // namespace cvnwhite
