// The face the control draws under its children (and alone, while it has none): the date
// boxes with their frames, texts and check marks, and the drop button.
#include <algorithm>

#include "automation/ole_date.h"
#include "look_icons.h"
#include "ovdate_ctrl.h"
#include "theme_api.h"
#include "ui/date_picture.h"
#include "ui/dc.h"
#include "ui/locale.h"

namespace {

// The text gives up this much on the left for a check mark; the classic mark ends at box.left +
// 13.
constexpr int kCheckMarkWidth = 13;

// Visual styles or ForceXPStyle ask for themed drawing; the theme opened then may still be null,
// and both callers fall back to classic drawing.
bool UsesThemedLook(bool forceXPStyle) { return CThemeApi::Get().UsesVisualStyles() || forceXPStyle; }

}  // namespace

// An empty face name falls back to MS Sans Serif; FromPoints only learns bold for weights of 600
// and up, so the exact weight is copied over after it (500 stays 500).
ui::Font CovDateCtrl::StockFont() const {
    const automation::FontDesc& desc = Font();
    ui::Font font = ui::Font::FromPoints(desc.name.empty() ? "MS Sans Serif" : desc.name, desc.point_size,
                                         desc.weight >= 600, desc.italic);
    font.weight = desc.weight;
    font.underline = desc.underline;
    font.strikeout = desc.strikethrough;
    return font;
}

std::string CovDateCtrl::FormatDateText(double date) const {
    // A date of 0 means no date: the box stays empty, and the check mark is drawn unchecked for
    // the same value.
    if (date == 0.0) return {};
    const automation::DateParts parts = automation::split_date(automation::Date{date});
    const ui::DateTimeFields fields{parts.year, parts.month, parts.day, parts.hour, parts.minute, parts.second};
    const ui::Locale locale = ui::Locale::UserDefault();
    // One pass over the picture with date and time letters together: a name the date pass
    // wrote ("March") is never read again as time fields.
    if (m_format == dtcCustom) return ui::FormatPicture(locale, fields, m_customFormat, ui::PictureFields::DateAndTime);
    // Any format other than custom and short date takes the long picture; only its date letters
    // are expanded.
    const std::string picture = m_format == dtcShortDate ? locale.ShortDatePicture() : locale.LongDatePicture();
    return ui::FormatPicture(locale, fields, picture, ui::PictureFields::Date);
}

// An edit without a window misses the font here; PlaceEditWindow hands it the cached one once the
// window exists.
void CovDateCtrl::UpdateChildFonts() {
    const ui::Font font = StockFont();
    // An equal font changes nothing: handing it on would repaint the edits, whose repaint
    // paints the control again.
    if (m_childFont && *m_childFont == font) return;
    m_childFont = font;
    for (CDateEditLink* edit : {m_startEdit.get(), m_endEdit.get()}) {
        if (edit && edit->HasWindow()) edit->SetChildFont(font);
    }
}

// Fills and frames the box (theme, flat or classic), adds a check mark when CheckBox is set and
// draws the text in what remains; narrowForButton keeps the drop button's width free on the right.
void CovDateCtrl::DrawDateBox(ui::DC& dc, ui::HTHEME theme, const ui::Rect& box, double date, bool narrowForButton) {
    CThemeApi& api = CThemeApi::Get();
    const ui::COLORREF fill = m_enabled ? TranslateColor(m_backColor) : ui::GetSysColor(ui::COLOR_INACTIVEBORDER);
    dc.FillSolidRect(box, fill);
    if (theme) {
        ui::COLORREF border = 0;
        // Part 1, state 1 when enabled or 4 when disabled; a failed lookup leaves the border black
        // (0).
        if (api.GetThemeColor(theme, 1, m_enabled ? 1 : 4, ui::TMT_BORDERCOLOR, &border) != ui::S_OK) border = 0;
        dc.FrameRect(box, ui::Brush{ui::Brush::Kind::Solid, border});
    } else if (m_flatDateEdit) {
        dc.FrameRect(box, ui::Brush{ui::Brush::Kind::Solid, TranslateColor(m_flatBorderColor)});
    } else {
        dc.Draw3dRect(box, ui::GetSysColor(ui::COLOR_BTNSHADOW), ui::GetSysColor(ui::COLOR_BTNHIGHLIGHT));
        const ui::Rect inner = box.Deflate(1, 1);
        dc.Draw3dRect(inner, ui::GetSysColor(ui::COLOR_3DDKSHADOW), ui::GetSysColor(ui::COLOR_3DLIGHT));
    }

    ui::Rect text = box;
    if (m_checkBox) {
        // The button theme is opened per box and closed once the mark is drawn.
        ui::HTHEME button = UsesThemedLook(m_forceXPStyle) ? api.OpenThemeData(nullptr, "BUTTON") : nullptr;
        if (button) {
            api.DrawThemeBackground(button, dc, ui::BP_CHECKBOX, date != 0.0 ? ui::CBS_CHECKEDNORMAL : ui::CBS_UNCHECKEDNORMAL,
                                    ui::Rect(box.left + 2, box.top + 2, box.left + 16, box.top + 16), nullptr);
            api.CloseThemeData(button);
        } else {
            // The classic check mark, 11 x 11.
            dc.DrawFrameControl(ui::Rect(box.left + 2, box.top + 2, box.left + 13, box.top + 13), ui::DFC_BUTTON,
                                ui::DFCS_BUTTONCHECK | ui::DFCS_FLAT | (date != 0.0 ? ui::DFCS_CHECKED : 0u));
        }
        // Clamped to the box: a box 100 wide starts its text at left + 13, one 8 wide at left + 8,
        // an empty rect instead of an inverted one.
        text.left += std::min(kCheckMarkWidth, text.Width());
    }
    if (narrowForButton) text.right -= std::min(m_buttonWidth, text.Width());
    text = text.Deflate(2, 2);
    dc.DrawText(FormatDateText(date), text, static_cast<unsigned>(m_align));
}

// One COMBOBOX theme serves both boxes and the button; the text colour and font are restored and
// the theme closed at the end.
void CovDateCtrl::DrawFace(ui::DC& dc, const ui::Rect& bounds, int buttonX, int buttonY, int editWidth) {
    CThemeApi& api = CThemeApi::Get();
    ui::HTHEME theme = UsesThemedLook(m_forceXPStyle) ? api.OpenThemeData(nullptr, "COMBOBOX") : nullptr;

    const ui::Font oldFont = dc.SelectObject(StockFont());
    // The fonts go to the children only once the start edit has a window.
    if (m_startEdit && m_startEdit->HasWindow()) UpdateChildFonts();
    const ui::COLORREF oldText = dc.GetTextColor();
    if (!m_enabled) dc.SetTextColor(ui::GetSysColor(ui::COLOR_GRAYTEXT));

    const bool single = m_controlType == dtcSingleDate;
    DrawDateBox(dc, theme, ui::Rect(bounds.left, bounds.top, bounds.left + editWidth, bounds.top + m_editHeight),
                m_startDate, single);
    if (!single) {
        // With left 0, spacing 3 and edits 100 wide the end box starts at x 103; vertically, with
        // edits 20 high, at top + 23.
        const int x = m_orientation == dtcVertical ? bounds.left : bounds.left + m_dateSpacing + editWidth;
        const int y = m_orientation == dtcVertical ? bounds.top + m_editHeight + m_dateSpacing : bounds.top;
        DrawDateBox(dc, theme, ui::Rect(x, y, x + editWidth, y + m_editHeight), m_endDate, false);
    }

    if (m_buttonWidth > 0 && m_buttonHeight > 0) {
        if (theme) {
            api.DrawThemeBackground(theme, dc, ui::CP_DROPDOWNBUTTON, ui::CBXS_NORMAL,
                                    ui::Rect(buttonX, buttonY, buttonX + m_buttonWidth, buttonY + m_buttonHeight), nullptr);
        } else {
            const ui::Rect frame(buttonX, buttonY, buttonX + m_buttonWidth + 1, buttonY + m_buttonHeight);
            dc.DrawFrameControl(frame, ui::DFC_BUTTON, ui::DFCS_BUTTONPUSH | (m_flatSelectButton ? ui::DFCS_MONO : 0u));
            if (m_calendarButtonStyle == dtcComboStyle) {
                // The arrow picture at its own size, centred on the frame: shrunk to 7 x 7 the
                // 16 x 16 picture would be a dot.
                const ui::Icon& arrow = look_icons::ComboButtonIcon();
                const ui::Size size = arrow.GetSize();
                // A 16-pixel icon on a frame from 100 to 117 is placed at 17 / 2 + 100 - 8 = 100.
                const int x = frame.Width() / 2 + frame.left - size.cx / 2;
                const int y = frame.Height() / 2 + frame.top - size.cy / 2;
                dc.DrawIcon(x, y, arrow);
            } else if (m_calendarButtonStyle == dtcOVStyle) {
                dc.SetTextColor(ui::GetSysColor(m_enabled ? ui::COLOR_BTNTEXT : ui::COLOR_GRAYTEXT));
                dc.DrawText("...", frame, ui::DT_CENTER);
            }
        }
    }

    dc.SetTextColor(oldText);
    dc.SelectObject(oldFont);
    if (theme) api.CloseThemeData(theme);
}
