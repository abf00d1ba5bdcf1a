#include "scripted_menus.h"

#include "automation/literal.h"
#include "output.h"

namespace corvhost {

unsigned ScriptedMenus::Track(const std::vector<ui::MenuItem>& items, ui::Point screen, unsigned flags,
                              QWidget* owner) {
    print_line("menu " + std::to_string(items.size()) + " items");
    for (const ui::MenuItem& item : items) {
        if (item.separator) {
            print_line("  separator");
            continue;
        }
        std::string line = "  item " + std::to_string(item.id) + " " +
                           automation::format_literal(automation::Variant(item.text));
        if (item.grayed) line += " grayed";
        else if (item.disabled) line += " disabled";
        if (item.checked) line += " checked";
        print_line(line);
    }
    unsigned answer = 0;
    if (QueuedAnswers() > 0) {
        answer = ScriptedMenuTracker::Track(items, screen, flags, owner);
    } else {
        answer = person_.Track(items, screen, flags, owner);
        if (!ui::CanChoose(items, answer)) answer = 0;
    }
    print_line("menu -> " + (answer ? std::to_string(answer) : std::string("cancel")));
    return answer;
}

}  // namespace corvhost
