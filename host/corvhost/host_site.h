// The site corvhost gives its control: ambient properties the script may change, notices
// printed as they arrive, and the host's services by name.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "automation/control_site.h"
#include "automation/type_info.h"

namespace corvhost {

class HostSite : public automation::ControlSite {
public:
    // `describe` names a property id for the notices; `resize` serves request_extent.
    HostSite(std::function<std::string(automation::DispId)> describe,
             std::function<void(QSize)> resize);

    bool ambient_user_mode() const override { return user_mode_; }
    uint32_t ambient_back_color() const override { return back_color_; }
    automation::FontDesc ambient_font() const override { return font_; }
    bool request_edit(automation::DispId property) override;
    void changed(automation::DispId property) override;
    void tab_out(bool backwards) override;
    void request_extent(QSize size) override;
    QWidget* container_window() const override { return container_; }
    void* query_service(std::string_view name) override;

    void set_user_mode(bool user_mode) { user_mode_ = user_mode; }
    void set_back_color(uint32_t color) { back_color_ = color; }
    void set_font(automation::FontDesc font) { font_ = std::move(font); }
    void set_container(QWidget* container) { container_ = container; }
    void offer_service(std::string name, void* service) { services_[std::move(name)] = service; }
    // The property whose request-edit the host refuses ("" refuses none).
    void set_refused_edit(std::string name) { refused_edit_ = std::move(name); }

private:
    std::function<std::string(automation::DispId)> describe_;
    std::function<void(QSize)> resize_;
    bool user_mode_ = true;
    uint32_t back_color_;
    automation::FontDesc font_;
    QWidget* container_ = nullptr;
    std::map<std::string, void*, std::less<>> services_;
    std::string refused_edit_;
};

}  // namespace corvhost
