// The window base: a QWidget whose Qt events arrive at handlers named after the window messages
// the system's code handles (OnLButtonDown with key flags and a client point, OnKeyDown
// with a virtual-key code, OnSetFocus with the window that had the focus ...).
//
// Rules the callers rely on:
// - The C++ object exists before and after its window: Create makes the window (OnCreate, then
//   OnSize), DestroyWindow ends it (OnDestroy, then the children's). IsWindow tells which.
// - Input first goes through PreTranslateMessage of the target and each window above it; a
//   window that returns true there eats the message. A key down that was eaten makes no WM_CHAR.
// - A handler's base implementation is the default handling. For windows built over a Qt widget
//   (an edit, a button) the default hands the message to that widget; otherwise it does nothing.
//   Input never travels on to the parent by itself.
// - The window has a non-client frame (WS_BORDER 1 pixel, WS_EX_CLIENTEDGE 2 pixels) and space
//   for scroll bars; client coordinates start inside them.
// - Everything runs on the window thread except PostTarget::Post.
#pragma once

#include <QBasicTimer>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/color.h"
#include "ui/cursor.h"
#include "ui/drawing_tools.h"
#include "ui/geometry.h"
#include "ui/messages.h"

namespace ui {

class DC;
class Menu;
class Region;
class Window;
struct DrawItemStruct;
struct MeasureItemStruct;

// A handle for posting work to a window's thread, safe to copy to and use from any thread. A
// post reaches the window later on its own thread; posts made after the window was destroyed
// (or after DestroyWindow) are refused, and posts still queued then are dropped.
class PostTarget {
 public:
  PostTarget() = default;  // posts to nothing
  // False when the window is gone (the work is not run).
  bool Post(std::function<void()> work) const;
  bool IsAlive() const;

 private:
  friend class Window;
  struct Channel;
  explicit PostTarget(std::shared_ptr<Channel> channel) : channel_(std::move(channel)) {}
  std::shared_ptr<Channel> channel_;
};

class Window : public QWidget {
 public:
  Window();
  ~Window() override;

  // The ui::Window that is w or holds it (an edit's inner Qt widget belongs to the edit).
  static Window* FromWidget(QWidget* w);

  // --- creation ----------------------------------------------------------------------------
  // Makes the window as a child of parent (nullptr: a top-level window) at rect, in the
  // parent's client coordinates. With WS_POPUP (and no WS_CHILD) it is a frameless top level
  // owned by the parent, at rect in screen coordinates; when the parent is deleted the pop-up's
  // window is destroyed and the object stays with whoever made it.
  // False when it already exists or OnCreate returns -1.
  bool Create(QWidget* parent, const Rect& rect, int id, std::uint32_t style = WS_CHILD | WS_VISIBLE,
              std::uint32_t ex_style = 0);
  // OnDestroy, then the same for each child window; the object stays.
  bool DestroyWindow();
  bool IsWindow() const { return created_; }
  int GetDlgCtrlID() const { return id_; }
  void SetDlgCtrlID(int id) {
    id_ = id;
    setProperty("dlgCtrlId", id);
  }
  Window* GetDlgItem(int id) const;
  // The direct parent when it is a ui::Window, else nullptr.
  Window* GetParent() const;
  std::uint32_t GetStyle() const { return style_; }
  std::uint32_t GetExStyle() const { return ex_style_; }

  // --- geometry ----------------------------------------------------------------------------
  void MoveWindow(int x, int y, int cx, int cy, bool repaint = true);
  void MoveWindow(const Rect& r, bool repaint = true) { MoveWindow(r.left, r.top, r.Width(), r.Height(), repaint); }
  // insert_after: the window to stack below (nullptr: the top); ignored with SWP_NOZORDER.
  bool SetWindowPos(const Window* insert_after, int x, int y, int cx, int cy, std::uint32_t flags);
  Rect GetClientRect() const;
  // The whole window (frame included) in screen coordinates.
  Rect GetWindowRect() const;
  Point ClientToScreen(Point p) const;
  Point ScreenToClient(Point p) const;
  Rect ClientToScreen(const Rect& r) const;
  Rect ScreenToClient(const Rect& r) const;

  // --- showing and painting ----------------------------------------------------------------
  // The window's shape: only the region's pixels (client coordinates) show and take the
  // mouse; an empty region gives the whole window back.
  void SetWindowRgn(const Region& region, bool redraw);
  // Returns whether the window was visible before.
  bool ShowWindow(int command);
  bool IsWindowVisible() const { return isVisible(); }
  // The whole client area (or a part of it) is painted again soon: OnEraseBkgnd, then OnPaint.
  void Invalidate(bool erase = true);
  void InvalidateRect(const Rect& r, bool erase = true);
  // Paints what is invalid now.
  void UpdateWindow();
  // The colour the default OnEraseBkgnd fills the client area with.
  void SetBackgroundColor(COLORREF c);
  COLORREF GetBackgroundColor() const { return background_; }

  // --- text, font, enabling ----------------------------------------------------------------
  virtual void SetWindowText(const std::string& text);
  virtual std::string GetWindowText() const;
  virtual void SetFont(const Font& font, bool redraw = true);
  const Font& GetFont() const { return font_; }
  // Returns whether the window was disabled before.
  bool EnableWindow(bool enable);
  bool IsWindowEnabled() const { return isEnabled(); }

  // --- focus, capture, timers, cursor --------------------------------------------------------
  // Gives the keyboard focus to this window (activating its top-level window); returns the
  // window that had it.
  Window* SetFocus();
  static Window* GetFocus();
  bool HasFocus() const;
  // Every mouse message goes to this window until ReleaseCapture; returns the previous holder.
  Window* SetCapture();
  static Window* GetCapture();
  static void ReleaseCapture();
  // OnTimer(id) every elapse milliseconds; setting an id again restarts it.
  bool SetTimer(std::uintptr_t id, unsigned elapse_ms);
  bool KillTimer(std::uintptr_t id);
  // The pointer over this window.
  void SetCursor(Cursor c);
  Cursor GetCursor() const { return cursor_; }

  // --- messages ----------------------------------------------------------------------------
  // Delivers an input message straight to this window's handlers (no PreTranslateMessage).
  void SendMessage(const Message& m);
  // OnCommand of this window, as when a child notifies it.
  bool SendCommand(int id, int code, Window* sender);
  // Sends a notification: first to this window's OnNotifyReflect, then, unless that handled it,
  // to the parent's OnNotify. The header's from, id_from are filled in. Returns the result.
  std::intptr_t SendNotify(NotifyHeader& header);

  // --- posting -----------------------------------------------------------------------------
  PostTarget GetPostTarget() const { return PostTarget(channel_); }
  // Same as GetPostTarget().Post(work): from another thread only while this object surely lives.
  bool PostToWindow(std::function<void()> work) const { return GetPostTarget().Post(std::move(work)); }

 protected:
  // --- handlers: the base implementation is the default handling -----------------------------
  virtual bool PreTranslateMessage(const Message& m);
  virtual int OnCreate();
  virtual void OnDestroy();
  virtual void OnMouseMove(std::uint32_t flags, Point pt);
  virtual void OnLButtonDown(std::uint32_t flags, Point pt);
  virtual void OnLButtonUp(std::uint32_t flags, Point pt);
  virtual void OnLButtonDblClk(std::uint32_t flags, Point pt);
  virtual void OnRButtonDown(std::uint32_t flags, Point pt);
  virtual void OnRButtonUp(std::uint32_t flags, Point pt);
  virtual void OnRButtonDblClk(std::uint32_t flags, Point pt);
  virtual void OnMButtonDown(std::uint32_t flags, Point pt);
  virtual void OnMButtonUp(std::uint32_t flags, Point pt);
  virtual void OnMouseWheel(std::uint32_t flags, int delta, Point pt);
  virtual void OnKeyDown(std::uint32_t virtual_key, std::uint32_t repeat, std::uint32_t flags);
  virtual void OnKeyUp(std::uint32_t virtual_key, std::uint32_t repeat, std::uint32_t flags);
  virtual void OnChar(std::uint32_t character, std::uint32_t repeat, std::uint32_t flags);
  virtual void OnSetFocus(Window* old_focus);
  virtual void OnKillFocus(Window* new_focus);
  virtual void OnTimer(std::uintptr_t id);
  // Returns true when the background is erased; the default fills with the background colour.
  virtual bool OnEraseBkgnd(DC& dc);
  virtual void OnPaint(DC& dc);
  virtual void OnSize(int type, int cx, int cy);
  virtual bool OnCommand(int id, int code, Window* sender);
  virtual bool OnNotify(const NotifyHeader& header, std::intptr_t* result);
  virtual bool OnNotifyReflect(const NotifyHeader& header, std::intptr_t* result);
  // A menu this window owns, while it is tracked (window_menu.cpp): before it shows, then for
  // each owner-drawn item, and for a typed character that no item's mnemonic takes. The
  // defaults do nothing; OnMenuChar's default answer is MNC_IGNORE.
  virtual void OnInitMenu(Menu& menu);
  virtual void OnInitMenuPopup(Menu& popup, unsigned index, bool system_menu);
  virtual void OnMeasureItem(int ctl_id, MeasureItemStruct& measure);
  virtual void OnDrawItem(int ctl_id, DrawItemStruct& draw);
  virtual std::uint32_t OnMenuChar(std::uint32_t character, unsigned flags, Menu& menu);

  // The default handling of the message being handled now (at most once per message).
  void Default();

  // For windows built over a Qt widget: its input comes to this window's handlers, their
  // default goes to it, it fills the client area and takes the focus for this window.
  void RouteInputFrom(QWidget* inner);
  QWidget* InnerWidget() const { return inner_; }
  // Room for scroll bars at the right and bottom of the client area (non-client space).
  void SetScrollBarSpace(int right, int bottom);
  // Top-left of the client area in widget coordinates.
  QPoint ClientOrigin() const { return {frame_, frame_}; }

  // --- Qt events -----------------------------------------------------------------------------
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void timerEvent(QTimerEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  friend class OwnerMenuPresenter;  // sends the menu messages above
  struct Dispatch;

  static bool IsInputEvent(const QEvent* e);
  bool HandleInput(QEvent* e, QPoint widget_pos_offset);
  void HandleKey(QKeyEvent* e);
  void HandleMouse(QEvent* e, QPoint client_pt);
  void Deliver(Dispatch& d);
  void ForwardToInner(const Dispatch& d);
  bool PreTranslateWalk(const Message& m);
  void SendSizeIfChanged();
  void PlaceInner();
  void UpdateFrame();
  void ClosePosts();
  QSize ClientSize() const;

  int id_ = 0;
  std::uint32_t style_ = 0;
  std::uint32_t ex_style_ = 0;
  bool created_ = false;
  int frame_ = 0;
  int scroll_right_ = 0;
  int scroll_bottom_ = 0;
  QSize last_client_size_{-1, -1};
  COLORREF background_;
  Font font_;
  std::string text_;
  Cursor cursor_ = Cursor::Arrow;
  QPointer<QWidget> inner_;
  bool forwarding_ = false;
  std::vector<Dispatch*> dispatching_;
  std::map<std::uintptr_t, QBasicTimer> timers_;
  std::shared_ptr<PostTarget::Channel> channel_;
};

}  // namespace ui
