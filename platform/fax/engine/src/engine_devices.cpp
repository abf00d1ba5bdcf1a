// The exchange's lines, the devices on them and their settings, and the progress each device shows.
#include "fax_engine_impl.h"

#include "fax/engine/dial_text.h"
#include "fax/engine/line_settings.h"
#include "fax/engine/modem_commands.h"

#include <algorithm>

namespace fax {

using engine_detail::check_dial_number;

namespace {

void check_modem_string(const std::string& text, const char* what) {
    // A failure names the string that failed, e.g. "The init string must be one line of printable
    // characters".
    if (!is_printable_line(text))
        throw EngineError(EngineErrc::BadModemString,
                          std::string("The ") + what + " string must be one line of printable characters");
}

} // namespace

std::vector<ExchangeLine> FaxEngine::Impl::lines() const {
    std::lock_guard lk(m_);
    // A copy is returned under the lock, so the caller can read it while lines are changed.
    return lines_;
}

void FaxEngine::Impl::set_line(int port, const std::string& given_number) {
    // The port must lie in kFirstLinePort..kLastLinePort, and the error message gives that range
    // as 1 to 32767.
    if (port < kFirstLinePort || port > kLastLinePort)
        throw EngineError(EngineErrc::BadJobValue, "A line's port must be 1 to 32767");
    check_dial_number(given_number, EngineErrc::BadLineNumber, "line number");
    // Kept as the lines file reads it back: blanks at the ends are no part of the number,
    // and a number of blanks alone is empty.
    const std::string number = trimmed_line_number(given_number);
    // Checked again after trimming, because removing the blanks can change the number, e.g. blanks
    // alone become empty.
    check_dial_number(number, EngineErrc::BadLineNumber, "line number");
    std::lock_guard lk(m_);
    // The lines are changed in a copy and the file is written first, so when write_line_settings
    // throws, lines_ stays as it was.
    auto lines = lines_;
    auto it = std::find_if(lines.begin(), lines.end(), [&](auto& l) { return l.port == port; });
    if (it != lines.end())
        it->number = number;
    else
        lines.push_back({port, number});
    // Kept in port order, in the file and in memory.
    std::sort(lines.begin(), lines.end(), [](auto& a, auto& b) { return a.port < b.port; });
    write_line_settings(folder_.lines_path(), lines);
    lines_ = lines;
}

void FaxEngine::Impl::remove_line(int port) {
    std::lock_guard lk(m_);
    auto lines = lines_;
    const auto before = lines.size();
    std::erase_if(lines, [&](auto& l) { return l.port == port; });
    // Throws when no line had that port; a device on the port is left in place.
    if (lines.size() == before)
        throw EngineError(EngineErrc::NoSuchLine, "There is no line on port " + std::to_string(port));
    write_line_settings(folder_.lines_path(), lines);
    lines_ = lines;
}

int FaxEngine::Impl::device_count() const {
    std::lock_guard lk(m_);
    return static_cast<int>(store_.devices().size());
}

DeviceInfo FaxEngine::Impl::device(int index) const {
    std::lock_guard lk(m_);
    return device_at(index);
}

void FaxEngine::Impl::set_device(int index, const DeviceInfo& changed) {
    check_modem_string(changed.init, "init");
    check_modem_string(changed.reset, "reset");
    // The checks run before taking the lock and throw before anything is stored.
    if (changed.queue < 0 || changed.queue > 32767)
        throw EngineError(EngineErrc::BadJobValue, "A device's queue must be 0 to 32767");
    std::lock_guard lk(m_);
    DeviceInfo d = changed;
    // The stored device's port is kept, so a changed port in the argument is ignored.
    d.port = device_at(index).port;
    store_.put_device(d);
}

void FaxEngine::Impl::add_device(int port) {
    std::lock_guard lk(m_);
    // The port must have a line and no device yet, otherwise this throws before any modem command.
    check_free_line(port);
    DeviceInfo d;
    d.port = port;
    // A new device starts from default settings, with the fax classes taken from the modem.
    apply_classes(d);
    store_.put_device(d);
}

void FaxEngine::Impl::remove_device(int port) {
    std::lock_guard lk(m_);
    if (!store_.remove_device(port))
        throw EngineError(EngineErrc::NoSuchDevice, "There is no device on port " + std::to_string(port));
    // Calls where the device sends or receives are cut on their next look; its status is dropped,
    // so status() no longer finds it.
    for (auto& c : calls_)
        if (c->tx_port == port || c->rx_port == port) c->cut_reason = "Device removed";
    statuses_.erase(port);
}

void FaxEngine::Impl::auto_detect() {
    {
        std::lock_guard lk(m_);
        auto devices = store_.devices();
        // Each line gets a device: an existing device keeps its settings and only has its classes
        // refreshed, and a line without one gets a new default device.
        for (const ExchangeLine& line : lines_) {
            auto it = std::find_if(devices.begin(), devices.end(),
                                   [&](auto& d) { return d.port == line.port; });
            DeviceInfo d;
            if (it != devices.end()) d = *it;
            d.port = line.port;
            apply_classes(d);
            store_.put_device(d);
        }
        events_.push_back([](EngineListener& l) { l.configuration_done(); });
    }
    // The waiting threads are woken only after the lock is released.
    cv_.notify_all();
}

DeviceStatus FaxEngine::Impl::status(int index) const {
    std::lock_guard lk(m_);
    const int port = device_at(index).port;
    auto it = statuses_.find(port);
    // A device that never had a status reads as Idle, with the standard Idle text.
    if (it == statuses_.end()) {
        DeviceStatus idle;
        idle.text = call_status_text(CallStatus::Idle);
        return idle;
    }
    return it->second;
}

std::int64_t FaxEngine::Impl::current_fax_log_id() const {
    std::lock_guard lk(m_);
    return current_log_id_;
}

// Indexes follow the order of store_.devices(); an index out of range throws NoSuchDevice.
DeviceInfo FaxEngine::Impl::device_at(int index) const {
    const auto devices = store_.devices();
    if (index < 0 || index >= static_cast<int>(devices.size()))
        throw EngineError(EngineErrc::NoSuchDevice, "There is no device " + std::to_string(index));
    return devices[index];
}

// Returns -1 when no device is on the port, e.g. once the device was removed.
int FaxEngine::Impl::index_of(int port) const {
    const auto devices = store_.devices();
    for (std::size_t i = 0; i < devices.size(); ++i)
        if (devices[i].port == port) return static_cast<int>(i);
    return -1;
}

// The pointer points into lines_ and is good only until lines_ is next replaced.
const ExchangeLine* FaxEngine::Impl::line_on(int port) const {
    for (const ExchangeLine& line : lines_)
        if (line.port == port) return &line;
    return nullptr;
}

// A line on `port` that no device holds yet: what a new device or an exported line takes.
void FaxEngine::Impl::check_free_line(int port) const {
    if (!line_on(port))
        throw EngineError(EngineErrc::NoSuchLine, "There is no line on port " + std::to_string(port));
    for (const DeviceInfo& d : store_.devices())
        if (d.port == port)
            throw EngineError(EngineErrc::DeviceExists,
                              "There is a device on port " + std::to_string(port) + " already");
}

void FaxEngine::Impl::apply_classes(DeviceInfo& d) {
    ModemCommandLine modem;
    // The class flags come from the modem's reply to AT+FCLASS=?.
    const FaxClasses classes = fax_classes_from_reply(modem.command("AT+FCLASS=?"));
    d.class1 = classes.class1;
    d.class2 = classes.class2;
    d.class20 = classes.class20;
}

} // namespace fax
