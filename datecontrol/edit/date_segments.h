// The segments of a date edit's text: one per date or time field of the display picture, with
// the skeleton (the text with every field replaced by its letter repeated to the field's width).
// Built from one formatting pass, so the widths are those of the text the edit shows.
#pragma once

#include <string_view>
#include <vector>

#include <QString>

#include "ui/date_picture.h"

struct DateSegment {
  char letter = 0;
  QString picture;  // the letter repeated to the width of the field's text
  int begin = 0;    // character positions in the text, end exclusive
  int end = 0;
  int Width() const { return end - begin; }
  // Digits cannot be typed into day and month names.
  bool TakesDigits() const { return !picture.contains(QLatin1String("MMM")) && !picture.contains(QLatin1String("ddd")); }
};

struct DateSegmentBuild {
  QString text;      // the formatted display text for the date
  QString skeleton;  // literals of the picture and the segment pictures
  std::vector<DateSegment> segments;
};

// The field letters the edit knows: d M y h H m s t.
bool IsDateFieldLetter(char c);

// Scans the picture: runs of one field letter outside quotes become segments, as wide as the
// formatter's text for that field; every other character (quoted text included, quotes
// dropped, '' giving one quote) is a literal of the skeleton.
DateSegmentBuild BuildDateSegments(const ui::Locale& locale, const ui::DateTimeFields& value,
                                   std::string_view picture);
