/*
 * The editor's main window: a canvas in a scroll area, under a File menu whose actions carry their
 * command numbers as data. Every menu pick goes through choose, which lets the session's menu
 * filter hooks claim it before carry_out opens, saves or closes. Items inserted by other programs
 * take the same route. Once join_desktop succeeds, title and menu changes are republished through
 * the presence. Closing asks to save changes before the window is withdrawn. Problems are printed,
 * shown in the status bar and shown in a message box.
 */
#include "paint_window.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QMenuBar>
#include <QMessageBox>
#include <QSaveFile>
#include <QScrollArea>
#include <QStatusBar>

#include <cstdio>

#include "desktop/hooks.h"
#include "desktop/session.h"
#include "desktop_presence.h"
#include "painter/paint_commands.h"

PaintWindow::PaintWindow() {
  canvas_ = new PaintCanvas;
  auto* scroller = new QScrollArea;
  scroller->setWidget(canvas_);
  setCentralWidget(scroller);

  QMenu* file = menuBar()->addMenu(tr("&File"));
  add_command(file, tr("&Open..."), painter::kOpenCommand);
  add_command(file, tr("&Save"), painter::kSaveCommand);
  file->addSeparator();
  add_command(file, tr("E&xit"), painter::kExitCommand);
  update_title();
}

PaintWindow::~PaintWindow() = default;

QAction* PaintWindow::add_command(QMenu* menu, const QString& text, std::uint32_t command) {
  QAction* action = menu->addAction(text);
  // This number is what describe publishes as the item's id, and what choose receives.
  action->setData(command);
  connect(action, &QAction::triggered, this, [this, command] { choose(command); });
  return action;
}

void PaintWindow::show_problem(const QString& text) {
  std::fprintf(stderr, "Paint: %s\n", text.toLocal8Bit().constData());
  statusBar()->showMessage(text);
  // Not modal: the editor keeps running for whoever drives it.
  auto* box = new QMessageBox(QMessageBox::Warning, tr("Paint"), text, QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

void PaintWindow::update_title() {
  // Only the file name shows: "/pics/cat.png" gives "cat.png - Paint", and no path gives "Untitled
  // - Paint". Before join_desktop nothing is published.
  const QString name = path_.isEmpty() ? tr("Untitled") : QFileInfo(path_).fileName();
  setWindowTitle(name + " - " + painter::kTitleSuffix);
  if (presence_) presence_->publish_title(windowTitle());
}

bool PaintWindow::open_picture(const QString& path) {
  if (!QFileInfo::exists(path)) {
    canvas_->set_picture(QImage());
    // The name is kept, so the first save creates the file there.
    path_ = path;
    update_title();
    return true;
  }
  QImageReader reader(path);
  reader.setAutoTransform(true);
  QImage picture = reader.read();
  if (picture.isNull()) {
    show_problem(tr("Cannot read the picture %1: %2").arg(path, reader.errorString()));
    // path_ and the canvas are left as they were.
    return false;
  }
  canvas_->set_picture(std::move(picture));
  path_ = path;
  update_title();
  return true;
}

bool PaintWindow::save_picture() {
  if (path_.isEmpty()) {
    show_problem(tr("The picture has no file name to save to."));
    return false;
  }
  // The picture goes to a temporary file beside the old one, which it replaces only when whole.
  QSaveFile file(path_);
  if (!file.open(QIODevice::WriteOnly)) {
    show_problem(tr("Cannot save the picture %1: %2").arg(path_, file.errorString()));
    return false;
  }
  QImageWriter writer(&file, QFileInfo(path_).suffix().toLatin1());
  if (!writer.write(canvas_->picture())) {
    // The existing file is left as it was; nothing partly written replaces it.
    file.cancelWriting();
    show_problem(tr("Cannot save the picture %1: %2").arg(path_, writer.errorString()));
    return false;
  }
  if (!file.commit()) {
    show_problem(tr("Cannot save the picture %1: %2").arg(path_, file.errorString()));
    return false;
  }
  canvas_->mark_saved();
  statusBar()->showMessage(tr("Saved %1").arg(path_));
  return true;
}

// Title and menus are published right after joining, because changes made before it had no
// presence to go to.
void PaintWindow::join_desktop() {
  try {
    presence_ = std::make_unique<DesktopPresence>(*this);
    presence_->publish_title(windowTitle());
    menus_changed();
  } catch (const desktop::Error& error) {
    presence_.reset();
    std::fprintf(stderr, "Paint: other programs will not see this window: %s\n", error.what());
  }
}

void PaintWindow::menus_changed() {
  if (presence_) presence_->publish_menus(*menuBar());
}

void PaintWindow::choose(std::uint32_t command) {
  // Without a presence there are no hooks to ask.
  if (presence_) {
    // The pick is offered as a command message on this window's handle, with the command in the
    // word parameter, the same form handle_message reads.
    const desktop::Message message{presence_->handle(), desktop::kCommandMessage, command, 0};
    try {
      // A true answer means a hook took the command, and the editor does nothing more with it.
      if (desktop::call_message_filter_hooks(desktop::kMenuFilterCode, message)) return;
    } catch (const desktop::Error& error) {
      // A desktop gone away must not cost the picture: the command is carried out unhooked.
      std::fprintf(stderr, "Paint: the menu's hooks cannot be asked: %s\n", error.what());
    }
  }
  carry_out(command);
}

std::int64_t PaintWindow::carry_out(std::uint32_t command) {
  switch (command) {
    case painter::kOpenCommand: {
      const QString path = QFileDialog::getOpenFileName(this, tr("Open"), QFileInfo(path_).path(),
                                                        tr("Pictures (*.png *.jpg *.jpeg *.bmp *.gif)"));
      // A cancelled dialog gives an empty path and the answer 0. The answer is 1 only when the
      // picture opened.
      return !path.isEmpty() && open_picture(path);
    }
    case painter::kSaveCommand:
      return save_picture() ? 1 : 0;
    case painter::kExitCommand:
      // close() runs closeEvent, which may ask to save. The answer is 1 even if the user then
      // cancels.
      close();
      return 1;
    default:
      return 0;  // an item another program added and its hook did not take
  }
}

bool PaintWindow::insert_menu_item(int submenu, int position, std::uint32_t command, const QString& text,
                                   bool checked, bool separator) {
  const auto menus = menuBar()->actions();
  // submenu indexes the menu bar's entries, so 0 is File. An entry without a pull-down is refused.
  if (submenu < 0 || submenu >= menus.size() || !menus[submenu]->menu()) return false;
  QMenu* menu = menus[submenu]->menu();
  const auto items = menu->actions();
  // A negative position, or one past the end, gives a null before, and insertAction then appends.
  QAction* before = position >= 0 && position < items.size() ? items[position] : nullptr;
  QAction* action = nullptr;
  if (separator) {
    action = new QAction(menu);
    action->setSeparator(true);
  } else {
    action = new QAction(text, menu);
    action->setData(command);
    // A check mark stays as it was put, whatever the user picks.
    action->setCheckable(checked);
    action->setChecked(checked);
    // Triggering a checkable action toggles it before this runs, so setting it back here undoes
    // the user's toggle.
    connect(action, &QAction::triggered, this, [this, action, checked, command] {
      action->setChecked(checked);
      choose(command);
    });
  }
  menu->insertAction(before, action);
  // Republished so that other programs see the new item.
  menus_changed();
  return true;
}

void PaintWindow::closeEvent(QCloseEvent* event) {
  if (canvas_->is_modified()) {
    const auto answer = QMessageBox::question(this, tr("Paint"), tr("Save changes to %1?").arg(windowTitle()),
                                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    // A save that fails keeps the window open with its changes; Discard closes without saving.
    if (answer == QMessageBox::Cancel || (answer == QMessageBox::Save && !save_picture())) {
      event->ignore();
      return;
    }
  }
  event->accept();
  // Withdrawn only once the close is accepted, so a cancelled close leaves the window findable.
  if (presence_) presence_->withdraw();
}

void PaintWindow::changeEvent(QEvent* event) {
  // Becoming the active window also raises the published window.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && presence_) presence_->raise();
  QMainWindow::changeEvent(event);
}
