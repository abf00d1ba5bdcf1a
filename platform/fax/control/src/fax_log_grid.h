// The fax control's window: a header row with the column names and one row per log entry of
// the current view, the selected row highlighted. Column widths are in characters of the
// grid's font. A left press or a key that moves to a row selects it through the control
// (which raises Click); every press, release and move is reported with its position in twips.
#pragma once

#include "ui/drawing_tools.h"
#include "ui/window.h"

namespace fax {

class FaxControl;

class FaxLogGrid : public ui::Window {
public:
    explicit FaxLogGrid(FaxControl& control);

    // The rows or the columns changed: scroll the selection into view and repaint.
    void RowsChanged();
    // Rows were added at the end from `first` on: repainted only when they can be seen.
    void RowsAppended(int first);
    // Width of one character of the grid's font, in pixels.
    int CharWidth() const;
    int RowHeight() const;
    // The row under a point of the client area, -1 for the header or below the last row.
    int RowAt(ui::Point point) const;
    int TopRow() const { return top_row_; }

protected:
    void OnPaint(ui::DC& dc) override;
    bool OnEraseBkgnd(ui::DC& dc) override;
    void OnLButtonDown(std::uint32_t flags, ui::Point pt) override;
    void OnLButtonUp(std::uint32_t flags, ui::Point pt) override;
    void OnLButtonDblClk(std::uint32_t flags, ui::Point pt) override;
    void OnRButtonDown(std::uint32_t flags, ui::Point pt) override;
    void OnRButtonUp(std::uint32_t flags, ui::Point pt) override;
    void OnMouseMove(std::uint32_t flags, ui::Point pt) override;
    void OnMouseWheel(std::uint32_t flags, int delta, ui::Point pt) override;
    void OnKeyDown(std::uint32_t virtual_key, std::uint32_t repeat, std::uint32_t flags) override;

private:
    int VisibleRows() const;
    void PaintLoadError(ui::DC& dc, const ui::Rect& client);
    void EnsureVisible(int row);
    void Mouse(int event, std::int16_t button, std::uint32_t flags, ui::Point pt);

    FaxControl& control_;
    ui::Font font_ = ui::Font::FromPoints("MS Sans Serif", 8.25);
    int top_row_ = 0;
};

}  // namespace fax
