/*
 * Implements a Qt widget that behaves as a message-driven window. Qt key, mouse, wheel and focus
 * events become messages, which are offered to PreTranslateMessage from this window up through its
 * ancestors and then delivered to virtual On* handlers. The default handlers call Default, which
 * rebuilds the message as a Qt event for an optional inner widget. Geometry splits the widget into
 * a frame, scroll-bar space and a client area offset by ClientOrigin. Create opens the window for
 * size notices, timers and cross-thread posts, and DestroyWindow closes them again, recursively
 * through child windows. One file-wide capture pointer can redirect every mouse event to a single
 * window.
 */
#include "ui/window.h"

#include "ui/region.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QWheelEvent>
#include <mutex>

#include "input_state.h"
#include "ui/dc.h"
#include "ui/keys.h"
#include "ui/qt_bridge.h"

namespace ui {

// Pseudo-messages for focus changes (they never go through PreTranslateMessage).
namespace {
constexpr std::uint32_t kSetFocus = 0x0007;
constexpr std::uint32_t kKillFocus = 0x0008;

// Only one window holds the capture at a time. QPointer nulls itself when that window is deleted,
// so a stale capturer is never dereferenced.
QPointer<Window> g_capture;

// Builds the MK_* flag word from Qt state. For example, left button with Ctrl gives
// MK_LBUTTON|MK_CONTROL. Alt has no MK_* bit, so it is dropped here.
std::uint32_t MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  std::uint32_t f = 0;
  if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
  if (buttons & Qt::RightButton) f |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) f |= MK_SHIFT;
  if (mods & Qt::ControlModifier) f |= MK_CONTROL;
  return f;
}

// Marks navigation keys and keypad divide as extended. Return counts only when Qt reports it with
// KeypadModifier, so the main Enter key gets no KF_EXTENDED flag.
bool IsExtendedKey(std::uint32_t vk, Qt::KeyboardModifiers mods) {
  switch (vk) {
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_HOME: case VK_END:
    case VK_PRIOR: case VK_NEXT: case VK_INSERT: case VK_DELETE: case VK_DIVIDE:
      return true;
    case VK_RETURN:
      return mods.testFlag(Qt::KeypadModifier);
    default:
      return false;
  }
}

// Gives the button that changed for a button message. Moves and every other message get NoButton,
// which is what a QMouseEvent for a move expects.
Qt::MouseButton ButtonOf(std::uint32_t message) {
  switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: return Qt::LeftButton;
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK: return Qt::RightButton;
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK: return Qt::MiddleButton;
    default: return Qt::NoButton;
  }
}

// Inverse of the button part of MouseFlags. Used only when rebuilding a Qt event from a message's
// flags.
Qt::MouseButtons ButtonsOf(std::uint32_t flags) {
  Qt::MouseButtons b;
  if (flags & MK_LBUTTON) b |= Qt::LeftButton;
  if (flags & MK_RBUTTON) b |= Qt::RightButton;
  if (flags & MK_MBUTTON) b |= Qt::MiddleButton;
  return b;
}

// Recovers Shift and Control only. Alt is lost on the round trip because MouseFlags never stored
// it.
Qt::KeyboardModifiers ModifiersOfMouse(std::uint32_t flags) {
  Qt::KeyboardModifiers m;
  if (flags & MK_SHIFT) m |= Qt::ShiftModifier;
  if (flags & MK_CONTROL) m |= Qt::ControlModifier;
  return m;
}

// Reads the live key state at call time; a negative GetKeyState means the key is down. Used for
// messages whose flags carry no modifiers.
Qt::KeyboardModifiers ModifiersNow() {
  Qt::KeyboardModifiers m;
  if (GetKeyState(VK_SHIFT) < 0) m |= Qt::ShiftModifier;
  if (GetKeyState(VK_CONTROL) < 0) m |= Qt::ControlModifier;
  if (GetKeyState(VK_MENU) < 0) m |= Qt::AltModifier;
  return m;
}

}  // namespace

// --- posting ---------------------------------------------------------------------------------

struct PostTarget::Channel {
  // Guards receiver. The Channel is shared through shared_ptr by the window and every PostTarget,
  // so it outlives the window.
  std::mutex mutex;
  QObject* receiver = nullptr;  // cleared on the window thread when posts must stop
};

// Returns false when there is no channel, the work is empty or posting is closed. True means only
// that the call was queued: the work is still dropped if ClosePosts runs before it executes on the
// window thread.
bool PostTarget::Post(std::function<void()> work) const {
  if (!channel_ || !work) return false;
  std::lock_guard lock(channel_->mutex);
  if (!channel_->receiver) return false;
  // The lock keeps the receiver alive while the call is queued; Qt drops queued calls of a
  // receiver that is deleted, and the check below drops those made before DestroyWindow.
  QMetaObject::invokeMethod(
      channel_->receiver,
      [channel = channel_, work = std::move(work)] {
        {
          // Re-checks on the window thread and releases the lock before work runs. Because
          // std::mutex is not recursive, this lets the work itself call Post, IsAlive or
          // ClosePosts.
          std::lock_guard inner(channel->mutex);
          if (!channel->receiver) return;
        }
        work();
      },
      Qt::QueuedConnection);
  return true;
}

// A snapshot only: another thread's ClosePosts can change the answer right after it returns.
bool PostTarget::IsAlive() const {
  if (!channel_) return false;
  std::lock_guard lock(channel_->mutex);
  return channel_->receiver != nullptr;
}

// --- construction ----------------------------------------------------------------------------

struct Window::Dispatch {
  // One message in flight, plus the Qt details (key code, modifiers, repeat, focus reason) that
  // ForwardToInner needs to rebuild the original event.
  Message msg;
  int qt_key = 0;
  Qt::KeyboardModifiers modifiers;
  bool auto_repeat = false;
  Qt::FocusReason focus_reason = Qt::OtherFocusReason;
  // Set by Default, so a message is forwarded to the inner widget at most once, however many times
  // a handler calls Default.
  bool defaulted = false;
};

// The channel starts with no receiver, so Post fails until Create. WA_OpaquePaintEvent stops Qt
// clearing the widget before paintEvent, which draws the frame and has OnEraseBkgnd fill the
// client area.
Window::Window() : background_(GetSysColor(COLOR_WINDOW)), channel_(std::make_shared<PostTarget::Channel>()) {
  detail::EnsureInputTracker();
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  hide();
}

// Closing posts first makes Post from other threads fail at once. Releasing the capture ends any
// mouse grab this window holds.
Window::~Window() {
  ClosePosts();
  if (g_capture == this) ReleaseCapture();
  // A pop-up belongs to the object that made it, not to the window it was opened over: when
  // that window goes, the pop-up's window is destroyed and the object is left to its owner.
  for (QObject* child : children()) {
    auto* w = dynamic_cast<Window*>(child);
    if (!w || !w->isWindow() || !(w->style_ & WS_POPUP)) continue;
    w->DestroyWindow();
    // Unparenting keeps QWidget's destructor from deleting the pop-up object along with this
    // window.
    w->setParent(nullptr);
  }
}

void Window::ClosePosts() {
  std::lock_guard lock(channel_->mutex);
  channel_->receiver = nullptr;
}

// Walks up from w, so an inner widget or any other non-Window descendant maps to the Window that
// owns it. Null in gives null out.
Window* Window::FromWidget(QWidget* w) {
  for (; w; w = w->parentWidget()) {
    if (auto* win = dynamic_cast<Window*>(w)) return win;
  }
  return nullptr;
}

// Returns false if the window is already created or if OnCreate returns -1. Parent and window
// flags are set before UpdateFrame and MoveWindow, so the position is taken relative to the right
// origin. While MoveWindow runs, created_ is still false, so it reports no size.
bool Window::Create(QWidget* parent, const Rect& rect, int id, std::uint32_t style, std::uint32_t ex_style) {
  if (created_) return false;
  id_ = id;
  // The ID and text as Qt properties too: a container reaches a control's items by them.
  setProperty("dlgCtrlId", id);
  style_ = style;
  ex_style_ = ex_style;
  if ((style & WS_POPUP) && !(style & WS_CHILD)) {
    // A pop-up: a frameless top level owned by the parent (it stays above the parent's window
    // and goes with it; its input still passes the parent's PreTranslateMessage), placed in
    // screen coordinates.
    setParent(parent, Qt::Tool | Qt::FramelessWindowHint);
  } else if (parent) {
    setParent(parent);
  } else {
    setParent(nullptr, Qt::Window);
  }
  UpdateFrame();
  setEnabled(!(style & WS_DISABLED));
  MoveWindow(rect, false);
  // created_ and the post receiver are set before OnCreate, so OnCreate can already start timers
  // and post work.
  created_ = true;
  {
    std::lock_guard lock(channel_->mutex);
    channel_->receiver = this;
  }
  if (OnCreate() == -1) {
    // Rolls back to the not-created state. Parent, geometry and styles stay as set above.
    created_ = false;
    ClosePosts();
    hide();
    return false;
  }
  // The first OnSize comes only after OnCreate succeeded, so handlers see the initial client size
  // once they are ready.
  SendSizeIfChanged();
  if (style & WS_VISIBLE) show();
  return true;
}

// OnDestroy runs while the children are still created, and then each child Window is destroyed
// depth-first. The object itself survives with created_ false. Returns false if it was not
// created.
bool Window::DestroyWindow() {
  if (!created_) return false;
  OnDestroy();
  for (QObject* child : children()) {
    if (auto* w = dynamic_cast<Window*>(child)) w->DestroyWindow();
  }
  ClosePosts();
  for (auto& [id, timer] : timers_) timer.stop();
  timers_.clear();
  if (g_capture == this) ReleaseCapture();
  created_ = false;
  hide();
  return true;
}

// Searches direct children only and skips destroyed ones. With duplicate IDs, the first child in
// Qt's child order wins.
Window* Window::GetDlgItem(int id) const {
  for (QObject* child : children()) {
    auto* w = dynamic_cast<Window*>(child);
    if (w && w->created_ && w->id_ == id) return w;
  }
  return nullptr;
}

// Null when the parent widget is not a Window, for example a plain QWidget.
Window* Window::GetParent() const { return dynamic_cast<Window*>(parentWidget()); }

// --- geometry --------------------------------------------------------------------------------

void Window::UpdateFrame() {
  // Border adds 1 pixel per side and client edge adds 2, so both give 3. For example, a 100x50
  // window with both and 16 pixels of right scroll space has a 78x44 client area.
  frame_ = ((style_ & WS_BORDER) ? 1 : 0) + ((ex_style_ & WS_EX_CLIENTEDGE) ? 2 : 0);
  PlaceInner();
}

void Window::SetScrollBarSpace(int right, int bottom) {
  // Negative sizes are clamped to zero.
  scroll_right_ = std::max(0, right);
  scroll_bottom_ = std::max(0, bottom);
  PlaceInner();
  SendSizeIfChanged();
  update();
}

QSize Window::ClientSize() const {
  // Clamped at zero for windows smaller than their frame and scroll space.
  return {std::max(0, width() - 2 * frame_ - scroll_right_), std::max(0, height() - 2 * frame_ - scroll_bottom_)};
}

// For a child window, x and y are in the parent's client coordinates, so the parent's ClientOrigin
// is added. Top levels and pop-ups take them as given. Negative sizes are clamped to zero.
void Window::MoveWindow(int x, int y, int cx, int cy, bool repaint) {
  QPoint origin(0, 0);
  if (Window* p = GetParent(); p && !isWindow()) origin = p->ClientOrigin();
  setGeometry(x + origin.x(), y + origin.y(), std::max(0, cx), std::max(0, cy));
  // Qt sends a hidden widget its resize only when it is shown; the callers expect it now.
  if (!isVisible()) SendSizeIfChanged();
  if (repaint) update();
}

// With SWP_NOMOVE, the current position is converted back to parent client coordinates, so
// MoveWindow's re-added origin leaves it unchanged. A null insert_after raises the window to the
// top. If both show and hide flags are passed, hide wins because it runs last. Always returns
// true.
bool Window::SetWindowPos(const Window* insert_after, int x, int y, int cx, int cy, std::uint32_t flags) {
  QPoint origin(0, 0);
  if (Window* p = GetParent(); p && !isWindow()) origin = p->ClientOrigin();
  const QRect g = geometry();
  if (flags & SWP_NOMOVE) {
    x = g.x() - origin.x();
    y = g.y() - origin.y();
  }
  if (flags & SWP_NOSIZE) {
    cx = g.width();
    cy = g.height();
  }
  MoveWindow(x, y, cx, cy, !(flags & SWP_NOREDRAW));
  if (!(flags & SWP_NOZORDER)) {
    if (insert_after) {
      stackUnder(const_cast<Window*>(insert_after));
    } else {
      raise();
    }
  }
  if (flags & SWP_SHOWWINDOW) show();
  if (flags & SWP_HIDEWINDOW) hide();
  return true;
}

Rect Window::GetClientRect() const {
  const QSize s = ClientSize();
  return {0, 0, s.width(), s.height()};
}

// Screen rectangle of the whole widget, frame and scroll space included.
Rect Window::GetWindowRect() const {
  const QPoint tl = mapToGlobal(QPoint(0, 0));
  return Rect::FromSize(tl.x(), tl.y(), width(), height());
}

// Client to widget coordinates adds ClientOrigin before mapping to screen. For example, with
// origin (3,3), client point (10,5) is widget point (13,8).
Point Window::ClientToScreen(Point p) const { return FromQPoint(mapToGlobal(QPoint(p.x, p.y) + ClientOrigin())); }

Point Window::ScreenToClient(Point p) const { return FromQPoint(mapFromGlobal(QPoint(p.x, p.y)) - ClientOrigin()); }

// Only the top-left corner is mapped; the size is kept.
Rect Window::ClientToScreen(const Rect& r) const {
  const Point tl = ClientToScreen(r.TopLeft());
  return Rect(tl, r.GetSize());
}

Rect Window::ScreenToClient(const Rect& r) const {
  const Point tl = ScreenToClient(r.TopLeft());
  return Rect(tl, r.GetSize());
}

// The inner widget covers exactly the client area, leaving the frame and the scroll space for
// paintEvent to draw.
void Window::PlaceInner() {
  if (!inner_) return;
  const QSize s = ClientSize();
  inner_->setGeometry(QRect(ClientOrigin(), s));
}

// Calls OnSize only after Create and only when the client size differs from the last size
// reported. Minimized and maximized are reported only for top levels; a child always reports
// SIZE_RESTORED.
void Window::SendSizeIfChanged() {
  if (!created_) return;
  const QSize s = ClientSize();
  if (s == last_client_size_) return;
  last_client_size_ = s;
  int type = SIZE_RESTORED;
  if (isWindow()) {
    if (isMinimized()) type = SIZE_MINIMIZED;
    if (isMaximized()) type = SIZE_MAXIMIZED;
  }
  OnSize(type, s.width(), s.height());
}

// --- showing and painting --------------------------------------------------------------------

void Window::SetWindowRgn(const Region& region, bool redraw) {
  // An empty region removes the mask instead of masking out the whole window.
  if (region.IsEmpty()) {
    clearMask();
  } else {
    setMask(region.qregion());
  }
  if (redraw) update();
}

bool Window::ShowWindow(int command) {
  // isHidden rather than isVisible, so a window that is not itself hidden counts as visible even
  // when an ancestor is hidden. Any command not listed below shows the window.
  const bool was_visible = !isHidden();
  switch (command) {
    case SW_HIDE: hide(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: showMinimized(); break;
    case SW_SHOWMAXIMIZED: showMaximized(); break;
    case SW_RESTORE: showNormal(); break;
    default: show(); break;
  }
  return was_visible;
}

// The erase flag is ignored: every repaint goes through paintEvent, which always erases.
void Window::Invalidate(bool) { update(); }

// r is in client coordinates and is shifted into widget coordinates before Qt is asked to repaint
// it.
void Window::InvalidateRect(const Rect& r, bool) { update(ToQRect(r).translated(ClientOrigin())); }

void Window::UpdateWindow() {
  // Paints synchronously, and only for a visible window.
  if (isVisible()) repaint();
}

void Window::SetBackgroundColor(COLORREF c) {
  background_ = c;
  update();
}

// --- text, font, enabling --------------------------------------------------------------------

void Window::SetWindowText(const std::string& text) {
  text_ = text;
  setProperty("windowText", ToQString(text));
  // Only a top level shows the text in its title bar.
  if (isWindow()) setWindowTitle(ToQString(text));
  update();
}

std::string Window::GetWindowText() const { return text_; }

void Window::SetFont(const Font& font, bool redraw) {
  font_ = font;
  setFont(ToQFont(font));
  // Set on the inner widget too, so the widget that draws the client area uses the same font.
  if (inner_) inner_->setFont(ToQFont(font));
  if (redraw) update();
}

bool Window::EnableWindow(bool enable) {
  // Returns whether the window was disabled before the call, not whether the call succeeded.
  const bool was_disabled = !isEnabled();
  setEnabled(enable);
  return was_disabled;
}

// --- focus, capture, timers, cursor ----------------------------------------------------------

Window* Window::SetFocus() {
  // Returns the Window that had focus before, or null.
  Window* old = GetFocus();
  QWidget* top = window();
  if (QApplication::activeWindow() != top) {
    // Recorded as the top level's focus first, so that the activation hands the focus straight
    // to this window and the window losing it is told who takes it.
    setFocus(Qt::OtherFocusReason);
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(top);
    QT_WARNING_POP
  }
  // This call moves the focus whether the top level was already active or has just been activated.
  setFocus(Qt::OtherFocusReason);
  return old;
}

// The focus widget is often the inner widget; FromWidget maps it to the Window that owns it.
Window* Window::GetFocus() { return FromWidget(QApplication::focusWidget()); }

bool Window::HasFocus() const {
  QWidget* f = QApplication::focusWidget();
  return f && FromWidget(f) == this;
}

// Returns the previous capturer. Taking the capture releases that window's grab first.
Window* Window::SetCapture() {
  Window* old = g_capture;
  if (old == this) return old;
  if (old) old->releaseMouse();
  g_capture = this;
  // The headless platform has no pointer grab; capture still routes the messages (below).
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) grabMouse();
  return old;
}

Window* Window::GetCapture() { return g_capture; }

// g_capture is cleared before the grab is released. releaseMouse is called only if Qt still
// reports w as the grabber; the offscreen platform never grabs.
void Window::ReleaseCapture() {
  if (!g_capture) return;
  Window* w = g_capture;
  g_capture = nullptr;
  if (QWidget::mouseGrabber() == w) w->releaseMouse();
}

// Fails before Create. An elapse of 0 ms is raised to 1, and reusing an id starts the timer stored
// under that id again with the new period.
bool Window::SetTimer(std::uintptr_t id, unsigned elapse_ms) {
  if (!created_) return false;
  timers_[id].start(int(std::max(1u, elapse_ms)), this);
  return true;
}

// Returns false for an id that is not running.
bool Window::KillTimer(std::uintptr_t id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return false;
  it->second.stop();
  timers_.erase(it);
  return true;
}

void Window::SetCursor(Cursor c) {
  cursor_ = c;
  // Applied to the inner widget too: it covers the client area, and Qt shows the cursor of the
  // widget under the pointer.
  setCursor(QCursor(ToQtCursor(c)));
  if (inner_) inner_->setCursor(QCursor(ToQtCursor(c)));
}

// --- messages --------------------------------------------------------------------------------

void Window::SendMessage(const Message& m) {
  // Delivers synchronously and skips PreTranslateWalk. Messages from WM_MOUSEMOVE through
  // WM_MOUSEWHEEL take their modifiers from the flags; all others read the live key state. Key
  // messages also get a Qt key, plus KeypadModifier where it applies, so Default can rebuild a
  // QKeyEvent.
  Dispatch d;
  d.msg = m;
  d.msg.target = this;
  d.modifiers = (m.message >= WM_MOUSEMOVE && m.message <= WM_MOUSEWHEEL) ? ModifiersOfMouse(m.flags) : ModifiersNow();
  if (m.message == WM_KEYDOWN || m.message == WM_KEYUP) {
    const auto [key, keypad] = QtKeyFromVirtualKey(m.key);
    d.qt_key = key;
    d.modifiers |= keypad;
  }
  Deliver(d);
}

// Goes straight to this window's own OnCommand; nothing is passed to the parent.
bool Window::SendCommand(int id, int code, Window* sender) { return OnCommand(id, code, sender); }

// Stamps the sender and its ID into the header, then lets this window handle it through
// OnNotifyReflect. Otherwise the parent's OnNotify gets it. The result stays 0 if neither sets it.
std::intptr_t Window::SendNotify(NotifyHeader& header) {
  header.from = this;
  header.id_from = id_;
  std::intptr_t result = 0;
  if (OnNotifyReflect(header, &result)) return result;
  if (Window* p = GetParent()) p->OnNotify(header, &result);
  return result;
}

// Starts at this window and goes up through its ancestors, skipping non-Window widgets. The first
// PreTranslateMessage that returns true consumes the message.
bool Window::PreTranslateWalk(const Message& m) {
  for (QWidget* w = this; w; w = w->parentWidget()) {
    if (auto* win = dynamic_cast<Window*>(w); win && win->PreTranslateMessage(m)) return true;
  }
  return false;
}

// Pushing onto dispatching_ lets Default, called from inside a handler, find this message. A
// handler that sends another message pushes a second entry, so Default always acts on the
// innermost one. A middle double click is delivered as OnMButtonDown.
void Window::Deliver(Dispatch& d) {
  dispatching_.push_back(&d);
  const Message& m = d.msg;
  switch (m.message) {
    case WM_KEYDOWN: OnKeyDown(m.key, m.repeat, m.flags); break;
    case WM_KEYUP: OnKeyUp(m.key, m.repeat, m.flags); break;
    case WM_CHAR: OnChar(m.key, m.repeat, m.flags); break;
    case WM_MOUSEMOVE: OnMouseMove(m.flags, m.pt); break;
    case WM_LBUTTONDOWN: OnLButtonDown(m.flags, m.pt); break;
    case WM_LBUTTONUP: OnLButtonUp(m.flags, m.pt); break;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(m.flags, m.pt); break;
    case WM_RBUTTONDOWN: OnRButtonDown(m.flags, m.pt); break;
    case WM_RBUTTONUP: OnRButtonUp(m.flags, m.pt); break;
    case WM_RBUTTONDBLCLK: OnRButtonDblClk(m.flags, m.pt); break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: OnMButtonDown(m.flags, m.pt); break;
    case WM_MBUTTONUP: OnMButtonUp(m.flags, m.pt); break;
    case WM_MOUSEWHEEL: OnMouseWheel(m.flags, m.wheel_delta, m.pt); break;
    case kSetFocus: OnSetFocus(m.target); break;
    case kKillFocus: OnKillFocus(m.target); break;
    default: break;
  }
  dispatching_.pop_back();
}

// Does nothing outside a dispatch, on a second call for the same message, or when no inner widget
// is set.
void Window::Default() {
  if (dispatching_.empty()) return;
  Dispatch& d = *dispatching_.back();
  if (d.defaulted) return;
  d.defaulted = true;
  if (inner_) ForwardToInner(d);
}

void Window::ForwardToInner(const Dispatch& d) {
  QWidget* inner = inner_;
  const Message& m = d.msg;
  // forwarding_ makes event() and eventFilter pass the synthesized event through without turning
  // it into a new message. Without it, the message would loop back into Deliver.
  detail::ForwardingScope scope;
  forwarding_ = true;
  const QPointF local(m.pt.x, m.pt.y);  // the inner widget starts at the client origin
  const QPointF global = inner->mapToGlobal(local);
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_KEYUP: {
      // Tab moves nothing by default (Qt would move the focus along its own chain).
      if (d.qt_key == Qt::Key_Tab || d.qt_key == Qt::Key_Backtab) break;
      // Text goes with WM_CHAR, so a key down that a handler lets through inserts nothing.
      QKeyEvent e(m.message == WM_KEYDOWN ? QEvent::KeyPress : QEvent::KeyRelease, d.qt_key, d.modifiers,
                  QString(), d.auto_repeat);
      QCoreApplication::sendEvent(inner, &e);
      break;
    }
    case WM_CHAR: {
      if (m.key < 0x20 || m.key == 0x7F) break;  // control characters act through their key down
      // Ctrl and Alt are stripped so the inner widget treats the event as typed text. For example,
      // 'A' with Shift arrives as text "A" with Shift only.
      const char32_t c = char32_t(m.key);
      QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, d.modifiers & ~(Qt::ControlModifier | Qt::AltModifier),
                  QString::fromUcs4(&c, 1));
      QCoreApplication::sendEvent(inner, &e);
      break;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP:
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK: {
      QEvent::Type type = QEvent::MouseMove;
      switch (m.message) {
        case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN: type = QEvent::MouseButtonPress; break;
        case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP: type = QEvent::MouseButtonRelease; break;
        case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK: type = QEvent::MouseButtonDblClick; break;
        default: break;
      }
      // local is used both as the inner widget's position and as client coordinates, because the
      // inner widget is placed at the client origin.
      QMouseEvent e(type, local, global, ButtonOf(m.message), ButtonsOf(m.flags), ModifiersOfMouse(m.flags));
      QCoreApplication::sendEvent(inner, &e);
      break;
    }
    case WM_MOUSEWHEEL: {
      // Only a vertical angle delta is carried; the pixel delta stays empty.
      QWheelEvent e(local, global, QPoint(), QPoint(0, m.wheel_delta), ButtonsOf(m.flags),
                    ModifiersOfMouse(m.flags), Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(inner, &e);
      break;
    }
    case kSetFocus:
    case kKillFocus: {
      QFocusEvent e(m.message == kSetFocus ? QEvent::FocusIn : QEvent::FocusOut, d.focus_reason);
      QCoreApplication::sendEvent(inner, &e);
      break;
    }
    default:
      break;
  }
  forwarding_ = false;
}

// --- Qt events -------------------------------------------------------------------------------

void Window::RouteInputFrom(QWidget* inner) {
  inner_ = inner;
  inner->setParent(this);
  inner->installEventFilter(this);
  inner->setFocusPolicy(Qt::NoFocus);
  inner->setMouseTracking(true);
  setFocusProxy(inner);
  PlaceInner();
}

void Window::HandleKey(QKeyEvent* e) {
  // A PreTranslateMessage or a handler may delete this window, so self is checked after each of
  // those calls.
  QPointer<Window> self(this);
  const bool down = e->type() == QEvent::KeyPress;
  const std::uint32_t vk = VirtualKeyFromQt(e->key(), e->modifiers());
  std::uint32_t flags = 0;
  if (IsExtendedKey(vk, e->modifiers())) flags |= KF_EXTENDED;
  if (e->modifiers() & Qt::AltModifier) flags |= KF_ALTDOWN;
  if (e->isAutoRepeat() && down) flags |= KF_REPEAT;
  // A release carries KF_UP and KF_REPEAT. KF_REPEAT is set on a press only when Qt reports
  // auto-repeat.
  if (!down) flags |= KF_UP | KF_REPEAT;
  // A vk of 0 sends no key message, but the key's text can still become WM_CHAR below.
  if (vk != 0) {
    Dispatch d;
    d.msg = {down ? WM_KEYDOWN : WM_KEYUP, vk, 1, flags, {}, 0, this};
    d.qt_key = e->key();
    d.modifiers = e->modifiers();
    d.auto_repeat = e->isAutoRepeat();
    if (PreTranslateWalk(d.msg)) return;
    if (!self) return;
    Deliver(d);
  }
  // Character messages come only from presses.
  if (!down || !self) return;
  // Shift+Tab types a tab; Delete is a key, not a character.
  const QString text = e->key() == Qt::Key_Backtab ? QStringLiteral("\t") : e->text();
  const bool control = e->modifiers().testFlag(Qt::ControlModifier) && !e->modifiers().testFlag(Qt::AltModifier);
  for (char32_t c : text.toUcs4()) {
    if (c == 0x7F && vk == VK_DELETE) continue;
    // Control with a letter types the control character (Ctrl+A is 1).
    if (control && ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'))) c &= 0x1F;
    Dispatch d;
    // A character message never carries KF_EXTENDED, even when the key that produced it does.
    d.msg = {WM_CHAR, std::uint32_t(c), 1, flags & ~KF_EXTENDED, {}, 0, this};
    d.qt_key = e->key();
    d.modifiers = e->modifiers();
    if (!self || PreTranslateWalk(d.msg) || !self) continue;
    Deliver(d);
  }
}

void Window::HandleMouse(QEvent* e, QPoint client_pt) {
  // A window holding the capture gets every mouse message, in its own client coordinates.
  if (g_capture && g_capture != this) {
    const QPoint global = mapToGlobal(client_pt + ClientOrigin());
    Window* cap = g_capture;
    cap->HandleMouse(e, cap->mapFromGlobal(global) - cap->ClientOrigin());
    return;
  }
  // Until Create, mouse input is swallowed without a message.
  if (!created_) return;
  Dispatch d;
  d.msg.target = this;
  d.msg.pt = FromQPoint(client_pt);
  if (e->type() == QEvent::Wheel) {
    auto* w = static_cast<QWheelEvent*>(e);
    d.msg.message = WM_MOUSEWHEEL;
    d.msg.flags = MouseFlags(w->buttons(), w->modifiers());
    // Vertical angle delta in eighths of a degree, usually 120 for one wheel notch.
    d.msg.wheel_delta = w->angleDelta().y();
    d.modifiers = w->modifiers();
  } else {
    auto* m = static_cast<QMouseEvent*>(e);
    const Qt::MouseButton b = m->button();
    // Maps the changed button to an index into the tables below. Presses, releases and double
    // clicks of other buttons, such as back and forward, produce no message.
    const int column = b == Qt::LeftButton ? 0 : b == Qt::RightButton ? 1 : b == Qt::MiddleButton ? 2 : -1;
    static constexpr std::uint32_t kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static constexpr std::uint32_t kUp[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    static constexpr std::uint32_t kDbl[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
    switch (e->type()) {
      case QEvent::MouseMove: d.msg.message = WM_MOUSEMOVE; break;
      case QEvent::MouseButtonPress: if (column < 0) return; d.msg.message = kDown[column]; break;
      case QEvent::MouseButtonRelease: if (column < 0) return; d.msg.message = kUp[column]; break;
      case QEvent::MouseButtonDblClick: if (column < 0) return; d.msg.message = kDbl[column]; break;
      default: return;
    }
    d.msg.flags = MouseFlags(m->buttons(), m->modifiers());
    d.modifiers = m->modifiers();
  }
  QPointer<Window> self(this);
  if (PreTranslateWalk(d.msg) || !self) return;
  Deliver(d);
}

// Used while forwarding: these events end at this window rather than going on to the parent
// widget.
bool Window::IsInputEvent(const QEvent* e) {
  switch (e->type()) {
    case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::MouseMove: case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick: case QEvent::Wheel:
    case QEvent::FocusIn: case QEvent::FocusOut: case QEvent::ContextMenu: case QEvent::ShortcutOverride:
      return true;
    default:
      return false;
  }
}

// Input and focus events from this widget or from the inner widget; offset maps the receiving
// widget's coordinates to this window's client coordinates.
bool Window::HandleInput(QEvent* e, QPoint offset) {
  switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      // Keys are swallowed even before Create; they just produce no message.
      if (created_) HandleKey(static_cast<QKeyEvent*>(e));
      return true;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      HandleMouse(e, static_cast<QMouseEvent*>(e)->position().toPoint() + offset);
      return true;
    case QEvent::Wheel:
      HandleMouse(e, static_cast<QWheelEvent*>(e)->position().toPoint() + offset);
      return true;
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
      if (!created_) return true;
      Dispatch d;
      const bool in = e->type() == QEvent::FocusIn;
      d.msg.message = in ? kSetFocus : kKillFocus;
      // For FocusIn, the other window is the one that had focus before; for FocusOut, it is the
      // one taking focus. Focus moving between this window and its own inner widget gives a null
      // target.
      Window* other = FromWidget(in ? detail::PreviousFocus() : QApplication::focusWidget());
      d.msg.target = other == this ? nullptr : other;
      d.focus_reason = static_cast<QFocusEvent*>(e)->reason();
      Deliver(d);
      return true;
    }
    case QEvent::ContextMenu:
    case QEvent::ShortcutOverride:
      return true;  // no Qt context menus or shortcuts inside the system's windows
    default:
      return false;
  }
}

bool Window::event(QEvent* e) {
  // What the inner widget leaves of a message this window hands it stops here: input never
  // travels on to the parent by itself.
  const bool handled = forwarding_ ? IsInputEvent(e) : HandleInput(e, -ClientOrigin());
  if (handled) {
    e->accept();
    return true;
  }
  return QWidget::event(e);
}

bool Window::eventFilter(QObject* watched, QEvent* e) {
  // Only the inner widget's events are translated. Offset zero works because its origin is the
  // client origin. Events not handled go on to the inner widget.
  if (watched != inner_ || forwarding_) return QWidget::eventFilter(watched, e);
  if (!HandleInput(e, QPoint(0, 0))) return false;
  e->accept();
  return true;
}

// With a border, the client edge starts 1 pixel in. Each ring draws its top and left lines in the
// first color and its bottom and right lines in the second: the outer ring uses shadow and
// highlight, the inner ring dark shadow and light.
void Window::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  // Non-client frame.
  const QRect all = rect();
  if (style_ & WS_BORDER) {
    p.setPen(ToQColor(GetSysColor(COLOR_WINDOWFRAME)));
    p.drawRect(all.adjusted(0, 0, -1, -1));
  }
  if (ex_style_ & WS_EX_CLIENTEDGE) {
    const int o = (style_ & WS_BORDER) ? 1 : 0;
    const QRect outer = all.adjusted(o, o, -o - 1, -o - 1);
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    auto edge = [&p](const QRect& r, COLORREF tl, COLORREF br) {
      p.setPen(ToQColor(tl));
      p.drawLine(r.topLeft(), r.topRight());
      p.drawLine(r.topLeft(), r.bottomLeft());
      p.setPen(ToQColor(br));
      p.drawLine(r.bottomLeft(), r.bottomRight());
      p.drawLine(r.topRight(), r.bottomRight());
    };
    edge(outer, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    edge(inner, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
  }
  const QSize cs = ClientSize();
  // The corner where the two scroll bars meet is filled only when both have space.
  if (scroll_right_ > 0 && scroll_bottom_ > 0) {
    p.fillRect(QRect(ClientOrigin() + QPoint(cs.width(), cs.height()), QSize(scroll_right_, scroll_bottom_)),
               ToQColor(GetSysColor(COLOR_BTNFACE)));
  }
  // With an inner widget, that widget draws the client area, so OnEraseBkgnd and OnPaint are not
  // called.
  if (inner_ || cs.isEmpty()) return;

  const QRect client(ClientOrigin(), cs);
  const QRect dirty = e->rect().intersected(client);
  if (dirty.isEmpty()) return;
  p.setClipRect(client);
  p.translate(ClientOrigin());
  // The painter is clipped and translated to the client area, and the DC's dirty rectangle is in
  // client coordinates.
  DC dc(p, FromQRect(dirty.translated(-ClientOrigin())));
  OnEraseBkgnd(dc);
  OnPaint(dc);
}

void Window::resizeEvent(QResizeEvent*) {
  // The inner widget is placed before OnSize runs, so the handler sees it at its new size.
  PlaceInner();
  SendSizeIfChanged();
}

void Window::timerEvent(QTimerEvent* e) {
  // Events from timers this window did not start go to QWidget.
  for (auto& [id, timer] : timers_) {
    if (timer.timerId() == e->timerId()) {
      OnTimer(id);
      return;
    }
  }
  QWidget::timerEvent(e);
}

void Window::hideEvent(QHideEvent*) {
  if (g_capture == this) ReleaseCapture();
}

// --- default handlers ------------------------------------------------------------------------

bool Window::PreTranslateMessage(const Message&) { return false; }
// Returning -1 makes Create fail and roll back.
int Window::OnCreate() { return 0; }
void Window::OnDestroy() {}
// Each default input and focus handler calls Default. An override that does not call it keeps the
// message from the inner widget.
void Window::OnMouseMove(std::uint32_t, Point) { Default(); }
void Window::OnLButtonDown(std::uint32_t, Point) { Default(); }
void Window::OnLButtonUp(std::uint32_t, Point) { Default(); }
void Window::OnLButtonDblClk(std::uint32_t, Point) { Default(); }
void Window::OnRButtonDown(std::uint32_t, Point) { Default(); }
void Window::OnRButtonUp(std::uint32_t, Point) { Default(); }
void Window::OnRButtonDblClk(std::uint32_t, Point) { Default(); }
void Window::OnMButtonDown(std::uint32_t, Point) { Default(); }
void Window::OnMButtonUp(std::uint32_t, Point) { Default(); }
void Window::OnMouseWheel(std::uint32_t, int, Point) { Default(); }
void Window::OnKeyDown(std::uint32_t, std::uint32_t, std::uint32_t) { Default(); }
void Window::OnKeyUp(std::uint32_t, std::uint32_t, std::uint32_t) { Default(); }
void Window::OnChar(std::uint32_t, std::uint32_t, std::uint32_t) { Default(); }
void Window::OnSetFocus(Window*) { Default(); }
void Window::OnKillFocus(Window*) { Default(); }
void Window::OnTimer(std::uintptr_t) {}
// Fills the client area with background_. Returns true to report that the background was erased.
bool Window::OnEraseBkgnd(DC& dc) {
  dc.FillSolidRect(GetClientRect(), background_);
  return true;
}
void Window::OnPaint(DC&) {}
void Window::OnSize(int, int, int) {}
// The notification handlers below return false, which means not handled; SendNotify then goes on
// to the parent.
bool Window::OnCommand(int, int, Window*) { return false; }
bool Window::OnNotify(const NotifyHeader&, std::intptr_t*) { return false; }
bool Window::OnNotifyReflect(const NotifyHeader&, std::intptr_t*) { return false; }

}  // namespace ui
