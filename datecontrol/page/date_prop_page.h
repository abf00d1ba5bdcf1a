// The date control's property page object, created by its class (ProgID
// "OVDATE.ovDatePropPage.1") for a container's property frame: it gives the frame the page's
// caption, size and help, holds the objects being edited and runs the page window.
#pragma once

#include <memory>
#include <vector>

#include "automation/dispatch_object.h"
#include "automation/property_page.h"

class CovDatePropPageWnd;

class CovDatePropPage : public automation::DispatchObject, public automation::PropertyPage {
public:
    static constexpr const char* kCaption = "General";
    static constexpr const char* kHelpDescription = "Names to appear in the control";
    static constexpr const char* kHelpFile = "ovDate.HLP";

    CovDatePropPage();
    ~CovDatePropPage() override;

    automation::PropertyPage* property_page() override { return this; }

    automation::PropertyPageInfo page_info() const override;
    void set_objects(std::vector<std::shared_ptr<automation::Dispatch>> objects) override;
    QWidget* activate(QWidget* parent) override;
    void deactivate() override;
    bool apply() override;
    bool is_dirty() const override;

    // The page's window while it is active.
    CovDatePropPageWnd* Window() const { return m_window.get(); }

private:
    std::vector<std::shared_ptr<automation::Dispatch>> m_objects;
    std::unique_ptr<CovDatePropPageWnd> m_window;
};
