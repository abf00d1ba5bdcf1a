// CThemeApi: the control's one binding of the visual-styles library, loaded with the module.
// Every call works without the library: themes do not open, drawing and colour calls fail with
// E_FAIL and IsAppThemed answers false, so callers fall back to the classic or flat look.
#pragma once

#include <optional>
#include <string>

#include "ui/theme.h"

namespace ui {
class DC;
class Window;
}  // namespace ui

class CThemeApi {
 public:
  // The process's binding, loaded when the module is loaded.
  static CThemeApi& Get();

  CThemeApi();
  ~CThemeApi();
  CThemeApi(const CThemeApi&) = delete;
  CThemeApi& operator=(const CThemeApi&) = delete;

  // Loads the library (it may be missing); a second Load first unloads.
  void Load();
  void Unload();
  bool IsLoaded() const { return library_ != nullptr; }

  ui::HTHEME OpenThemeData(ui::Window* window, const std::string& class_list);
  ui::HRESULT CloseThemeData(ui::HTHEME theme);
  ui::HRESULT DrawThemeBackground(ui::HTHEME theme, ui::DC& dc, int part, int state, const ui::Rect& rect,
                                  const ui::Rect* clip);
  ui::HRESULT GetThemeColor(ui::HTHEME theme, int part, int state, int property, ui::COLORREF* color);
  bool IsAppThemed();
  // Visual styles are in use: common controls of version 6 or more, the library loaded and the
  // application themed. The version is asked once per load and remembered.
  bool UsesVisualStyles();

 private:
  ui::ThemeLibrary* library_ = nullptr;
  std::optional<int> common_controls_major_;
};
