/*
 * Maps a theme API onto Qt styles. The theme mode is read once from an environment variable when
 * the layer loads. StyleThemeLibrary opens handles for the COMBOBOX and BUTTON classes and draws a
 * few of their parts with Qt style primitives and the themed palette. LoadLibrary hands out its
 * single library instance unless the mode is None. ThemedStyle and ClassicStyle create the Fusion
 * and Windows styles on first use, falling back to Fusion, and keep them; the classic palette is
 * built from the system colours and the themed one is the themed style's standard palette.
 */
#include "ui/theme.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "theme_style.h"
#include "ui/dc.h"
#include "ui/qt_bridge.h"

namespace ui {

struct ThemeData {
  // The class of an open theme handle; it picks which parts DrawThemeBackground can draw.
  enum class Class { ComboBox, Button } cls;
};

namespace {

std::string Upper(std::string s) {
  // Going through unsigned char keeps toupper defined for bytes above 127.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return s;
}

std::string Trim(const std::string& s) {
  // Only spaces and tabs are trimmed, and an all-blank text gives an empty string. Example: "
  // button\t" gives "button".
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

ThemeMode ModeFromEnvironment() {
  const char* value = std::getenv("CORVANE_THEME");
  // An unset or empty variable means Themed without a warning; an unknown value prints one and
  // also falls back to Themed.
  if (!value || !*value) return ThemeMode::Themed;
  if (auto mode = ThemeModeFromText(value)) return *mode;
  std::fprintf(stderr, "CORVANE_THEME: unknown mode \"%s\" (themed, unthemed or none); themed is used\n", value);
  return ThemeMode::Themed;
}


QStyle::State StateFlags(bool enabled, bool hot, bool pressed) {
  QStyle::State s = QStyle::State_None;
  if (enabled) s |= QStyle::State_Enabled;
  // Hover counts only on an enabled control.
  if (hot && enabled) s |= QStyle::State_MouseOver;
  // Every state is either sunken or raised, never neither.
  s |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
  return s;
}

class StyleThemeLibrary final : public ThemeLibrary {
 public:
  HTHEME OpenThemeData(Window*, const std::string& class_list) override {
    std::size_t start = 0;
    // The "<=" lets an empty list or a list ending in ";" still check its last, empty, name.
    // Example: "Edit; ComboBox" checks "EDIT" and then "COMBOBOX"; the first recognised name wins.
    while (start <= class_list.size()) {
      // When no ";" is left, find gives npos and min turns it into the end of the list; start then
      // passes the size and the loop ends.
      const std::size_t end = std::min(class_list.find(';', start), class_list.size());
      const std::string name = Upper(Trim(class_list.substr(start, end - start)));
      // The handle is allocated here and freed only by CloseThemeData.
      if (name == "COMBOBOX") return new ThemeData{ThemeData::Class::ComboBox};
      if (name == "BUTTON") return new ThemeData{ThemeData::Class::Button};
      start = end + 1;
    }
    return nullptr;
  }

  HRESULT CloseThemeData(HTHEME theme) override {
    if (!theme) return E_FAIL;
    delete theme;
    return S_OK;
  }

  HRESULT DrawThemeBackground(HTHEME theme, DC& dc, int part, int state, const Rect& rect, const Rect* clip) override {
    if (!theme) return E_FAIL;
    QStyle* style = ThemeApi::ThemedStyle();
    QPainter& p = dc.painter();
    // The painter state is saved so that the optional clip affects this drawing only.
    p.save();
    if (clip) p.setClipRect(ToQRect(*clip), Qt::IntersectClip);
    HRESULT result = S_OK;
    const QRect r = ToQRect(rect);
    if (theme->cls == ThemeData::Class::ComboBox && part == CP_DROPDOWNBUTTON) {
      QStyleOptionButton panel;
      panel.rect = r;
      panel.palette = detail::ThemedPalette();
      // CBXS_DISABLED, CBXS_HOT and CBXS_PRESSED map to not enabled, hover and sunken; any other
      // state draws a normal raised button.
      panel.state = StateFlags(state != CBXS_DISABLED, state == CBXS_HOT, state == CBXS_PRESSED);
      if (state == CBXS_DISABLED) panel.palette.setCurrentColorGroup(QPalette::Disabled);
      if (state == CBXS_HOT) {
        // The hot state stands out the way themed drop buttons do: a lighter face.
        panel.palette.setColor(QPalette::Button, panel.palette.color(QPalette::Button).lighter(112));
      }
      style->drawPrimitive(QStyle::PE_PanelButtonCommand, &panel, &p, nullptr);
      QStyleOption arrow = panel;
      // The arrow fills a square half the button's smaller side, at least 5 pixels, centred one
      // pixel down and right. Example: a 17 by 21 button gives an 8-pixel square.
      const int side = std::max(5, std::min(r.width(), r.height()) / 2);
      arrow.rect = QRect(r.center().x() - side / 2 + 1, r.center().y() - side / 2 + 1, side, side);
      style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &p, nullptr);
    } else if (theme->cls == ThemeData::Class::Button && part == BP_CHECKBOX && state >= 1 && state <= 8) {
      QStyleOptionButton box;
      box.rect = r;
      box.palette = detail::ThemedPalette();
      // States 1 to 4 are the unchecked set and 5 to 8 the checked set. Example: state 6 gives
      // kind 1, hot, and is checked because it is at least CBS_CHECKEDNORMAL.
      const int kind = (state - 1) % 4;  // normal, hot, pressed, disabled
      box.state = StateFlags(kind != 3, kind == 1, kind == 2);
      box.state |= state >= CBS_CHECKEDNORMAL ? QStyle::State_On : QStyle::State_Off;
      if (kind == 3) box.palette.setCurrentColorGroup(QPalette::Disabled);
      style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &p, nullptr);
    } else if (theme->cls == ThemeData::Class::Button && part == BP_PUSHBUTTON && state >= 1 && state <= 5) {
      QStyleOptionButton panel;
      panel.rect = r;
      panel.palette = detail::ThemedPalette();
      panel.state = StateFlags(state != PBS_DISABLED, state == PBS_HOT, state == PBS_PRESSED);
      if (state == PBS_DISABLED) panel.palette.setCurrentColorGroup(QPalette::Disabled);
      style->drawPrimitive(QStyle::PE_PanelButtonCommand, &panel, &p, nullptr);
    } else {
      // Any other class, part or state draws nothing and fails, leaving the caller to draw it
      // another way.
      result = E_FAIL;
    }
    p.restore();
    return result;
  }

  HRESULT GetThemeColor(HTHEME theme, int, int, int property, COLORREF* color) override {
    if (!theme || !color) return E_FAIL;
    const QPalette pal = detail::ThemedPalette();
    switch (property) {
      case TMT_BORDERCOLOR:
        // The modern style's frame colour.
        *color = FromQColor(pal.color(QPalette::Window).darker(140));
        return S_OK;
      case TMT_FILLCOLOR:
        *color = FromQColor(pal.color(theme->cls == ThemeData::Class::Button ? QPalette::Button : QPalette::Base));
        return S_OK;
      case TMT_TEXTCOLOR:
        *color = FromQColor(pal.color(theme->cls == ThemeData::Class::Button ? QPalette::ButtonText : QPalette::Text));
        return S_OK;
      default:
        return E_FAIL;
    }
  }

  // Unthemed still gets a library from LoadLibrary but reports itself as not themed.
  bool IsAppThemed() override { return ThemeApi::Process().Mode() == ThemeMode::Themed; }
};

QStyle* MakeStyle(const char* name) {
  QStyle* style = QStyleFactory::create(QString::fromLatin1(name));
  // An unknown style name falls back to Fusion; the result can still be null.
  if (!style) style = QStyleFactory::create(QStringLiteral("Fusion"));
  // Kept for the process's life: widgets and drawings use it until the end.
  if (style && QCoreApplication::instance()) style->setParent(QCoreApplication::instance());
  return style;
}

}  // namespace

std::optional<ThemeMode> ThemeModeFromText(const std::string& text) {
  // Example: " classic " is trimmed and upper-cased to "CLASSIC", giving Unthemed.
  const std::string t = Upper(Trim(text));
  if (t == "THEMED") return ThemeMode::Themed;
  if (t == "UNTHEMED" || t == "CLASSIC") return ThemeMode::Unthemed;
  if (t == "NONE") return ThemeMode::None;
  return std::nullopt;
}

const char* ThemeModeName(ThemeMode mode) {
  switch (mode) {
    case ThemeMode::Themed: return "themed";
    case ThemeMode::Unthemed: return "unthemed";
    case ThemeMode::None: return "none";
  }
  // Reached only for a value outside the enum.
  return "themed";
}

ThemeApi& ThemeApi::Process() {
  // A function-local static: the mode is fixed by the first call and read from the environment
  // only then.
  static ThemeApi api(ModeFromEnvironment());
  return api;
}

namespace {
// The environment is read once, when the layer is loaded.
[[maybe_unused]] const bool g_mode_read_at_load = (ThemeApi::Process(), true);
}  // namespace

ThemeLibrary* ThemeApi::LoadLibrary() {
  static StyleThemeLibrary library;
  // The same static instance every time; the None mode means no theme library at all.
  return mode_ == ThemeMode::None ? nullptr : &library;
}

QStyle* ThemeApi::ThemedStyle() {
  // Created on the first call; a call made before the application object exists leaves the style
  // without a parent.
  static QStyle* style = MakeStyle("Fusion");
  return style;
}

QStyle* ThemeApi::ClassicStyle() {
  static QStyle* style = MakeStyle("Windows");
  return style;
}

QPalette ThemeApi::ThemedPalette() { return detail::ThemedPalette(); }
QPalette ThemeApi::ClassicPalette() { return detail::ClassicPalette(); }

namespace detail {

QPalette ClassicPalette() {
  QPalette pal;
  auto set = [&pal](QPalette::ColorRole role, int sys) { pal.setColor(role, ToQColor(GetSysColor(sys))); };
  set(QPalette::Window, COLOR_BTNFACE);
  set(QPalette::WindowText, COLOR_WINDOWTEXT);
  set(QPalette::Base, COLOR_WINDOW);
  set(QPalette::Text, COLOR_WINDOWTEXT);
  set(QPalette::Button, COLOR_BTNFACE);
  set(QPalette::ButtonText, COLOR_BTNTEXT);
  set(QPalette::Light, COLOR_BTNHIGHLIGHT);
  set(QPalette::Midlight, COLOR_3DLIGHT);
  set(QPalette::Dark, COLOR_BTNSHADOW);
  set(QPalette::Mid, COLOR_BTNSHADOW);
  set(QPalette::Shadow, COLOR_3DDKSHADOW);
  set(QPalette::Highlight, COLOR_HIGHLIGHT);
  set(QPalette::HighlightedText, COLOR_HIGHLIGHTTEXT);
  // The disabled colour group takes the grey text colour for all three text roles.
  pal.setColor(QPalette::Disabled, QPalette::ButtonText, ToQColor(GetSysColor(COLOR_GRAYTEXT)));
  pal.setColor(QPalette::Disabled, QPalette::WindowText, ToQColor(GetSysColor(COLOR_GRAYTEXT)));
  pal.setColor(QPalette::Disabled, QPalette::Text, ToQColor(GetSysColor(COLOR_GRAYTEXT)));
  return pal;
}

QPalette ThemedPalette() {
  QStyle* style = ThemeApi::ThemedStyle();
  // Without a style the palette is Qt's default one.
  return style ? style->standardPalette() : QPalette();
}

}  // namespace detail

}  // namespace ui
