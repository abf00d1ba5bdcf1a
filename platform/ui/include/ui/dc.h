// A device context over QPainter: the selected pen, brush and font, text and background
// colours, coordinate origins, a clip region, and the drawing calls of the system's code.
// Coordinates are logical pixels; device = logical - window origin + viewport origin.
#pragma once

#include <QPainter>
#include <QRegion>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ui/bitmap.h"
#include "ui/color.h"
#include "ui/drawing_tools.h"
#include "ui/geometry.h"
#include "ui/region.h"

class QPaintDevice;

namespace ui {

enum BackgroundMode : int { TRANSPARENT = 1, OPAQUE = 2 };
enum PolyFillMode : int { ALTERNATE = 1, WINDING = 2 };

// DrawText flags.
enum DrawTextFlag : unsigned {
  DT_TOP = 0x0000,
  DT_LEFT = 0x0000,
  DT_CENTER = 0x0001,
  DT_RIGHT = 0x0002,
  DT_VCENTER = 0x0004,  // single line only
  DT_BOTTOM = 0x0008,   // single line only
  DT_WORDBREAK = 0x0010,
  DT_SINGLELINE = 0x0020,
  DT_EXPANDTABS = 0x0040,
  DT_NOCLIP = 0x0100,
  DT_CALCRECT = 0x0400,  // measure only: the rectangle's right and bottom are set, nothing drawn
  DT_NOPREFIX = 0x0800,  // '&' is not a mnemonic prefix
  DT_PATH_ELLIPSIS = 0x4000,
  DT_END_ELLIPSIS = 0x8000,
};

// TextOut reference point.
enum TextAlign : unsigned {
  TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6,
  TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24,
};

// Raster operations of BitBlt and StretchBlt.
enum RasterOperation : std::uint32_t {
  SRCCOPY = 0x00CC0020,
  SRCPAINT = 0x00EE0086,   // source OR destination
  SRCAND = 0x008800C6,     // source AND destination
  SRCINVERT = 0x00660046,  // source XOR destination
  DSTINVERT = 0x00550009,
  PATCOPY = 0x00F00021,    // the selected brush
  BLACKNESS = 0x00000042,
  WHITENESS = 0x00FF0062,
};

enum DeviceCapability : int { HORZRES = 8, VERTRES = 10, BITSPIXEL = 12, LOGPIXELSX = 88, LOGPIXELSY = 90 };

enum GradientDirection : int { GRADIENT_FILL_RECT_H = 0, GRADIENT_FILL_RECT_V = 1 };

// DrawFrameControl: the kind of control and its state (classic look).
enum FrameControlType : unsigned { DFC_CAPTION = 1, DFC_MENU = 2, DFC_SCROLL = 3, DFC_BUTTON = 4 };
enum FrameControlState : unsigned {
  DFCS_BUTTONCHECK = 0x0000,
  DFCS_BUTTONRADIO = 0x0004,
  DFCS_BUTTONPUSH = 0x0010,
  DFCS_SCROLLUP = 0x0000,
  DFCS_SCROLLDOWN = 0x0001,
  DFCS_SCROLLLEFT = 0x0002,
  DFCS_SCROLLRIGHT = 0x0003,
  DFCS_SCROLLCOMBOBOX = 0x0005,
  DFCS_INACTIVE = 0x0100,
  DFCS_PUSHED = 0x0200,
  DFCS_CHECKED = 0x0400,
  DFCS_FLAT = 0x4000,
  DFCS_MONO = 0x8000,
};

struct TextMetrics {
  int height = 0;  // ascent + descent
  int ascent = 0;
  int descent = 0;
  int internal_leading = 0;
  int external_leading = 0;
  int ave_char_width = 0;
  int max_char_width = 0;
};

class DC {
 public:
  // Draws with a painter that is already active (a window's paint). The painter's current
  // transform is device 0,0; the clip box is what may be drawn, in device pixels.
  DC(QPainter& painter, const Rect& device_clip);
  // A memory DC drawing into the bitmap (which must outlive the DC).
  explicit DC(Bitmap& bitmap);
  // Any paint device (a printer, a QImage); printing is true for a printer.
  DC(QPaintDevice* device, bool printing);
  ~DC();
  DC(const DC&) = delete;
  DC& operator=(const DC&) = delete;

  // Drawing tools; each returns the one selected before.
  Pen SelectObject(const Pen& pen);
  Brush SelectObject(const Brush& brush);
  Font SelectObject(const Font& font);
  const Pen& GetCurrentPen() const { return state_.pen; }
  const Brush& GetCurrentBrush() const { return state_.brush; }
  const Font& GetCurrentFont() const { return state_.font; }
  COLORREF SetTextColor(COLORREF c);
  COLORREF GetTextColor() const { return state_.text_color; }
  COLORREF SetBkColor(COLORREF c);
  COLORREF GetBkColor() const { return state_.bk_color; }
  int SetBkMode(int mode);
  int GetBkMode() const { return state_.bk_mode; }
  int SetPolyFillMode(int mode);
  unsigned SetTextAlign(unsigned align);
  // The brush origin in device pixels: a pattern or hatch pixel at device x, y is the brush's
  // pixel at (x - origin x) mod 8, (y - origin y) mod 8.
  Point SetBrushOrg(int x, int y);
  Point GetBrushOrg() const { return state_.brush_org; }

  // Origins.
  Point SetWindowOrg(int x, int y);
  Point GetWindowOrg() const { return state_.window_org; }
  Point SetViewportOrg(int x, int y);
  Point GetViewportOrg() const { return state_.viewport_org; }
  Point LPtoDP(Point p) const;
  Point DPtoLP(Point p) const;

  // Saves the tools, colours, modes, origins and clip; RestoreDC(-1) goes back one level.
  int SaveDC();
  bool RestoreDC(int saved);

  // Filling and frames. A rectangle covers left..right-1 and top..bottom-1.
  void FillRect(const Rect& r, const Brush& brush);
  void FillSolidRect(const Rect& r, COLORREF c);
  void FrameRect(const Rect& r, const Brush& brush);  // one pixel wide, inside the rectangle
  // Top and left edges in one colour, bottom and right in the other, one pixel wide.
  void Draw3dRect(const Rect& r, COLORREF top_left, COLORREF bottom_right);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF top_left, COLORREF bottom_right);
  // Outlined with the pen and filled with the brush. With the null pen the filled area is
  // one pixel narrower and lower, as the system's drawing code expects.
  void Rectangle(const Rect& r);
  void Ellipse(const Rect& r);
  void Polygon(std::span<const Point> points);
  void Polyline(std::span<const Point> points);
  Point MoveTo(int x, int y);
  // A line from the current position to x, y without its last pixel; x, y becomes current.
  void LineTo(int x, int y);
  Point GetCurrentPosition() const { return state_.position; }
  void SetPixel(int x, int y, COLORREF c);
  // Only memory DCs can be read; CLR_INVALID elsewhere.
  COLORREF GetPixel(int x, int y) const;
  void GradientFill(const Rect& r, COLORREF from, COLORREF to, int direction);
  // Fills with the current brush from x, y outwards until pixels of the border colour
  // (FLOODFILLBORDER). Memory DCs only (false elsewhere, or when x, y is of the border colour).
  bool FloodFill(int x, int y, COLORREF border);
  // A dotted frame that inverts what it covers, so a second call removes it.
  void DrawFocusRect(const Rect& r);

  // Text in the selected font and text colour; an opaque background mode first fills the
  // text's cell with the background colour.
  void TextOut(int x, int y, const std::string& text);
  // Returns the height of the text drawn (or measured with DT_CALCRECT).
  int DrawText(const std::string& text, Rect& rect, unsigned flags);
  int DrawText(const std::string& text, const Rect& rect, unsigned flags);
  Size GetTextExtent(const std::string& text) const;
  TextMetrics GetTextMetrics() const;

  // A classic control drawn into r: a push button, check box or radio button (DFC_BUTTON) or a
  // scroll arrow (DFC_SCROLL; DFCS_SCROLLCOMBOBOX is the combo box's down arrow), with the
  // DFCS_PUSHED, DFCS_CHECKED, DFCS_INACTIVE and DFCS_FLAT states. False for another kind.
  bool DrawFrameControl(const Rect& r, unsigned type, unsigned state);

  // Pictures.
  void DrawIcon(int x, int y, const Icon& icon);
  void DrawIcon(int x, int y, const Icon& icon, int cx, int cy);
  // Whole bitmap (or stretched into cx by cy).
  void DrawBitmap(int x, int y, const Bitmap& bitmap);
  void DrawBitmap(const Rect& target, const Bitmap& bitmap, bool smooth = false);
  // Copies from a memory DC (the source's logical coordinates). False when the source is not
  // a memory DC.
  bool BitBlt(int x, int y, int cx, int cy, const DC& source, int sx, int sy, std::uint32_t rop);
  bool StretchBlt(int x, int y, int cx, int cy, const DC& source, int sx, int sy, int scx, int scy,
                  std::uint32_t rop);

  // Clipping. SelectClipRgn takes device pixels (nullptr removes the clip); the others take
  // logical pixels. Each returns the kind of the clip that results.
  int SelectClipRgn(const Region* region);
  int IntersectClipRect(const Rect& r);
  int ExcludeClipRect(const Rect& r);
  // The smallest rectangle around what may be drawn, in logical pixels.
  Rect GetClipBox() const;
  bool PtVisible(int x, int y) const;

  bool IsPrinting() const { return printing_; }
  // Size in pixels (HORZRES, VERTRES), pixels per inch (LOGPIXELSX, LOGPIXELSY), colour depth.
  int GetDeviceCaps(int capability) const;
  // The memory DC's bitmap; nullptr for other DCs.
  Bitmap* GetBitmap() const { return bitmap_; }
  QPainter& painter() { return *painter_; }

 private:
  struct State {
    Pen pen;
    Brush brush;
    Font font;
    COLORREF text_color = RGB(0, 0, 0);
    COLORREF bk_color = RGB(255, 255, 255);
    int bk_mode = OPAQUE;
    int poly_fill = ALTERNATE;
    unsigned text_align = TA_LEFT | TA_TOP;
    Point brush_org;
    Point window_org;
    Point viewport_org;
    Point position;
    bool has_clip = false;
    QRegion clip;  // device pixels, when has_clip
  };

  void Init();
  void ApplyTransform();
  void ApplyClip();
  Point Offset() const;  // logical to device translation
  QBrush MakeQBrush(const Brush& b) const;
  void FillWithBrush(const QRect& logical, const Brush& b);
  QPen MakeQPen() const;
  void DrawTextLine(const QString& line, int x, int y, int underline_at);

  std::unique_ptr<QPainter> owned_painter_;
  QPainter* painter_ = nullptr;
  QTransform base_;
  QRegion base_clip_;  // device pixels
  Bitmap* bitmap_ = nullptr;
  bool printing_ = false;
  State state_;
  std::vector<State> saved_;
};

}  // namespace ui
