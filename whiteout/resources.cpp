/*
 * Holds the program's own command texts, menus, accelerators and toolbar as constant tables and
 * hands them out as spans. The tables have static storage, so returned spans and string views stay
 * valid for the whole run. CommandPrompt and AcceleratorCommand look up ids and keys by a linear
 * scan that takes the first match.
 */
#include "resources.h"

#include "ui/keys.h"

namespace cvnwhite {

namespace {

// The text holds the status-line prompt, a newline, then the tooltip.
struct Prompt {
  int id;
  std::string_view text;
};

constexpr Prompt kPrompts[] = {
    {ID_FILE_NEW, "Create a new document\nNew"},
    {ID_FILE_OPEN, "Open an existing document\nOpen"},
    {ID_FILE_SAVE, "Save the document\nSave"},
    {ID_FILE_PRINT_SETUP, "Change the printer and printing options\nPrint Setup"},
    {ID_FILE_PRINT, "Print the active document\nPrint"},
    {ID_FILE_PRINT_PREVIEW, "Display full pages\nPrint Preview"},
    {ID_FILE_UPDATE, "Update the container to show any changes\nUpdate"},
    {ID_FILE_SAVE_COPY_AS, "Save a copy of the active document with a new name\nSave Copy"},
    {ID_EDIT_COPY, "Copy the selection and put it on the Clipboard\nCopy"},
    {ID_EDIT_CUT, "Cut the selection and put it on the Clipboard\nCut"},
    {ID_EDIT_PASTE, "Insert Clipboard contents\nPaste"},
    {ID_EDIT_UNDO, "Undo the last action\nUndo"},
    // Offered by menus 4 and 5 and toolbar 4: the in-place toolbar's button needs a tooltip.
    {ID_APP_ABOUT, "Display the program's name and version\nAbout"},
    {ID_APP_EXIT, "Quit the application; prompts to save documents\nExit"},
    {ID_NEXT_PANE, "Switch to the next window pane\nNext Pane"},
    {ID_PREV_PANE, "Switch back to the previous window pane\nPrevious Pane"},
    {ID_VIEW_TOOLBAR, "Show or hide the toolbar\nToggle ToolBar"},
    {ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle StatusBar"},
};

// An id of 0 with empty text is the separator between Save and Exit.
constexpr MenuEntry kFileMenu[] = {
    {ID_FILE_SAVE, "&Save to Corvane"},
    {0, ""},
    {ID_APP_EXIT, "E&xit"},
};
constexpr MenuEntry kViewMenu[] = {
    {ID_ZOOM_OUT, "Zoom Out"},
    {ID_ZOOM_IN_MENU, "Zoom In"},
    {ID_ZOOM_NORMAL, "Normal Viewing (1:1)"},
};
constexpr Menu kMainMenus[] = {
    {"&File", kFileMenu},
    {"&View", kViewMenu},
};

using ui::VK_BACK;
using ui::VK_DELETE;
using ui::VK_F6;
using ui::VK_INSERT;

// Several keys lead to one command, such as Ctrl+Z and Alt+Backspace both to undo; letter keys are
// given as upper-case characters.
constexpr Accelerator kMainAccelerators[] = {
    {kCtrl, 'N', ID_FILE_NEW},
    {kCtrl, 'O', ID_FILE_OPEN},
    {kCtrl, 'S', ID_FILE_SAVE},
    {kCtrl, 'P', ID_FILE_PRINT},
    {kCtrl, 'Z', ID_EDIT_UNDO},
    {kCtrl, 'X', ID_EDIT_CUT},
    {kCtrl, 'C', ID_EDIT_COPY},
    {kCtrl, 'V', ID_EDIT_PASTE},
    {kAlt, VK_BACK, ID_EDIT_UNDO},
    {kShift, VK_DELETE, ID_EDIT_CUT},
    {kCtrl, VK_INSERT, ID_EDIT_COPY},
    {kShift, VK_INSERT, ID_EDIT_PASTE},
    {kNoModifier, VK_F6, ID_NEXT_PANE},
    {kShift, VK_F6, ID_PREV_PANE},
};

// The 0 is a separator after the save button.
constexpr int kMainToolbar[] = {ID_FILE_SAVE, 0, ID_ZOOM_IN, ID_ZOOM_NORMAL, ID_ZOOM_OUT};

}  // namespace

std::string_view CommandPrompt(int id) {
  for (const Prompt& p : kPrompts) {
    if (p.id == id) return p.text;
  }
  // An id with no entry, such as one of the zoom commands, gets an empty view.
  return {};
}

std::span<const Menu> MainMenus() { return kMainMenus; }
std::span<const Accelerator> MainAccelerators() { return kMainAccelerators; }
std::span<const int> MainToolbar() { return kMainToolbar; }

int AcceleratorCommand(unsigned modifiers, unsigned virtual_key) {
  for (const Accelerator& a : kMainAccelerators) {
    // Modifiers must match exactly as a bit set: Ctrl+Shift+S, set 3, matches no entry and yields
    // 0.
    if (a.modifiers == modifiers && a.virtual_key == virtual_key) return a.command;
  }
  return 0;
}

}  // namespace cvnwhite
