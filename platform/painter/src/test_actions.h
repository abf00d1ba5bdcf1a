// Actions a test asks of the editor at start-up, in CORVANE_PAINT_TEST_ACTIONS, separated by
// ";": "stroke x1 y1 x2 y2" draws a pen stroke on the opened picture; "exit-at-once" ends the
// editor before it shows any window.
#pragma once

#include <QPoint>
#include <QString>

#include <optional>
#include <vector>

struct TestActions {
  bool exit_at_once = false;
  std::vector<std::pair<QPoint, QPoint>> strokes;
};

// Nothing when the text holds an action the editor does not know.
std::optional<TestActions> parse_test_actions(const QString& text);
