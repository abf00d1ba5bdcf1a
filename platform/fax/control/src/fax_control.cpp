// The fax control's behaviour: the view and its selection, devices, options and jobs, each
// passed on to the fax service. The member table is in fax_control_dispatch.cpp.
#include "fax/fax_control.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <chrono>

#include "automation/error.h"
#include "fax/fax_control_errors.h"
#include "fax/log_filter.h"
#include "fax_control_identity.h"
#include "fax_log_grid.h"
#include "retired_rows.h"

namespace fax {

using automation::Error;
using automation::ErrorCode;

namespace {

// Width that each of the 22 columns starts with until SetColWidth changes it.
constexpr std::int16_t kDefaultColWidth = 10;

// Raised for any column, row or device index outside its range.
Error IndexError() { return Error(kErrInvalidIndex, "Invalid property array index"); }

// Splits on '+' and skips empty parts, so "a.tif++b.tif+" gives {"a.tif", "b.tif"} and "" gives no
// parts; ImportFiles relies on the empty result to reject a list with no file names. Trace for
// "a.tif+b.tif": plus=5 pushes "a.tif", start=6, no '+' left so plus=11 pushes "b.tif", start=12
// ends the loop.
std::vector<std::string> SplitPlus(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t plus = text.find('+', start);
        if (plus == std::string::npos) plus = text.size();
        if (plus > start) parts.push_back(text.substr(start, plus - start));
        start = plus + 1;
    }
    return parts;
}

// Digits, blanks and + * # , W P T - ( ): what a modem dials, nothing it would execute.
bool IsDialText(const std::string& number) {
    // An empty number passes here; SendFax rejects it before this check.
    for (char c : number) {
        if ((c >= '0' && c <= '9') || c == ' ') continue;
        if (std::string_view("+*#,WPTwpt-()").find(c) != std::string_view::npos) continue;
        return false;
    }
    return true;
}

// The `at + 1 < s.size()` test keeps both reads in range; the unsigned char cast keeps
// std::isdigit defined for bytes above 127.
bool IsTwoDigits(const std::string& s, std::size_t at) {
    return at + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[at])) &&
           std::isdigit(static_cast<unsigned char>(s[at + 1]));
}

// "mm-dd-yyyy" with a real date; "" for today.
bool IsFaxDate(const std::string& s) {
    if (s.empty()) return true;
    // The shape is checked first, so the std::stoi calls below only ever see two or four digits
    // and cannot throw.
    if (s.size() != 10 || s[2] != '-' || s[5] != '-' || !IsTwoDigits(s, 0) || !IsTwoDigits(s, 3) ||
        !IsTwoDigits(s, 6) || !IsTwoDigits(s, 8))
        return false;
    // Year comes from characters 6-9, month from 0-1, day from 3-4; ok() rejects dates that pass
    // the shape test but do not exist, e.g. "02-30-2024" fails while "02-29-2024" passes as a leap
    // day.
    const std::chrono::year_month_day d{std::chrono::year(std::stoi(s.substr(6, 4))),
                                        std::chrono::month(std::stoi(s.substr(0, 2))),
                                        std::chrono::day(std::stoi(s.substr(3, 2)))};
    return d.ok();
}

// "hh:mm" from 00:00 to 23:59; "" for now.
bool IsFaxTime(const std::string& s) {
    if (s.empty()) return true;
    // "23:59" passes; "24:00" fails on the hour and "12:60" on the minutes.
    return s.size() == 5 && s[2] == ':' && IsTwoDigits(s, 0) && IsTwoDigits(s, 3) &&
           std::stoi(s.substr(0, 2)) < 24 && std::stoi(s.substr(3, 2)) < 60;
}

}  // namespace

// Passes fn's result through and turns a ServiceError into automation error kErrServiceFailed
// carrying the service's own text; callers with no result return 0 from their lambda.
template <class Fn>
auto FaxControl::ServiceCall(Fn&& fn) const {
    try {
        return fn();
    } catch (const ServiceError& e) {
        throw Error(kErrServiceFailed, e.what());
    }
}

FaxControl::FaxControl(std::shared_ptr<FaxService> service)
    : DispatchObject(fax_control::kDispInterfaceName, fax_control::kEventInterfaceName),
      service_(std::move(service)),
      notice_target_(std::make_unique<QObject>()) {
    // Headers and widths start at their defaults before DeclareMembers and the first reading of
    // the view.
    col_width_.fill(kDefaultColWidth);
    for (int c = 0; c < kLogColumnCount; ++c) col_name_[c] = kLogColumns[c].header;
    DeclareMembers();
    // The rest of a long view is read a slice at a time from the event loop.
    retired_ = std::make_unique<RetiredRows>();
    // A single-shot zero-interval timer runs ReadNextSlice once control is back in the event loop;
    // each slice restarts it while more of the view remains.
    slice_timer_ = std::make_unique<QTimer>();
    slice_timer_->setSingleShot(true);
    slice_timer_->setInterval(0);
    QObject::connect(slice_timer_.get(), &QTimer::timeout, [this] { ReadNextSlice(); });
    // Notices from another thread are carried over to this one; the target's deletion drops
    // any still on the way.
    QPointer<QObject> target = notice_target_.get();
    subscription_ = service_->Subscribe([this, target](const ServiceNotice& notice) {
        if (!target) return;
        // On the target's thread the notice is handled at once; from any other thread a copy of it
        // is queued to the target's thread.
        if (QThread::currentThread() == target->thread()) {
            OnNotice(notice);
        } else {
            QMetaObject::invokeMethod(target.data(), [this, notice] { OnNotice(notice); },
                                      Qt::QueuedConnection);
        }
    });
    // The first slice of the default view is read last, once the members, the timer and the
    // subscription exist.
    ShowView();
}

// Order matters: unsubscribing stops new notices, resetting the timer stops further slices,
// resetting the target drops queued notices, and only then is the grid destroyed.
FaxControl::~FaxControl() {
    service_->Unsubscribe(subscription_);
    slice_timer_.reset();
    notice_target_.reset();
    destroy_window();
}

// --- window ---------------------------------------------------------------------------------

void FaxControl::set_site(automation::ControlSite* site) { site_ = site; }

QWidget* FaxControl::create_window(QWidget* parent) {
    // A live grid window is reused; a grid whose window is gone is destroyed before a new one is
    // made at the stored extent.
    if (grid_ && grid_->IsWindow()) return grid_.data();
    destroy_window();
    auto grid = std::make_unique<FaxLogGrid>(*this);
    // If Create fails the unique_ptr still owns the grid and deletes it, and the host gets
    // nullptr.
    if (!grid->Create(parent, ui::Rect(0, 0, extent_.width(), extent_.height()), 1,
                      ui::WS_CHILD | ui::WS_VISIBLE, ui::WS_EX_CLIENTEDGE))
        return nullptr;
    grid_ = grid.release();  // the parent owns it from here
    grid_->RowsChanged();
    return grid_;
}

void FaxControl::destroy_window() {
    if (!grid_) return;
    if (grid_->IsWindow()) grid_->DestroyWindow();
    delete grid_.data();
    grid_.clear();
}

QWidget* FaxControl::window() const { return grid_.data(); }

void FaxControl::set_extent(QSize size) {
    // The extent is kept so a window created later starts at this size.
    extent_ = size;
    if (grid_ && grid_->IsWindow()) grid_->MoveWindow(0, 0, size.width(), size.height());
}

// --- columns --------------------------------------------------------------------------------

void FaxControl::CheckColumn(int column) const {
    // Valid columns are 0 to 21, matching kLogColumns.
    if (column < 0 || column >= kLogColumnCount) throw IndexError();
}

std::int16_t FaxControl::ColWidth(int column) const {
    CheckColumn(column);
    return col_width_[column];
}

void FaxControl::SetColWidth(int column, std::int16_t width) {
    CheckColumn(column);
    // Negative widths are rejected; setting the width a column already has fires no
    // ColWidthChanged.
    if (width < 0) throw Error(ErrorCode::InvalidPropertyValue);
    if (col_width_[column] == width) return;
    col_width_[column] = width;
    if (grid_) grid_->RowsChanged();
    fire(eventColWidthChanged, static_cast<std::int16_t>(column));
}

std::string FaxControl::ColName(int column) const {
    CheckColumn(column);
    return col_name_[column];
}

void FaxControl::SetColName(int column, const std::string& name) {
    CheckColumn(column);
    // A new header only repaints the grid; no event fires.
    col_name_[column] = name;
    if (grid_) grid_->Invalidate();
}

// --- the view -------------------------------------------------------------------------------

SqlCondition FaxControl::ViewCondition(int view, const SqlCondition* query) const {
    // The query view uses the given condition or the stored one; every other view indexes kKinds,
    // so `view` must be 0 to 4, which SetLog checks before calling. For example, view 2 becomes
    // the filter "LOG=" followed by kLogCompleted.
    if (view == viewQuery) return query ? *query : query_condition_;
    static constexpr int kKinds[] = {kLogPending, kLogSending, kLogCompleted, kLogFailed, kLogReceived};
    return ParseLogFilter("LOG=" + std::to_string(kKinds[view]), service_->LogFields());
}

void FaxControl::SetLog(std::int16_t view) {
    if (view < viewPending || view > viewQuery)
        throw Error(ErrorCode::InvalidPropertyValue, "Log is 0 (Pending) to 5 (Query)");
    // A view that cannot be read leaves the view as it was.
    OpenView(ViewCondition(view, nullptr));
    view_ = view;
}

void FaxControl::SetLogQuery(const std::string& filter) {
    SqlCondition condition;
    try {
        // The filter is parsed against the service's own field names before anything changes.
        condition = ParseLogFilter(filter, service_->LogFields());
    } catch (const FilterError& e) {
        // The view and the query stay as they were.
        throw Error(kErrBadFilter, std::string("Invalid log filter: ") + e.what() + " at position " +
                                       std::to_string(e.position() + 1));
    }
    // The new query is opened before the text and condition are stored, so a query that cannot be
    // read changes neither.
    if (view_ == viewQuery) OpenView(condition);
    log_query_ = filter;
    query_condition_ = std::move(condition);
}

// Rows are found by log id, not position, so selection and current entry survive rows being added
// or removed; this is a linear scan over rows_.
std::optional<std::int32_t> FaxControl::RowOf(std::optional<std::int64_t> id) const {
    if (!id) return std::nullopt;
    for (std::size_t r = 0; r < rows_.size(); ++r)
        if (rows_[r].id == *id) return static_cast<std::int32_t>(r);
    return std::nullopt;
}

void FaxControl::ShowView() { OpenView(ViewCondition(view_, nullptr)); }

void FaxControl::OpenView(const SqlCondition& condition) {
    LogSliceReader reader(*service_, condition);
    // Only the first slice is read here; if it throws, nothing of the old view has changed yet.
    std::vector<LogEntry> slice = ServiceCall([&] { return reader.Next(); });
    std::deque<LogEntry> first(std::make_move_iterator(slice.begin()), std::make_move_iterator(slice.end()));
    // From here on only the new view's rows are shown; a reading of the old one ends unread.
    reader_ = std::move(reader);
    // The old rows and any partial re-reading are handed to retired_ instead of being freed here.
    retired_->Retire(std::exchange(rows_, std::move(first)));
    retired_->Retire(std::exchange(reread_, {}));
    read_again_ = false;
    load_error_.clear();
    // If the first slice is not the whole view, the timer reads the rest and appends it to rows_
    // (Loading::View).
    loading_ = reader_.AtEnd() ? Loading::Idle : Loading::View;
    if (loading_ != Loading::Idle) slice_timer_->start();
    else slice_timer_->stop();
    // A new view starts without a selection.
    selected_id_.reset();
    selected_row_ = -1;
    current_id_.reset();
    if (grid_) grid_->RowsChanged();
}

void FaxControl::Refresh() {
    // While a reading is in progress, Refresh only sets read_again_, which ReadNextSlice acts on
    // once that reading ends.
    if (loading_ != Loading::Idle) {
        // Rows already read may have changed: the view is read once more after this reading.
        read_again_ = true;
        return;
    }
    LogSliceReader reader(*service_, ViewCondition(view_, nullptr));
    std::vector<LogEntry> slice = ServiceCall([&] { return reader.Next(); });
    std::deque<LogEntry> first(std::make_move_iterator(slice.begin()), std::make_move_iterator(slice.end()));
    // A view that fits in one slice replaces the rows at once.
    if (reader.AtEnd()) {
        TakeRows(std::move(first));
        return;
    }
    // The rows shown stay until the new reading is complete.
    reader_ = std::move(reader);
    // A longer view is collected in reread_ (Loading::Reread) while rows_ keeps showing the old
    // rows, and TakeRows swaps them when the last slice arrives.
    reread_ = std::move(first);
    loading_ = Loading::Reread;
    slice_timer_->start();
}

void FaxControl::ReadNextSlice() {
    if (loading_ == Loading::Idle) return;
    std::vector<LogEntry> slice;
    try {
        // Exactly one slice is read per timer tick.
        slice = reader_.Next();
    } catch (const ServiceError& e) {
        // What was shown stays; the grid says why the view is not complete.
        load_error_ = e.what();
        loading_ = Loading::Idle;
        retired_->Retire(std::exchange(reread_, {}));
        read_again_ = false;
        if (grid_) grid_->Invalidate();
        return;
    }
    if (loading_ == Loading::View) {
        // first_new is the index of the first appended row, which the grid gets so it adds only
        // the new rows.
        const auto first_new = static_cast<std::int32_t>(rows_.size());
        rows_.insert(rows_.end(), std::make_move_iterator(slice.begin()), std::make_move_iterator(slice.end()));
        if (grid_ && !slice.empty()) grid_->RowsAppended(first_new);
    } else {
        reread_.insert(reread_.end(), std::make_move_iterator(slice.begin()), std::make_move_iterator(slice.end()));
    }
    if (!reader_.AtEnd()) {
        slice_timer_->start();
        return;
    }
    const bool reread = loading_ == Loading::Reread;
    loading_ = Loading::Idle;
    load_error_.clear();
    // A finished re-reading replaces the shown rows; a finished View reading already appended its
    // rows.
    if (reread) TakeRows(std::exchange(reread_, {}));
    if (std::exchange(read_again_, false)) {
        // This runs from the timer with no caller to receive an error, so a failed Refresh is
        // shown in the grid as load_error_.
        try {
            Refresh();
        } catch (const Error& e) {
            load_error_ = e.description();
            if (grid_) grid_->Invalidate();
        }
    }
}

void FaxControl::TakeRows(std::deque<LogEntry> rows) {
    retired_->Retire(std::exchange(rows_, std::move(rows)));
    load_error_.clear();
    // If the selected id is still present its row number is updated; otherwise the row at the old
    // place takes the selection. For example, with row 7 selected and a new view of 5 rows, row 4
    // becomes selected and selected_id_ takes its id.
    if (auto row = RowOf(selected_id_)) {
        selected_row_ = *row;
    } else if (selected_row_ >= 0 && !rows_.empty()) {
        // The selected entry went: the row now at its place takes the selection.
        selected_row_ = std::min<std::int32_t>(selected_row_, LogEntries() - 1);
        selected_id_ = rows_[selected_row_].id;
    } else {
        selected_row_ = -1;
        selected_id_.reset();
    }
    // The current entry is only cleared when its id is gone; no other row takes it.
    if (!RowOf(current_id_)) current_id_.reset();
    if (grid_) grid_->RowsChanged();
}

void FaxControl::DropEntry(std::int64_t id) {
    // The id is removed from reread_ as well, so a re-reading in progress cannot bring the row
    // back.
    std::erase_if(reread_, [id](const LogEntry& e) { return e.id == id; });
    const auto row = RowOf(id);
    if (!row) return;
    rows_.erase(rows_.begin() + *row);
    if (current_id_ == id) current_id_.reset();
    if (selected_id_ == id) {
        // The row now at its place takes the selection.
        selected_row_ = std::min<std::int32_t>(selected_row_, LogEntries() - 1);
        selected_id_ = selected_row_ < 0 ? std::nullopt : std::optional<std::int64_t>(rows_[selected_row_].id);
    } else if (selected_row_ > *row) {
        // Rows after the deleted one move up by one, so a selection below it follows its entry.
        --selected_row_;
    }
    if (grid_) grid_->RowsChanged();
}

std::int32_t FaxControl::LogSelectedRow() const { return selected_row_; }

void FaxControl::SetLogSelectedRow(std::int32_t row) {
    // -1 clears the selection; any other row outside the view is an index error.
    if (row < -1 || row >= LogEntries()) throw IndexError();
    selected_row_ = row;
    selected_id_ = row < 0 ? std::nullopt : std::optional<std::int64_t>(rows_[row].id);
    if (grid_) grid_->RowsChanged();
}

// Derived from current_id_ each time, so it reads -1 once that entry is no longer in the view.
std::int32_t FaxControl::LogIndex() const { return RowOf(current_id_).value_or(-1); }

void FaxControl::SetLogIndex(std::int32_t row) {
    if (row < -1 || row >= LogEntries()) throw IndexError();
    current_id_ = row < 0 ? std::nullopt : std::optional<std::int64_t>(rows_[row].id);
}

const LogEntry& FaxControl::Row(std::int32_t row) const {
    if (row < 0 || row >= LogEntries()) throw IndexError();
    return rows_[row];
}

void FaxControl::DeleteLogEntry(std::int32_t row) {
    if (row < 0 || row >= LogEntries())
        throw Error(kErrNoLogEntry, "No log entry at row " + std::to_string(row));
    // The id is taken before the service call, since the row number can change once rows are
    // dropped.
    const std::int64_t id = rows_[row].id;
    const bool deleted = ServiceCall([&] { return service_->DeleteLogEntry(id); });
    // The row goes at once, also while a longer view is being read again.
    DropEntry(id);
    Refresh();
    if (!deleted) throw Error(kErrNoLogEntry, "The log entry is gone already");
}

void FaxControl::SetAction(std::int16_t action) {
    // Only action 3 is accepted; action_ is stored before the checks that follow, so it keeps 3
    // even when no entry is current.
    if (action != 3) throw Error(ErrorCode::InvalidPropertyValue, "Action 3 deletes the current log entry");
    action_ = action;
    const std::int32_t row = LogIndex();
    if (row < 0) throw Error(kErrNoLogEntry, "No log entry is selected");
    DeleteLogEntry(row);
}

void FaxControl::SelectRowByUser(std::int32_t row) {
    // An invalid row throws here, before Click or ClickRow fires.
    SetLogSelectedRow(row);
    fire(eventClick);
    fire(eventClickRow, row);
}

void FaxControl::DoubleClickByUser() { fire(eventDblClick); }

void FaxControl::FireMouse(EventId event, std::int16_t button, std::int16_t shift, double x, double y) {
    fire(event, button, shift, x, y);
}

void FaxControl::OnNotice(const ServiceNotice& notice) {
    switch (notice.kind) {
        case ServiceNotice::Kind::LogsChanged: {
            // The view is refreshed before the events fire, so handlers read updated rows; ids are
            // narrowed to 32 bits for the events.
            Refresh();
            for (std::int64_t id : notice.removed) fire(eventFaxLogRemove, static_cast<std::int32_t>(id));
            for (std::int64_t id : notice.added) {
                fire(eventFaxLogAdd, static_cast<std::int32_t>(id));
                // Each added entry is looked up by its LogID, and FaxReceived fires after
                // FaxLogAdd only for a received fax.
                const auto entries = ServiceCall([&] {
                    return service_->Logs(ParseLogFilter("LogID=" + std::to_string(id), service_->LogFields()));
                });
                if (!entries.empty() && entries.front().kind == kLogReceived)
                    fire(eventFaxReceived, static_cast<std::int32_t>(id));
            }
            break;
        }
        case ServiceNotice::Kind::Status:
            fire(eventFaxStatus, static_cast<std::int16_t>(notice.device), static_cast<std::int16_t>(notice.status));
            break;
        case ServiceNotice::Kind::ConfigurationDone:
            fire(eventConfigurationDone);
            break;
    }
}

// --- devices --------------------------------------------------------------------------------

std::int16_t FaxControl::DeviceCount() const {
    // Each call asks the service again; nothing is cached.
    return static_cast<std::int16_t>(ServiceCall([&] { return service_->Devices(); }).size());
}

DeviceInfo FaxControl::Device(int index) const {
    const auto devices = ServiceCall([&] { return service_->Devices(); });
    if (index < 0 || index >= static_cast<int>(devices.size())) throw IndexError();
    return devices[index];
}

void FaxControl::ChangeDevice(int index, const std::function<void(DeviceInfo&)>& change) {
    // Read-modify-write by index: the service's current settings are fetched, changed and written
    // back whole.
    DeviceInfo device = Device(index);
    change(device);
    ServiceCall([&] {
        service_->UpdateDevice(index, device);
        return 0;
    });
}

std::string FaxControl::DeviceDescription(const DeviceInfo& d) {
    std::string classes;
    // Example: class1 and class20 on, port 3 gives "Class 1,2.0 Modem on Port 3"; with no class
    // on, the text reads "Class  Modem on Port 3".
    for (auto [on, name] : {std::pair{d.class1, "1"}, {d.class2, "2"}, {d.class20, "2.0"}})
        if (on) classes += (classes.empty() ? "" : ",") + std::string(name);
    return "Class " + classes + " Modem on Port " + std::to_string(d.port);
}

void FaxControl::AutoDetect() {
    ServiceCall([&] {
        service_->AutoDetect();
        return 0;
    });
}

void FaxControl::AddDevice(std::int16_t port) {
    ServiceCall([&] {
        service_->AddDevice(port);
        return 0;
    });
}

void FaxControl::RemoveDevice(std::int16_t port) {
    ServiceCall([&] {
        service_->RemoveDevice(port);
        return 0;
    });
}

std::string FaxControl::ServerOptionSetting() const {
    return ServiceCall([&] { return service_->ServerOption(server_option_); });
}

void FaxControl::SetServerOptionSetting(const std::string& value) {
    // The option name (server_option_) must be set before a value can be written.
    if (server_option_.empty()) throw Error(ErrorCode::InvalidPropertyValue, "Set ServerOption first");
    ServiceCall([&] {
        service_->SetServerOption(server_option_, value);
        return 0;
    });
}

// --- jobs -----------------------------------------------------------------------------------

void FaxControl::SendFax() {
    const NextFax& n = next_;
    // Checks run in order (number present, dialable characters, date, then time), and each one
    // fails before a job is built.
    if (n.number.empty()) throw Error(kErrBadDialNumber, "There is no fax number to dial");
    if (!IsDialText(n.number))
        throw Error(kErrBadDialNumber, "The fax number \"" + n.number +
                                           "\" holds characters that cannot be dialled");
    if (!IsFaxDate(n.date)) throw Error(kErrBadSchedule, "FaxDate must be mm-dd-yyyy");
    if (!IsFaxTime(n.time)) throw Error(kErrBadSchedule, "FaxTime must be hh:mm");
    FaxJob job;
    job.name = n.name;
    job.number = n.number;
    job.company = n.company;
    job.comments = n.comments;
    // Files are '+'-separated, with empty parts skipped.
    job.files = SplitPlus(n.files);
    job.cover_page = n.cover_page;
    job.resolution = n.resolution;
    job.retries = n.retries;
    job.retry_interval_seconds = n.retry_interval;
    job.date = n.date;
    job.time = n.time;
    job.banner = n.banner;
    job.user_name = n.user_name;
    job.user_company = n.user_company;
    job.user_voice = n.user_voice;
    job.user_fax = n.user_fax;
    job.station_id = n.station_id;
    // Queue and port are copied only when set for this fax; otherwise the job keeps its own
    // defaults.
    if (n.queue) job.queue = *n.queue;
    if (n.port) job.port = *n.port;
    ServiceCall([&] { return service_->SendFax(job); });
    // A queue or port chosen for this fax is not the route of the next one.
    next_.queue.reset();
    next_.port.reset();
    Refresh();
}

void FaxControl::CancelFax(std::int32_t logId) {
    ServiceCall([&] {
        service_->CancelFax(logId);
        return 0;
    });
}

void FaxControl::ImportFiles(const std::string& faxFile, const std::string& inputFiles) {
    if (faxFile.empty()) throw Error(ErrorCode::InvalidPropertyValue, "ImportFiles needs the name of the new fax file");
    const auto inputs = SplitPlus(inputFiles);
    if (inputs.empty()) throw Error(ErrorCode::InvalidPropertyValue, "ImportFiles needs at least one file");
    ServiceCall([&] {
        service_->ImportFiles(faxFile, inputs);
        return 0;
    });
}

std::int32_t FaxControl::FaxLogID() const {
    return static_cast<std::int32_t>(ServiceCall([&] { return service_->CurrentFaxLogID(); }));
}

DeviceStatus FaxControl::StatusOf(int device) const {
    // The index is checked against a fresh device count, then the remote station's identifier is
    // passed through PlainText before it reaches the host.
    if (device < 0 || device >= DeviceCount()) throw IndexError();
    DeviceStatus status = ServiceCall([&] { return service_->Status(device); });
    status.remote_id = PlainText(status.remote_id);
    return status;
}

}  // namespace fax
