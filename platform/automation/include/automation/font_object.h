// The font object behind a control's stock Font property: a script reads and sets its parts
// (Font.Name, Font.Size ...), and the control hears of every change to repaint with it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "automation/control_site.h"
#include "automation/dispatch_object.h"

namespace automation {

class FontObject : public DispatchObject {
public:
    explicit FontObject(FontDesc font = {});

    const FontDesc& font() const { return font_; }
    // Replaces the font without a change notice (the control's own assignments).
    void set_font(FontDesc font) { font_ = std::move(font); }
    // Called after a put through automation changed the font.
    void on_changed(std::function<void()> listener) { listener_ = std::move(listener); }

private:
    void change(const std::function<void(FontDesc&)>& edit);

    FontDesc font_;
    std::function<void()> listener_;
};

// The stock font as one text in a property bag: "NAME;SIZE;WEIGHT;FLAGS" with FLAGS made of
// i (italic), u (underline) and s (strikethrough), e.g. "Liberation Sans;8.25;700;iu". The
// size is written so that it reads back exactly. Nothing for a text that is not one.
std::string font_to_text(const FontDesc& font);
std::optional<FontDesc> font_from_text(std::string_view text);

}  // namespace automation
