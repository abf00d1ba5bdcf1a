// Pages written by the tests themselves, a temporary folder, and an editor started on a page
// with its dialogs answered from a queue.
#pragma once

#include <QApplication>
#include <QTest>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cvnwhite_app.h"
#include "imaging/image.h"
#include "ui/dialogs.h"

namespace cvnwhite::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The colour every test page has at a pixel: never white, different from its neighbours.
imaging::Rgba PatternColor(int x, int y);
bool PatternBit(int x, int y);           // true: black

// Pages in each format, with the pattern (PNG with alpha: alpha 100 + (x+y) % 100).
void WritePng(const std::string& path, int w, int h, bool alpha = false);
void WriteBmp(const std::string& path, int w, int h);
void WriteJpeg(const std::string& path, int w, int h, bool grey = false);
// One-bit pages, Group 4, at this resolution; pages > 1 adds that many pages.
void WriteG4Tiff(const std::string& path, int w, int h, float dpi, int pages = 1);
// Colour pages, LZW; page p has pattern colours shifted by p.
void WriteLzwTiff(const std::string& path, int w, int h, int pages);
void WriteJpeg2000(const std::string& path, int w, int h);

struct TiffInfo {
  int pages = 0;
  int compression = 0;
  float x_dpi = 0, y_dpi = 0;
  int width = 0, height = 0;
};
TiffInfo ReadTiffInfo(const std::string& path);

imaging::Image Load(const std::string& path);

// Gives queued calls and events a chance to run.
inline void Pump() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// An editor started with args, its window restored at 640 x 480 client, dialogs scripted.
class Editor {
 public:
  explicit Editor(std::vector<std::string> args, int width = 640, int height = 480);
  ~Editor();
  bool started() const { return started_; }
  CCvnwhiteApp& app() { return *app_; }
  CCvnwhiteDoc& doc() { return app_->document(); }
  CCvnwhiteView& view() { return app_->view(); }
  CMainFrame& frame() { return app_->main_frame(); }
  ui::ScriptedDialogService& dialogs() { return dialogs_; }

  // Real mouse events on the view, in its client coordinates.
  void Drag(QPoint from, QPoint to, int steps = 4);
  void SetZoom(float zoom);  // through the zoom commands

 private:
  ui::ScriptedDialogService dialogs_;
  ui::ScopedDialogService scope_{dialogs_};
  std::unique_ptr<CCvnwhiteApp> app_;
  bool started_ = false;
};

}  // namespace cvnwhite::testing
