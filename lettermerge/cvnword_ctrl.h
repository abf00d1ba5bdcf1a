// The letter merge control: invisible, driven only through its dispatch interface _DCvnword.
// The host fills the statement list and the column-list list, may switch the debug log on, and
// then asks for a merge.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "automation/dispatch_object.h"
#include "automation/windowed_control.h"
#include "debug_log.h"
#include "docauto/application.h"
#include "os/path_map.h"
#include "text_list.h"
#include "word_merge.h"

namespace ui {
class DialogService;
}

// Invisible at run time: the host gives it a site (its dialogs and its window) but no place.
class CCvnwordCtrl : public automation::DispatchObject, public automation::WindowedControl {
public:
    // The log lies beside the library that holds the control; tests point it elsewhere.
    CCvnwordCtrl();
    explicit CCvnwordCtrl(std::filesystem::path logFile);
    ~CCvnwordCtrl() override;

    int32_t SqlInit(int32_t index, const std::string& statement) { return m_statements.Init(index, statement); }
    int32_t SqlAdd(int32_t index, const std::string& statement) { return m_statements.Add(index, statement); }
    int32_t SelectInit(int32_t index, const std::string& columns) { return m_columnLists.Init(index, columns); }
    int32_t SelectAdd(int32_t index, const std::string& columns) { return m_columnLists.Add(index, columns); }
    void SetDebugMode(bool debug) { m_debug = debug; }

    // The merges: a new letter from a template, filled from the statements' first rows and
    // shown. They answer cvnword::kMergeDone, kMergeFailed (reported by message box or log) or
    // kMergeCancelled (no template chosen); an error of the word processor or, in the ODBC
    // merge, of a statement reaches the caller as an automation error. No password reaches
    // the log or the template's macro, and no letter is written unless the merge completes.
    int32_t MakeNewDoc(const std::string& templates_fullpath, const std::string& document_fullpath,
                       const std::string& dsn_name, const std::string& update_sql,
                       const std::string& user_name, const std::string& password);
    int32_t MakeNewDocODBC(const std::string& templates_fullpath, const std::string& document_fullpath,
                           const std::string& dsn_name, const std::string& update_sql,
                           const std::string& user_name, const std::string& password);

    // Edits the picture in the picture editor with "Save to Corvane" added to its first menu;
    // returns when the editor has ended, with the hook library's exit value (1 saved through
    // that command, else 0), or 0 without the library. The host's events keep flowing meanwhile.
    int32_t EditPicture(const std::string& pic_path);

    // Where letters are written and what opens them (the desktop's defaults unless set).
    void SetLetterOptions(docauto::ApplicationOptions options) { m_letterOptions = options; }
    // Where stored Windows paths lie here; read from CORVANE_PATH_MAP when the control is made.
    void SetPathMap(os::PathMap map) { m_pathMap = std::move(map); }

    const CTextList& Statements() const { return m_statements; }
    const CTextList& ColumnLists() const { return m_columnLists; }
    bool DebugMode() const { return m_debug; }

    // One line in the log when the debug flag is set; password values never reach the file.
    void WriteLog(std::string_view message) const;
    const std::filesystem::path& LogPath() const { return m_log.Path(); }

    // The class identifiers of the control's property pages: its one page "General", opened by
    // the properties verb.
    std::vector<std::string> property_pages() const override;

    // WindowedControl: the site is kept for its dialogs and its window. At run time the control
    // has no window; in design mode its window shows the control's icon.
    automation::WindowedControl* windowed_control() override { return this; }
    void set_site(automation::ControlSite* site) override { m_site = site; }
    void ambient_changed(automation::DispId id) override;
    bool invisible_at_run_time() const override { return true; }
    QWidget* create_window(QWidget* parent) override;
    void destroy_window() override;
    QWidget* window() const override { return m_designFace.data(); }
    QSize preferred_size() const override { return QSize(32, 32); }
    void set_extent(QSize size) override;
    // A container's drawing of the control without its window: the icon, as in design mode.
    bool draw_windowless(QPainter& painter, const QRect& bounds) override;

private:
    void DeclareMembers();
    // The host's ambient UserMode; true (run time) without a site.
    bool HostInUserMode() const;
    // The host's dialogs (through its site), else this library's own.
    ui::DialogService& Dialogs() const;
    QWidget* ContainerWindow() const;
    // The container window as the number the template's macro gets; 0 when there is none.
    int32_t ContainerWindowNumber() const;
    void ShowMessage(const std::string& text) const;
    // The word processor for one merge; none (after the user was told) when it cannot start.
    std::optional<CWordMerge> StartWord();

    CTextList m_statements;
    CTextList m_columnLists;
    bool m_debug = false;
    CDebugLog m_log;
    automation::ControlSite* m_site = nullptr;
    QPointer<QWidget> m_designFace;
    QSize m_extent{32, 32};
    docauto::ApplicationOptions m_letterOptions;
    os::PathMap m_pathMap;
};
