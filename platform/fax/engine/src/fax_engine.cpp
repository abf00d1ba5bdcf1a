// The fax engine's public face: each call goes to its inside (fax_engine_impl.h), which starts
// the engine thread when it is made and stops it when it goes.
#include "fax_engine_impl.h"

#include "fax/engine/line_settings.h"
#include "fax/engine/time_text.h"

namespace fax {

// Members are initialised in the order they are declared, and options_ is declared first. That
// order lets clock_, folder_ and store_ read options_ here, falling back to os::clock() and the
// default folder when options_ does not set them.
FaxEngine::Impl::Impl(EngineOptions options)
    : options_(std::move(options)),
      clock_(options_.clock ? *options_.clock : os::clock()),
      folder_(options_.folder.empty() ? ServerFolder::default_path() : options_.folder),
      store_(folder_.store_path()) {
    // Throws before any recovery work is done or the thread is started.
    if (!options_.preparer)
        throw EngineError(EngineErrc::PreparationFailed, "The fax engine needs a page preparer");
    // Interrupted jobs are requeued, cut receptions are recovered and the lines are read before
    // the thread starts. No other thread exists yet, so these calls run without holding m_.
    store_.requeue_interrupted(local_time_text(clock_.now()));
    recover_cut_receptions();
    lines_ = read_line_settings(folder_.lines_path());
    // The thread starts last, once every member that run() uses is ready.
    thread_ = std::thread([this] { run(); });
}

// stop_ is set under m_, and cv_ then wakes a run() that is waiting. join() returns after run()
// has cut the remaining calls and delivered the last events.
FaxEngine::Impl::~Impl() {
    {
        std::lock_guard lk(m_);
        stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
}

// Each public member forwards to Impl. The destructor is defaulted here because Impl is a complete
// type in this file, which unique_ptr needs.
FaxEngine::FaxEngine(EngineOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}
FaxEngine::~FaxEngine() = default;
const std::string& FaxEngine::folder() const { return impl_->folder(); }
std::vector<ExchangeLine> FaxEngine::lines() const { return impl_->lines(); }
void FaxEngine::set_line(int port, const std::string& number) { impl_->set_line(port, number); }
void FaxEngine::remove_line(int port) { impl_->remove_line(port); }
int FaxEngine::device_count() const { return impl_->device_count(); }
DeviceInfo FaxEngine::device(int index) const { return impl_->device(index); }
void FaxEngine::set_device(int index, const DeviceInfo& device) { impl_->set_device(index, device); }
void FaxEngine::add_device(int port) { impl_->add_device(port); }
void FaxEngine::remove_device(int port) { impl_->remove_device(port); }
void FaxEngine::auto_detect() { impl_->auto_detect(); }
DeviceStatus FaxEngine::status(int index) const { return impl_->status(index); }
std::int64_t FaxEngine::current_fax_log_id() const { return impl_->current_fax_log_id(); }
std::string FaxEngine::server_option(const std::string& name) const { return impl_->server_option(name); }
void FaxEngine::set_server_option(const std::string& name, const std::string& value) {
    impl_->set_server_option(name, value);
}
std::int64_t FaxEngine::send_fax(const FaxJob& job) { return impl_->send_fax(job); }
void FaxEngine::cancel_fax(std::int64_t id) { impl_->cancel_fax(id); }
std::vector<LogEntry> FaxEngine::logs(const SqlCondition& condition) const { return impl_->logs(condition); }
std::vector<LogEntry> FaxEngine::logs_after(const SqlCondition& condition, std::int64_t after_id, std::size_t limit) const {
    return impl_->logs_after(condition, after_id, limit);
}
std::optional<LogEntry> FaxEngine::log_entry(std::int64_t id) const { return impl_->log_entry(id); }
void FaxEngine::delete_log_entry(std::int64_t id) { impl_->delete_log_entry(id); }
std::string FaxEngine::export_line(int port) { return impl_->export_line(port); }
void FaxEngine::cut_line(int port) { impl_->cut_line(port); }
void FaxEngine::cut_line_after_pages(int port, int pages) { impl_->cut_line_after_pages(port, pages); }
bool FaxEngine::wait_until_idle(std::chrono::milliseconds timeout) { return impl_->wait_until_idle(timeout); }

} // namespace fax

