/*
 * Converts the platform's font descriptions to Qt fonts. FromPoints turns a point size into a
 * pixel height at 96 pixels per inch. ToQFont maps that height, the weight and the style flags
 * onto a QFont. Before building any QFont, ToQFont registers, once per process, substitutions so
 * that common desktop face names resolve to installed sans, serif or monospace faces.
 */
#include "ui/drawing_tools.h"

#include <QFont>
#include <QStringList>
#include <cmath>
#include <mutex>

#include "ui/qt_bridge.h"

namespace ui {

namespace {

// The desktop faces the system names, mapped once to the metric-compatible faces installed here.
void InstallFaceSubstitutions() {
  // std::call_once runs the registration a single time even when several threads call ToQFont
  // together; every later call returns at once.
  static std::once_flag once;
  std::call_once(once, [] {
    const QStringList sans = {"Liberation Sans", "DejaVu Sans"};
    for (const char* face : {"MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2",
                             "Tahoma", "Arial", "Segoe UI", "Verdana", "Helvetica", "System"}) {
      QFont::insertSubstitutions(face, sans);
    }
    const QStringList serif = {"Liberation Serif", "DejaVu Serif"};
    for (const char* face : {"Times New Roman", "Times", "MS Serif"}) QFont::insertSubstitutions(face, serif);
    const QStringList mono = {"Liberation Mono", "DejaVu Sans Mono"};
    for (const char* face : {"Courier New", "Courier", "Fixedsys", "Lucida Console"}) {
      QFont::insertSubstitutions(face, mono);
    }
  });
}

}  // namespace

Font Font::FromPoints(const std::string& face, double points, bool bold, bool italic) {
  Font f;
  f.face = face;
  // 96 pixels per inch over 72 points per inch: 12 points gives 12*96/72 = 16 pixels, and 7.5
  // points gives 10.
  f.height = int(std::lround(points * 96.0 / 72.0));
  f.weight = bold ? FW_BOLD : FW_NORMAL;
  f.italic = italic;
  return f;
}

QFont ToQFont(const Font& f) {
  // The substitutions are in place before the first font is built from a face name.
  InstallFaceSubstitutions();
  QFont q(ToQString(f.face));
  // A height of zero or less becomes 1 pixel, the smallest size setPixelSize accepts.
  q.setPixelSize(f.height > 0 ? f.height : 1);
  // Only two weights result: 600 and above draws bold, and anything lighter draws normal.
  q.setWeight(f.weight >= 600 ? QFont::Bold : QFont::Normal);
  q.setItalic(f.italic);
  q.setUnderline(f.underline);
  q.setStrikeOut(f.strikeout);
  q.setHintingPreference(QFont::PreferFullHinting);
  return q;
}

}  // namespace ui
