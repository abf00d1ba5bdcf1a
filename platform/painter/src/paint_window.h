// The picture editor's main window: the picture under a File menu, titled after the picture.
#pragma once

#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

#include "paint_canvas.h"

class DesktopPresence;

class PaintWindow : public QMainWindow {
 public:
  PaintWindow();
  ~PaintWindow() override;

  // Opens the picture; a file that does not exist yet starts as a blank picture of that name.
  // False, with the reason shown and the current picture kept, when it cannot be read.
  bool open_picture(const QString& path);
  // Writes the picture to its file whole (never a half-written file); false with the reason shown.
  bool save_picture();

  PaintCanvas& canvas() { return *canvas_; }
  const QString& picture_path() const { return path_; }

  // Publishes the window on the session desktop, where other programs find it; the editor
  // works without, with a warning, when the desktop cannot be reached.
  void join_desktop();

  // A command picked from the menus: the menu hooks see it before the editor does.
  void choose(std::uint32_t command);
  // A command carried out directly; its result (the save command answers 1 when it saved).
  std::int64_t carry_out(std::uint32_t command);
  // Adds an item to a pull-down menu by position (past the end appends); false when there is
  // no such menu.
  bool insert_menu_item(int submenu, int position, std::uint32_t command, const QString& text, bool checked,
                        bool separator);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QAction* add_command(QMenu* menu, const QString& text, std::uint32_t command);
  void show_problem(const QString& text);
  void update_title();
  void menus_changed();

  PaintCanvas* canvas_ = nullptr;
  QString path_;
  std::unique_ptr<DesktopPresence> presence_;
};
