#include "date_segments.h"

#include <cstring>

bool IsDateFieldLetter(char c) { return c != 0 && std::strchr("dMyhHmst", c) != nullptr; }

DateSegmentBuild BuildDateSegments(const ui::Locale& locale, const ui::DateTimeFields& value,
                                   std::string_view picture) {
  DateSegmentBuild build;
  ui::FormattedPicture formatted =
      ui::FormatPictureFields(locale, value, picture, ui::PictureFields::DateAndTime);
  build.text = formatted.text;
  std::size_t next_field = 0;

  // The formatter's next field of this letter gives the width; a run it does not report
  // keeps the width of its letters.
  auto take_width = [&](char letter, int letters) {
    while (next_field < formatted.fields.size()) {
      const ui::PictureField& f = formatted.fields[next_field++];
      if (f.letter == letter) return f.end - f.begin;
    }
    return letters;
  };
  auto add_segment = [&](char letter, int letters) {
    DateSegment s;
    s.letter = letter;
    s.begin = int(build.skeleton.size());
    s.picture = QString(take_width(letter, letters), QChar(letter));
    build.skeleton += s.picture;
    s.end = int(build.skeleton.size());
    build.segments.push_back(std::move(s));
  };
  // A literal of the picture is one character of the UTF-8 text; keep it whole.
  auto add_literal = [&](std::size_t at, std::size_t& i) {
    std::size_t n = 1;
    const unsigned char c = static_cast<unsigned char>(picture[at]);
    if (c >= 0xF0) n = 4;
    else if (c >= 0xE0) n = 3;
    else if (c >= 0xC0) n = 2;
    n = std::min(n, picture.size() - at);
    build.skeleton += QString::fromUtf8(picture.data() + at, qsizetype(n));
    i = at + n - 1;
  };

  bool in_quote = false;
  for (std::size_t i = 0; i < picture.size(); ++i) {
    const char c = picture[i];
    if (c == '\'') {
      if (i + 1 < picture.size() && picture[i + 1] == '\'') {
        build.skeleton += QChar('\'');
        ++i;
      } else {
        in_quote = !in_quote;
      }
      continue;
    }
    if (!in_quote && IsDateFieldLetter(c)) {
      std::size_t run = 1;
      while (i + run < picture.size() && picture[i + run] == c) ++run;
      add_segment(c, int(run));
      i += run - 1;
      continue;
    }
    add_literal(i, i);
  }
  return build;
}
