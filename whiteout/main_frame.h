// The program's own window: menus, toolbar and status bar around the scrolled view. Commands
// from menus, buttons and accelerator keys go to one command target by id; a command without a
// handler there shows disabled and its keys do nothing.
#pragma once

#include <QMainWindow>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QToolBar;

namespace cvnwhite {

class ScrollFrame;
struct Menu;
struct Accelerator;

class CommandTarget {
 public:
  virtual ~CommandTarget() = default;
  // Runs the command; false when nothing handles it.
  virtual bool OnCommand(int id) = 0;
  // Whether the command is offered now; nothing when nothing handles it (shown disabled).
  virtual std::optional<bool> CommandEnabled(int id) const = 0;
};

class CMainFrame : public QMainWindow {
 public:
  explicit CMainFrame(CommandTarget& target);

  ScrollFrame& scroll_frame() { return *scroll_frame_; }
  QToolBar* toolbar() const { return toolbar_; }
  // The menu item and the toolbar button of a command (nullptr when it has none).
  QAction* MenuAction(int id) const;
  QAction* ToolbarAction(int id) const;
  QLabel* MessagePane() const { return message_pane_; }
  // The indicator panes "CAP", "NUM", "SCRL".
  std::vector<QLabel*> IndicatorPanes() const { return indicators_; }

  // Enables the commands as the target says, and shows the document's title in the caption.
  void UpdateCommandUI();
  void SetDocumentTitle(const std::string& title);
  // True when the key was an accelerator (its command runs when enabled).
  bool HandleAccelerator(unsigned modifiers, unsigned virtual_key);
  // Replaces the menu bar and the accelerator table (the embedded and in-place states').
  void SetResources(std::span<const Menu> menus, std::span<const Accelerator> accelerators);
  // Runs a command as a menu would: only when enabled; false when it did not run.
  bool RunCommand(int id);

  // Asked before the window closes (the framework's save prompt); false keeps it open.
  void SetCloseCheck(std::function<bool()> check) { close_check_ = std::move(check); }
  // Told once the window has closed.
  void SetClosedHandler(std::function<void()> handler) { closed_ = std::move(handler); }
  bool IsClosed() const { return is_closed_; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QAction* AddAction(int id, const QString& text, bool toolbar);
  void BuildMenus(std::span<const Menu> menus);
  void BuildToolbar();
  void BuildStatusBar();

  CommandTarget& target_;
  ScrollFrame* scroll_frame_;
  QToolBar* toolbar_ = nullptr;
  QLabel* message_pane_ = nullptr;
  std::vector<QLabel*> indicators_;
  std::map<int, QAction*> menu_actions_;
  std::span<const Accelerator> accelerators_;
  std::map<int, QAction*> toolbar_actions_;
  std::function<bool()> close_check_;
  std::function<void()> closed_;
  bool is_closed_ = false;
};

}  // namespace cvnwhite
