/*
 * Splits the text into actions on ";" and each action into words on runs of whitespace. An unknown
 * action, a wrong word count or a non-integer coordinate refuses the whole text.
 */
#include "test_actions.h"

#include <QStringList>

std::optional<TestActions> parse_test_actions(const QString& text) {
  TestActions actions;
  for (const QString& action : text.split(';', Qt::SkipEmptyParts)) {
    const QStringList words = action.simplified().split(' ', Qt::SkipEmptyParts);
    // An action of only spaces, as in "stroke 1 2 3 4; ;", is skipped.
    if (words.isEmpty()) continue;
    if (words[0] == "exit-at-once" && words.size() == 1) {
      actions.exit_at_once = true;
    } else if (words[0] == "stroke" && words.size() == 5) {
      int numbers[4];
      for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = words[i + 1].toInt(&ok);
        if (!ok) return std::nullopt;
      }
      actions.strokes.emplace_back(QPoint(numbers[0], numbers[1]), QPoint(numbers[2], numbers[3]));
    } else {
      return std::nullopt;
    }
  }
  return actions;
}
