/*
 * Holds the process's one CThemeApi, built while the module's statics initialise through
 * g_loaded_with_module, and forwards each theme call to the ui::ThemeLibrary that
 * ui::ThemeApi::Process() hands out. With no library, calls answer null, false or E_FAIL. Load
 * always unloads first, which also forgets the remembered common-controls version, so a reload
 * asks for both again.
 */
#include "theme_api.h"

namespace {
// Loaded with the module, as the control's binding of the library is.
[[maybe_unused]] CThemeApi& g_loaded_with_module = CThemeApi::Get();
}  // namespace

CThemeApi& CThemeApi::Get() {
  // A function-local static: it is built on the first Get, and its destructor's Unload runs at
  // program exit.
  static CThemeApi api;
  return api;
}

CThemeApi::CThemeApi() { Load(); }

CThemeApi::~CThemeApi() { Unload(); }

void CThemeApi::Load() {
  // Unload also resets common_controls_major_, so UsesVisualStyles asks for the version again
  // after every Load.
  Unload();
  library_ = ui::ThemeApi::Process().LoadLibrary();
}

void CThemeApi::Unload() {
  // Only the pointer is dropped here; every forwarding call checks library_ first.
  library_ = nullptr;
  common_controls_major_.reset();
}

ui::HTHEME CThemeApi::OpenThemeData(ui::Window* window, const std::string& class_list) {
  return library_ ? library_->OpenThemeData(window, class_list) : nullptr;
}

ui::HRESULT CThemeApi::CloseThemeData(ui::HTHEME theme) {
  return library_ ? library_->CloseThemeData(theme) : ui::E_FAIL;
}

ui::HRESULT CThemeApi::DrawThemeBackground(ui::HTHEME theme, ui::DC& dc, int part, int state, const ui::Rect& rect,
                                           const ui::Rect* clip) {
  return library_ ? library_->DrawThemeBackground(theme, dc, part, state, rect, clip) : ui::E_FAIL;
}

ui::HRESULT CThemeApi::GetThemeColor(ui::HTHEME theme, int part, int state, int property, ui::COLORREF* color) {
  return library_ ? library_->GetThemeColor(theme, part, state, property, color) : ui::E_FAIL;
}

bool CThemeApi::IsAppThemed() { return library_ && library_->IsAppThemed(); }

bool CThemeApi::UsesVisualStyles() {
  if (!common_controls_major_) common_controls_major_ = ui::ThemeApi::Process().CommonControlsMajorVersion();
  // The version is fetched before IsLoaded is checked, so it is remembered even while no library
  // is loaded. The && chain stops at the first false test, so IsAppThemed is not asked when the
  // version is below 6.
  return *common_controls_major_ >= 6 && IsLoaded() && IsAppThemed();
}
