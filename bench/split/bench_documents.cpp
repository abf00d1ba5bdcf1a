/*
 * Draws the two kinds of benchmark document page by page and passes them to
 * test_pages::write_tiff_pages as per-row callbacks. A fixed-seed xorshift generator, seeded from
 * the page number, drives draw_text_block. That function places the strokes of pseudo-letters
 * through whatever fill function the page kind supplies: BilevelPage::fill for fax pages, or an
 * RGB painter for colour pages. All of a document's row callbacks share one PageCache. It draws a
 * page at the first request for one of its rows and keeps it until a row of another page is asked
 * for, so only one page is held when rows arrive page after page.
 */
#include "bench_documents.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "tiff_pages.h"

namespace bench_split {
namespace {

// Small fixed-seed generator: the same documents in every run.
class Random {
 public:
  // The seed is multiplied and offset before use. The same seed always yields the same sequence,
  // which is why every run draws identical pages.
  explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  // Applies three shift-xor steps to the 64-bit state and returns bits 16 to 47 of the new state.
  std::uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<std::uint32_t>(state_ >> 16);
  }
  // Both ends are included, so between(1, 9) returns one of 9 values. high must be at least low.
  int between(int low, int high) { return low + static_cast<int>(next() % (high - low + 1)); }

 private:
  std::uint64_t state_;
};

// Draws typed-looking text: lines of words whose letters are a few strokes each. `fill`
// paints a rectangle of ink.
template <typename Fill>
void draw_text_block(Random& random, int left, int top, int right, int bottom, int cell_width,
                     int cell_height, int line_pitch, int stroke, Fill fill) {
  // Lines start at top and step down by line_pitch for as long as a whole cell still fits above
  // bottom.
  for (int y = top; y + cell_height <= bottom; y += line_pitch) {
    if (random.next() % 9 == 0) continue;  // paragraph break
    // About one line in six ends short, somewhere between a third of the way across and the right
    // edge, like the last line of a paragraph.
    const int line_end =
        random.next() % 6 == 0 ? random.between(left + (right - left) / 3, right) : right;
    int x = left;
    while (x + cell_width <= line_end) {
      // Each word has 1 to 9 letters. The inner loop also stops at line_end, so the last word on a
      // line can be cut short.
      const int letters = random.between(1, 9);
      for (int i = 0; i < letters && x + cell_width <= line_end; ++i, x += cell_width) {
        // Each letter gets 2 to 4 strokes, and each stroke is upright or cross with equal odds.
        // Upright strokes run from the top third of the cell to its bottom third. Cross strokes
        // run from the left third to the right third.
        const int strokes = random.between(2, 4);
        for (int s = 0; s < strokes; ++s) {
          if (random.next() % 2 == 0) {  // upright stroke
            const int sx = x + random.between(1, cell_width - stroke - 2);
            const int y0 = y + random.between(0, cell_height / 3);
            const int y1 = y + random.between(cell_height * 2 / 3, cell_height);
            fill(sx, y0, sx + stroke, y1);
          } else {  // cross stroke
            const int sy = y + random.between(cell_height / 4, cell_height - stroke);
            const int x0 = x + random.between(0, cell_width / 3);
            const int x1 = x + random.between(cell_width * 2 / 3, cell_width - 1);
            fill(x0, sy, x1, sy + stroke);
          }
        }
      }
      // The letter loop has already moved x past the last letter, so this adds one empty cell as
      // the word gap.
      x += cell_width;  // space between words
    }
  }
}

// A bilevel page, one bit a pixel, 1 = ink (min-is-white), most significant bit first.
class BilevelPage {
 public:
  // row_bytes rounds the width up to whole bytes, so a width of 1728 gives 216. The vector starts
  // zeroed, so a new page is all white.
  BilevelPage(int width, int height)
      : width_(width),
        height_(height),
        row_bytes_((width + 7) / 8),
        bits_(static_cast<std::size_t>(row_bytes_) * height) {}

  // Sets the bits of the half-open rectangle [x0, x1) by [y0, y1) after clipping it to the page,
  // so strokes that run past an edge are cut off. Bits are only ever set, never cleared. For
  // example, x = 10 lands in byte 1 with mask 0x20.
  void fill(int x0, int y0, int x1, int y1) {
    x0 = std::clamp(x0, 0, width_);
    x1 = std::clamp(x1, 0, width_);
    y0 = std::clamp(y0, 0, height_);
    y1 = std::clamp(y1, 0, height_);
    for (int y = y0; y < y1; ++y) {
      std::uint8_t* row = bits_.data() + static_cast<std::size_t>(y) * row_bytes_;
      for (int x = x0; x < x1; ++x) row[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
    }
  }

  // Row y begins row_bytes bytes after row y - 1. y is not range-checked.
  const std::uint8_t* row(int y) const {
    return bits_.data() + static_cast<std::size_t>(y) * row_bytes_;
  }
  int row_bytes() const { return row_bytes_; }

 private:
  int width_;
  int height_;
  int row_bytes_;
  std::vector<std::uint8_t> bits_;
};

void draw_letter(BilevelPage& page, Random& random, int width, int height) {
  auto ink = [&page](int x0, int y0, int x1, int y1) { page.fill(x0, y0, x1, y1); };
  // Letterhead: a frame with a name in larger type, a rule under it.
  page.fill(100, 90, width - 100, 94);
  // Each side and rule of the letterhead frame is 4 pixels thick.
  page.fill(100, 90, 104, 250);
  page.fill(width - 104, 90, width - 100, 250);
  page.fill(100, 246, width - 100, 250);
  draw_text_block(random, 140, 120, width / 2, 230, 26, 40, 56, 4, ink);
  // Address, date, body, signature.
  draw_text_block(random, 140, 320, 700, 480, 14, 24, 34, 2, ink);
  draw_text_block(random, 140, 540, width - 140, height - 360, 14, 24, 36, 2, ink);
  // The signature is 40 dashes, each 10 pixels wide and placed 9 apart, so neighbours overlap by
  // one pixel. Each dash is moved up or down by up to 20 pixels.
  for (int i = 0; i < 40; ++i) {
    const int x = 200 + i * 9;
    page.fill(x, height - 300 + random.between(-20, 20), x + 10,
              height - 296 + random.between(-20, 20));
  }
  // Dust of the scanner glass.
  for (int i = 0; i < 300; ++i) {
    // Each speck starts inside the page and is 1 to 3 pixels on a side.
    const int x = random.between(0, width - 3);
    const int y = random.between(0, height - 3);
    page.fill(x, y, x + random.between(1, 3), y + random.between(1, 3));
  }
}

// Page `number` of a document, drawn when a row of it is asked for first; the pages are
// written one after the other, so only the page being written is held.
template <typename Page>
class PageCache {
 public:
  explicit PageCache(std::function<Page(int number)> draw) : draw_(std::move(draw)) {}
  // Draws the page only when none is held yet or a different number is asked for. The returned
  // reference stays valid until a call with another number replaces the page. If rows of different
  // pages were requested in turn, each switch would redraw a page.
  const Page& page(int number) {
    if (!page_ || number != number_) {
      page_ = draw_(number);
      number_ = number;
    }
    return *page_;
  }

 private:
  std::function<Page(int)> draw_;
  int number_ = -1;
  std::optional<Page> page_;
};

BilevelPage draw_fax_page(int number) {
  constexpr int width = 1728;
  constexpr int height = 2200;
  // The seed depends on the page number, so pages differ from one another but every run draws the
  // same set.
  Random random(static_cast<std::uint64_t>(number) + 11);
  BilevelPage page(width, height);
  draw_letter(page, random, width, height);
  return page;
}

// An RGB page, three bytes a pixel.
std::vector<std::uint8_t> draw_colour_page(int number) {
  constexpr int width = 850;
  constexpr int height = 1100;
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  Random random(static_cast<std::uint64_t>(number) + 101);
  // Paper, a shade off white with the sensor's noise.
  for (std::size_t i = 0; i < rgb.size(); i += 3) {
    const int noise = static_cast<int>(random.next() % 5) - 2;
    rgb[i] = static_cast<std::uint8_t>(246 + noise);
    rgb[i + 1] = static_cast<std::uint8_t>(243 + noise);
    rgb[i + 2] = static_cast<std::uint8_t>(234 + noise);
  }
  // Paints a solid colour over a rectangle clipped to the page. The rectangle is half-open, as in
  // BilevelPage::fill.
  auto paint = [&rgb, width = width, height = height](
                   int x0, int y0, int x1, int y1, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    for (int y = std::max(y0, 0); y < std::min(y1, height); ++y) {
      for (int x = std::max(x0, 0); x < std::min(x1, width); ++x) {
        std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        p[0] = r;
        p[1] = g;
        p[2] = b;
      }
    }
  };
  paint(40, 40, width - 40, 120, 30, 80, 160);  // heading band
  // The heading text is near-white over the band. Below it, the body text is small and dark blue.
  draw_text_block(random, 60, 60, width / 2, 110, 14, 24, 30, 3,
                  [&](int x0, int y0, int x1, int y1) { paint(x0, y0, x1, y1, 250, 250, 250); });
  draw_text_block(random, 60, 160, width - 60, 600, 8, 13, 19, 1,
                  [&](int x0, int y0, int x1, int y1) { paint(x0, y0, x1, y1, 20, 30, 70); });
  // A photograph: smooth light and colour with grain.
  for (int y = 640; y < 1040; ++y) {
    for (int x = 120; x < 730; ++x) {
      std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      const int grain = static_cast<int>(random.next() % 9) - 4;
      p[0] = static_cast<std::uint8_t>(std::clamp((x - 120) * 200 / 610 + 30 + grain, 0, 255));
      p[1] = static_cast<std::uint8_t>(std::clamp((y - 640) * 180 / 400 + 40 + grain, 0, 255));
      p[2] = static_cast<std::uint8_t>(
          std::clamp(((x + y + number * 37) % 400) / 2 + 20 + grain, 0, 255));
    }
  }
  return rgb;
}

}  // namespace

void write_fax_document(const std::string& path, int pages) {
  // One cache is shared by every row callback. The shared_ptr keeps it alive as long as any copy
  // of a callback does.
  auto cache = std::make_shared<PageCache<BilevelPage>>(draw_fax_page);
  std::vector<test_pages::TiffPage> tiff_pages(static_cast<std::size_t>(pages));
  for (int number = 0; number < pages; ++number) {
    test_pages::TiffPage& p = tiff_pages[static_cast<std::size_t>(number)];
    p.width = 1728;
    p.height = 2200;
    p.xres = p.yres = 200;
    // Copies one packed row, which is 216 bytes for this width. number is captured by value, so
    // each callback reads its own page.
    p.fill_row = [cache, number](int y, std::uint8_t* row) {
      const BilevelPage& page = cache->page(number);
      std::copy_n(page.row(y), page.row_bytes(), row);
    };
  }
  test_pages::write_tiff_pages(path, tiff_pages);
}

void write_colour_document(const std::string& path, int pages) {
  constexpr int width = 850;
  auto cache = std::make_shared<PageCache<std::vector<std::uint8_t>>>(draw_colour_page);
  std::vector<test_pages::TiffPage> tiff_pages(static_cast<std::size_t>(pages));
  for (int number = 0; number < pages; ++number) {
    test_pages::TiffPage& p = tiff_pages[static_cast<std::size_t>(number)];
    p.width = width;
    p.height = 1100;
    p.bits = 8;
    p.samples = 3;
    p.photometric = PHOTOMETRIC_RGB;
    p.compression = COMPRESSION_LZW;
    p.predictor = PREDICTOR_HORIZONTAL;
    p.xres = p.yres = 100;
    // libtiff's default strips: as many rows as fit in 8 KiB.
    p.rows_per_strip = 8192 / (width * 3);
    p.fill_row = [cache, number](int y, std::uint8_t* row) {
      const std::vector<std::uint8_t>& rgb = cache->page(number);
      // Row y starts y * 2550 bytes into the page buffer.
      std::copy_n(rgb.begin() + static_cast<std::ptrdiff_t>(y) * width * 3, width * 3, row);
    };
  }
  test_pages::write_tiff_pages(path, tiff_pages);
}

}  // namespace bench_split
