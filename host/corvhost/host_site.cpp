/*
 * Implements the control site. The ambient colour and font start from the desktop's palette and
 * font. Each notice from the control is printed as a line that names the property through the
 * describe callback. An edit request is refused only for the one property set to be refused, and
 * services are looked up by name in a map that compares string_views directly.
 */
#include "host_site.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

#include "output.h"

namespace corvhost {

HostSite::HostSite(std::function<std::string(automation::DispId)> describe,
                   std::function<void(QSize)> resize)
    : describe_(std::move(describe)), resize_(std::move(resize)) {
    // The ambient defaults are the desktop's: its window colour and its font.
    const QColor window = QApplication::palette().color(QPalette::Base);
    // Packs the colour with red in the low byte, green in the next and blue above it, so white
    // gives 0xFFFFFF and the top byte stays zero.
    back_color_ = static_cast<uint32_t>(window.red()) | static_cast<uint32_t>(window.green()) << 8 |
                  static_cast<uint32_t>(window.blue()) << 16;
    const QFont font = QApplication::font();
    font_.name = font.family().toStdString();
    // A font sized in pixels reports a point size of -1, so 9 points is used instead.
    font_.point_size = font.pointSizeF() > 0 ? font.pointSizeF() : 9.0;
}

bool HostSite::request_edit(automation::DispId property) {
    const std::string name = describe_(property);
    // An empty refused name refuses nothing; otherwise the names are compared with names_equal
    // rather than exactly.
    const bool refused = !refused_edit_.empty() && automation::names_equal(name, refused_edit_);
    print_line("request-edit " + name + (refused ? " refused" : ""));
    return !refused;
}

void HostSite::changed(automation::DispId property) { print_line("changed " + describe_(property)); }

void HostSite::tab_out(bool backwards) { print_line(backwards ? "tab-out previous" : "tab-out next"); }

void HostSite::request_extent(QSize size) {
    if (resize_) resize_(size);
}

void* HostSite::query_service(std::string_view name) {
    const auto it = services_.find(name);
    return it == services_.end() ? nullptr : it->second;
}

}  // namespace corvhost
