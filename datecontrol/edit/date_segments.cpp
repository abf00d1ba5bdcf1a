#include "date_segments.h"

#include <cstring>

bool IsDateFieldLetter(char c) { return c != 0 && std::strchr("dMyhHmst", c) != nullptr; }

DateSegmentBuild BuildDateSegments(const ui::Locale& locale, const ui::DateTimeFields& value,
                                   std::string_view picture) {
  DateSegmentBuild build;
  const ui::FormattedPicture formatted =
      ui::FormatPictureFields(locale, value, picture, ui::PictureFields::DateAndTime);
  build.text = formatted.text;
  // Each segment where the formatter put its field; the literals between the fields as the
  // formatter wrote them (quotes resolved).
  int at = 0;
  for (const ui::PictureField& f : formatted.fields) {
    if (!IsDateFieldLetter(f.letter)) continue;
    build.skeleton += build.text.mid(at, f.begin - at);
    DateSegment s;
    s.letter = f.letter;
    s.begin = f.begin;
    s.end = f.end;
    s.picture = QString(f.end - f.begin, QChar(f.letter));
    build.skeleton += s.picture;
    at = f.end;
    build.segments.push_back(std::move(s));
  }
  build.skeleton += build.text.mid(at);
  return build;
}
