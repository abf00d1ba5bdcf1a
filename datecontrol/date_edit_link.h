// What the control asks of its two segmented edits and of its drop button. The control holds
// them through these links, so that its properties and methods work, and are tested, before
// and without the children's windows: a link that is not attached, or whose window does not
// exist, is skipped exactly as a child without a window is.
#pragma once

#include <cstdint>
#include <string>

#include "ui/drawing_tools.h"
#include "ui/geometry.h"
#include "ui/messages.h"

namespace ui {
class Window;
}

class CDateEditLink {
public:
    virtual ~CDateEditLink() = default;
    virtual bool HasWindow() const = 0;
    virtual void DestroyWindow() = 0;
    virtual void SetFormat(std::int32_t kind, const std::string& picture) = 0;
    virtual std::int32_t GetFormatKind() const = 0;
    virtual const std::string& GetCustomPicture() const = 0;
    virtual void SetDate(double value) = 0;
    virtual void UpdateText() = 0;
    virtual int GetCurrentSegment() const = 0;
    virtual void SelectSegment(int index) = 0;
    // True when the pending input was accepted or nothing was pending.
    virtual bool CommitSegment() = 0;
    virtual void ShowCheckBox(bool show) = 0;
    virtual void EnableWindow(bool enable) = 0;
    // Invalidate, erase and update at once (the edit and its check box).
    virtual void RedrawNow() = 0;

    // --- the window side: the layout pass, the keyboard handling and focus ------------------
    // The defaults stand for an edit without a window of its own.
    // Creates the window as a child of parent with the given style and ID.
    virtual bool CreateEditWindow(ui::Window* parent, const ui::Rect& rect, std::uint32_t style, int id) {
        (void)parent, (void)rect, (void)style, (void)id;
        return false;
    }
    virtual ui::Window* GetWindow() const { return nullptr; }
    // Moved to rect (the parent's client coordinates), shown; at the bottom of the z-order when
    // asked. An edit that is already there is neither moved nor repainted.
    virtual void PlaceEdit(const ui::Rect& rect, bool bottomOfZOrder) { (void)rect, (void)bottomOfZOrder; }
    // The formatting rectangle's left edge and how far its right edge is moved in.
    virtual void SetFormatMargins(int left, int rightInset) { (void)left, (void)rightInset; }
    // The child font; an edit that has this font already does not repaint.
    virtual void SetChildFont(const ui::Font& font) { (void)font; }
    virtual bool HasFocus() const { return false; }
    virtual void TakeFocus() {}
    // The selection to the clipboard.
    virtual void Copy() {}
    virtual std::string GetText() const { return {}; }
    virtual void GetSel(int& begin, int& end) const { begin = end = 0; }
    // A key message delivered straight to the edit's handlers (no pre-translation).
    virtual void SendKey(const ui::Message& message) { (void)message; }
};

class CCalendarButtonLink {
public:
    virtual ~CCalendarButtonLink() = default;
    virtual bool HasWindow() const = 0;
    virtual void DestroyWindow() = 0;
    virtual void EnableWindow(bool enable) = 0;
    // The button's click behaviour, which ShowCalendar runs too.
    virtual void OnClicked() = 0;

    // --- the window side (defaults: a button without a window of its own) --------------------
    virtual bool CreateButtonWindow(ui::Window* parent, bool comboStyle, bool flat) {
        (void)parent, (void)comboStyle, (void)flat;
        return false;
    }
    virtual ui::Window* GetWindow() const { return nullptr; }
    // Moved to rect, shown, at the top of the z-order; the font when there is one.
    virtual void PlaceButton(const ui::Rect& rect, const ui::Font* font) { (void)rect, (void)font; }
    virtual bool HasFocus() const { return false; }
    virtual void TakeFocus() {}
};
