// The dispatch interface as a host meets it: ids, kinds and types of the members and events.
#include "control_fixture.h"

namespace {

using automation::MemberKind;
using automation::VarType;
using fax_test::ControlTest;

// Hosts call these members by fixed dispatch id, so the id, kind, result type and parameter count
// of each must stay as listed.
TEST_F(ControlTest, MembersTheMonitorCallsByDispatchId) {
    const struct {
        int id;
        const char* name;
        MemberKind kind;
        VarType type;
        std::size_t params;
    } members[] = {
        {51, "ColWidth", MemberKind::Property, VarType::I2, 1},
        {52, "ColName", MemberKind::Property, VarType::String, 1},
        {23, "FaxID", MemberKind::Property, VarType::String, 0},
        {22, "FaxCoverPage", MemberKind::Property, VarType::String, 0},
        {30, "LogQuery", MemberKind::Property, VarType::String, 0},
        {33, "Log", MemberKind::Property, VarType::I2, 0},
        {34, "LogEntries", MemberKind::Property, VarType::I4, 0},
        {28, "LogSelectedRow", MemberKind::Property, VarType::I4, 0},
        {16, "LogIndex", MemberKind::Property, VarType::I4, 0},
        {61, "LogToName", MemberKind::Property, VarType::String, 1},
        {76, "LogToCompany", MemberKind::Property, VarType::String, 1},
        {66, "LogNumber", MemberKind::Property, VarType::String, 1},
        {57, "LogComments", MemberKind::Property, VarType::String, 1},
        {63, "LogFiles", MemberKind::Property, VarType::String, 1},
        {47, "DeleteLogEntry", MemberKind::Method, VarType::Void, 1},
        {31, "Action", MemberKind::Property, VarType::I2, 0},
        {32, "DeviceCount", MemberKind::Property, VarType::I2, 0},
        {42, "AutoDetect", MemberKind::Method, VarType::Void, 0},
        {17, "ServerOption", MemberKind::Property, VarType::String, 0},
        {41, "ServerOptionSetting", MemberKind::Property, VarType::String, 0},
        {5, "FaxLogID", MemberKind::Property, VarType::I4, 0},
        {45, "CancelFax", MemberKind::Method, VarType::Void, 1},
        {4, "FaxFiles", MemberKind::Property, VarType::String, 0},
        {91, "Status", MemberKind::Property, VarType::String, 1},
        {89, "StatusRemoteID", MemberKind::Property, VarType::String, 1},
        {78, "StatusConnectSpeed", MemberKind::Property, VarType::I4, 1},
        {85, "StatusPages", MemberKind::Property, VarType::I2, 1},
        {86, "StatusPagesSent", MemberKind::Property, VarType::I2, 1},
        {87, "StatusPercentage", MemberKind::Property, VarType::I2, 1},
        {80, "StatusDestination", MemberKind::Property, VarType::String, 1},
        {84, "StatusNumber", MemberKind::Property, VarType::String, 1},
    };
    const auto& info = control->type_info();
    for (const auto& m : members) {
        SCOPED_TRACE(m.name);
        const automation::MemberInfo* member = info.find_member(m.id);
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->name, m.name);
        EXPECT_EQ(member->kind, m.kind);
        EXPECT_EQ(member->type, m.type);
        EXPECT_EQ(member->params.size(), m.params);
        // The name-to-id lookup must agree with the id-to-member lookup.
        EXPECT_EQ(control->id_of_name(m.name), m.id);
    }
    // DeleteLogEntry and CancelFax take 32-bit values.
    EXPECT_EQ(info.find_member(47)->params[0].type, VarType::I4);
    EXPECT_EQ(info.find_member(45)->params[0].type, VarType::I4);
}

TEST_F(ControlTest, MembersOfTheSendFormAndTheModemWindowExist) {
    for (const char* name :
         {"DeviceQueue", "DevicePort", "ImportFiles", "FaxResolution", "FaxRetries", "FaxRetryInterval",
          "FaxDate", "FaxTime", "FaxBanner", "FaxComments", "UserName", "UserCompany", "UserVoiceNumber",
          "UserFaxNumber", "FaxName", "FaxNumber", "FaxCompany", "FaxQueue", "FaxPort", "SendFax",
          "Devices", "DeviceSend", "DeviceRecv", "DeviceInit", "DeviceReset", "DeviceClass1",
          "DeviceClass2", "DeviceClass20", "AddDevice", "RemoveDevice"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(control->type_info().find_member(control->id_of_name(name)), nullptr);
    }
    // No two members share an id; every grid column has its row member.
    std::set<int> ids;
    // The set's insert fails on a repeated id, and the stream output names the member that repeats
    // it.
    for (const auto& m : control->type_info().members()) EXPECT_TRUE(ids.insert(m.id).second) << m.name;
    // Each grid column's member name must resolve to the dispid recorded for that column.
    for (const auto& column : fax::kLogColumns) EXPECT_EQ(control->id_of_name(column.member), column.dispid);
}

// Click, DblClick and the mouse events use negative ids, while the control's own events count up
// from 1. Mouse events pass button, shift, x and y, with x and y as doubles in twips.
TEST_F(ControlTest, Events) {
    const struct {
        int id;
        const char* name;
        std::vector<VarType> params;
    } events_[] = {
        {1, "FaxStatus", {VarType::I2, VarType::I2}},
        {2, "ConfigurationDone", {}},
        {-600, "Click", {}},
        {-601, "DblClick", {}},
        {-605, "MouseDown", {VarType::I2, VarType::I2, VarType::R8, VarType::R8}},
        {-606, "MouseMove", {VarType::I2, VarType::I2, VarType::R8, VarType::R8}},
        {-607, "MouseUp", {VarType::I2, VarType::I2, VarType::R8, VarType::R8}},
        {3, "ColWidthChanged", {VarType::I2}},
        {4, "FaxReceived", {VarType::I4}},
        {5, "PrintStart", {}},
        {6, "PrintComplete", {}},
        {7, "ClickRow", {VarType::I4}},
        {8, "FaxLogAdd", {VarType::I4}},
        {9, "FaxLogRemove", {VarType::I4}},
    };
    for (const auto& e : events_) {
        SCOPED_TRACE(e.name);
        const automation::MemberInfo* event = control->type_info().find_event(e.name);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->id, e.id);
        ASSERT_EQ(event->params.size(), e.params.size());
        for (std::size_t i = 0; i < e.params.size(); ++i) EXPECT_EQ(event->params[i].type, e.params[i]);
    }
}

TEST_F(ControlTest, IndexedMembersCheckTheirIndexAndArguments) {
    // Index 21 is the last column (22 raises 381), and its width starts at 10.
    EXPECT_EQ(GetAt("ColWidth", {automation::Variant(int16_t(21))}).to_i4(), 10);
    EXPECT_EQ(GetAt("ColName", {automation::Variant(int16_t(1))}).to_string(), "To");
    PutAt("ColWidth", {automation::Variant(int16_t(3)), automation::Variant(int16_t(25))});
    EXPECT_EQ(GetAt("ColWidth", {automation::Variant(int16_t(3))}).to_i4(), 25);
    PutAt("ColName", {automation::Variant(int16_t(3)), automation::Variant("Number")});
    EXPECT_EQ(control->ColName(3), "Number");
    // Only the width put raises ColWidthChanged. A rename raises nothing.
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"ColWidthChanged(3)"});

    // Expected errors: 381 is a bad index, 450 a wrong argument count, 380 a bad value, 13 a type
    // mismatch and 383 a read-only member. The LogToName put gives 383 even with no rows, so
    // read-only is checked before the index.
    const struct {
        std::function<void()> call;
        int error;
    } cases[] = {
        {[&] { GetAt("ColWidth", {automation::Variant(int16_t(22))}); }, 381},
        {[&] { GetAt("ColWidth", {automation::Variant(int16_t(-1))}); }, 381},
        {[&] { GetAt("ColWidth", {}); }, 450},
        {[&] { Get("ColWidth"); }, 450},
        {[&] { PutAt("ColWidth", {automation::Variant(int16_t(0)), automation::Variant(int16_t(-5))}); }, 380},
        {[&] { GetAt("ColWidth", {automation::Variant("x")}); }, 13},
        {[&] { GetAt("LogToName", {automation::Variant(int32_t(0))}); }, 381},  // no rows
        {[&] { PutAt("LogToName", {automation::Variant(int32_t(0)), automation::Variant("x")}); }, 383},
        {[&] { GetAt("Devices", {automation::Variant(int16_t(0))}); }, 381},      // no devices
        {[&] { Put("LogEntries", automation::Variant(int32_t(1))); }, 383},
    };
    // Each expectation prints its case index, since the cases are lambdas with no readable name.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ErrorOf(cases[i].call), cases[i].error) << "case " << i;
}

}  // namespace
