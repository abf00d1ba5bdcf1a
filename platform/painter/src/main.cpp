// The picture editor: "mspaint.exe <picture>" opens the picture in a window of its own.
#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "paint_window.h"
#include "test_actions.h"
#include "ui/application.h"

int main(int argc, char** argv) {
  // The picture is the one argument, whatever it looks like: the toolkit is given none, so it
  // never takes a file name such as "-style=x.png" for one of its own options.
  const QString picture = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  int toolkit_argc = 1;
  ui::Application app(toolkit_argc, argv);
  QApplication::setApplicationName("Paint");

  const auto actions = parse_test_actions(qEnvironmentVariable("CORVANE_PAINT_TEST_ACTIONS"));
  if (!actions) {
    std::fprintf(stderr, "Paint: unknown action in CORVANE_PAINT_TEST_ACTIONS\n");
    return 2;
  }
  if (actions->exit_at_once) return 0;

  PaintWindow window;
  if (!picture.isEmpty()) window.open_picture(picture);
  for (const auto& [from, to] : actions->strokes) window.canvas().stroke(from, to);
  window.showMaximized();
  window.join_desktop();
  return QApplication::exec();
}
