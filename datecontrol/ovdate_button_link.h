// The control's link to its drop button: the real CCalendarButton, owned by the control from
// its construction; its window is made by the layout pass.
#pragma once

#include "calendar_button.h"
#include "date_edit_link.h"

class CCalendarButtonWindowLink : public CCalendarButtonLink {
public:
    explicit CCalendarButtonWindowLink(CCalendarButtonOwner& owner) : m_button(owner) {}
    ~CCalendarButtonWindowLink() override { DestroyWindow(); }

    bool HasWindow() const override { return m_button.IsWindow(); }
    // The object outlives its window: taken from its parent, so that the parent's end does
    // not delete it.
    void DestroyWindow() override;
    void EnableWindow(bool enable) override { m_button.EnableWindow(enable); }
    void OnClicked() override { m_button.OnClicked(); }
    bool CreateButtonWindow(ui::Window* parent, bool comboStyle, bool flat) override;
    ui::Window* GetWindow() const override { return HasWindow() ? const_cast<CCalendarButton*>(&m_button) : nullptr; }
    void PlaceButton(const ui::Rect& rect, const ui::Font* font) override;
    bool HasFocus() const override { return HasWindow() && m_button.HasFocus(); }
    void TakeFocus() override {
        if (HasWindow()) m_button.SetFocus();
    }

    CCalendarButton& Button() { return m_button; }

private:
    CCalendarButton m_button;
};
