// The monitor's small forms layer: twips to pixels (15 twips a pixel), loaded forms by name, and
// the file-dialog filter of the stored form (description and pattern, each ended by a NUL)
// turned into the dialog service's "description|pattern|...||".
#pragma once

#include <string>

#include <QRect>

class QWidget;

namespace faxdesk {

inline constexpr int kTwipsPerPixel = 15;
inline int Px(int twips) { return twips / kTwipsPerPixel; }
inline int Twips(int pixels) { return pixels * kTwipsPerPixel; }
inline QRect TwipsRect(int left, int top, int width, int height) {
    return {Px(left), Px(top), Px(width), Px(height)};
}

// The loaded top-level window with exactly this object name, or null.
QWidget* FindForm(const std::string& name);

// Unloads a form: it is hidden, no longer found by name, and deleted once its events are done.
void UnloadForm(QWidget* form);

// "FaxMan Files\0*.fmf\0\0" -> "FaxMan Files|*.fmf||". A trailing description without its
// pattern is dropped.
std::string DialogFilter(const std::string& nulFilter);

}  // namespace faxdesk
