/*
 * Draws sample pages into an in-memory pixel buffer: rectangles, frames, ellipses, gradients and
 * dot-font text. Every shape comes down to calls of fill_rect, the one routine that clips and
 * writes pixels. Pixels are stored row by row with channels_ bytes each, so a pixel's offset is (y
 * * width + x) * channels. wrap_words splits text into lines by counting characters, for text() to
 * draw.
 */
#include "page_canvas.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "page_font.h"

namespace samples::generator {

// Any channel count other than 1 becomes 3, so 0 or 4 give RGB. pixels_ is sized from channels_,
// which works only because the header declares channels_ before pixels_. The size_t cast keeps
// width * height from overflowing int.
PageCanvas::PageCanvas(int width, int height, Colour background, int channels)
    : width_(width),
      height_(height),
      channels_(channels == 1 ? 1 : 3),
      pixels_(static_cast<size_t>(width) * height * channels_) {
    // Paints the background through fill_rect, so a grey canvas stores the background's weighted
    // grey value.
    fill_rect(0, 0, width, height, background);
}

// No clipping here: x and y must lie inside the picture. A grey pixel comes back with the same
// value in all three components.
Colour PageCanvas::at(int x, int y) const {
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * channels_];
    return channels_ == 1 ? Colour{p[0], p[0], p[0]} : Colour{p[0], p[1], p[2]};
}

void PageCanvas::fill_rect(int x, int y, int w, int h, Colour c) {
    // Clips to the picture. A negative w or h gives an end before the start, so nothing is drawn.
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
    // Only x is tested. An empty y range just skips the row loops below.
    if (x0 >= x1) return;
    if (channels_ == 1) {
        // Luma weights 30/59/11 add up to 100. Pure red {255,0,0} gives 7650 / 100 = 76.
        const auto grey = static_cast<uint8_t>((c.r * 30 + c.g * 59 + c.b * 11) / 100);
        for (int yy = y0; yy < y1; ++yy)
            std::memset(&pixels_[static_cast<size_t>(yy) * width_ + x0], grey,
                        static_cast<size_t>(x1 - x0));
        return;
    }
    for (int yy = y0; yy < y1; ++yy) {
        uint8_t* p = &pixels_[(static_cast<size_t>(yy) * width_ + x0) * 3];
        for (int xx = x0; xx < x1; ++xx) {
            *p++ = c.r;
            *p++ = c.g;
            *p++ = c.b;
        }
    }
}

// The four strips lie inside the rectangle and overlap at the corners. A thickness of at least
// half the size fills it completely.
void PageCanvas::frame_rect(int x, int y, int w, int h, int thickness, Colour c) {
    fill_rect(x, y, w, thickness, c);
    fill_rect(x, y + h - thickness, w, thickness, c);
    fill_rect(x, y, thickness, h, c);
    fill_rect(x + w - thickness, y, thickness, h, c);
}

void PageCanvas::fill_ellipse(int cx, int cy, int rx, int ry, Colour c) {
    if (rx <= 0 || ry <= 0) return;
    // Each row dy is one horizontal run of width 2 * half + 1. For rx = 3 and ry = 2 the rows are
    // 1, 5, 7, 5 and 1 pixels wide.
    for (int dy = -ry; dy <= ry; ++dy) {
        // Half width of the row: rx * sqrt(1 - (dy/ry)^2), in integers.
        long long inside = static_cast<long long>(ry) * ry - static_cast<long long>(dy) * dy;
        int half = 0;
        // Finds the largest half with half² · ry² ≤ (ry² − dy²) · rx² without sqrt. Long long
        // keeps these products from overflowing. For rx = 3, ry = 2, dy = 1 it stops at half = 2,
        // because 9 · 4 = 36 > 27.
        while (static_cast<long long>(half + 1) * (half + 1) * ry * ry <=
               inside * rx * rx)
            ++half;
        fill_rect(cx - half, cy + dy, 2 * half + 1, 1, c);
    }
}

void PageCanvas::vertical_gradient(Colour top, Colour bottom) {
    for (int y = 0; y < height_; ++y) {
        auto mix = [&](uint8_t a, uint8_t b) {
            // Linear blend. Row 0 gets top and the last row gets bottom exactly. b − a is computed
            // as int, so it may be negative. The max(..., 1) avoids dividing by zero when the
            // height is 1. With top 0, bottom 255 and height 256, row 128 gets 128.
            return static_cast<uint8_t>(a + (b - a) * y / std::max(height_ - 1, 1));
        };
        fill_rect(0, y, width_, 1, {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b)});
    }
}

// Each '#' in the 5 x 7 glyph becomes a scale x scale square at (x + gx·scale, y + gy·scale), so
// scale 2 gives a 10 x 14 character.
int PageCanvas::text(int x, int y, const std::string& text, int scale, Colour c) {
    for (char ch : text) {
        const char* const* rows = glyph(ch);
        for (int gy = 0; gy < kGlyphHeight; ++gy)
            for (int gx = 0; gx < kGlyphWidth; ++gx)
                if (rows[gy][gx] == '#') fill_rect(x + gx * scale, y + gy * scale, scale, scale, c);
        // Advances by one glyph plus a blank column. text_width uses the same step, so its result
        // equals the x returned here minus the starting x.
        x += (kGlyphWidth + 1) * scale;
    }
    return x;
}

// Counts the trailing gap column too: "AB" at scale 2 is 2 · 6 · 2 = 24 pixels.
int PageCanvas::text_width(const std::string& text, int scale) {
    return static_cast<int>(text.size()) * (kGlyphWidth + 1) * scale;
}

// Counts characters, not pixels. A caller divides a pixel width by (kGlyphWidth + 1) · scale to
// get max_chars.
std::vector<std::string> wrap_words(const std::string& text, size_t max_chars) {
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word, line;
    // Stream extraction splits at any whitespace and drops runs of blanks and newlines. Empty or
    // all-blank text gives no lines.
    while (words >> word) {
        // A word longer than max_chars is never cut: it goes alone on its own line. "aa bb cc"
        // with max 5 gives "aa bb" and "cc".
        if (!line.empty() && line.size() + 1 + word.size() > max_chars) {
            lines.push_back(line);
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
    }
    // Keeps the last, partly filled line.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace samples::generator
