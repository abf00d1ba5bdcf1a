// A fax control on its own in-memory fax service, with every event it fires written down.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "automation/error.h"
#include "automation/literal.h"
#include "fax/fax_control.h"
#include "fax/in_memory_fax_service.h"

namespace fax_test {

class ControlTest : public ::testing::Test {
protected:
    ControlTest()
        : service(std::make_shared<fax::InMemoryFaxService>()),
          control(std::make_shared<fax::FaxControl>(service)) {
        control->connect_events([this](const automation::MemberInfo& event, std::span<automation::Variant> args) {
            std::string line = event.name + "(";
            for (std::size_t i = 0; i < args.size(); ++i)
                line += (i ? ", " : "") + automation::format_literal(args[i]);
            events.push_back(line + ")");
        });
    }

    // An entry of the given kind; the rest of its values from the recipient name.
    std::int64_t Add(int kind, const std::string& to, const std::string& send_at = "2026-12-15 10:00:00") {
        fax::LogEntry e;
        e.kind = kind;
        e.to_name = to;
        e.to_company = to + " Ltd";
        e.to_fax = "555-" + std::to_string(to.size());
        e.comments = "note for " + to;
        e.files = {"/faxes/" + to + "1.fmf", "/faxes/" + to + "2.fmf"};
        e.send_at = send_at;
        return service->AddLogEntry(e);
    }

    automation::Variant Get(const char* name) { return control->get(name); }
    void Put(const char* name, const automation::Variant& v) { control->put(name, v); }
    automation::Variant Call(const char* name, std::vector<automation::Variant> args = {}) {
        return control->call(name, std::move(args));
    }
    // An indexed get, as a host reads ColWidth(3).
    automation::Variant GetAt(const char* name, std::vector<automation::Variant> index) {
        return control->invoke(control->id_of_name(name), automation::InvokeKind::PropertyGet, index);
    }
    void PutAt(const char* name, std::vector<automation::Variant> index_and_value) {
        control->invoke(control->id_of_name(name), automation::InvokeKind::PropertyPut, index_and_value);
    }
    // The automation error number a call raises, 0 when it raises none.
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
    std::vector<std::string> TakeEvents() { return std::exchange(events, {}); }

    std::shared_ptr<fax::InMemoryFaxService> service;
    std::shared_ptr<fax::FaxControl> control;
    std::vector<std::string> events;
};

}  // namespace fax_test
