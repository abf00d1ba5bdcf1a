// The texts, menus, accelerators and toolbar of the program's own window.
#pragma once

#include <span>
#include <string_view>

#include "commands.h"

namespace cvnwhite {

inline constexpr std::string_view kAppTitle = "Corvane Whiteout Tool";
inline constexpr std::string_view kDocTypeName = "Cvnwhi Document";
inline constexpr std::string_view kProgId = "Cvnwhite.Document";
inline constexpr std::string_view kDocumentClsid = "{D6D3AFA7-D744-43E3-BD6A-7FC27C6A9AC5}";
inline constexpr std::string_view kUntitled = "Untitled";
inline constexpr std::string_view kIdleMessage = "Ready";
// %1 is the document's title.
inline constexpr std::string_view kAskToSave = "Save changes to %1?";
inline constexpr std::string_view kAllFilesFilter = "All Files (*.*)|*.*||";

// The status text and, after "\n", the tooltip of a command; empty when it has none.
std::string_view CommandPrompt(int id);

struct MenuEntry {
  int id;                  // 0: a separator
  std::string_view text;   // with '&' before the mnemonic
};
struct Menu {
  std::string_view title;
  std::span<const MenuEntry> entries;
};
std::span<const Menu> MainMenus();  // the program's own window

enum KeyModifier : unsigned { kNoModifier = 0, kCtrl = 1, kShift = 2, kAlt = 4 };
struct Accelerator {
  unsigned modifiers;
  unsigned virtual_key;
  int command;
};
std::span<const Accelerator> MainAccelerators();
// The command of a key with these modifiers, or 0.
int AcceleratorCommand(unsigned modifiers, unsigned virtual_key);

// The toolbar of the program's own window: command ids, 0 for a separator.
std::span<const int> MainToolbar();

}  // namespace cvnwhite
