// The control's dispatch interface _DNIVOR_TreeView and its event interface
// _DNIVOR_TreeViewEvents: every member with its dispatch id, type and parameters. No property
// is persisted; a setter stores the value and does nothing else unless it says so. Dispatch id
// 3 is not assigned.
#include "nivor_treeview_ctrl.h"
#include "nivor_treeview_identity.h"

namespace {

using automation::MemberInfo;
using automation::ParamInfo;
using automation::VarType;

// Sets a member's help text to its kind and its name, such as "property Filter" or "method Init",
// and returns the same member so that a registration can be wrapped in place.
MemberInfo& Help(MemberInfo& member, const char* kind) {
    member.help = std::string(kind) + " " + member.name;
    return member;
}

}  // namespace

// Registers every property, method and event in the member table. Property and method dispatch ids
// share one number space, and events are numbered by the EventId values. Each lambda captures this
// or a member field by reference, so the lambdas stay valid only as long as the control itself.
void CNIVOR_TreeViewCtrl::DeclareMembers() {
    automation::MemberTable& m = members();
    // Gives the dispatch interface and the event interface each its id and its help text.
    m.set_attributes({nivor_treeview::kDispInterfaceId, nivor_treeview::kDispInterfaceHelp, true},
                     {nivor_treeview::kEventInterfaceId, nivor_treeview::kEventInterfaceHelp});
    // These two helpers only attach help text; the member table's property and method calls do the
    // registering.
    const auto prop = [](MemberInfo& member) { Help(member, "property"); };
    const auto method = [](MemberInfo& member) { Help(member, "method"); };

    // An int property that only stores its value.
    const auto stored = [&](automation::DispId id, const char* name, int& field) {
        // The getter widens the int field to int32_t for the dispatch side. The setter writes the
        // value straight back and has no other effect.
        prop(m.property(id, name, [&field] { return int32_t(field); },
                        [&field](int32_t v) { field = v; }));
    };
    const auto storedText = [&](automation::DispId id, const char* name, std::string& field) {
        // The setter takes its text by value and moves it into the field.
        prop(m.property(id, name, [&field] { return field; },
                        [&field](std::string v) { field = std::move(v); }));
    };

    // --- properties ---
    prop(m.property(2, "document_id", [this] { return GetDocumentId(); },
                    [this](int32_t v) { SetDocumentId(v); }));
    // Filter reads and writes through GetFilter and SetFilter rather than touching a stored field.
    prop(m.property(6, "Filter", [this] { return GetFilter(); },
                    [this](std::string v) { SetFilter(v); }));
    // Only a getter is given, so SelectedCount is read-only. Each read counts the selected
    // document nodes again.
    prop(m.property(8, "SelectedCount", [this] { return GetSelectedCount(); }));
    // A write goes through SetDocMultiSelect, while a read returns the stored value.
    prop(m.property(10, "DocMultiSelect", [this] { return GetDocMultiSelect(); },
                    [this](int32_t v) { SetDocMultiSelect(v); }));
    storedText(11, "DocFilter", m_DocFilter);
    // A read returns the field directly, but a write goes through SetDocTooltipFields.
    prop(m.property(12, "DocTooltipFields", [this] { return m_DocTooltipFields; },
                    [this](std::string v) { SetDocTooltipFields(v); }));
    storedText(16, "DOBFormat", m_DOBFormat);
    storedText(25, "LoginID", m_LoginID);
    stored(26, "Security", m_Security);
    stored(27, "IsAdmin", m_IsAdmin);
    // DefaultExpand is the text that IsDefaultExpanded consults for a cabinet id.
    storedText(28, "DefaultExpand", m_DefaultExpand);
    storedText(29, "ServerType", m_ServerType);
    // DebugMode is only stored here; callers check it before they write to the debug log.
    stored(30, "DebugMode", m_DebugMode);
    stored(36, "PopupMenu", m_PopupMenu);
    storedText(37, "DeferredFolder", m_DeferredFolder);
    stored(39, "ShowArchivedDocs", m_ShowArchivedDocs);
    stored(41, "ShowInternalDeferredQueue", m_ShowInternalDeferredQueue);
    stored(42, "ShowSplitter", m_ShowSplitter);  // takes effect at the next paint
    stored(43, "AllowSizing", m_AllowSizing);    // cleared again by the strip's next resize

    // --- methods ---
    method(m.method(1, "Init", {"DSN", "UserName", "Password", "InitialCatalog"},
                    [this](std::string dsn, std::string user, std::string password,
                           std::string catalog) { Init(dsn, user, password, catalog); }));
    method(m.method(4, "SaveSelectedDocs", {"file"}, [this](std::string f) { SaveSelectedDocs(f); }));
    method(m.method(5, "SetMenu", {"menu_id"}, [this](int32_t id) { SetMenu(id); }));
    method(m.method(7, "Requery", {}, [this] { Requery(); }));
    method(m.method(9, "ExpandCabinet", {"cabinet_id", "flag"},
                    [this](int32_t id, int32_t flag) { ExpandCabinet(id, flag); }));
    method(m.method(13, "GetSelectedDocIds", {}, [this] { return GetSelectedDocIds(); }));
    method(m.method(14, "SqlInit", {"sql_index", "sql_statement", "cabinet_id"},
                    [this](int32_t i, std::string s, int32_t c) { return SqlInit(i, s, c); }));
    method(m.method(15, "SqlAdd", {"sql_index", "sql_statement"},
                    [this](int32_t i, std::string s) { return SqlAdd(i, s); }));
    method(m.method(17, "SetCursorToTextArea", {"select_text"},
                    [this](int32_t select) { SetCursorToTextArea(select); }));
    method(m.method(18, "SetTextAreaKeyCode", {"KeyCode"},
                    [this](int32_t code) { SetTextAreaKeyCode(code); }));
    method(m.method(19, "DeleteSelectedDocs", {}, [this] { DeleteSelectedDocs(); }));
    method(m.method(20, "OpenDoc", {"doc_id"}, [this](int32_t id) { OpenDoc(id); }));
    method(m.method(21, "PrintSQL", {"file_name"}, [this](std::string f) { PrintSQL(f); }));
    method(m.method(22, "GetCurrentObject", {"level_number"},
                    [this](int32_t level) { return GetCurrentObject(level); }));
    method(m.method(23, "ExpandNodes", {}, [this] { ExpandNodes(); }));
    method(m.method(24, "RefreshSelectedNode", {}, [this] { RefreshSelectedNode(); }));
    method(m.method(31, "SqlRecentDocsInit", {"sql_statement"},
                    [this](std::string s) { return SqlRecentDocsInit(s); }));
    method(m.method(32, "SqlRecentDocsAdd", {"sql_statement"},
                    [this](std::string s) { return SqlRecentDocsAdd(s); }));
    method(m.method(33, "OverrideMenuItem", {"action_id", "menu_text"},
                    [this](int32_t id, std::string text) { OverrideMenuItem(id, text); }));
    method(m.method(34, "HideMenuItem", {"action_id"}, [this](int32_t id) { HideMenuItem(id); }));
    method(m.method(35, "DeactivateMenuItem", {"action_id"},
                    [this](int32_t id) { DeactivateMenuItem(id); }));
    method(m.method(38, "GetSelectedDeferredFile", {}, [this] { return GetSelectedDeferredFile(); }));
    // hItem is the int32 handle value of a node, the same form the deferred-file events carry.
    method(m.method(40, "GetDeferredFile", {"hItem"},
                    [this](int32_t item) { return GetDeferredFile(item); }));

    // --- events ---
    const ParamInfo i4 = {"", VarType::I4, false};
    // I4 copies the i4 template and changes only its name, so every integer parameter has the same
    // type and flag.
    const auto I4 = [&](const char* name) { ParamInfo p = i4; p.name = name; return p; };
    // BSTR builds a string parameter directly, with the same false flag as the integer ones.
    const auto BSTR = [](const char* name) { return ParamInfo{name, VarType::String, false}; };
    method(m.add_event(eventCabinetCommand, "CabinetCommand", {I4("cabinetid"), I4("cmdid")}));
    method(m.add_event(eventFolderCommand, "FolderCommand", {BSTR("foldercode"), I4("cmdid")}));
    method(m.add_event(eventDocTypeCommand, "DocTypeCommand", {I4("doctypeid"), I4("cmdid")}));
    method(m.add_event(eventDocumentCommand, "DocumentCommand", {I4("docid"), I4("cmdid")}));
    method(m.add_event(eventDocumentSelected, "DocumentSelected", {I4("docid"), BSTR("filename")}));
    method(m.add_event(eventDocumentDblClick, "DocumentDblClick", {I4("docid")}));
    method(m.add_event(eventDocumentDeselected, "DocumentDeselected", {I4("docid"), BSTR("filename")}));
    // SqlRequest is registered without the method helper, so its help text is "method
    // StatementRequest" rather than one built from its name.
    m.add_event(eventSqlRequest, "SqlRequest", {}).help = "method StatementRequest";
    method(m.add_event(eventFilterApplied, "FilterApplied", {}));
    method(m.add_event(eventDELPressed, "DELPressed", {}));
    method(m.add_event(eventPopupMenu, "PopupMenu", {}));
    method(m.add_event(eventDeferredFileCommand, "DeferredFileCommand", {I4("hItem"), I4("cmdid")}));
    method(m.add_event(eventDeferDocSelected, "DeferDocSelected", {I4("hItem")}));
    method(m.add_event(eventDeferDocDeselected, "DeferDocDeselected", {I4("hItem")}));
    method(m.add_event(eventDeferDocDblClick, "DeferDocDblClick", {I4("hItem")}));
    // ChangeSize carries a single integer parameter, the width.
    method(m.add_event(eventChangeSize, "ChangeSize", {I4("width")}));
}
