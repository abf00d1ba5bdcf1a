// A program whose event handler throws, for the tests of the application object: the event
// named on the command line throws, then a right click on its window is answered and the
// program ends with 0.
//
//   corv_ui_throwing_handler click-standard | click-other | custom-event
#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "ui/application.h"
#include "ui/window.h"

namespace throwing_handler {

class ClickWindow : public ui::Window {
 public:
  explicit ClickWindow(bool standard) : standard_(standard) {}

  void OnLButtonDown(std::uint32_t, ui::Point) override {
    if (standard_) throw std::runtime_error("the picture file is gone");
    throw 7;
  }

  void OnRButtonDown(std::uint32_t, ui::Point pt) override {
    std::printf("answered the right button at %d,%d\n", pt.x, pt.y);
    std::fflush(stdout);
    QCoreApplication::exit(0);
  }

 private:
  bool standard_;
};

// An object of the program that is no window.
class Worker : public QObject {
 protected:
  void customEvent(QEvent*) override { throw std::logic_error("the worker has no page"); }
};

void PostButton(QWidget* to, Qt::MouseButton button, QPointF at) {
  QCoreApplication::postEvent(to, new QMouseEvent(QEvent::MouseButtonPress, at, to->mapToGlobal(at),
                                                  button, button, Qt::NoModifier));
}

}  // namespace throwing_handler

// Qt's widget module runs no clean-ups while an exception passes through it, so the copy of a
// mouse event that QApplication::notify makes for the receiver is never freed when the
// receiver's handler throws: a few hundred bytes per thrown exception, Qt's own, known here.
// The leak check stays on for everything else; full stacks let it name the copy.
extern "C" const char* __lsan_default_suppressions() { return "leak:QMouseEvent::QMouseEvent\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ui::Application app(argc, argv);
  const std::string which = argc > 1 ? argv[1] : "";
  if (which != "click-standard" && which != "click-other" && which != "custom-event") {
    std::fputs("usage: corv_ui_throwing_handler click-standard | click-other | custom-event\n",
               stderr);
    return 2;
  }

  throwing_handler::ClickWindow window(which == "click-standard");
  window.Create(nullptr, ui::Rect(0, 0, 200, 100), 0, ui::WS_VISIBLE);
  throwing_handler::Worker worker;
  // Posted events run in the order they were posted: the throwing one first, then the answer.
  if (which == "custom-event")
    QCoreApplication::postEvent(&worker, new QEvent(QEvent::User));
  else
    throwing_handler::PostButton(&window, Qt::LeftButton, QPointF(10, 10));
  throwing_handler::PostButton(&window, Qt::RightButton, QPointF(30, 40));
  return app.exec();
}
