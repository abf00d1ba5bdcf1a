#include "automation/font_object.h"

#include "automation/error.h"

namespace automation {

// Member ids of the standard font object; Name is its default value.
FontObject::FontObject(FontDesc font) : DispatchObject("IFontDisp"), font_(std::move(font)) {
    auto& m = members();
    m.property(0, "Name", [this] { return font_.name; },
               [this](std::string name) { change([&](FontDesc& f) { f.name = name; }); });
    m.property(2, "Size", [this] { return font_.point_size; }, [this](double size) {
        if (!(size > 0 && size <= 1638)) throw Error(ErrorCode::InvalidPropertyValue);
        change([&](FontDesc& f) { f.point_size = size; });
    });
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
