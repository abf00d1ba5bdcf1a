// The fax monitor's main window frmMain: menus, the toolbar of picture buttons, the fax control's
// grid FaxMan1, the bottom panel with the query box and the recipient fields, and the refresh
// timer. Every other window of the monitor works through this window's fax control.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <vector>
#include <string>

#include <QMainWindow>

#include "fax/fax_service.h"

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;

namespace fax { class FaxControl; class PrintCaptureControl; }
namespace automation { struct MemberInfo; class Variant; }

namespace faxdesk {

class FrmMain : public QMainWindow {
public:
    explicit FrmMain(std::shared_ptr<fax::FaxService> service);
    ~FrmMain() override;

    fax::FaxControl& FaxMan1() { return *fax_; }
    // The print-capture control FmPrint1 (Corvane.FaxPrintCapture.1, its stored PrinterName
    // "WRBENCH"); its own timer takes up the jobs and its events reach this window.
    fax::PrintCaptureControl& FmPrint1() { return *fm_print_; }
    QWidget* Grid() const { return grid_; }
    QComboBox* cmbQuery() const { return cmbQuery_; }
    QTimer* Timer1() const { return timer1_; }
    int LastQueryIndex() const { return last_query_index_; }
    bool DragArmed() const { return drag_armed_; }

    // What starts a drag of the grid; by default a real drag and drop. A headless run puts its
    // own here and delivers the drop itself through DropOn.
    std::function<void(QWidget* source)> begin_drag;
    // A drop from `source` on cmdDelete or cmdSend (by object name).
    void DropOn(const std::string& button, QWidget* source);
    // How the viewer is started (by argument list, never waited for).
    std::function<void(const std::vector<std::string>&)> start_program;
    // Where the viewer is looked for: the parent of the program's folder, "viewer/".
    std::string program_directory;

    void TimerTick();
    // One tick of Timer1, as the timer delivers it.
    void FireTimer1();
    void OnQueryChosen(int index);
    void OnQueryEnter();
    void KeepLogSelection();
    void Send();
    void ToggleReceive();
    void Modems();
    void About();
    void OnFaxStatus(int device, int status);
    void OnPrintFileRequested(std::string& fileName);
    void OnPrintFileReady(const std::string& fileName);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PrintFileReady(const std::string& fileName);
    void BuildMenus();
    void BuildToolbar();
    void BuildBottomPanel();
    void Start();
    void LayoutPanels();
    void OnFaxEvent(const automation::MemberInfo& event, std::span<automation::Variant> args);
    void OnPrintEvent(const automation::MemberInfo& event, std::span<automation::Variant> args);
    void OnGridClick();
    void OnGridDblClick();
    void SelectQueryEntry(int index);
    // A handler that installs no error handling of its own: a failure shows its text once.
    void Guarded(const std::function<void()>& handler);
    bool ModemWindowShowing();

    std::shared_ptr<fax::FaxControl> fax_;
    std::shared_ptr<fax::PrintCaptureControl> fm_print_;
    QWidget* body_ = nullptr;
    QWidget* picButtonBar_ = nullptr;
    QWidget* picture1_ = nullptr;
    QWidget* grid_ = nullptr;
    QComboBox* cmbQuery_ = nullptr;
    QLineEdit* tbTo_ = nullptr;
    QLineEdit* tbCompany_ = nullptr;
    QLineEdit* tbFaxNumber_ = nullptr;
    QAction* mnuReceive_ = nullptr;
    QTimer* timer1_ = nullptr;
    int last_query_index_ = 0;
    bool drag_armed_ = false;
    int drag_start_x_ = 0, drag_start_y_ = 0;
    bool closing_ = false;
};

inline constexpr const char* kTitle = "KVD Corvane Fax Monitor";
inline constexpr const char* kTitleReceiving = "KVD Corvane Fax Monitor - Receive Enabled";

}  // namespace faxdesk
