// A fax control on the real fax engine in a fresh server folder: lines 1 ("555-0101") and 2
// ("555-0102"), calls at fast pace, a clock that stands still until the test moves it, and
// every event the control fires written down.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "automation/error.h"
#include "automation/literal.h"
// The control's headers before the engine's (see engine_fax_service.h).
#include "fax/engine_fax_service.h"
#include "fax/fax_control.h"
#include "fax/engine/fax_engine.h"
#include "fax/fax_file.h"
#include "os/fake_clock.h"

namespace fax_test {

// The fixture's fake clock starts at this moment and moves only when a test advances it, so a fax
// dated later in the month stays pending until the test moves the clock past its time.
inline std::chrono::system_clock::time_point Noon15Dec2026() {
    return os::local_time_point(2026, 12, 15, 12);
}

// A test page of `rows` rows: a frame, bars whose place depends on the page number, a diagonal.
inline fax::FaxPage PatternPage(int number, int rows) {
    // A black frame 40 columns wide at the left and right edges and 20 rows deep at the top and
    // bottom. Bars sit in 96-column bands whose band index mod 4 equals the page number mod 4,
    // crossed with 50-row bands whose index mod 3 is 1. For example, page 1 gets columns 96..191,
    // 480..575 and so on, on rows 50..99, 200..249 and so on. The diagonal keeps the columns
    // within 3 of y*1728/rows. With 800 rows, row 400 is black at columns 862..866.
    fax::FaxPage page(rows);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < fax::kPageWidth; ++x) {
            const bool frame = x < 40 || x >= fax::kPageWidth - 40 || y < 20 || y >= rows - 20;
            const bool bar = (x / 96) % 4 == number % 4 && (y / 50) % 3 == 1;
            const bool diagonal = std::abs(x - (y * 1728 / rows)) < 3;
            if (frame || bar || diagonal) page.set_black(x, y);
        }
    }
    return page;
}

// Counts the black pixels in rows from_row up to but not including to_row, across the full page
// width.
inline int BlackPixels(const fax::FaxPage& page, int from_row, int to_row) {
    int count = 0;
    for (int y = from_row; y < to_row; ++y)
        for (int x = 0; x < fax::kPageWidth; ++x) count += page.black(x, y);
    return count;
}

// Each test gets its own temporary folder, engine service and control. The control is built on the
// service and records the events it fires, in order, into `events`.
class ServiceTest : public ::testing::Test {
protected:
    // The clock is built in the constructor, before SetUp, because SetUp hands the service a
    // pointer to it.
    ServiceTest() : clock(Noon15Dec2026()) {}

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path().toStdString();
        // The engine keeps its store under folder/server; the loading tests open faxserver.sqlite
        // there directly.
        service = std::make_shared<fax::EngineFaxService>(fax::EngineServiceOptions{folder + "/server", &clock, false});
        engine().set_line(1, "555-0101");
        engine().set_line(2, "555-0102");
        control = std::make_shared<fax::FaxControl>(service);
        // Each event is written as its name followed by its arguments as literals, such as
        // "FaxStatus(0, 2)". Tests search these strings.
        control->connect_events([this](const automation::MemberInfo& event, std::span<automation::Variant> args) {
            std::string line = event.name + "(";
            for (std::size_t i = 0; i < args.size(); ++i)
                line += (i ? ", " : "") + automation::format_literal(args[i]);
            events.push_back(line + ")");
        });
    }
    // The control is released before the service it was built on.
    void TearDown() override {
        control.reset();
        service.reset();
    }

    fax::FaxEngine& engine() { return service->engine(); }

    // Devices on both lines, the second receiving.
    void TwoDevices() {
        Call("AddDevice", {std::int16_t{1}});
        Call("AddDevice", {std::int16_t{2}});
        Put("ServerOption", std::string("AutoReceive"));
        Put("ServerOptionSetting", std::string("ON"));
    }

    // Runs every due call to its end and lets the control take the notices it was sent.
    void Settle() {
        // First every due call runs to its end. Then the events posted to the control are
        // delivered, and then the remaining events are processed, so the control's views show the
        // results.
        ASSERT_TRUE(engine().wait_until_idle());
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    std::string WritePages(const std::string& name, int count, fax::Resolution resolution, int rows) {
        const std::string path = folder + "/" + name;
        fax::FaxFileWriter writer(path, resolution);
        for (int p = 0; p < count; ++p) writer.put_page(PatternPage(p, rows));
        writer.commit();
        return path;
    }
    std::string WriteText(const std::string& name, const std::string& text) {
        const std::string path = folder + "/" + name;
        FILE* f = std::fopen(path.c_str(), "w");
        std::fputs(text.c_str(), f);
        std::fclose(f);
        return path;
    }

    automation::Variant Get(const char* name) { return control->get(name); }
    void Put(const char* name, const automation::Variant& v) { control->put(name, v); }
    automation::Variant Call(const char* name, std::vector<automation::Variant> args = {}) {
        return control->call(name, std::move(args));
    }
    automation::Variant GetAt(const char* name, std::vector<automation::Variant> index) {
        // Reads an indexed property, such as LogToName for row 0, through an invoke with the index
        // as the arguments.
        return control->invoke(control->id_of_name(name), automation::InvokeKind::PropertyGet, index);
    }
    void PutAt(const char* name, std::vector<automation::Variant> index_and_value) {
        control->invoke(control->id_of_name(name), automation::InvokeKind::PropertyPut, index_and_value);
    }
    template <class Fn>
    static int ErrorOf(Fn&& fn, std::string* text = nullptr) {
        try {
            fn();
        } catch (const automation::Error& e) {
            if (text) *text = e.description();
            return e.number();
        }
        return 0;
    }
    // Leaves the control on view `log` afterwards. A later Get of a log property reads from that
    // view.
    int Entries(int log) {
        Put("Log", std::int16_t(log));
        return Get("LogEntries").to_i4();
    }
    // Hands back the events recorded so far and leaves the list empty for the next step.
    std::vector<std::string> TakeEvents() { return std::exchange(events, {}); }

    QTemporaryDir dir;
    std::string folder;
    os::FakeClock clock;
    std::shared_ptr<fax::EngineFaxService> service;
    std::shared_ptr<fax::FaxControl> control;
    std::vector<std::string> events;
};

}  // namespace fax_test
