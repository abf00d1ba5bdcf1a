// Comparisons the tests share.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/image.h"

namespace testpages {

// Row-major order: pixel (x,y) sits at index y * width + x.
inline std::vector<imaging::Rgba> all_pixels(const imaging::Image& image) {
  std::vector<imaging::Rgba> out;
  out.reserve(static_cast<std::size_t>(image.width()) * image.height());
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) out.push_back(image.pixel_color(x, y));
  }
  return out;
}

// Mean difference a colour channel, for lossy formats.
inline double mean_difference(const imaging::Image& image, imaging::Rgba (*expected)(int, int)) {
  double sum = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      imaging::Rgba a = image.pixel_color(x, y), b = expected(x, y);
      sum += std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
    }
  }
  // Alpha is ignored; dividing by three times the pixel count gives the mean difference per
  // channel on a 0 to 255 scale.
  return sum / (3.0 * image.width() * image.height());
}

inline std::string describe(imaging::Rgba c) {
  char text[32];
  // Prints (red,green,blue,alpha) for failure messages.
  std::snprintf(text, sizeof text, "(%d,%d,%d,%d)", c.red, c.green, c.blue, c.alpha);
  return text;
}

}  // namespace testpages
