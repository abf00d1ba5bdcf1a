/*
 * Draws the control's log as a grid, with a header of column names and one row per entry starting
 * at top_row_, and turns mouse and keyboard input into calls on the control. Entries, selection,
 * column names and widths all come from the FaxControl the grid holds. The grid keeps only its
 * font and the scroll position. RowsChanged clamps the scroll position and brings the selection
 * into view. Painting, hit testing and scrolling all derive their sizes from the same font
 * metrics, so they agree on row positions.
 */
#include "fax_log_grid.h"

#include <algorithm>

#include <QFontMetrics>
#include <QGuiApplication>

#include "fax/fax_control.h"
#include "ui/color.h"
#include "ui/dc.h"
#include "ui/keys.h"
#include "ui/qt_bridge.h"

namespace fax {
namespace {

// Padding in pixels on each side of a cell's text. A column's pixel width is its ColWidth in
// characters times CharWidth, plus twice this value. For example, 10 characters at 7 pixels each
// gives 76 pixels.
constexpr int kCellPadding = 3;

// Bit 1 is Shift and bit 2 is Control, both read from the message flags. Bit 4 is Alt, read from
// the current keyboard state.
std::int16_t ShiftState(std::uint32_t flags) {
    std::int16_t shift = 0;
    if (flags & ui::MK_SHIFT) shift |= 1;
    if (flags & ui::MK_CONTROL) shift |= 2;
    if (QGuiApplication::keyboardModifiers() & Qt::AltModifier) shift |= 4;
    return shift;
}

// Bit 1 is the left button, bit 2 the right and bit 4 the middle, so several held buttons combine.
std::int16_t ButtonsHeld(std::uint32_t flags) {
    std::int16_t buttons = 0;
    if (flags & ui::MK_LBUTTON) buttons |= 1;
    if (flags & ui::MK_RBUTTON) buttons |= 2;
    if (flags & ui::MK_MBUTTON) buttons |= 4;
    return buttons;
}

}  // namespace

FaxLogGrid::FaxLogGrid(FaxControl& control) : control_(control) {
    SetBackgroundColor(ui::GetSysColor(ui::COLOR_WINDOW));
}

int FaxLogGrid::CharWidth() const {
    const QFontMetrics metrics(ui::ToQFont(font_));
    // Uses the advance width of '0', and the result is never below 1.
    return std::max(1, metrics.horizontalAdvance(QLatin1Char('0')));
}

int FaxLogGrid::RowHeight() const {
    const QFontMetrics metrics(ui::ToQFont(font_));
    // The font height plus 4 pixels. The header and every data row use this height.
    return metrics.height() + 4;
}

int FaxLogGrid::VisibleRows() const {
    // Counts the whole rows that fit under the header, and never returns less than 1. For example,
    // a 200-pixel client with 20-pixel rows gives (200 - 20) / 20 = 9.
    return std::max(1, (GetClientRect().Height() - RowHeight()) / RowHeight());
}

int FaxLogGrid::RowAt(ui::Point point) const {
    // For example, with 20-pixel rows and top_row_ at 5, y = 65 gives 5 + 45 / 20 = 7. The result
    // is -1 if that row does not exist.
    if (point.y < RowHeight() || point.x < 0) return -1;
    const int row = top_row_ + (point.y - RowHeight()) / RowHeight();
    return row < control_.LogEntries() ? row : -1;
}

void FaxLogGrid::EnsureVisible(int row) {
    if (row < 0) return;
    // Scrolls only when the row is outside the visible rows. A row above the view becomes the top
    // row. A row below the view becomes the last visible one: with top 0, 9 visible rows and row
    // 12, the top becomes 4.
    if (row < top_row_) top_row_ = row;
    else if (row >= top_row_ + VisibleRows()) top_row_ = row - VisibleRows() + 1;
}

void FaxLogGrid::RowsChanged() {
    // Keeps the view from scrolling past the last entry. With fewer entries than visible rows, the
    // top row is 0.
    const int last_top = std::max(0, control_.LogEntries() - VisibleRows());
    top_row_ = std::clamp(top_row_, 0, last_top);
    EnsureVisible(control_.LogSelectedRow());
    Invalidate();
}

void FaxLogGrid::RowsAppended(int first) {
    // The test uses <=, so a first appended row directly below the last full visible row also
    // triggers a repaint.
    if (first <= top_row_ + VisibleRows()) Invalidate();
}

bool FaxLogGrid::OnEraseBkgnd(ui::DC& dc) {
    // Returning true reports that the background has been filled.
    dc.FillSolidRect(GetClientRect(), ui::GetSysColor(ui::COLOR_WINDOW));
    return true;
}

void FaxLogGrid::OnPaint(ui::DC& dc) {
    const ui::Rect client = GetClientRect();
    const int row_height = RowHeight();
    const int char_width = CharWidth();
    const ui::COLORREF face = ui::GetSysColor(ui::COLOR_BTNFACE);
    const ui::COLORREF shadow = ui::GetSysColor(ui::COLOR_BTNSHADOW);
    const ui::COLORREF light = ui::RGB(255, 255, 255);
    const ui::COLORREF lines = ui::RGB(192, 192, 192);
    dc.SelectObject(font_);
    dc.SetBkMode(ui::TRANSPARENT);

    const unsigned cell_flags = ui::DT_LEFT | ui::DT_VCENTER | ui::DT_SINGLELINE | ui::DT_NOPREFIX |
                                ui::DT_END_ELLIPSIS;
    int x = 0;
    // Columns are drawn left to right, and drawing stops once x reaches the right edge of the
    // client area.
    for (int column = 0; column < kLogColumnCount && x < client.right; ++column) {
        // The column's pixel width is its character width times CharWidth plus padding. A ColWidth
        // of 0 or less leaves only the padding.
        const int width = control_.ColWidth(column) * char_width + 2 * kCellPadding;
        if (width <= 2 * kCellPadding) continue;  // a column of width 0 is hidden
        const ui::Rect header(x, 0, x + width, row_height);
        dc.FillSolidRect(header, face);
        dc.Draw3dRect(header, light, shadow);
        dc.SetTextColor(ui::GetSysColor(ui::COLOR_BTNTEXT));
        dc.DrawText(control_.ColName(column),
                    ui::Rect(header.left + kCellPadding, 0, header.right - kCellPadding, row_height),
                    cell_flags);
        // Within each column, the loop draws the visible rows from top_row_ until the entries run
        // out or the bottom of the client area is reached.
        for (int row = top_row_, y = row_height; row < control_.LogEntries() && y < client.bottom;
             ++row, y += row_height) {
            const ui::Rect cell(x, y, x + width, y + row_height);
            // Only the selected row gets a highlight fill. Other cells keep the erased window
            // background.
            const bool selected = row == control_.LogSelectedRow();
            if (selected) dc.FillSolidRect(cell, ui::GetSysColor(ui::COLOR_HIGHLIGHT));
            dc.SetTextColor(ui::GetSysColor(selected ? ui::COLOR_HIGHLIGHTTEXT : ui::COLOR_WINDOWTEXT));
            dc.DrawText(LogColumnText(control_.Rows()[row], column),
                        ui::Rect(cell.left + kCellPadding, y, cell.right - kCellPadding, y + row_height),
                        cell_flags);
            // One-pixel grid lines are drawn along each cell's bottom and right edges.
            dc.FillSolidRect(ui::Rect(cell.left, cell.bottom - 1, cell.right, cell.bottom), lines);
            dc.FillSolidRect(ui::Rect(cell.right - 1, cell.top, cell.right, cell.bottom), lines);
        }
        x += width;
    }
    // The error band is drawn after the rows so that it covers them.
    PaintLoadError(dc, client);
}

// A reading that stopped short says so in a band along the bottom, over the rows.
void FaxLogGrid::PaintLoadError(ui::DC& dc, const ui::Rect& client) {
    const std::string& error = control_.LogLoadError();
    if (error.empty()) return;
    // The band is one row high, along the bottom edge of the client area. It is kept inside the
    // client area even when that area is shorter than a row.
    const ui::Rect band(client.left, std::max(client.top, client.bottom - RowHeight()), client.right, client.bottom);
    dc.FillSolidRect(band, ui::RGB(255, 255, 225));
    dc.FillSolidRect(ui::Rect(band.left, band.top, band.right, band.top + 1), ui::RGB(128, 0, 0));
    dc.SetTextColor(ui::RGB(160, 0, 0));
    dc.DrawText("The log could not be read to its end: " + error,
                ui::Rect(band.left + kCellPadding, band.top, band.right - kCellPadding, band.bottom),
                ui::DT_LEFT | ui::DT_VCENTER | ui::DT_SINGLELINE | ui::DT_NOPREFIX | ui::DT_END_ELLIPSIS);
}

// For example, at 96 dpi a point at x = 48 gives 48 * 1440 / 96 = 720 twips.
void FaxLogGrid::Mouse(int event, std::int16_t button, std::uint32_t flags, ui::Point pt) {
    // Twips from pixels: 1440 a logical inch.
    const double x = pt.x * 1440.0 / logicalDpiX();
    const double y = pt.y * 1440.0 / logicalDpiY();
    control_.FireMouse(static_cast<FaxControl::EventId>(event), button, ShiftState(flags), x, y);
}

void FaxLogGrid::OnLButtonDown(std::uint32_t flags, ui::Point pt) {
    // MouseDown is fired before the row is selected, so the host sees MouseDown ahead of any Click
    // that the selection raises.
    SetFocus();
    Mouse(FaxControl::eventMouseDown, 1, flags, pt);
    const int row = RowAt(pt);
    if (row >= 0) control_.SelectRowByUser(row);
}

void FaxLogGrid::OnLButtonUp(std::uint32_t flags, ui::Point pt) { Mouse(FaxControl::eventMouseUp, 1, flags, pt); }

// Only a double-click on a row counts. The row is selected first if it was not already, and then
// the double-click is reported. No mouse event is fired here.
void FaxLogGrid::OnLButtonDblClk(std::uint32_t flags, ui::Point pt) {
    const int row = RowAt(pt);
    if (row >= 0) {
        if (row != control_.LogSelectedRow()) control_.SelectRowByUser(row);
        control_.DoubleClickByUser();
    }
}

// A right press or release reports button 2 and leaves the selection unchanged.
void FaxLogGrid::OnRButtonDown(std::uint32_t flags, ui::Point pt) { Mouse(FaxControl::eventMouseDown, 2, flags, pt); }
void FaxLogGrid::OnRButtonUp(std::uint32_t flags, ui::Point pt) { Mouse(FaxControl::eventMouseUp, 2, flags, pt); }
// A move reports the combination of all held buttons rather than a single one.
void FaxLogGrid::OnMouseMove(std::uint32_t flags, ui::Point pt) {
    Mouse(FaxControl::eventMouseMove, ButtonsHeld(flags), flags, pt);
}

// Integer division makes each 120-unit notch scroll 3 rows. A delta of 240 moves the top up 6
// rows, and a delta of 60 moves nothing. The selection is not brought into view.
void FaxLogGrid::OnMouseWheel(std::uint32_t flags, int delta, ui::Point pt) {
    const int last_top = std::max(0, control_.LogEntries() - VisibleRows());
    top_row_ = std::clamp(top_row_ - delta / 120 * 3, 0, last_top);
    Invalidate();
}

// With no entries, every key is ignored. With no selection (-1), Up and Down both go to row 0, and
// Page Up clamps to 0. Keys other than the six listed return without changing anything.
void FaxLogGrid::OnKeyDown(std::uint32_t virtual_key, std::uint32_t repeat, std::uint32_t flags) {
    const int count = control_.LogEntries();
    if (count == 0) return;
    const int current = control_.LogSelectedRow();
    int row = current;
    switch (virtual_key) {
        case ui::VK_UP: row = current < 0 ? 0 : current - 1; break;
        case ui::VK_DOWN: row = current + 1; break;
        case ui::VK_PRIOR: row = current - VisibleRows(); break;
        case ui::VK_NEXT: row = current + VisibleRows(); break;
        case ui::VK_HOME: row = 0; break;
        case ui::VK_END: row = count - 1; break;
        default: return;
    }
    row = std::clamp(row, 0, count - 1);
    // Selects only when the row actually changes, so holding Down at the last row raises nothing.
    if (row != current) control_.SelectRowByUser(row);
}

}  // namespace fax
