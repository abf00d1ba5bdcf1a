// The real tree control in an offscreen top-level window, as a host shows it: it answers
// SqlRequest with the benchmark's folder statements, fills on Requery and expands nodes
// through the tree window, while an event-gap meter runs on the window thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QWidget>

#include "automation/control_site.h"
#include "bench_base.h"
#include "nivor_treeview_ctrl.h"
#include "test_databases.h"
#include "ui/dialogs.h"
#include "ui/tree_view.h"

namespace bench_tree {

struct FillFigures {
    double requerySeconds = 0;     // the Requery call itself (the window thread is busy)
    double firstRowsSeconds = 0;   // from the call to the first folders shown
    double wholeTreeSeconds = 0;   // from the call to every cabinet and folder placed
    double loadingGapSeconds = 0;  // longest time without events after the call returned
};

struct ExpandFigures {
    double seconds = 0;
    int documents = 0;  // document nodes under the folder afterwards
};

class HostedTree {
public:
    HostedTree(const samples::testing::DataSource& source, FolderStatements statements);
    ~HostedTree();

    // Init with the data source; throws std::runtime_error when the control reports a failure.
    void Init();
    // Requery, then runs the window until the whole tree is placed; throws when it is not
    // within the time allowed.
    FillFigures Fill(int expectedNodes);
    // Expands the big folder of the last fill as a user's click on its button would.
    ExpandFigures ExpandBigFolder();

    CNIVOR_TreeViewCtrl& Control() { return *m_control; }
    // What the control showed in message boxes, one line each.
    std::string Messages() const { return m_site.dialogs.Transcript(); }

private:
    class Site : public automation::ControlSite {
    public:
        bool ambient_user_mode() const override { return true; }
        uint32_t ambient_back_color() const override { return 0x00FFFFFF; }
        automation::FontDesc ambient_font() const override { return {}; }
        bool request_edit(automation::DispId) override { return true; }
        void changed(automation::DispId) override {}
        void request_extent(QSize) override {}
        QWidget* container_window() const override { return container; }
        void* query_service(std::string_view name) override;

        QWidget* container = nullptr;
        ui::ScriptedDialogService dialogs;
    };

    ui::TreeView& Tree();
    ui::TreeItem FindBigFolder();

    samples::testing::DataSource m_source;
    FolderStatements m_statements;
    std::unique_ptr<QWidget> m_host;
    Site m_site;
    std::shared_ptr<CNIVOR_TreeViewCtrl> m_control;
};

}  // namespace bench_tree
