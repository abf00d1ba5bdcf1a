// The control's automation interface as one table: every dispatch id with its name, kind,
// type, parameters and default, and the events by id.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "automation/error.h"
#include "nivor_treeview_ctrl.h"
#include "nivor_treeview_identity.h"

namespace {

using automation::MemberKind;
using automation::Variant;
using automation::VarType;

// Member ids and event ids are separate spaces, so the same number may appear twice, as with 1 for
// Init and for CabinetCommand. params uses the same text that Params builds.
struct Row {
    automation::DispId id;
    const char* name;
    MemberKind kind;
    VarType type;            // property type, method result, Void for events
    const char* params;      // "I4 name, BSTR name"
    std::optional<Variant> byDefault;  // what a new control's property reads
    bool readOnly = false;
};

const std::vector<Row>& Interface() {
    using K = MemberKind;
    // The table is built once and returned by reference, so both tests iterate the same rows.
    static const std::vector<Row> rows = {
        {2, "document_id", K::Property, VarType::I4, "", Variant(int32_t(0))},
        {6, "Filter", K::Property, VarType::String, "", Variant("")},
        {8, "SelectedCount", K::Property, VarType::I4, "", Variant(int32_t(0)), true},
        {10, "DocMultiSelect", K::Property, VarType::I4, "", Variant(int32_t(1))},
        {11, "DocFilter", K::Property, VarType::String, "", Variant("")},
        {12, "DocTooltipFields", K::Property, VarType::String, "", Variant("")},
        {16, "DOBFormat", K::Property, VarType::String, "", Variant("%m/%d/%Y")},
        {25, "LoginID", K::Property, VarType::String, "", Variant("")},
        {26, "Security", K::Property, VarType::I4, "", Variant(int32_t(0))},
        {27, "IsAdmin", K::Property, VarType::I4, "", Variant(int32_t(0))},
        {28, "DefaultExpand", K::Property, VarType::String, "", Variant("1")},
        {29, "ServerType", K::Property, VarType::String, "", Variant("")},
        {30, "DebugMode", K::Property, VarType::I4, "", Variant(int32_t(0))},
        {36, "PopupMenu", K::Property, VarType::I4, "", Variant(int32_t(1))},
        {37, "DeferredFolder", K::Property, VarType::String, "", Variant("")},
        {39, "ShowArchivedDocs", K::Property, VarType::I4, "", Variant(int32_t(0))},
        {41, "ShowInternalDeferredQueue", K::Property, VarType::I4, "", Variant(int32_t(0))},
        {42, "ShowSplitter", K::Property, VarType::I4, "", Variant(int32_t(0))},
        {43, "AllowSizing", K::Property, VarType::I4, "", Variant(int32_t(0))},
        {1, "Init", K::Method, VarType::Void, "BSTR DSN, BSTR UserName, BSTR Password, BSTR InitialCatalog", {}},
        {4, "SaveSelectedDocs", K::Method, VarType::Void, "BSTR file", {}},
        {5, "SetMenu", K::Method, VarType::Void, "I4 menu_id", {}},
        {7, "Requery", K::Method, VarType::Void, "", {}},
        {9, "ExpandCabinet", K::Method, VarType::Void, "I4 cabinet_id, I4 flag", {}},
        {13, "GetSelectedDocIds", K::Method, VarType::String, "", {}},
        {14, "SqlInit", K::Method, VarType::I4, "I4 sql_index, BSTR sql_statement, I4 cabinet_id", {}},
        {15, "SqlAdd", K::Method, VarType::I4, "I4 sql_index, BSTR sql_statement", {}},
        {17, "SetCursorToTextArea", K::Method, VarType::Void, "I4 select_text", {}},
        {18, "SetTextAreaKeyCode", K::Method, VarType::Void, "I4 KeyCode", {}},
        {19, "DeleteSelectedDocs", K::Method, VarType::Void, "", {}},
        {20, "OpenDoc", K::Method, VarType::Void, "I4 doc_id", {}},
        {21, "PrintSQL", K::Method, VarType::Void, "BSTR file_name", {}},
        {22, "GetCurrentObject", K::Method, VarType::String, "I4 level_number", {}},
        {23, "ExpandNodes", K::Method, VarType::Void, "", {}},
        {24, "RefreshSelectedNode", K::Method, VarType::Void, "", {}},
        {31, "SqlRecentDocsInit", K::Method, VarType::I4, "BSTR sql_statement", {}},
        {32, "SqlRecentDocsAdd", K::Method, VarType::I4, "BSTR sql_statement", {}},
        {33, "OverrideMenuItem", K::Method, VarType::Void, "I4 action_id, BSTR menu_text", {}},
        {34, "HideMenuItem", K::Method, VarType::Void, "I4 action_id", {}},
        {35, "DeactivateMenuItem", K::Method, VarType::Void, "I4 action_id", {}},
        {38, "GetSelectedDeferredFile", K::Method, VarType::String, "", {}},
        {40, "GetDeferredFile", K::Method, VarType::String, "I4 hItem", {}},
        {1, "CabinetCommand", K::Event, VarType::Void, "I4 cabinetid, I4 cmdid", {}},
        {2, "FolderCommand", K::Event, VarType::Void, "BSTR foldercode, I4 cmdid", {}},
        {3, "DocTypeCommand", K::Event, VarType::Void, "I4 doctypeid, I4 cmdid", {}},
        {4, "DocumentCommand", K::Event, VarType::Void, "I4 docid, I4 cmdid", {}},
        {5, "DocumentSelected", K::Event, VarType::Void, "I4 docid, BSTR filename", {}},
        {6, "DocumentDblClick", K::Event, VarType::Void, "I4 docid", {}},
        {7, "DocumentDeselected", K::Event, VarType::Void, "I4 docid, BSTR filename", {}},
        {8, "SqlRequest", K::Event, VarType::Void, "", {}},
        {9, "FilterApplied", K::Event, VarType::Void, "", {}},
        {10, "DELPressed", K::Event, VarType::Void, "", {}},
        {11, "PopupMenu", K::Event, VarType::Void, "", {}},
        {12, "DeferredFileCommand", K::Event, VarType::Void, "I4 hItem, I4 cmdid", {}},
        {13, "DeferDocSelected", K::Event, VarType::Void, "I4 hItem", {}},
        {14, "DeferDocDeselected", K::Event, VarType::Void, "I4 hItem", {}},
        {15, "DeferDocDblClick", K::Event, VarType::Void, "I4 hItem", {}},
        {16, "ChangeSize", K::Event, VarType::Void, "I4 width", {}},
    };
    return rows;
}

// Joins each parameter as "<type name> <name>" with ", ", so that it matches the table strings. A
// member without parameters gives "".
std::string Params(const automation::MemberInfo& m) {
    std::string text;
    for (const automation::ParamInfo& p : m.params)
        text += (text.empty() ? "" : ", ") + std::string(automation::type_name(p.type)) + " " + p.name;
    return text;
}

TEST(ShellDispatch, EveryMemberAndEventAsDeclared) {
    CNIVOR_TreeViewCtrl control;
    const automation::TypeInfo& info = control.type_info();
    EXPECT_EQ(info.name(), "_DNIVOR_TreeView");
    EXPECT_EQ(info.event_interface_name(), "_DNIVOR_TreeViewEvents");

    size_t members = 0, events = 0;
    for (const Row& row : Interface()) {
        SCOPED_TRACE(row.name);
        const bool isEvent = row.kind == MemberKind::Event;
        // Events are looked up by event id and all other rows by member id, since the ids overlap.
        const automation::MemberInfo* m = isEvent ? info.find_event(row.id) : info.find_member(row.id);
        ASSERT_NE(m, nullptr);
        (isEvent ? events : members)++;
        EXPECT_EQ(m->name, row.name);
        EXPECT_EQ(m->kind, row.kind);
        EXPECT_EQ(m->type, row.type);
        EXPECT_EQ(Params(*m), row.params);
        EXPECT_EQ(m->read_only(), row.readOnly);
        // Properties expect "property <name>" and methods and events expect "method <name>". The
        // exception is event 8, whose help reads "method StatementRequest".
        const std::string help = row.id == 8 && isEvent ? "method StatementRequest"
                                 : row.kind == MemberKind::Property ? std::string("property ") + row.name
                                                                    : std::string("method ") + row.name;
        EXPECT_EQ(m->help, help);
        // Only properties with a default are read back on a new control.
        if (row.byDefault) {
            const Variant value = control.get(row.name);
            EXPECT_EQ(value, *row.byDefault);
        }
    }
    // Nothing more than the table, and id 3 is not assigned.
    EXPECT_EQ(info.members().size(), members);
    EXPECT_EQ(info.events().size(), events);
    EXPECT_EQ(info.find_member(3), nullptr);
}

TEST(ShellDispatch, StoredPropertiesKeepWhatIsPut) {
    CNIVOR_TreeViewCtrl control;
    for (const Row& row : Interface()) {
        // Read-only properties are skipped, as are document_id (2) and Filter (6), so they are
        // left out of this round trip.
        if (row.kind != MemberKind::Property || row.readOnly || row.id == 2 || row.id == 6) continue;
        SCOPED_TRACE(row.name);
        // Integer properties are given 7 and string properties "x, y", which differ from every
        // default in the table.
        const Variant value = row.type == VarType::I4 ? Variant(int32_t(7)) : Variant("x, y");
        control.put(row.name, value);
        EXPECT_EQ(control.get(row.name), value);
    }
    EXPECT_TRUE(control.IsModified());  // DocTooltipFields marks the control modified
}

TEST(ShellDispatch, SelectedCountIsReadOnly) {
    CNIVOR_TreeViewCtrl control;
    try {
        // Putting a read-only property has to throw automation::Error number 383. Reaching the
        // next line means no exception was thrown.
        control.put("SelectedCount", int32_t(3));
        FAIL() << "put succeeded";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.number(), 383);
    }
    // The failed put leaves the count at its default of 0.
    EXPECT_EQ(control.get("SelectedCount"), Variant(int32_t(0)));
}

TEST(ShellDispatch, StatementLists) {
    CNIVOR_TreeViewCtrl control;
    struct Step {
        const char* method;
        std::vector<Variant> args;
        int32_t result;
    };
    // A negative index makes SqlInit return 1 and store nothing. SqlInit at index 3 returns 0 and
    // grows the list to 4 entries. SqlAdd at 4 or -1 returns 1; at 3 it appends. The
    // recent-documents statement is built from its own init and add.
    const std::vector<Step> steps = {
        {"SqlInit", {int32_t(-1), "S", int32_t(1)}, 1},
        {"SqlInit", {int32_t(3), "SELECT a", int32_t(1)}, 0},
        {"SqlAdd", {int32_t(4), " x"}, 1},
        {"SqlAdd", {int32_t(-1), " x"}, 1},
        {"SqlAdd", {int32_t(3), " FROM t"}, 0},
        {"SqlRecentDocsInit", {"SELECT r"}, 0},
        {"SqlRecentDocsAdd", {" FROM d"}, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.method);
        EXPECT_EQ(control.call(s.method, s.args), Variant(s.result));
    }
    // Indexes 0 to 2 were never set, so they hold "". The entry at 3 is prefixed with cabinet id 1
    // and "###" before the joined text.
    ASSERT_EQ(control.Statements().Size(), 4);
    EXPECT_EQ(control.Statements().At(0), "");
    EXPECT_EQ(control.Statements().At(3), "1###SELECT a FROM t");
    EXPECT_EQ(control.RecentDocsStatement(), "SELECT r FROM d");
}

TEST(ShellDispatch, EventsArriveWithTheirIds) {
    CNIVOR_TreeViewCtrl control;
    std::vector<std::pair<automation::DispId, std::string>> fired;
    // Records each event's id, its name, and its first argument as text. Any further argument,
    // such as FolderCommand's 4, is not captured.
    control.connect_events([&](const automation::MemberInfo& e, std::span<Variant> args) {
        fired.emplace_back(e.id, e.name + ":" + (args.empty() ? "" : args[0].to_string()));
    });
    control.FireChangeSize(36);
    control.FireSqlRequest();
    control.FireFolderCommand("MD'S DESK", 4);
    const std::vector<std::pair<automation::DispId, std::string>> expected = {
        {16, "ChangeSize:36"}, {8, "SqlRequest:"}, {2, "FolderCommand:MD'S DESK"}};
    // The events must arrive in firing order, each with the event id from the table.
    EXPECT_EQ(fired, expected);
}

// The ProgID and class identifier are checked where registration writes them
// (shell_library_test); here the control names its property page.
TEST(ShellDispatch, NamesItsPropertyPage) {
    CNIVOR_TreeViewCtrl control;
    // The control names exactly one property page, given by its class identifier.
    EXPECT_EQ(control.property_pages(), std::vector<std::string>{"{C0A04099-995A-4B48-8859-426AEB2E3DC1}"});
}

}  // namespace
