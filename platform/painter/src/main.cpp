// The picture editor: "mspaint.exe <picture>" opens the picture in a window of its own.
#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

#include "paint_window.h"
#include "test_actions.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Paint");

  const auto actions = parse_test_actions(qEnvironmentVariable("CORVANE_PAINT_TEST_ACTIONS"));
  if (!actions) {
    std::fprintf(stderr, "Paint: unknown action in CORVANE_PAINT_TEST_ACTIONS\n");
    return 2;
  }
  if (actions->exit_at_once) return 0;

  PaintWindow window;
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() > 1) window.open_picture(arguments[1]);
  for (const auto& [from, to] : actions->strokes) window.canvas().stroke(from, to);
  window.showMaximized();
  window.join_desktop();
  return QApplication::exec();
}
