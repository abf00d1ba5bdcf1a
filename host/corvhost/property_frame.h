// corvhost's property frame: the first property page a control names, created by its class,
// shown in a window of its own over the control and applied on request. Input to the page
// goes the window system's way, as it does to the control.
#pragma once

#include <memory>
#include <string>

#include "automation/dispatch.h"
#include "automation/property_page.h"

class QWidget;

namespace corvhost {

class InputSimulator;

class PropertyFrame {
public:
    PropertyFrame();
    ~PropertyFrame();
    PropertyFrame(const PropertyFrame&) = delete;
    PropertyFrame& operator=(const PropertyFrame&) = delete;

    // Creates the control's first page, gives it the control and shows it; returns the line
    // to print ("proppage "General" 375x179"). Throws std::invalid_argument when the control
    // names no page or the page cannot be made.
    std::string open(const std::shared_ptr<automation::Dispatch>& control);
    // Applies the page: "proppage apply -> ok" or "-> refused" (the page told the user why).
    std::string apply();
    // Takes the page down without applying it.
    void close();
    bool is_open() const { return page_ != nullptr; }

    QWidget& window() { return *window_; }
    InputSimulator& input() { return *input_; }

private:
    std::unique_ptr<QWidget> window_;
    std::unique_ptr<InputSimulator> input_;
    std::shared_ptr<automation::Dispatch> page_object_;
    automation::PropertyPage* page_ = nullptr;
};

}  // namespace corvhost
