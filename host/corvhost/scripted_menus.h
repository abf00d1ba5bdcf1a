// The popup menus of corvhost's control, answered by the script: each menu takes the next
// queued answer (`answer-menu ID`, `answer-menu cancel` or `answer-menu key C`, each optionally
// with `picture FILE.png` and `hover ID`). With none queued the menu is dismissed on a headless
// platform, and shown for a person to answer on a desktop. Every menu is printed when it is
// tracked, after its owner has prepared it:
//   menu 3 items
//     item 196620 "Open"
//     separator
//     item 5 "Print" disabled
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
