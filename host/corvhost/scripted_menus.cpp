/*
 * Prints each tracked popup menu and its answer, taking the answer from the script when one is
 * queued and otherwise from a Qt menu tracker. Item ids, submenus, states and separators are
 * listed before the answer, and a scripted answer adds the submenu it opened and the picture it
 * recorded.
 */
#include "scripted_menus.h"

#include "automation/literal.h"
#include "output.h"

namespace corvhost {

namespace {

void print_items(const std::vector<ui::MenuItem>& items, const std::string& indent = "  ") {
    for (const ui::MenuItem& item : items) {
        if (item.separator) {
            print_line(indent + "separator");
            continue;
        }
        std::string line = (item.IsPopup() ? indent + "submenu " : indent + "item " + std::to_string(item.id) + " ") +
                           automation::format_literal(automation::Variant(item.text));
        // grayed is printed in place of disabled when both are set; checked can follow either.
        if (item.grayed) line += " grayed";
        else if (item.disabled) line += " disabled";
        if (item.checked) line += " checked";
        print_line(line);
    }
}

}  // namespace

unsigned ScriptedMenus::Track(ui::MenuPresenter& menu, ui::Point screen, unsigned flags, QWidget* owner) {
    // Open runs before printing so the items listed are the ones the owner prepared.
    menu.Open();
    print_line("menu " + std::to_string(menu.Items().size()) + " items");
    print_items(menu.Items());
    unsigned answer = 0;
    if (QueuedAnswers() > 0) {
        answer = ScriptedMenuTracker::Track(menu, screen, flags, owner);
        const std::vector<Record> records = Records();
        if (!records.empty()) {
            const Record& shown = records.back();
            if (!shown.submenu_items.empty()) {
                print_line("menu open " + std::to_string(shown.submenu_items.size()) + " items");
                print_items(shown.submenu_items, "    ");
            }
            if (!shown.picture_file.empty())
                print_line("menu picture " + shown.picture_file + " " + std::to_string(shown.picture.width()) + "x" +
                           std::to_string(shown.picture.height()));
            if (!shown.picture_error.empty()) print_line("error: " + shown.picture_error);
        }
    } else {
        answer = person_.Track(menu, screen, flags, owner);
        // An id the menu would not let the user choose counts as a cancel.
        if (!ui::CanChoose(menu.Items(), answer)) answer = 0;
    }
    print_line("menu -> " + (answer ? std::to_string(answer) : std::string("cancel")));
    return answer;
}

}  // namespace corvhost
