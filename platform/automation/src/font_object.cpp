/*
 * Exposes a font description as a dispatch object whose properties read and write the fields of
 * font_, and converts such a description to and from one line of text. Every setter goes through
 * change, which edits a copy and calls the listener only if the copy differs, so setting a
 * property to its present value notifies nobody. The text form is name;size;weight;flags, and
 * reading it applies the same limits as the Size and Weight setters.
 */
#include "automation/font_object.h"

#include <charconv>
#include <cmath>

#include "automation/error.h"

namespace automation {

// Member ids of the standard font object; Name is its default value.
FontObject::FontObject(FontDesc font) : DispatchObject("IFontDisp"), font_(std::move(font)) {
    auto& m = members();
    m.property(0, "Name", [this] { return font_.name; },
               [this](std::string name) { change([&](FontDesc& f) { f.name = name; }); });
    m.property(2, "Size", [this] { return font_.point_size; }, [this](double size) {
        // The negated range test also rejects NaN.
        if (!(size > 0 && size <= 1638)) throw Error(ErrorCode::InvalidPropertyValue);
        change([&](FontDesc& f) { f.point_size = size; });
    });
    // Bold reads as true for weight 600 or more; writing it sets 700 or 400, so Bold=false on
    // weight 400 changes nothing and notifies nobody.
    m.property(3, "Bold", [this] { return font_.weight >= 600; },
               [this](bool bold) { change([&](FontDesc& f) { f.weight = bold ? 700 : 400; }); });
    m.property(4, "Italic", [this] { return font_.italic; },
               [this](bool on) { change([&](FontDesc& f) { f.italic = on; }); });
    m.property(5, "Underline", [this] { return font_.underline; },
               [this](bool on) { change([&](FontDesc& f) { f.underline = on; }); });
    m.property(6, "Strikethrough", [this] { return font_.strikethrough; },
               [this](bool on) { change([&](FontDesc& f) { f.strikethrough = on; }); });
    m.property(7, "Weight", [this] { return static_cast<int16_t>(font_.weight); }, [this](int16_t weight) {
        if (weight < 0 || weight > 1000) throw Error(ErrorCode::InvalidPropertyValue);
        change([&](FontDesc& f) { f.weight = weight; });
    });
}

void FontObject::change(const std::function<void(FontDesc&)>& edit) {
    FontDesc changed = font_;
    edit(changed);
    if (changed == font_) return;
    font_ = std::move(changed);
    if (listener_) listener_();
}

}  // namespace automation

namespace automation {

std::string font_to_text(const FontDesc& font) {
    char size[64];
    const auto [end, ec] = std::to_chars(size, size + sizeof size, font.point_size);
    // A font named Sans at 10.5 points, weight 700, italic and underlined becomes
    // "Sans;10.5;700;iu"; the flags field may be empty.
    std::string text = font.name + ";" + std::string(size, ec == std::errc() ? end : size) + ";" +
                       std::to_string(font.weight) + ";";
    if (font.italic) text += 'i';
    if (font.underline) text += 'u';
    if (font.strikethrough) text += 's';
    return text;
}

std::optional<FontDesc> font_from_text(std::string_view text) {
    // The name may hold ';' itself: the three fields after it are taken from the right.
    const size_t flags_at = text.rfind(';');
    // A separator at index 0 leaves nothing before it, and 0 - 1 would wrap to the largest size_t
    // and search the whole text again.
    if (flags_at == std::string_view::npos || flags_at == 0) return std::nullopt;
    const size_t weight_at = text.rfind(';', flags_at - 1);
    if (weight_at == std::string_view::npos || weight_at == 0) return std::nullopt;
    const size_t size_at = text.rfind(';', weight_at - 1);
    if (size_at == std::string_view::npos) return std::nullopt;

    FontDesc font;
    // Traced on "A;B;10;400;": separators at 10, 6 and 3 give the name "A;B", size "10", weight
    // "400" and no flags.
    font.name = std::string(text.substr(0, size_at));
    const std::string_view size = text.substr(size_at + 1, weight_at - size_at - 1);
    const std::string_view weight = text.substr(weight_at + 1, flags_at - weight_at - 1);
    const auto size_result = std::from_chars(size.data(), size.data() + size.size(), font.point_size);
    const auto weight_result = std::from_chars(weight.data(), weight.data() + weight.size(), font.weight);
    // Each field must be consumed whole, so a size of "10pt" is rejected.
    if (size.empty() || size_result.ec != std::errc() || size_result.ptr != size.data() + size.size() ||
        weight.empty() || weight_result.ec != std::errc() ||
        weight_result.ptr != weight.data() + weight.size())
        return std::nullopt;
    if (!(font.point_size > 0 && font.point_size <= 1638) || font.weight < 0 || font.weight > 1000)
        return std::nullopt;
    for (char flag : text.substr(flags_at + 1)) {
        if (flag == 'i') font.italic = true;
        else if (flag == 'u') font.underline = true;
        else if (flag == 's') font.strikethrough = true;
        else return std::nullopt;
    }
    return font;
}

}  // namespace automation
