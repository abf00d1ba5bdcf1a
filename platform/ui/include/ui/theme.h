// The visual-styles service of the desktop: a theme library that opens theme classes
// ("COMBOBOX", "BUTTON") and draws their parts and states, answers theme colours, and tells
// whether the application is themed. It has three modes:
// - Themed: the library is there, the application is themed and the common controls are of
//   version 6; themes draw with a modern style (Fusion).
// - Unthemed: the library is there (themes open and draw), but the application is not themed
//   and the common controls are of version 5; standard controls draw the classic look.
// - None: there is no library; no theme opens and every theme call fails.
// The mode comes from the environment variable CORVANE_THEME ("themed", "unthemed", "none";
// unset means themed), read once when the layer is loaded. SetMode changes it for a test or a
// host that shows each look in turn.
#pragma once

#include <QPalette>
#include <cstdint>
#include <optional>
#include <string>

#include "ui/color.h"
#include "ui/geometry.h"

class QStyle;

namespace ui {

class DC;
class Window;

using HRESULT = std::int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = std::int32_t(0x80004005u);

enum class ThemeMode { Themed, Unthemed, None };

// "themed", "unthemed" (also "classic") or "none", in any case; nothing for another text.
std::optional<ThemeMode> ThemeModeFromText(const std::string& text);
const char* ThemeModeName(ThemeMode mode);

// Parts, states and properties of the theme classes the layer draws.
enum ThemePart : int {
  CP_DROPDOWNBUTTON = 1,  // class COMBOBOX
  BP_PUSHBUTTON = 1,      // class BUTTON
  BP_CHECKBOX = 3,        // class BUTTON
};
enum ComboBoxButtonState : int { CBXS_NORMAL = 1, CBXS_HOT = 2, CBXS_PRESSED = 3, CBXS_DISABLED = 4 };
enum PushButtonState : int { PBS_NORMAL = 1, PBS_HOT = 2, PBS_PRESSED = 3, PBS_DISABLED = 4 };
enum CheckBoxState : int {
  CBS_UNCHECKEDNORMAL = 1, CBS_UNCHECKEDHOT = 2, CBS_UNCHECKEDPRESSED = 3, CBS_UNCHECKEDDISABLED = 4,
  CBS_CHECKEDNORMAL = 5, CBS_CHECKEDHOT = 6, CBS_CHECKEDPRESSED = 7, CBS_CHECKEDDISABLED = 8,
};
enum ThemeProperty : int { TMT_BORDERCOLOR = 3801, TMT_FILLCOLOR = 3802, TMT_TEXTCOLOR = 3803 };

// An open theme class; null when none opened.
struct ThemeData;
using HTHEME = ThemeData*;

// The loaded theme library. Calls on a null theme fail with E_FAIL.
class ThemeLibrary {
 public:
  virtual ~ThemeLibrary() = default;
  // The first class of a ";"-separated list that the theme knows; null when it knows none.
  virtual HTHEME OpenThemeData(Window* window, const std::string& class_list) = 0;
  virtual HRESULT CloseThemeData(HTHEME theme) = 0;
  // Draws the part in the state into rect, limited to clip when given (logical pixels).
  virtual HRESULT DrawThemeBackground(HTHEME theme, DC& dc, int part, int state, const Rect& rect,
                                      const Rect* clip) = 0;
  virtual HRESULT GetThemeColor(HTHEME theme, int part, int state, int property, COLORREF* color) = 0;
  virtual bool IsAppThemed() = 0;
};

class ThemeApi {
 public:
  // The process's service, in the mode read from CORVANE_THEME at load.
  static ThemeApi& Process();

  ThemeMode Mode() const { return mode_; }
  void SetMode(ThemeMode mode) { mode_ = mode; }

  // The theme library, or null in mode None (as when the library cannot be loaded).
  ThemeLibrary* LoadLibrary();
  // The major version the common-controls library reports: 6 when themed, else 5.
  int CommonControlsMajorVersion() const { return mode_ == ThemeMode::Themed ? 6 : 5; }

  // The styles the looks are drawn with (they live as long as the process), and their
  // palettes: the classic one is the layer's system colours.
  static QStyle* ThemedStyle();
  static QStyle* ClassicStyle();
  static QPalette ThemedPalette();
  static QPalette ClassicPalette();

 private:
  explicit ThemeApi(ThemeMode mode) : mode_(mode) {}
  ThemeMode mode_;
};

// Sets the process's mode for a scope.
class ScopedThemeMode {
 public:
  explicit ScopedThemeMode(ThemeMode mode) : previous_(ThemeApi::Process().Mode()) {
    ThemeApi::Process().SetMode(mode);
  }
  ~ScopedThemeMode() { ThemeApi::Process().SetMode(previous_); }
  ScopedThemeMode(const ScopedThemeMode&) = delete;
  ScopedThemeMode& operator=(const ScopedThemeMode&) = delete;

 private:
  ThemeMode previous_;
};

}  // namespace ui
