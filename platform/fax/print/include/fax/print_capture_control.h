#pragma once
// The print-capture control: an automation control, invisible at run time, that turns the print
// jobs of its printer into fax files. Its one stored property, PrinterName, names the printer
// whose spool it watches (corvfax-print --printer NAME drops jobs there). A timer looks at the
// spool twice a second; for each job the control raises PrintFileRequested(name) with the name
// passed by reference (the host may put the path it wants there), writes the fax file and
// raises PrintFileReady(name, pages, title).
#include <memory>
#include <string>

#include <QSize>

#include "automation/dispatch_object.h"
#include "automation/property_bag.h"
#include "automation/windowed_control.h"
#include "fax/print_capture.h"

class QTimer;

namespace fax {

namespace print_capture_control {
inline constexpr const char* kProgId = "Corvane.FaxPrintCapture.1";
inline constexpr const char* kClsid = "{1662DBF7-6872-4F3F-841F-5482471FBCA2}";
inline constexpr const char* kUserTypeName = "Corvane Fax Print Capture";
inline constexpr int kPollMilliseconds = 500;
}  // namespace print_capture_control

class PrintCaptureControl : public automation::DispatchObject,
                            public automation::WindowedControl,
                            public automation::PersistPropertyBag,
                            private PrintCaptureListener {
public:
    PrintCaptureControl();
    ~PrintCaptureControl() override;

    automation::WindowedControl* windowed_control() override { return this; }
    automation::PersistPropertyBag* persist_property_bag() override { return this; }

    // WindowedControl: no window at run time.
    void set_site(automation::ControlSite* site) override { site_ = site; }
    bool invisible_at_run_time() const override { return true; }
    QWidget* create_window(QWidget*) override { return nullptr; }
    void destroy_window() override {}
    QWidget* window() const override { return nullptr; }
    QSize preferred_size() const override { return {32, 32}; }
    void set_extent(QSize) override {}

    // PersistPropertyBag: PrinterName.
    void init_new() override;
    void load(const automation::PropertyBag& bag) override;
    void save(automation::PropertyBag& bag, bool clear_dirty) override;
    bool is_dirty() const override { return dirty_; }

    // Converts the jobs waiting now (the timer calls it); the number that became fax files.
    int ProcessPending();

private:
    void SetPrinterName(const std::string& name);
    void PrintFileRequested(std::string& name) override;
    void PrintFileReady(const std::string& name, int pages, const std::string& title) override;

    automation::ControlSite* site_ = nullptr;
    PrintCapture capture_;
    std::unique_ptr<QTimer> timer_;
    bool busy_ = false;  // a handler that runs a dialog lets the timer fire inside a job
    bool dirty_ = false;
};

}  // namespace fax
