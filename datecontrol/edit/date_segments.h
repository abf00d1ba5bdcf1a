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

// The picture formatted once: each field of the formatter's text is a segment where the
// formatter put it, and the skeleton is that text with each field replaced by its segment
// picture, so it is as long as the text. A letter the formatter writes nothing for (the era
// g) is neither a segment nor a character of the skeleton.
DateSegmentBuild BuildDateSegments(const ui::Locale& locale, const ui::DateTimeFields& value,
                                   std::string_view picture);
