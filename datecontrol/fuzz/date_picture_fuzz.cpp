// The picture formatter every display text goes through (custom pictures are the user's own
// text): any picture, a few fixed dates, each field set. The text stays bounded by the
// picture's length, the fields lie in order inside it, and the date edit's segments built from
// the same pass agree with it.
#include <QString>

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "date_segments.h"
#include "fuzz_locale.h"
#include "ui/date_picture.h"
#include "ui/locale.h"

namespace {

// No field writes more than this many UTF-16 units (the longest day or month name or AM/PM
// marker of the fuzzed locales is far shorter); a literal byte writes at most one.
constexpr qsizetype kLongestField = 64;

[[noreturn]] void fail(const char* what, std::string_view picture) {
    std::fprintf(stderr, "%s: picture \"%.*s\"\n", what, int(picture.size()), picture.data());
    __builtin_trap();
}

bool valid_utf8(std::string_view text) {
    const QString decoded = QString::fromUtf8(text.data(), qsizetype(text.size()));
    return decoded.toUtf8() == QByteArray(text.data(), qsizetype(text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 1024) return 0;  // a picture's length adds nothing past a few runs
    static const std::array<std::optional<ui::Locale>, 6> locales = [] {
        std::array<std::optional<ui::Locale>, 6> made;
        for (uint8_t i = 0; i < made.size(); ++i) made[i] = ui::Locale::FromName(datefuzz::locale_for(i).name().toStdString());
        return made;
    }();
    const std::optional<ui::Locale>& locale = locales[data[0] % locales.size()];
    if (!locale) __builtin_trap();
    const std::string_view picture(reinterpret_cast<const char*>(data) + 1, size - 1);
    static const std::array<ui::DateTimeFields, 4> dates = {{
        {2026, 3, 7, 15, 45, 9},  // afternoon
        {100, 1, 1, 0, 0, 0},     // the first day a DATE holds, at midnight
        {9999, 12, 31, 23, 59, 59},
        {1899, 12, 30, 12, 0, 0},  // day 0, noon
    }};
    const bool utf8 = valid_utf8(picture);
    for (const ui::DateTimeFields& date : dates) {
        for (ui::PictureFields which : {ui::PictureFields::Date, ui::PictureFields::Time, ui::PictureFields::DateAndTime}) {
            const ui::FormattedPicture out = ui::FormatPictureFields(*locale, date, picture, which);
            if (out.text.size() > qsizetype(picture.size()) * kLongestField) fail("text out of bounds", picture);
            int previous_end = 0;
            for (const ui::PictureField& f : out.fields) {
                if (f.letters < 1 || f.begin < previous_end || f.end < f.begin || f.end > out.text.size())
                    fail("field outside the text or out of order", picture);
                previous_end = f.end;
            }
        }
        // The edit's segments: as many as the formatter's fields, each as wide as its text,
        // the skeleton as long as the text when the picture has no era letter (which writes
        // nothing).
        const DateSegmentBuild build = BuildDateSegments(*locale, date, picture);
        const ui::FormattedPicture fields =
            ui::FormatPictureFields(*locale, date, picture, ui::PictureFields::DateAndTime);
        int previous_end = 0;
        for (const DateSegment& s : build.segments) {
            if (s.begin < previous_end || s.end < s.begin || s.end > build.skeleton.size())
                fail("segment outside the skeleton", picture);
            previous_end = s.end;
        }
        if (utf8 && picture.find('g') == std::string_view::npos) {
            if (build.skeleton.size() != build.text.size()) fail("skeleton and text differ in length", picture);
            if (build.segments.size() != fields.fields.size()) fail("segments and fields differ", picture);
            for (size_t i = 0; i < build.segments.size(); ++i) {
                if (build.segments[i].begin != fields.fields[i].begin || build.segments[i].end != fields.fields[i].end)
                    fail("segment and field at different places", picture);
            }
        }
    }
    // Qt's picture letters translated to the Windows ones, then formatted.
    const QString qt = QString::fromUtf8(picture.data(), qsizetype(picture.size()));
    const std::string windows = ui::WindowsPictureFromQt(qt);
    if (qsizetype(windows.size()) > qsizetype(picture.size()) * 8 + 8) fail("translated picture out of bounds", picture);
    (void)ui::FormatPicture(*locale, dates[0], windows, ui::PictureFields::DateAndTime);
    return 0;
}
