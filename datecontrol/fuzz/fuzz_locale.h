// The locales the date targets read and write in: the first byte of an input picks one, so
// that every corpus entry names the locale it was found in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <QLocale>

namespace datefuzz {

inline const QLocale& locale_for(uint8_t selector) {
    static const std::array<QLocale, 6> locales = {
        QLocale(QLocale::English, QLocale::UnitedStates),   // M/d/yyyy, h:mm AP
        QLocale(QLocale::German, QLocale::Germany),         // dd.MM.yy
        QLocale(QLocale::Hungarian, QLocale::Hungary),      // yyyy. MM. dd.
        QLocale(QLocale::French, QLocale::France),          // dd/MM/yyyy, month names with dots
        QLocale(QLocale::Russian, QLocale::Russia),         // genitive month names
        QLocale(QLocale::Japanese, QLocale::Japan),         // yyyy/MM/dd, AM/PM in Japanese
    };
    return locales[selector % locales.size()];
}

}  // namespace datefuzz
