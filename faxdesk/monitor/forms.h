// The monitor's small forms layer: twips to pixels (15 twips a pixel) and loaded forms by name
// (the file-dialog filter's conversion is faxdesk's DialogFilter, pick_file.h).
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

// A loaded form or a control of a loaded form by object name, or null. "FORM.NAME" names the
// control NAME of that form (several forms have a tbTo). Controls of an unloaded form, which
// stays a child of its owner until it is deleted, are not found.
QWidget* FindControl(const std::string& name);

// Unloads a form: it is hidden, no longer found by name, and deleted once its events are done.
void UnloadForm(QWidget* form);

}  // namespace faxdesk
