// Pages the tests write themselves with the real libraries, and a temporary folder for them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "imaging/pixel.h"

namespace testpages {

// A folder removed with everything in it when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  std::vector<std::string> names() const;  // what the folder holds now
 private:
  std::filesystem::path path_;
};

// The colour of each test pattern at (x, y): distinct enough that a misplaced row shows.
using Pattern = std::function<imaging::Rgba(int x, int y)>;
imaging::Rgba colour_pattern(int x, int y);
std::uint8_t grey_pattern(int x, int y);
bool black_pattern(int x, int y);  // bilevel pages: true is black

void write_jpeg(const std::string& path, int w, int h, bool grey, int quality, int dpi);
// Bit depth 8 unless noted. Palette: the colours given (indices from index_pattern).
void write_png_rgba(const std::string& path, int w, int h);
void write_png_rgb(const std::string& path, int w, int h, int dpi);
void write_png_grey(const std::string& path, int w, int h);
void write_png_palette(const std::string& path, int w, int h, const std::vector<imaging::Rgba>& palette);
std::uint8_t index_pattern(int x, int y, int entries);

struct TiffPage {
  int width = 0, height = 0;
  int bits = 8, samples = 3;
  std::uint16_t photometric = 2;   // PHOTOMETRIC_RGB
  std::uint16_t compression = 5;   // COMPRESSION_LZW
  float dpi = 0;
  int seed = 0;                    // varies the pattern from page to page
  std::vector<imaging::Rgba> palette = {};
};
void write_tiff(const std::string& path, const std::vector<TiffPage>& pages);
// Decoded bytes of every strip of page `index`, for comparing pages of two files.
std::vector<std::uint8_t> tiff_page_bytes(const std::string& path, int index);
int tiff_page_count(const std::string& path);

void write_jpeg2000(const std::string& path, int w, int h, bool jp2);
void write_bmp24(const std::string& path, int w, int h, int dpi);
void write_bmp8(const std::string& path, int w, int h, const std::vector<imaging::Rgba>& palette);
void write_bmp1(const std::string& path, int w, int h);

std::string read_bytes(const std::string& path);
void write_bytes(const std::string& path, const std::string& bytes);

}  // namespace testpages
