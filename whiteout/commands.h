// Command identifiers of the whiteout editor's menus, accelerators and toolbars, and the hints
// the document passes to its views.
#pragma once

namespace cvnwhite {

enum CommandId : int {
  ID_CANCEL_INPLACE = 32769,
  ID_ZOOM_IN = 32774,
  ID_ZOOM_NORMAL = 32775,
  ID_ZOOM_OUT = 32776,
  ID_ZOOM_IN_MENU = 32777,
  ID_TOOL_WHITEOUT = 32780,
  ID_FILE_NEW = 57600,
  ID_FILE_OPEN = 57601,
  ID_FILE_SAVE = 57603,
  ID_FILE_PRINT_SETUP = 57606,
  ID_FILE_PRINT = 57607,
  ID_FILE_PRINT_DIRECT = 57608,
  ID_FILE_PRINT_PREVIEW = 57609,
  ID_FILE_UPDATE = 57610,
  ID_FILE_SAVE_COPY_AS = 57611,
  ID_EDIT_COPY = 57634,
  ID_EDIT_CUT = 57635,
  ID_EDIT_PASTE = 57637,
  ID_EDIT_UNDO = 57643,
  ID_APP_ABOUT = 57664,
  ID_APP_EXIT = 57665,
  ID_NEXT_PANE = 57680,
  ID_PREV_PANE = 57681,
  ID_INDICATOR_CAPS = 59137,
  ID_INDICATOR_NUM = 59138,
  ID_INDICATOR_SCRL = 59139,
  ID_VIEW_TOOLBAR = 59392,
  ID_VIEW_STATUS_BAR = 59393,
};

// Hints of UpdateAllViews: 1 when the page or the zoom changed (scroll sizes are recomputed).
enum UpdateHint : int { kHintRedraw = 0, kHintPageOrZoom = 1 };

// The tool mode once a page is open: dragging whitens a rectangle.
inline constexpr int kToolWhiteout = 4;

}  // namespace cvnwhite
