// The fax control: its window is the grid of the fax server's logs, and it is the client
// through which a host sends, cancels and deletes faxes, sets server options and configures
// devices. Everything goes through a fax::FaxService; the control keeps only the view (which
// log or query, the grid's columns and selection) and the members of the next fax to send.
//
// Rows are numbered from 0 in the current view. The selection (`LogSelectedRow`) and the
// current row (`LogIndex`) belong to log entries, not to row numbers: when rows come and go
// they stay on their entry; when their entry goes, the selection moves to the row now at its
// place and the current row becomes -1.
//
// A view is read a slice at a time. A new view or query shows its first slice at once and the
// rest follows on the event loop, in order, so that a long log never holds the window thread;
// its rows replace the old view's at once, never mixed with them. A view read again after a
// change keeps showing its rows until the new reading is complete, then takes it whole. A view
// of one slice (the usual log) is read whole inside the call, as before.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QSize>

#include "automation/dispatch_object.h"
#include "automation/windowed_control.h"
#include "fax/fax_service.h"
#include "fax/fax_service_provider.h"
#include "fax/log_columns.h"
#include "fax/log_slice_reader.h"

class QObject;
class QTimer;
class QWidget;

namespace fax {

class FaxLogGrid;
class RetiredRows;

class FaxControl : public automation::DispatchObject, public automation::WindowedControl {
public:
    // Event ids; the mouse events and clicks carry the stock ids.
    enum EventId : automation::DispId {
        eventFaxStatus = 1,
        eventConfigurationDone = 2,
        eventColWidthChanged = 3,
        eventFaxReceived = 4,
        eventPrintStart = 5,
        eventPrintComplete = 6,
        eventClickRow = 7,
        eventFaxLogAdd = 8,
        eventFaxLogRemove = 9,
        eventClick = -600,
        eventDblClick = -601,
        eventMouseDown = -605,
        eventMouseMove = -606,
        eventMouseUp = -607,
    };
    // Log views (`Log`).
    enum LogView : int { viewPending, viewSending, viewCompleted, viewFailed, viewReceived, viewQuery };

    explicit FaxControl(std::shared_ptr<FaxService> service = DefaultFaxService());
    ~FaxControl() override;

    // --- automation -------------------------------------------------------------------------
    // Indexed members (ColWidth(n), Devices(i), LogToName(row) ...) take their index first; a
    // put passes the value last. Everything else goes to the member table.
    automation::Variant invoke(automation::DispId id, automation::InvokeKind kind,
                               std::span<automation::Variant> args) override;
    automation::WindowedControl* windowed_control() override { return this; }

    // --- WindowedControl --------------------------------------------------------------------
    void set_site(automation::ControlSite* site) override;
    QWidget* create_window(QWidget* parent) override;
    void destroy_window() override;
    QWidget* window() const override;
    QSize preferred_size() const override { return {640, 240}; }
    void set_extent(QSize size) override;

    // --- the grid ---------------------------------------------------------------------------
    std::int16_t ColWidth(int column) const;  // in characters
    void SetColWidth(int column, std::int16_t width);
    std::string ColName(int column) const;
    void SetColName(int column, const std::string& name);

    // --- the log view -----------------------------------------------------------------------
    std::int16_t Log() const { return static_cast<std::int16_t>(view_); }
    void SetLog(std::int16_t view);
    const std::string& LogQuery() const { return log_query_; }
    void SetLogQuery(const std::string& filter);
    std::int32_t LogEntries() const { return static_cast<std::int32_t>(rows_.size()); }
    std::int32_t LogSelectedRow() const;
    void SetLogSelectedRow(std::int32_t row);
    std::int32_t LogIndex() const;
    void SetLogIndex(std::int32_t row);
    void DeleteLogEntry(std::int32_t row);
    std::int16_t Action() const { return action_; }
    void SetAction(std::int16_t action);
    // A deque: a long view grows without moving the rows it holds.
    const std::deque<LogEntry>& Rows() const { return rows_; }
    // The entry of a row; automation error 381 for a row outside the view.
    const LogEntry& Row(std::int32_t row) const;
    // Reads the view again from the service (the notices do this by themselves); a view of
    // more than one slice is taken when its reading is complete. During a reading, the view is
    // read once more after it.
    void Refresh();
    // True while the rest of a view is still being read.
    bool LogLoading() const { return loading_ != Loading::Idle; }
    // Why the last reading stopped before its end ("" when it did not); the grid shows it.
    const std::string& LogLoadError() const { return load_error_; }

    // --- devices ----------------------------------------------------------------------------
    std::int16_t DeviceCount() const;
    DeviceInfo Device(int index) const;  // 381 outside 0 .. DeviceCount - 1
    void ChangeDevice(int index, const std::function<void(DeviceInfo&)>& change);
    // "Class 1,2 Modem on Port 1": the classes part, then the port.
    static std::string DeviceDescription(const DeviceInfo& device);

    // --- what the host may fire from the window ----------------------------------------------
    // A press or key chose a row: it becomes the selection and Click (then ClickRow) fires.
    void SelectRowByUser(std::int32_t row);
    void DoubleClickByUser();
    // Mouse events with X and Y in twips.
    void FireMouse(EventId event, std::int16_t button, std::int16_t shift, double x, double y);

    // The members of the next fax (set by the host, read by SendFax).
    struct NextFax {
        std::string name, number, company, comments, files, cover_page, station_id, date, time,
            banner, user_name, user_company, user_voice, user_fax;
        std::int16_t resolution = 1, retries = 0;
        std::int32_t retry_interval = 0;
        std::optional<std::int16_t> queue, port;
    };
    NextFax& Next() { return next_; }
    void SendFax();
    void CancelFax(std::int32_t logId);
    void ImportFiles(const std::string& faxFile, const std::string& inputFiles);
    std::int32_t FaxLogID() const;
    DeviceStatus StatusOf(int device) const;

    std::string ServerOptionName() const { return server_option_; }
    void SetServerOptionName(const std::string& name) { server_option_ = name; }
    std::string ServerOptionSetting() const;
    void SetServerOptionSetting(const std::string& value);
    void AutoDetect();
    void AddDevice(std::int16_t port);
    void RemoveDevice(std::int16_t port);

    FaxService& Service() const { return *service_; }

private:
    struct Indexed {
        std::string name;
        automation::VarType type;
        std::vector<automation::ParamInfo> index;
        std::function<automation::Variant(std::span<automation::Variant>)> get;
        std::function<void(std::span<automation::Variant>, const automation::Variant&)> put;
    };
    void DeclareMembers();
    void DeclareIndexed(automation::DispId id, Indexed member);
    void OnNotice(const ServiceNotice& notice);
    SqlCondition ViewCondition(int view, const SqlCondition* query) const;
    std::optional<std::int32_t> RowOf(std::optional<std::int64_t> id) const;
    void CheckColumn(int column) const;
    void ShowView();
    // Reads the first slice of a view (throwing before anything changes), then shows it.
    void OpenView(const SqlCondition& condition);
    // The rows of a complete reading, the selection and the current row kept on their entries.
    void TakeRows(std::deque<LogEntry> rows);
    // Takes a deleted entry out of the rows shown and of a reading in progress.
    void DropEntry(std::int64_t id);
    void ReadNextSlice();
    template <class Fn>
    auto ServiceCall(Fn&& fn) const;

    std::shared_ptr<FaxService> service_;
    int subscription_ = 0;
    std::unique_ptr<QObject> notice_target_;  // lives on the control's thread
    automation::ControlSite* site_ = nullptr;
    QPointer<FaxLogGrid> grid_;  // a child of the host's widget, which may delete it first
    QSize extent_{640, 240};

    std::array<std::int16_t, kLogColumnCount> col_width_{};
    std::array<std::string, kLogColumnCount> col_name_;
    int view_ = viewPending;
    std::string log_query_;
    SqlCondition query_condition_;
    std::deque<LogEntry> rows_;
    enum class Loading { Idle, View, Reread };
    Loading loading_ = Loading::Idle;
    LogSliceReader reader_;
    std::deque<LogEntry> reread_;   // the rows of a Reread so far
    bool read_again_ = false;        // a change came during a reading
    std::string load_error_;
    std::unique_ptr<QTimer> slice_timer_;
    std::unique_ptr<RetiredRows> retired_;  // old rows, freed a part at a time
    std::optional<std::int64_t> selected_id_;
    std::int32_t selected_row_ = -1;
    std::optional<std::int64_t> current_id_;
    std::int16_t action_ = 0;
    std::string server_option_;
    NextFax next_;
    std::map<automation::DispId, Indexed> indexed_;
};

}  // namespace fax
