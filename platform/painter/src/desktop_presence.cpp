/*
 * Publishes the editor's window on the session desktop and answers the desktop's requests about
 * it. The constructor publishes the window under its current title and keeps its handle. A socket
 * notifier calls the request server whenever its socket is readable, so requests are served from
 * the editor's event loop. Requests naming another handle, or arriving after withdraw, are
 * refused. Title, menu and raise changes go through keep_editing, which prints desktop errors and
 * carries on.
 */
#include "desktop_presence.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <cstdio>

#include "desktop/session.h"

#include "paint_window.h"

namespace {

// Only bar entries that have a pull-down become menus. An item's id is the command number that
// add_command stored in the action's data.
std::vector<desktop::Menu> describe(const QMenuBar& bar) {
  std::vector<desktop::Menu> menus;
  for (const QAction* entry : bar.actions()) {
    if (!entry->menu()) continue;
    desktop::Menu menu{entry->menu()->title().toStdString(), {}};
    for (const QAction* action : entry->menu()->actions()) {
      desktop::MenuItem item;
      item.separator = action->isSeparator();
      if (!item.separator) {
        item.id = action->data().toUInt();
        item.text = action->text().toStdString();
        item.checked = action->isCheckable() && action->isChecked();
      }
      menu.items.push_back(std::move(item));
    }
    menus.push_back(std::move(menu));
  }
  return menus;
}

}  // namespace

// Members are built in declaration order: published_ must exist before handle_ reads it, and
// server_ before notifier_ takes its socket.
DesktopPresence::DesktopPresence(PaintWindow& window)
    : window_(window),
      published_(std::make_unique<desktop::PublishedWindow>(window.windowTitle().toStdString())),
      handle_(published_->handle()),
      server_(*this),
      notifier_(server_.socket(), QSocketNotifier::Read) {
  QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { server_.serve_pending(); });
}

DesktopPresence::~DesktopPresence() = default;

// The picture matters more than being seen: a desktop that fails is reported, never fatal.
template <typename Change>
void DesktopPresence::keep_editing(Change change) {
  // After withdraw there is nothing published, and changes are dropped.
  if (!published_) return;
  try {
    change(*published_);
  } catch (const desktop::Error& error) {
    std::fprintf(stderr, "Paint: %s\n", error.what());
  }
}

void DesktopPresence::publish_title(const QString& title) {
  keep_editing([&title](desktop::PublishedWindow& window) { window.set_title(title.toStdString()); });
}

void DesktopPresence::publish_menus(const QMenuBar& bar) {
  keep_editing([&bar](desktop::PublishedWindow& window) { window.set_menus(true, describe(bar)); });
}

void DesktopPresence::raise() {
  keep_editing([](desktop::PublishedWindow& window) { window.raise(); });
}

// With published_ null, each request handler refuses from now on.
void DesktopPresence::withdraw() { published_.reset(); }

bool DesktopPresence::insert_menu_item(desktop::WindowHandle window, int submenu, int position,
                                       const desktop::MenuItem& item) {
  if (window != handle_ || !published_) return false;
  return window_.insert_menu_item(submenu, position, item.id, QString::fromStdString(item.text), item.checked,
                                  item.separator);
}

bool DesktopPresence::choose_menu_command(desktop::WindowHandle window, std::uint32_t command) {
  if (window != handle_ || !published_) return false;
  // After the answer: the command may close the window, and its hooks may send to it.
  QTimer::singleShot(0, &window_, [this, command] { window_.choose(command); });
  return true;
}

std::int64_t DesktopPresence::handle_message(const desktop::Message& message) {
  if (message.window != handle_ || !published_) return 0;
  switch (message.message) {
    case desktop::kCommandMessage:
      // The command runs at once rather than on a timer, so its result, for example 1 for a saved
      // picture, becomes the message's answer.
      return window_.carry_out(static_cast<std::uint32_t>(message.wparam));
    case desktop::kCloseMessage:
      // The answer 1 only means the close was asked for: it runs later from the event loop, and
      // closeEvent may still cancel it.
      QTimer::singleShot(0, &window_, [this] { window_.close(); });
      return 1;
    default:
      return 0;
  }
}
