// The editor's window as other programs of the session see it: its title and menus published,
// their requests carried out on the real window from the editor's event loop.
#pragma once

#include <QSocketNotifier>
#include <QString>

#include <memory>

#include "desktop/request_server.h"
#include "desktop/window_record.h"

class PaintWindow;
class QMenuBar;

class DesktopPresence : public desktop::WindowRequestHandler {
 public:
  // A desktop::Error when the session desktop cannot be reached.
  explicit DesktopPresence(PaintWindow& window);
  ~DesktopPresence() override;

  desktop::WindowHandle handle() const { return handle_; }
  void publish_title(const QString& title);
  void publish_menus(const QMenuBar& bar);
  void raise();
  // The window has closed: others no longer find it.
  void withdraw();

  bool insert_menu_item(desktop::WindowHandle window, int submenu, int position,
                        const desktop::MenuItem& item) override;
  bool choose_menu_command(desktop::WindowHandle window, std::uint32_t command) override;
  std::int64_t handle_message(const desktop::Message& message) override;

 private:
  template <typename Change>
  void keep_editing(Change change);

  PaintWindow& window_;
  std::unique_ptr<desktop::PublishedWindow> published_;
  desktop::WindowHandle handle_ = 0;
  desktop::RequestServer server_;
  QSocketNotifier notifier_;
};
