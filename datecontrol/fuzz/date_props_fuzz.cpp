// The date control's persisted properties: the input as a property file, loaded by the
// shared reader and then by the control (no window, no site). A load never raises; what the
// control saves then loads into a second control that saves the same bag again.
#include <QApplication>
#include <QImage>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "automation/literal.h"
#include "automation/picture_object.h"
#include "automation/property_bag.h"
#include "memory_file.h"
#include "os/fake_clock.h"
#include "os/clock.h"
#include "ovdate_ctrl.h"

using automation::PropertyBag;
using automation::Variant;
using automation::VarType;

namespace {

// Pictures are compared by their pixels: PNG written again need not be the same bytes.
bool same_picture(const Variant& a, const Variant& b) {
    if (a.type() != VarType::String || b.type() != VarType::String) return false;
    const auto pa = automation::picture_from_text(a.string_value());
    const auto pb = automation::picture_from_text(b.string_value());
    if (!pa || !pb) return false;
    return pa->convertToFormat(QImage::Format_ARGB32) == pb->convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(*argc, *argv);
    static os::FakeClock clock(os::local_time_point(2026, 3, 7, 15, 45));
    os::use_clock(&clock);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CovDateCtrl* const first = new CovDateCtrl;
    static CovDateCtrl* const second = new CovDateCtrl;
    const std::string path = fuzzing::write_input(data, size, "date.props");
    PropertyBag bag;
    try {
        bag = PropertyBag::load_file(path);
    } catch (const std::runtime_error&) {
        return 0;
    }
    first->load(bag);
    PropertyBag saved;
    first->save(saved, true);
    second->load(saved);
    PropertyBag again;
    second->save(again, true);

    if (saved.entries().size() != again.entries().size()) __builtin_trap();
    for (size_t i = 0; i < saved.entries().size(); ++i) {
        const auto& [name, value] = saved.entries()[i];
        const auto& [name_again, value_again] = again.entries()[i];
        const bool equal = name == "BackgroundPicture" ? same_picture(value, value_again) : value == value_again;
        if (name != name_again || !equal) {
            std::fprintf(stderr, "%s=%.200s saved again as %s=%.200s\n", name.c_str(),
                         automation::format_literal(value).c_str(), name_again.c_str(),
                         automation::format_literal(value_again).c_str());
            __builtin_trap();
        }
    }
    return 0;
}
