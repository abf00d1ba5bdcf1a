// A small control that exercises every part of the automation layer: typed properties, a
// default value, a read-only and a design-time-only property, methods with results, out
// arguments and errors, events with by-reference answers, a window with a child edit, a site
// and persisted properties. Tests load it with dlopen like any control library.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QSize>

#include "automation/dispatch_object.h"
#include "automation/property_bag.h"
#include "automation/windowed_control.h"

namespace test_control {

inline constexpr const char* kProgId = "Corvane.TestControl.1";
inline constexpr const char* kClsid = "{3F2A1C4E-0B7D-4E59-9A61-5D2C8E7F1A03}";
inline constexpr const char* kInvisibleProgId = "Corvane.TestInvisible.1";
inline constexpr const char* kInvisibleClsid = "{8C51D0B2-6E3F-4A7C-B918-2F04E6D9A7C5}";

class TestWidget;

class TestControl : public automation::DispatchObject,
                    public automation::WindowedControl,
                    public automation::PersistPropertyBag {
public:
    TestControl();
    ~TestControl() override;

    automation::WindowedControl* windowed_control() override { return this; }
    automation::PersistPropertyBag* persist_property_bag() override { return this; }

    // WindowedControl
    void set_site(automation::ControlSite* site) override;
    void ambient_changed(automation::DispId id) override;
    QWidget* create_window(QWidget* parent) override;
    void destroy_window() override;
    QWidget* window() const override;
    QSize preferred_size() const override { return {200, 120}; }
    void set_extent(QSize size) override;

    // PersistPropertyBag
    void init_new() override;
    void load(const automation::PropertyBag& bag) override;
    void save(automation::PropertyBag& bag, bool clear_dirty) override;
    bool is_dirty() const override { return dirty_; }

    // From the window.
    void on_click(int x, int y, int button);
    bool on_key(int& key_code, int shift);  // false: the key is eaten
    void on_text_edited(const std::string& text);
    const std::string& caption() const { return caption_; }
    automation::ControlSite* site() const { return site_; }

private:
    bool user_mode() const { return !site_ || site_->ambient_user_mode(); }

    automation::ControlSite* site_ = nullptr;
    std::unique_ptr<TestWidget> widget_;
    QSize extent_{200, 120};
    automation::Variant value_;
    std::string caption_ = "Test";
    int32_t count_ = 0;
    double ratio_ = 0.5;
    bool flag_ = false;
    int16_t small_ = 0;
    automation::Date when_{};
    int32_t clicks_ = 0;
    int32_t design_only_ = 0;
    std::vector<std::string> data_;
    bool dirty_ = false;
};

// Invisible at run time, like a merge control: methods only, one with out arguments.
class InvisibleControl : public automation::DispatchObject, public automation::WindowedControl {
public:
    InvisibleControl();
    automation::WindowedControl* windowed_control() override { return this; }
    void set_site(automation::ControlSite* site) override { site_ = site; }
    bool invisible_at_run_time() const override { return true; }
    QWidget* create_window(QWidget*) override { return nullptr; }
    void destroy_window() override {}
    QWidget* window() const override { return nullptr; }
    QSize preferred_size() const override { return {32, 32}; }
    void set_extent(QSize) override {}

private:
    automation::ControlSite* site_ = nullptr;
};

}  // namespace test_control
