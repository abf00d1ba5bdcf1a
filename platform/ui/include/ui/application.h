// The application object of every program of the system: a QApplication whose event dispatch
// stops what an event handler throws. Qt cannot carry an exception through its event loop (the
// program ends or Qt's state is left broken), so an exception that leaves a handler is written as
// one line to standard error, naming the program, the receiver's class and the exception, and
// the event counts as not handled; the program goes on with the next event.
#pragma once

#include <QApplication>
#include <string>

namespace ui {

class Application : public QApplication {
 public:
  // argc is kept by reference, as QApplication keeps it; Qt's own options leave argv.
  Application(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  std::string program_;  // the name the program was started by, without its folder
};

}  // namespace ui
