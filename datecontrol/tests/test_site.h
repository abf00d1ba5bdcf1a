// A control site for the tests: ambient properties set by the test, notices counted.
#pragma once

#include <string>
#include <vector>

#include "automation/control_site.h"

// A site whose ambient values are plain fields that a test sets, and whose notices are appended to
// vectors in call order, so the test can compare them afterwards.
class TestSite : public automation::ControlSite {
public:
    bool userMode = true;
    uint32_t backColor = 0x80000005;
    automation::FontDesc font{"Liberation Sans", 9.0};
    std::vector<automation::DispId> requestEdits, changes;
    bool refuseEdits = false;
    std::vector<bool> tabOuts;  // true: backwards

    bool ambient_user_mode() const override { return userMode; }
    uint32_t ambient_back_color() const override { return backColor; }
    automation::FontDesc ambient_font() const override { return font; }
    // Logs the id before answering, so a refused request still shows up in requestEdits.
    bool request_edit(automation::DispId id) override {
        requestEdits.push_back(id);
        return !refuseEdits;
    }
    void tab_out(bool backwards) override { tabOuts.push_back(backwards); }
    void changed(automation::DispId id) override { changes.push_back(id); }
    // Extent requests, the container window and services are ignored or answered with nothing.
    void request_extent(QSize) override {}
    QWidget* container_window() const override { return nullptr; }
    void* query_service(std::string_view) override { return nullptr; }
};
