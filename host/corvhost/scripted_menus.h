// The popup menus of corvhost's control, answered by the script: each menu takes the next
// queued answer (`answer-menu ID` or `answer-menu cancel`). With none queued the menu is
// dismissed on a headless platform, and shown for a person to answer on a desktop. Every menu
// is printed when it is tracked:
//   menu 3 items
//     item 196620 "Open"
//     separator
//     item 5 "Print" disabled
//   menu -> 196620 | cancel
#pragma once

#include "ui/menu_tracker.h"

namespace corvhost {

class ScriptedMenus : public ui::ScriptedMenuTracker {
public:
    unsigned Track(const std::vector<ui::MenuItem>& items, ui::Point screen, unsigned flags,
                   QWidget* owner) override;

private:
    ui::QtMenuTracker person_;
};

}  // namespace corvhost
