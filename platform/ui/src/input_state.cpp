/*
 * Records keyboard, mouse-button, modifier and focus state from an application-wide event filter,
 * so GetKeyState can answer from it. The filter only observes: it returns false on every path, so
 * each event still reaches its target. The state lives in file-level globals shared by the filter
 * and the queries. While any ForwardingScope is alive, the filter ignores events, so an event
 * handed again to an inner widget is not counted twice.
 */
#include "input_state.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <set>

#include "ui/keys.h"
#include "ui/qt_bridge.h"

namespace ui {

namespace {

// Count of live ForwardingScope objects; above zero, recording is suspended.
int g_forwarding = 0;
std::set<std::uint32_t> g_down;
// Keys whose toggle bit is set; each fresh press of a key flips its membership.
std::set<std::uint32_t> g_toggled;
Qt::KeyboardModifiers g_modifiers;
Qt::MouseButtons g_buttons;
QPointer<QWidget> g_focus;
QPointer<QWidget> g_previous_focus;

class InputTracker : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* e) override {
    if (g_forwarding > 0) return false;
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(e);
        g_modifiers = k->modifiers();
        const std::uint32_t vk = VirtualKeyFromQt(k->key(), k->modifiers());
        // Keys with no virtual-key code still update the modifiers but are not tracked.
        if (vk == 0) break;
        if (e->type() == QEvent::KeyPress) {
          // Only a first press flips the toggle, not auto-repeat and not a key already down. The
          // insert into g_down succeeds; then erase removes the key from g_toggled, or, if it was
          // absent, it is added.
          if (!k->isAutoRepeat() && g_down.insert(vk).second && !g_toggled.erase(vk)) g_toggled.insert(vk);
        } else if (!k->isAutoRepeat()) {
          g_down.erase(vk);
          // The release of a modifier key may still carry its own modifier.
          if (vk == VK_SHIFT) g_modifiers &= ~Qt::ShiftModifier;
          if (vk == VK_CONTROL) g_modifiers &= ~Qt::ControlModifier;
          if (vk == VK_MENU) g_modifiers &= ~Qt::AltModifier;
        }
        break;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
        g_modifiers = static_cast<QInputEvent*>(e)->modifiers();
        g_buttons = static_cast<QMouseEvent*>(e)->buttons();
        break;
      case QEvent::Wheel:
        g_modifiers = static_cast<QInputEvent*>(e)->modifiers();
        break;
      case QEvent::FocusIn:
        // Focus moving to the widget that already holds it leaves the previous focus unchanged.
        if (watched->isWidgetType() && watched != g_focus) {
          g_previous_focus = g_focus;
          g_focus = static_cast<QWidget*>(watched);
        }
        break;
      default:
        break;
    }
    return false;
  }
};

// QPointer clears itself when the application deletes the tracker along with itself, so
// EnsureInputTracker can install a new one.
QPointer<InputTracker> g_tracker;

}  // namespace

namespace detail {

void EnsureInputTracker() {
  // Does nothing before an application exists or while a tracker is installed.
  if (g_tracker || !QCoreApplication::instance()) return;
  g_tracker = new InputTracker(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(g_tracker);
}

QWidget* PreviousFocus() { return g_previous_focus; }

ForwardingScope::ForwardingScope() { ++g_forwarding; }
ForwardingScope::~ForwardingScope() { --g_forwarding; }

}  // namespace detail

std::int16_t GetKeyState(std::uint32_t vk) {
  bool down = g_down.count(vk) > 0;
  switch (vk) {
    case VK_SHIFT: down = down || g_modifiers.testFlag(Qt::ShiftModifier); break;
    case VK_CONTROL: down = down || g_modifiers.testFlag(Qt::ControlModifier); break;
    case VK_MENU: down = down || g_modifiers.testFlag(Qt::AltModifier); break;
    // Mouse buttons come only from the last mouse event's button state, not from g_down.
    case VK_LBUTTON: down = g_buttons.testFlag(Qt::LeftButton); break;
    case VK_RBUTTON: down = g_buttons.testFlag(Qt::RightButton); break;
    case VK_MBUTTON: down = g_buttons.testFlag(Qt::MiddleButton); break;
    default: break;
  }
  // The high bit marks a key as down, which makes the returned 16-bit value negative; bit 0
  // carries the toggle state.
  std::uint16_t state = down ? 0x8000 : 0;
  if (g_toggled.count(vk)) state |= 1;
  return std::int16_t(state);
}

}  // namespace ui
