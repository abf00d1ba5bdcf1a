// The program's icon and the toolbar's button faces, drawn here so the program carries no
// image files of its own.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace cvnwhite {

// A page with a white band across its text, 32 x 32.
QPixmap ProgramIcon();
// The 16 x 15 face of a toolbar button (toolbar 128: save, zoom in, 1:1, zoom out; toolbar 4:
// cut, copy, paste, about); a null icon for a command without one.
QIcon ToolbarIcon(int command);
// The same face as a picture, null for a command without one.
QPixmap ToolbarPicture(int command);

}  // namespace cvnwhite
