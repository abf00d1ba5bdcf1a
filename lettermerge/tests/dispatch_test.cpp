// The dispatch interface _DCvnword as a host sees it through invoke.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "automation/error.h"
#include "cvnword_ctrl.h"

namespace {

using automation::InvokeKind;
using automation::Variant;
using automation::VarType;

// One expected member: its dispatch id, name and result type, and its parameters in the "TYPE
// name, TYPE name" form that Params builds.
struct Row {
    automation::DispId id;
    const char* name;
    VarType result;
    const char* params;
};

// Both merge methods, ids 1 and 6, declare these same six string parameters.
const char* const kMerge = "BSTR templates_fullpath, BSTR document_fullpath, BSTR dsn_name, "
                           "BSTR update_sql, BSTR user_name, BSTR password";

// Joins each parameter as its type name, a space and its name, with ", " only between items, so an
// empty list gives "" and SqlInit gives "I4 sql_index, BSTR sql_statement".
std::string Params(const automation::MemberInfo& m) {
    std::string text;
    for (const automation::ParamInfo& p : m.params)
        text += (text.empty() ? "" : ", ") + std::string(automation::type_name(p.type)) + " " + p.name;
    return text;
}

TEST(CvnwordDispatch, EveryMethodAsDeclared) {
    const std::vector<Row> rows = {
        {1, "MakeNewDoc", VarType::I4, kMerge},
        {2, "SqlInit", VarType::I4, "I4 sql_index, BSTR sql_statement"},
        {3, "SqlAdd", VarType::I4, "I4 sql_index, BSTR sql_statement"},
        {4, "EditPicture", VarType::I4, "BSTR pic_path"},
        {5, "SetDebugMode", VarType::Void, "BOOL debug"},
        {6, "MakeNewDocODBC", VarType::I4, kMerge},
        {7, "SelectInit", VarType::I4, "I4 sql_index, BSTR sql_statement"},
        {8, "SelectAdd", VarType::I4, "I4 sql_index, BSTR sql_statement"},
    };
    CCvnwordCtrl control("");
    const automation::TypeInfo& info = control.type_info();
    EXPECT_EQ(info.name(), "_DCvnword");
    EXPECT_EQ(info.event_interface_name(), "_DCvnwordEvents");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const automation::MemberInfo* m = info.find_member(row.id);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->name, row.name);
        EXPECT_EQ(m->kind, automation::MemberKind::Method);
        EXPECT_EQ(m->type, row.result);
        EXPECT_EQ(Params(*m), row.params);
        // Each member's help text is "method " followed by its name.
        EXPECT_EQ(m->help, std::string("method ") + row.name);
    }
    // Equal counts mean the type info holds no member beyond the eight ids checked above.
    EXPECT_EQ(info.members().size(), rows.size());
    EXPECT_TRUE(info.events().empty());
    // Invisible: it takes the host's site (dialogs, container window) but makes no window.
    ASSERT_NE(control.windowed_control(), nullptr);
    EXPECT_TRUE(control.windowed_control()->invisible_at_run_time());
    EXPECT_EQ(control.windowed_control()->create_window(nullptr), nullptr);
}

TEST(CvnwordDispatch, CallsReachTheListsWithCoercedArguments) {
    CCvnwordCtrl control("");
    // Both arguments arrive as strings; "2" must be coerced to the I4 index for SqlInit to accept
    // the call.
    std::vector<Variant> args = {Variant(std::string("2")), Variant(std::string("SELECT 1"))};
    EXPECT_EQ(control.invoke(2, InvokeKind::Method, args), Variant(int32_t(0)));
    // Initialising index 2 grows the statement list to three entries, with the statement in the
    // last one.
    ASSERT_EQ(control.Statements().Size(), 3u);
    EXPECT_EQ(control.Statements().Items()[2], "SELECT 1");
    // An I4 of 7 is coerced to the BOOL parameter, and any nonzero value turns debug mode on.
    std::vector<Variant> on = {Variant(int32_t(7))};
    control.invoke(5, InvokeKind::Method, on);
    EXPECT_TRUE(control.DebugMode());
}

// EditPicture answers once the picture editor has ended; here it ends before showing a window.
TEST(CvnwordDispatch, EditPictureAnswersWhenTheEditorEnds) {
    // mkdtemp rewrites the trailing XXXXXX in place, so the buffer must be a writable array;
    // afterwards it holds the created folder's path.
    char folder[] = "/tmp/cvnword_picture_XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    ::setenv("CORVANE_DESKTOP_DIR", (std::string(folder) + "/desktop").c_str(), 1);
    ::setenv("CORVANE_PAINT_TEST_ACTIONS", "exit-at-once", 1);
    CCvnwordCtrl control("");
    // The picture path lies in the temporary folder, as does the desktop folder set above, so the
    // final remove_all clears both.
    std::vector<Variant> pic = {Variant(std::string(folder) + "/a b.bmp")};
    // A result of 0 only arrives after the editor has ended; the test actions make it end before
    // any window opens.
    EXPECT_EQ(control.invoke(4, InvokeKind::Method, pic), Variant(int32_t(0)));
    ::unsetenv("CORVANE_PAINT_TEST_ACTIONS");
    ::unsetenv("CORVANE_DESKTOP_DIR");
    std::filesystem::remove_all(folder);
}

}  // namespace
