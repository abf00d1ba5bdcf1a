/*
 * Helpers shared by the editor tests: a self-removing temp folder, deterministic pixel patterns,
 * writers that produce a page in each supported format, a TIFF header reader, a loader and an
 * Editor that starts the application with its window shown. The page writers draw from
 * PatternColor and PatternBit, so a test can recompute any pixel it expects, shifted by page index
 * for multi-page TIFFs. Editor starts through InitInstance and exposes started(); its other
 * members are usable only when that is true. Its destructor clears the modified flag before
 * closing, so teardown raises no save prompt.
 */
#include "test_support.h"

#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <QImage>
#include <stdexcept>

#include "commands.h"
#include "cvnwhite_view.h"
#include "tiff_pages.h"

namespace cvnwhite::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "cvnwhite-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place in the writable string buffer and returns null on
  // failure.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Owner permissions are restored first so that remove_all can enter folders a test made
  // unreadable. Both calls use an error_code so the destructor never throws.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
  std::filesystem::remove_all(path_, ec);
}

imaging::Rgba PatternColor(int x, int y) {
  // Each channel is taken modulo 240, so it never exceeds 239 and pattern pixels cannot be
  // mistaken for whitened ones. At 10,5 the colour is 75, 28, 25.
  return {std::uint8_t((x * 7 + y) % 240), std::uint8_t((y * 5 + x / 3) % 240), std::uint8_t((x + y * 3) % 240), 255};
}
// True in one of every three 3 x 2 cells along a diagonal.
bool PatternBit(int x, int y) { return ((x / 3) + (y / 2)) % 3 == 0; }

namespace {

QImage PatternImage(int w, int h, bool alpha) {
  QImage image(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const imaging::Rgba c = PatternColor(x, y);
      // With alpha, the alpha value runs from 100 to 199, so it is never fully transparent or
      // opaque.
      image.setPixel(x, y, qRgba(c.red, c.green, c.blue, alpha ? 100 + (x + y) % 100 : 255));
    }
  }
  return image;
}

// A quality of -1 leaves the choice to Qt's default. Any write failure throws.
void Save(const QImage& image, const std::string& path, const char* format, int quality = -1) {
  if (!image.save(QString::fromStdString(path), format, quality)) throw std::runtime_error("cannot write " + path);
}

}  // namespace

void WritePng(const std::string& path, int w, int h, bool alpha) { Save(PatternImage(w, h, alpha), path, "PNG"); }
void WriteBmp(const std::string& path, int w, int h) { Save(PatternImage(w, h, false), path, "BMP"); }

void WriteJpeg(const std::string& path, int w, int h, bool grey) {
  // Smooth gradients, which JPEG keeps close through another round of compression.
  QImage image(w, h, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // v runs from 40 at 0,0 to just under 160 at the far corner.
      const int v = 40 + (x + y) * 120 / (w + h);
      if (grey) {
        // Format_Grayscale8 holds one byte per pixel, so the value goes straight into the
        // scanline.
        image.scanLine(y)[x] = std::uint8_t(v);
      } else {
        image.setPixel(x, y, qRgb(v, 200 - v, 60 + x * 100 / w));
      }
    }
  }
  Save(image, path, "JPEG", 95);
}

void WriteG4Tiff(const std::string& path, int w, int h, float dpi, int pages) {
  std::vector<test_pages::TiffPage> tiff_pages;
  for (int p = 0; p < pages; ++p) {
    tiff_pages.push_back({.width = w,
                          .height = h,
                          .xres = dpi,
                          .yres = dpi,
                          .fill_row = [w, p](int y, std::uint8_t* row) {
                            for (int x = 0; x < w; ++x) {
                              // Page p is the pattern shifted by p columns, so the pages differ.
                              if (PatternBit(x + p, y)) test_pages::set_bit(row, x);  // 1 is black
                            }
                          }});
  }
  test_pages::write_tiff_pages(path, tiff_pages);
}

void WriteLzwTiff(const std::string& path, int w, int h, int pages) {
  std::vector<test_pages::TiffPage> tiff_pages;
  for (int p = 0; p < pages; ++p) {
    tiff_pages.push_back({.width = w,
                          .height = h,
                          .bits = 8,
                          .samples = 3,
                          .photometric = PHOTOMETRIC_RGB,
                          .compression = COMPRESSION_LZW,
                          .xres = 150,
                          .yres = 150,
                          .rows_per_strip = 16,
                          .fill_row = [w, p](int y, std::uint8_t* row) {
                            for (int x = 0; x < w; ++x) {
                              // Page p uses PatternColor(x + p, y), which the three-page test
                              // recomputes for pages 1 and 2.
                              const imaging::Rgba c = PatternColor(x + p, y);
                              row[3 * x] = c.red;
                              row[3 * x + 1] = c.green;
                              row[3 * x + 2] = c.blue;
                            }
                          }});
  }
  test_pages::write_tiff_pages(path, tiff_pages);
}

void WriteJpeg2000(const std::string& path, int w, int h) {
  // The JPEG 2000 file is encoded by the imaging library itself from a temporary PNG, which is
  // removed afterwards.
  const std::string png = path + ".source.png";
  WritePng(png, w, h);
  imaging::LoadResult loaded = imaging::Image::load(png);
  if (!loaded) throw std::runtime_error(loaded.error);
  if (auto saved = loaded.image.save(path, imaging::Format::Jp2); !saved) throw std::runtime_error(saved.error);
  std::filesystem::remove(png);
}

TiffInfo ReadTiffInfo(const std::string& path) {
  TiffInfo info;
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  // If the file cannot be opened, a default TiffInfo is returned.
  if (!tif) return info;
  std::uint16_t compression = 0;
  std::uint32_t w = 0, h = 0;
  // Compression, size and resolution come from the first directory only; pages counts every
  // directory.
  TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  TIFFGetField(tif, TIFFTAG_XRESOLUTION, &info.x_dpi);
  TIFFGetField(tif, TIFFTAG_YRESOLUTION, &info.y_dpi);
  info.compression = compression;
  info.width = int(w);
  info.height = int(h);
  info.pages = TIFFNumberOfDirectories(tif);
  TIFFClose(tif);
  return info;
}

imaging::Image Load(const std::string& path) {
  imaging::LoadResult loaded = imaging::Image::load(path);
  // A load failure is recorded without stopping the test, and the image is returned anyway.
  if (!loaded) ADD_FAILURE() << loaded.error;
  return std::move(loaded.image);
}

Editor::Editor(std::vector<std::string> args, int width, int height) : app_(std::make_unique<CCvnwhiteApp>()) {
  started_ = app_->InitInstance(args);
  // If the start fails, no window exists and the other members must not be used.
  if (!started_) return;
  frame().showNormal();
  frame().resize(width, height);
  if (!QTest::qWaitForWindowExposed(&frame())) ADD_FAILURE() << "window not shown";
  Pump();
  // The view is updated for the page and zoom again after the resize, so that its layout matches
  // the new window size.
  view().OnUpdate(nullptr, kHintPageOrZoom);
  Pump();
}

Editor::~Editor() {
  if (started_ && !frame().IsClosed()) {
    // Clearing the modified flag lets close() go ahead without asking to save.
    doc().SetModifiedFlag(false);
    frame().close();
  }
  Pump();
  app_.reset();
}

void Editor::Drag(QPoint from, QPoint to, int steps) {
  QWidget* target = &view();
  QTest::mouseMove(target, from);
  QTest::mousePress(target, Qt::LeftButton, {}, from);
  // Intermediate points fall at equal fractions of the way. From 40 to 140 in 4 steps, they are
  // 65, 90, 115 and 140.
  for (int i = 1; i <= steps; ++i) QTest::mouseMove(target, from + (to - from) * i / steps);
  QTest::mouseRelease(target, Qt::LeftButton, {}, to);
  Pump();
}

void Editor::SetZoom(float zoom) {
  // Zoom-in or zoom-out commands are issued at most 20 times. The comparison is exact, so only a
  // zoom level those commands reach can be set.
  for (int guard = 0; guard < 20 && doc().zoom() != zoom; ++guard) {
    frame().RunCommand(doc().zoom() < zoom ? ID_ZOOM_IN : ID_ZOOM_OUT);
  }
  Pump();
  if (doc().zoom() != zoom) ADD_FAILURE() << "zoom " << zoom << " not reached";
}

}  // namespace cvnwhite::testing
