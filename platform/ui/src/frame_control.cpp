// The classic frame controls, drawn with the classic style over the layer's system colours.
#include <QStyleOption>

#include "theme_style.h"
#include "ui/dc.h"
#include "ui/qt_bridge.h"
#include "ui/theme.h"

namespace ui {

namespace {

// Enabled unless inactive, sunken when pushed and raised otherwise, and on when checked, off
// otherwise.
QStyle::State ClassicState(unsigned state) {
  QStyle::State s = QStyle::State_None;
  if (!(state & DFCS_INACTIVE)) s |= QStyle::State_Enabled;
  s |= (state & DFCS_PUSHED) ? QStyle::State_Sunken : QStyle::State_Raised;
  if (state & DFCS_CHECKED) s |= QStyle::State_On;
  else s |= QStyle::State_Off;
  return s;
}

// The low byte of state names the arrow. Any value other than up, left or right draws a down
// arrow.
QStyle::PrimitiveElement ArrowOf(unsigned state) {
  switch (state & 0xFF) {
    case DFCS_SCROLLUP: return QStyle::PE_IndicatorArrowUp;
    case DFCS_SCROLLLEFT: return QStyle::PE_IndicatorArrowLeft;
    case DFCS_SCROLLRIGHT: return QStyle::PE_IndicatorArrowRight;
    default: return QStyle::PE_IndicatorArrowDown;  // DFCS_SCROLLDOWN, DFCS_SCROLLCOMBOBOX
  }
}

// A flat button: a one-pixel frame around the face; pressed, a shadow inside the frame.
void FlatPanel(DC& dc, const Rect& r, unsigned state) {
  dc.FillSolidRect(r, GetSysColor(COLOR_BTNFACE));
  dc.FrameRect(r, Brush::SysColor(COLOR_WINDOWFRAME));
  // Pressed, a second frame in the shadow colour one pixel inside the outer frame makes the button
  // look sunk.
  if (state & DFCS_PUSHED) dc.FrameRect(r.Deflate(1, 1), Brush::SysColor(COLOR_BTNSHADOW));
}

}  // namespace

bool DC::DrawFrameControl(const Rect& r, unsigned type, unsigned state) {
  // An empty rectangle paints nothing and still counts as drawn.
  if (r.IsEmpty()) return true;
  QStyle* style = ThemeApi::ClassicStyle();
  // Without the classic style nothing can be drawn, so the call reports false.
  if (!style) return false;
  QStyleOptionButton opt;
  opt.rect = ToQRect(r);
  opt.palette = detail::ClassicPalette();
  opt.state = ClassicState(state);
  // An inactive control draws with the disabled colour group of the classic palette.
  if (state & DFCS_INACTIVE) opt.palette.setCurrentColorGroup(QPalette::Disabled);
  if (type == DFC_BUTTON && (state & 0xFF) == DFCS_BUTTONPUSH) {
    if (state & DFCS_FLAT) {
      FlatPanel(*this, r, state);
      return true;
    }
    // Each style call is wrapped in save and restore so painter state the style changes does not
    // leak into the DC's later drawing.
    painter_->save();
    style->drawPrimitive(QStyle::PE_PanelButtonCommand, &opt, painter_, nullptr);
    painter_->restore();
    return true;
  }
  if (type == DFC_BUTTON && ((state & 0xFF) == DFCS_BUTTONCHECK || (state & 0xFF) == DFCS_BUTTONRADIO)) {
    painter_->save();
    const bool radio = (state & 0xFF) == DFCS_BUTTONRADIO;
    style->drawPrimitive(radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, &opt, painter_,
                         nullptr);
    painter_->restore();
    return true;
  }
  if (type == DFC_SCROLL) {
    if (state & DFCS_FLAT) {
      FlatPanel(*this, r, state);
    } else {
      painter_->save();
      style->drawPrimitive(QStyle::PE_PanelButtonCommand, &opt, painter_, nullptr);
      painter_->restore();
    }
    QStyleOption arrow = opt;
    // The arrow box is half the smaller side, at least 5 pixels, centred in r. A 16 by 20
    // rectangle gives an 8 pixel square.
    const int side = std::max(5, std::min(r.Width(), r.Height()) / 2);
    QRect a(r.CenterPoint().x - side / 2, r.CenterPoint().y - side / 2, side, side);
    // A pressed arrow moves one pixel down and right, with the face.
    if (state & DFCS_PUSHED) a.translate(1, 1);
    arrow.rect = a;
    // The arrow is drawn without the sunken state; the press shows only as the offset above.
    arrow.state &= ~QStyle::State_Sunken;
    painter_->save();
    style->drawPrimitive(ArrowOf(state), &arrow, painter_, nullptr);
    painter_->restore();
    return true;
  }
  // Other types and button kinds are not drawn and report false.
  return false;
}

}  // namespace ui
