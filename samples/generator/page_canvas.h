// A picture the sample pages are drawn on before they are encoded: RGB, or grey for pages that
// end up black and white (a third of the memory and work).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace samples::generator {

struct Colour {
    uint8_t r, g, b;
};

class PageCanvas {
public:
    PageCanvas(int width, int height, Colour background, int channels = 3);

    int width() const { return width_; }
    int height() const { return height_; }
    int channels() const { return channels_; }
    const uint8_t* row(int y) const {
        return &pixels_[static_cast<size_t>(y) * width_ * channels_];
    }
    Colour at(int x, int y) const;

    // Everything is clipped to the picture.
    void fill_rect(int x, int y, int w, int h, Colour c);
    void frame_rect(int x, int y, int w, int h, int thickness, Colour c);
    void fill_ellipse(int cx, int cy, int rx, int ry, Colour c);
    void vertical_gradient(Colour top, Colour bottom);
    // Returns the x after the last character.
    int text(int x, int y, const std::string& text, int scale, Colour c);
    static int text_width(const std::string& text, int scale);

private:
    int width_, height_, channels_;
    std::vector<uint8_t> pixels_;
};

// Cuts text into lines of at most max_chars characters at blanks.
std::vector<std::string> wrap_words(const std::string& text, size_t max_chars);

}  // namespace samples::generator
