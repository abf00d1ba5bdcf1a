// Mouse pointer shapes: a window's own pointer, and the wait pointer shown over the whole
// application while a long operation runs on the window thread.
#pragma once

namespace ui {

enum class Cursor { Arrow, Wait, AppStarting, Cross, IBeam, SizeWE, SizeNS, SizeAll, Hand, No, SizeNWSE };

// Shows the wait pointer everywhere for its lifetime; nests.
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// The pointer the application shows over all its windows now, when one is set (a WaitCursor);
// Cursor::Arrow otherwise.
Cursor GetOverrideCursor();

}  // namespace ui
