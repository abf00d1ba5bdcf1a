// A tooltip window for one tool: the whole client area of its window. The owner relays its
// mouse messages; after the pointer has rested for the initial delay the text shows below the
// pointer, wrapped at the maximum width, until the pointer leaves the tool, a button is pressed,
// the tip is deactivated or the pop-down delay ends.
#pragma once

#include <QPointer>
#include <QTimer>
#include <memory>
#include <string>

#include "ui/geometry.h"
#include "ui/messages.h"

class QLabel;
class QObject;

namespace ui {

class Window;

class ToolTip {
 public:
  ToolTip();
  ~ToolTip();
  ToolTip(const ToolTip&) = delete;
  ToolTip& operator=(const ToolTip&) = delete;

  // Makes the tip window for the owner; false when it exists already or there is no owner.
  bool Create(Window* owner);
  bool IsCreated() const { return owner_ != nullptr; }
  // The one tool, for the window's whole client area; false for another window than the owner.
  bool AddTool(Window* window, const std::string& text = {});
  void UpdateTipText(const std::string& text, Window* window);
  std::string GetText() const { return text_; }
  // 0 or less: no wrapping. Returns the width before.
  int SetMaxTipWidth(int width);
  int GetMaxTipWidth() const { return max_width_; }
  // A deactivated tip hides and ignores relayed messages.
  void Activate(bool active);
  bool IsActive() const { return active_; }
  // The rest before the tip shows (0 shows it at once); the tip pops down after ten times it.
  void SetDelayTime(int initial_ms);

  // The owner's mouse messages, in its client coordinates.
  void RelayEvent(const Message& m);
  void Pop();

  bool IsShowing() const;
  // The text as shown (line breaks as "\n"); "" when hidden.
  std::string ShownText() const;
  // The tip window's rectangle in screen coordinates (empty when hidden).
  Rect ShownRect() const;

 private:
  void Show();

  Window* owner_ = nullptr;
  QPointer<QLabel> label_;
  std::unique_ptr<QObject> leave_watch_;  // the pointer leaving the owner takes the tip away
  QTimer show_timer_;
  QTimer pop_timer_;
  std::string text_;
  int max_width_ = 0;
  int initial_ms_ = 500;
  bool active_ = false;
  bool has_tool_ = false;
  Point last_point_;
};

}  // namespace ui
