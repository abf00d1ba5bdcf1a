/*
 * A tooltip with a single tool, its owner window. RelayEvent receives the owner's mouse messages:
 * a move inside the client area starts a single-shot show timer, while a button, the wheel or a
 * move outside pops the tip. Show sizes a plain-text label to the text, places it below the
 * pointer in screen coordinates and starts the pop timer; Pop stops both timers and hides the
 * label. An event filter on the owner pops the tip when the pointer leaves or the owner hides.
 * Create must come before AddTool, and only the owner itself is accepted as the tool.
 */
#include "ui/tool_tip.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <functional>

#include "ui/qt_bridge.h"
#include "ui/window.h"

namespace ui {

namespace {
constexpr int kMargin = 3;
constexpr int kBelowPointer = 20;  // the tip stands clear of the pointer's shape

class LeaveWatch : public QObject {
 public:
  explicit LeaveWatch(std::function<void()> left) : left_(std::move(left)) {}
  bool eventFilter(QObject*, QEvent* e) override {
    // Returning false lets the owner still receive the event.
    if (e->type() == QEvent::Leave || e->type() == QEvent::Hide) left_();
    return false;
  }

 private:
  std::function<void()> left_;
};

QString ShownForm(const std::string& text) {
  QString s = ToQString(text);
  // "\r\n" is replaced first and a lone "\r" after, so a CRLF becomes one line break, not two.
  s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}
}  // namespace

ToolTip::ToolTip() {
  show_timer_.setSingleShot(true);
  pop_timer_.setSingleShot(true);
  QObject::connect(&show_timer_, &QTimer::timeout, [this] { Show(); });
  QObject::connect(&pop_timer_, &QTimer::timeout, [this] { Pop(); });
}

// label_ is a guarded pointer: when the label already went with its owner widget, data() is null
// and nothing is deleted.
ToolTip::~ToolTip() { delete label_.data(); }

bool ToolTip::Create(Window* owner) {
  // Create succeeds only once per tooltip and needs an owner.
  if (owner_ || !owner) return false;
  owner_ = owner;
  // A child of the owner in Qt's sense, so that it goes with the owner's widget; a window of
  // its own on the screen.
  label_ = new QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint);
  // The tip shows without taking activation or focus from the owner.
  label_->setAttribute(Qt::WA_ShowWithoutActivating);
  label_->setFocusPolicy(Qt::NoFocus);
  label_->setMargin(kMargin);
  // Plain text, so markup in the tip's text is shown as it is written.
  label_->setTextFormat(Qt::PlainText);
  label_->setStyleSheet(QStringLiteral("QLabel { background: #FFFFE1; color: black; border: 1px solid black; }"));
  label_->hide();
  // The watch calls back into this tooltip, so it is owned here and installed on the owner.
  leave_watch_ = std::make_unique<LeaveWatch>([this] { Pop(); });
  owner->installEventFilter(leave_watch_.get());
  return true;
}

bool ToolTip::AddTool(Window* window, const std::string& text) {
  // Only the owner window is accepted as a tool, and only after Create.
  if (!owner_ || window != owner_) return false;
  has_tool_ = true;
  text_ = text;
  return true;
}

void ToolTip::UpdateTipText(const std::string& text, Window* window) {
  // An unchanged text does nothing; a tip being shown is laid out again with the new text.
  if (!has_tool_ || window != owner_ || text == text_) return;
  text_ = text;
  if (IsShowing()) Show();
}

// Returns the previous width; a width of 0 or less turns wrapping off in Show.
int ToolTip::SetMaxTipWidth(int width) { return std::exchange(max_width_, width); }

void ToolTip::Activate(bool active) {
  active_ = active;
  if (!active) Pop();
}

// A negative delay is clamped to 0, which makes the tip show at once.
void ToolTip::SetDelayTime(int initial_ms) { initial_ms_ = std::max(0, initial_ms); }

void ToolTip::RelayEvent(const Message& m) {
  if (!active_ || !has_tool_ || !label_) return;
  switch (m.message) {
    case WM_MOUSEMOVE:
      // A window holding the capture relays moves outside itself: the pointer has left the tool.
      if (!owner_->GetClientRect().Contains(m.pt)) {
        Pop();
        return;
      }
      last_point_ = m.pt;
      if (IsShowing()) return;  // resting or moving inside the tool keeps the tip
      // With zero delay the tip appears on the first move inside the tool.
      if (initial_ms_ == 0) {
        Show();
      } else {
        // Each move restarts the single-shot timer, so the tip shows only once the pointer has
        // rested for the delay.
        show_timer_.start(initial_ms_);
      }
      break;
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP:
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
      Pop();
      break;
    default:
      break;
  }
}

void ToolTip::Show() {
  show_timer_.stop();
  // With nothing to show, any tip is hidden and the timers are stopped.
  if (!label_ || !active_ || text_.empty() || !owner_ || !owner_->IsWindow()) {
    Pop();
    return;
  }
  const QString text = ShownForm(text_);
  label_->setText(text);
  label_->setWordWrap(max_width_ > 0);
  const QFontMetrics fm(label_->font());
  // The wrap width leaves room for the margin and the one-pixel border on both sides. Example: a
  // maximum of 200 wraps text at 192. Without a maximum, a very wide box keeps every line
  // unwrapped.
  const int wrap = max_width_ > 0 ? std::max(1, max_width_ - 2 * kMargin - 2) : 100000;
  const int flags = int(Qt::AlignLeft | Qt::AlignTop) | (max_width_ > 0 ? int(Qt::TextWordWrap) : 0);
  const QRect needed = fm.boundingRect(QRect(0, 0, wrap, 100000), flags, text);
  // The label size adds back the same margins and border around the measured text.
  label_->resize(needed.width() + 2 * kMargin + 2, needed.height() + 2 * kMargin + 2);
  const Point at = owner_->ClientToScreen(last_point_);
  label_->move(at.x, at.y + kBelowPointer);
  label_->show();
  // The tip stays up ten times the initial delay, or five seconds when the delay is zero. Example:
  // 500 ms keeps it 5000 ms.
  pop_timer_.start(initial_ms_ > 0 ? initial_ms_ * 10 : 5000);
}

void ToolTip::Pop() {
  show_timer_.stop();
  pop_timer_.stop();
  if (label_) label_->hide();
}

bool ToolTip::IsShowing() const { return label_ && label_->isVisible(); }

std::string ToolTip::ShownText() const { return IsShowing() ? FromQString(label_->text()) : std::string(); }

Rect ToolTip::ShownRect() const { return IsShowing() ? FromQRect(label_->geometry()) : Rect(); }

}  // namespace ui
