/*
 * Exercises a dispatch object through a sample control whose constructor declares property getters
 * and setters, methods whose lambda signatures give their declared types, a hand-declared method
 * with a by-reference parameter, and events. Calls by name or id are checked against these
 * declarations and coerced to the declared types, and any failure comes out as an Error number.
 * By-reference arguments write back into the caller's Variant, and events reach every connected
 * sink in connect order. A last test covers a font object that tells its owner of each real
 * change.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "automation/dispatch_object.h"
#include "automation/error.h"
#include "automation/font_object.h"
#include "automation/literal.h"

namespace automation {
namespace {

// The constructor fills members() before any call can be made. Every lambda captures this, so a
// Sample must outlive any call made through it.
class Sample : public DispatchObject {
public:
    Sample() : DispatchObject("_DSample", "_DSampleEvents") {
        auto& m = members();
        m.property(1, "Name", [this] { return name; }, [this](std::string v) { name = v; });
        m.property(2, "Size", [this] { return size; }, [this](int16_t v) { size = v; });
        m.property(3, "Selected", [] { return 3; });  // read-only
        m.property(4, "Spacing", [this] { return spacing; }, [this](int32_t v) {
            // This Error, with its 380 and its text, reaches the caller unchanged. It is thrown
            // before the field is set, so a refused put keeps the old value.
            if (v < 0) throw Error(ErrorCode::InvalidPropertyValue, "Spacing must be >= 0 !");
            spacing = v;
        });
        // The lambda's int32_t and std::string parameters and its int result become the declared
        // I4 and String parameters and the I4 result. The list of names must match the parameter
        // count.
        m.method(5, "SqlInit", {"sql_index", "sql_statement"},
                 [this](int32_t i, std::string s) {
                     calls.push_back(std::to_string(i) + ":" + s);
                     return i < 0 ? 1 : 0;
                 });
        m.method(6, "Requery", {}, [this] { calls.push_back("requery"); });
        m.method(7, "Broken", {}, []() -> int32_t { throw std::runtime_error("disk on fire"); });
        // Declared by hand so that the parameter can be marked by reference (the third field); the
        // handler receives the raw argument span.
        m.add_method(8, "Next", VarType::Void, {{"counter", VarType::I4, true}},
                     [](std::span<Variant> args) {
                         // set_referenced writes into the Variant an argument refers to, or else
                         // replaces the argument in place, as the out-argument test shows.
                         args[0].set_referenced(Variant(args[0].to_i4() + 1));
                         return Variant();
                     });
        m.add_event(1, "Changed", {{"what", VarType::String}});
        m.add_event(2, "KeyDown", {{"KeyCode", VarType::I2, true}, {"Shift", VarType::I2}});
    }
    using DispatchObject::fire;

    std::string name = "start";
    int16_t size = 8;
    int32_t spacing = 3;
    std::vector<std::string> calls;
};

// One row of the invoke table; its label names the row in failure output through PrintTo.
struct Call {
    const char* label;
    const char* member;
    InvokeKind kind;
    std::vector<Variant> args;
    std::optional<Variant> result;  // nothing: the error below
    int error = 0;
};

void PrintTo(const Call& c, std::ostream* os) { *os << c.label; }

class InvokeTable : public ::testing::TestWithParam<Call> {};

TEST_P(InvokeTable, ChecksCallsAgainstTheDeclaration) {
    const Call& c = GetParam();
    Sample sample;
    // Copied because the parameter is const, while invoke_by_name takes a mutable vector it may
    // answer through.
    std::vector<Variant> args = c.args;
    try {
        const Variant result = sample.invoke_by_name(c.member, c.kind, args);
        ASSERT_TRUE(c.result.has_value()) << c.label << ": expected error " << c.error
                                          << ", got " << format_literal(result);
        EXPECT_EQ(result, *c.result) << c.label << ": got " << format_literal(result);
    } catch (const Error& e) {
        EXPECT_FALSE(c.result.has_value()) << c.label << ": " << e.number() << " " << e.what();
        EXPECT_EQ(e.number(), c.error) << c.label << ": " << e.what();
    }
}

// The rows set the rules. Names ignore case, and a put returns empty. Values are coerced to the
// declared type, giving 6 when they do not fit an I2 and 13 when text is no number. Wrong argument
// counts give 450. A method may be read as a property, and a property may be called as a method. A
// put to a method, or naming an event, gives 438. A std::runtime_error from a member gives 440.
INSTANTIATE_TEST_SUITE_P(
    Table, InvokeTable,
    ::testing::Values(
        Call{"get", "Name", InvokeKind::PropertyGet, {}, Variant("start")},
        Call{"names ignore case", "nAmE", InvokeKind::PropertyGet, {}, Variant("start")},
        Call{"unknown name", "Colour", InvokeKind::PropertyGet, {}, std::nullopt, 438},
        Call{"put coerces", "Name", InvokeKind::PropertyPut, {Variant(12)}, Variant()},
        Call{"put needs one value", "Name", InvokeKind::PropertyPut, {}, std::nullopt, 450},
        Call{"get takes no arguments", "Name", InvokeKind::PropertyGet, {Variant(1)},
             std::nullopt, 450},
        Call{"put of read-only", "Selected", InvokeKind::PropertyPut, {Variant(1)}, std::nullopt,
             383},
        Call{"put overflow", "Size", InvokeKind::PropertyPut, {Variant(40000)}, std::nullopt, 6},
        Call{"put type mismatch", "Size", InvokeKind::PropertyPut, {Variant("big")},
             std::nullopt, 13},
        Call{"the control's own 380", "Spacing", InvokeKind::PropertyPut, {Variant(-1)},
             std::nullopt, 380},
        Call{"method", "SqlInit", InvokeKind::Method, {Variant(0), Variant("select 1")},
             Variant(0)},
        Call{"method coerces text to I4", "SqlInit", InvokeKind::Method,
             {Variant("-1"), Variant("x")}, Variant(1)},
        Call{"too few arguments", "SqlInit", InvokeKind::Method, {Variant(0)}, std::nullopt, 450},
        Call{"too many arguments", "Requery", InvokeKind::Method, {Variant(0)}, std::nullopt, 450},
        Call{"argument mismatch", "SqlInit", InvokeKind::Method, {Variant("zero"), Variant("x")},
             std::nullopt, 13},
        Call{"void method gives empty", "Requery", InvokeKind::Method, {}, Variant()},
        Call{"method read as property", "Requery", InvokeKind::PropertyGet, {}, Variant()},
        Call{"property called without arguments", "Name", InvokeKind::Method, {},
             Variant("start")},
        Call{"put on a method", "Requery", InvokeKind::PropertyPut, {Variant(1)}, std::nullopt,
             438},
        Call{"event is not a member", "Changed", InvokeKind::Method, {Variant("x")},
             std::nullopt, 438},
        Call{"C++ failure becomes 440", "Broken", InvokeKind::Method, {}, std::nullopt, 440}));

// The description carries the control's own text, and a std::runtime_error's what() becomes the
// description. An Error built from a code alone gets a fixed standard text.
TEST(Invoke, ErrorsCarryTheirTexts) {
    Sample sample;
    try {
        sample.put("Spacing", Variant(-1));
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.description(), "Spacing must be >= 0 !");
        EXPECT_EQ(e.hresult(), 0x800A017Cu);
    }
    EXPECT_EQ(sample.get("Spacing"), Variant(3));  // a refused put changes nothing
    try {
        sample.call("Broken");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.description(), "disk on fire");
    }
    EXPECT_EQ(Error(ErrorCode::PropertyReadOnly).description(), "Property is read-only");
    EXPECT_EQ(Error(ErrorCode::NotSupported).description(),
              "Object doesn't support this property or method");
}

TEST(Invoke, OutArgumentsAnswerThroughTheCallersValue) {
    Sample sample;
    Variant counter(int16_t(4));
    // Variant::ref makes an argument that refers to counter, so the handler's set_referenced lands
    // in counter itself and not in the vector.
    std::vector<Variant> args{Variant::ref(counter)};
    sample.invoke(8, InvokeKind::Method, args);
    EXPECT_EQ(counter, Variant(5));  // coerced to the declared I4 and answered
    // A plain value is answered in place.
    std::vector<Variant> plain{Variant(9)};
    sample.invoke(8, InvokeKind::Method, plain);
    EXPECT_EQ(plain[0], Variant(10));
}

TEST(Events, EverySinkRunsBeforeFireReturnsInConnectOrder) {
    Sample sample;
    std::vector<std::string> seen;
    // connect_events returns the id that disconnect_events takes. Sinks run synchronously inside
    // fire, so seen is complete when fire returns.
    const int first = sample.connect_events([&](const MemberInfo& e, std::span<Variant> args) {
        seen.push_back("1:" + e.name + ":" + args[0].to_string());
    });
    sample.connect_events([&](const MemberInfo& e, std::span<Variant> args) {
        seen.push_back("2:" + e.name + ":" + args[0].to_string());
    });
    sample.fire(1, 42);  // coerced to the declared text
    EXPECT_EQ(seen, (std::vector<std::string>{"1:Changed:42", "2:Changed:42"}));
    sample.disconnect_events(first);
    seen.clear();
    sample.fire(1, "again");
    EXPECT_EQ(seen, (std::vector<std::string>{"2:Changed:again"}));
}

TEST(Events, ByReferenceArgumentsLetASinkAnswer) {
    Sample sample;
    sample.connect_events([](const MemberInfo&, std::span<Variant> args) {
        if (args[0].to_i2() == 9) args[0].set_referenced(Variant(0));  // eat Tab
    });
    Variant key(int16_t(9));
    sample.fire(2, Variant::ref(key), int16_t(0));
    EXPECT_EQ(key, Variant(int16_t(0)));
    key = Variant(int16_t(13));
    // A sink that leaves the argument alone leaves key at 13.
    sample.fire(2, Variant::ref(key), int16_t(0));
    EXPECT_EQ(key, Variant(int16_t(13)));
}

TEST(Events, SinksMayCallBackDisconnectAndFailDuringAFire) {
    Sample sample;
    std::vector<std::string> seen;
    int second = 0;
    // The first sink reads second by reference when the fire runs, and by then it holds the id of
    // the second sink.
    sample.connect_events([&](const MemberInfo& e, std::span<Variant>) {
        if (e.id != 1) return;
        seen.push_back("first");
        sample.disconnect_events(second);  // the later sink is not called any more
        sample.call("SqlInit", {Variant(0), Variant("answer")});  // a host answering
        throw Error(ErrorCode::TypeMismatch);  // and a failing sink does not stop the fire
    });
    second = sample.connect_events([&](const MemberInfo&, std::span<Variant>) { seen.push_back("second"); });
    sample.connect_events([&](const MemberInfo&, std::span<Variant>) { seen.push_back("third"); });
    // A disconnect during a fire takes effect at once, and a call back into the object from a sink
    // runs normally. A sink's Error is swallowed, so the third sink still runs.
    EXPECT_NO_THROW(sample.fire(1, "x"));
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(sample.calls, (std::vector<std::string>{"0:answer"}));
}

TEST(Events, AnUndeclaredEventOrWrongCountIsTheControlsFault) {
    Sample sample;
    // Changed declares one argument, so firing it with none is refused with std::logic_error, as
    // the undeclared id 99 is.
    EXPECT_THROW(sample.fire(99), std::logic_error);
    EXPECT_THROW(sample.fire(1), std::logic_error);
}

// find_member and find_event ignore case and report the types derived from the lambdas; a getter
// with no setter is read_only.
TEST(MemberTable, DescribesMembersAndRefusesDuplicates) {
    Sample sample;
    const TypeInfo& info = sample.type_info();
    EXPECT_EQ(info.name(), "_DSample");
    EXPECT_EQ(info.event_interface_name(), "_DSampleEvents");
    const MemberInfo* init = info.find_member("sqlinit");
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init->kind, MemberKind::Method);
    EXPECT_EQ(init->type, VarType::I4);
    ASSERT_EQ(init->params.size(), 2u);
    EXPECT_EQ(init->params[1].name, "sql_statement");
    EXPECT_EQ(init->params[1].type, VarType::String);
    EXPECT_TRUE(info.find_member(3)->read_only());
    EXPECT_TRUE(info.find_event("KeyDown")->params[0].by_ref);

    MemberTable table("_DDup");
    table.property(1, "A", [] { return 1; });
    // A table refuses, each with std::logic_error, a second member with the same id, a name that
    // differs only in case, and a method whose name list is shorter than its lambda's parameters.
    EXPECT_THROW(table.property(1, "B", [] { return 1; }), std::logic_error);
    EXPECT_THROW(table.property(2, "a", [] { return 1; }), std::logic_error);
    EXPECT_THROW(table.method(3, "M", {"only"}, [](int32_t, int32_t) {}), std::logic_error);
}

}  // namespace
}  // namespace automation

namespace automation {
namespace {

// on_changed runs only when a put alters a value, so the repeated Bold true and the refused Size 0
// leave the count at 2. Bold true maps to weight 700, and the text 10.5 is coerced to the size.
TEST(FontObject, TellsItsControlOfEveryChange) {
    auto font = std::make_shared<FontObject>(FontDesc{"MS Sans Serif", 8.0});
    int changes = 0;
    font->on_changed([&] { ++changes; });
    EXPECT_EQ(Variant(font).to_string(), "MS Sans Serif");  // Name is the default value
    font->put("Bold", Variant(true));
    font->put("size", Variant("10.5"));
    font->put("Bold", Variant(true));  // no change, no notice
    EXPECT_EQ(font->font().weight, 700);
    EXPECT_EQ(font->font().point_size, 10.5);
    EXPECT_EQ(changes, 2);
    EXPECT_THROW(font->put("Size", Variant(0)), Error);
    EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace automation
