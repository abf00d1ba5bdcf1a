// The popup menus of corvhost's control, answered by the script: each menu takes the next
// queued answer (`answer-menu ID`, `answer-menu cancel` or `answer-menu key C`, each optionally
// with `picture FILE.png`, `hover ID` and `open "SUBMENU"`, which opens that submenu beside its
// entry in the picture and prints its items as `menu open N items`). With none queued the menu
// is dismissed on a headless platform, and shown for a person to answer on a desktop. Every
// menu is printed when it is tracked, after its owner has prepared it:
//   menu 4 items
//     item 196620 "Open"
//     separator
//     item 5 "Print" disabled
//     submenu "&More"
//   menu open 1 items
//       item 7 "Inner"
//   menu picture menu.png 140x52
//   menu -> 196620 | cancel
#pragma once

#include "ui/menu_tracker.h"

namespace corvhost {

class ScriptedMenus : public ui::ScriptedMenuTracker {
public:
    unsigned Track(ui::MenuPresenter& menu, ui::Point screen, unsigned flags, QWidget* owner) override;

private:
    ui::QtMenuTracker person_;
};

}  // namespace corvhost
