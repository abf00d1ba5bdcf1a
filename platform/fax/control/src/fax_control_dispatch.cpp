// The fax control's dispatch interface: every member with its dispatch id, and the events.
#include <cctype>

#include "automation/error.h"
#include "fax/fax_control.h"
#include "fax/fax_control_errors.h"

namespace fax {

using automation::Error;
using automation::ErrorCode;
using automation::ParamInfo;
using automation::Variant;
using automation::VarType;

namespace {

// Init and reset strings go to the modem's command interpreter as one command line.
std::string ModemString(const std::string& text) {
    // Every byte below 0x20 or above 0x7e is rejected, which includes carriage return and line
    // feed, so the text cannot carry a second command line. For example, "ATZ" followed by a
    // carriage return throws kErrBadModemString. Valid text is returned unchanged.
    for (unsigned char c : text)
        if (c < 0x20 || c > 0x7e)
            throw Error(kErrBadModemString, "An init or reset string is one line of printable characters");
    return text;
}

// Zero passes. Any negative value throws InvalidPropertyValue. FaxRetries and DeviceQueue rely on
// this check.
std::int16_t NonNegative(std::int16_t value) {
    if (value < 0) throw Error(ErrorCode::InvalidPropertyValue);
    return value;
}

}  // namespace

// The member table gets only stand-by accessors, which throw WrongArgumentCount. The real getter
// and setter are kept in indexed_, and invoke reaches them by catching these ids before the base
// dispatch sees them.
void FaxControl::DeclareIndexed(automation::DispId id, Indexed member) {
    // The type library shows the member as a property with its index parameters.
    automation::MemberTable::Setter put;
    // A setter is registered only when the member has a put accessor. A read-only indexed member
    // therefore appears in the table without a setter.
    if (member.put) put = [](const Variant&) { throw Error(ErrorCode::WrongArgumentCount); };
    automation::MemberInfo& info = members().add_property(
        id, member.name, member.type, [] () -> Variant { throw Error(ErrorCode::WrongArgumentCount); },
        std::move(put));
    // The index parameters become the property's parameter list, so each one shows with its name
    // and type.
    info.params = member.index;
    indexed_.emplace(id, std::move(member));
}

// Ids not in indexed_ go to the base dispatch unchanged. For an indexed member, the leading
// arguments are the indexes, in the order they were declared. A put carries one more argument, the
// new value, placed last. For example, a put of ColWidth takes two arguments: args[0] is the
// column and args[1] is the width.
Variant FaxControl::invoke(automation::DispId id, automation::InvokeKind kind, std::span<Variant> args) {
    auto it = indexed_.find(id);
    if (it == indexed_.end()) return DispatchObject::invoke(id, kind, args);
    const Indexed& member = it->second;
    const std::size_t n = member.index.size();
    const bool put = kind == automation::InvokeKind::PropertyPut;
    // The argument count is checked before the read-only check. A put with the wrong number of
    // arguments therefore reports WrongArgumentCount, not PropertyReadOnly.
    if (args.size() != n + (put ? 1 : 0)) throw Error(ErrorCode::WrongArgumentCount);
    if (put && !member.put) throw Error(ErrorCode::PropertyReadOnly);
    std::vector<Variant> index(n);
    // Each index is dereferenced and converted to its declared type. The accessors can then read
    // it with to_i4 without checking its type again.
    for (std::size_t i = 0; i < n; ++i) index[i] = args[i].deref().converted(member.index[i].type);
    try {
        if (put) {
            member.put(index, args[n].deref().converted(member.type));
            return Variant();
        }
        // The getter's result is converted to the member's declared type before it reaches the
        // host.
        return member.get(index).converted(member.type);
    } catch (const Error&) {
        throw;
    } catch (const ServiceError& e) {
        throw Error(kErrServiceFailed, e.what());
    } catch (const std::exception& e) {
        throw Error(ErrorCode::AutomationError, e.what());
    }
}

// The next-fax properties capture a reference to next_, so they read and write the control's own
// pending fax fields directly. Each member is registered under a fixed dispatch id, and the ids
// are not in numeric order. A member that gets only a getter is read-only to the host.
void FaxControl::DeclareMembers() {
    auto& m = members();
    NextFax& n = next_;
    using I2 = std::int16_t;
    using I4 = std::int32_t;
    using S = std::string;

    // The next fax.
    m.property(1, "FaxName", [&n] { return n.name; }, [&n](S v) { n.name = v; });
    m.property(2, "FaxNumber", [&n] { return n.number; }, [&n](S v) { n.number = v; });
    m.property(3, "FaxCompany", [&n] { return n.company; }, [&n](S v) { n.company = v; });
    m.property(4, "FaxFiles", [&n] { return n.files; }, [&n](S v) { n.files = v; });
    m.property(5, "FaxLogID", [this] { return FaxLogID(); });
    m.property(6, "FaxComments", [&n] { return n.comments; }, [&n](S v) { n.comments = v; });
    // Only 0 and 1 are accepted. Any other value leaves the resolution unchanged and throws.
    m.property(7, "FaxResolution", [&n] { return n.resolution; }, [&n](I2 v) {
        if (v != 0 && v != 1) throw Error(ErrorCode::InvalidPropertyValue, "FaxResolution is 0 (low) or 1 (high)");
        n.resolution = v;
    });
    m.property(8, "FaxRetries", [&n] { return n.retries; }, [&n](I2 v) { n.retries = NonNegative(v); });
    // Zero is allowed. A negative interval is rejected before it is stored.
    m.property(9, "FaxRetryInterval", [&n] { return n.retry_interval; }, [&n](I4 v) {
        if (v < 0) throw Error(ErrorCode::InvalidPropertyValue);
        n.retry_interval = v;
    });
    m.property(10, "FaxDate", [&n] { return n.date; }, [&n](S v) { n.date = v; });
    m.property(11, "FaxTime", [&n] { return n.time; }, [&n](S v) { n.time = v; });
    m.property(12, "FaxBanner", [&n] { return n.banner; }, [&n](S v) { n.banner = v; });
    m.property(13, "UserName", [&n] { return n.user_name; }, [&n](S v) { n.user_name = v; });
    m.property(14, "UserCompany", [&n] { return n.user_company; }, [&n](S v) { n.user_company = v; });
    m.property(15, "UserVoiceNumber", [&n] { return n.user_voice; }, [&n](S v) { n.user_voice = v; });
    m.property(18, "UserFaxNumber", [&n] { return n.user_fax; }, [&n](S v) { n.user_fax = v; });
    // -1: no particular queue or port.
    m.property(19, "FaxQueue", [&n] { return n.queue.value_or(I2(-1)); }, [&n](I2 v) {
        // -1 clears the queue, and reading an empty queue gives -1. For example, putting 2 stores
        // 2, putting -1 stores nothing, and putting -5 throws.
        if (v < -1) throw Error(ErrorCode::InvalidPropertyValue);
        n.queue = v < 0 ? std::nullopt : std::optional<I2>(v);
    });
    // Same rule as FaxQueue: -1 clears the port and values below -1 are rejected.
    m.property(20, "FaxPort", [&n] { return n.port.value_or(I2(-1)); }, [&n](I2 v) {
        if (v < -1) throw Error(ErrorCode::InvalidPropertyValue);
        n.port = v < 0 ? std::nullopt : std::optional<I2>(v);
    });
    m.property(22, "FaxCoverPage", [&n] { return n.cover_page; }, [&n](S v) { n.cover_page = v; });
    m.property(23, "FaxID", [&n] { return n.station_id; }, [&n](S v) { n.station_id = v; });

    // The view.
    m.property(16, "LogIndex", [this] { return LogIndex(); }, [this](I4 v) { SetLogIndex(v); });
    // The view members delegate to the control's own accessors rather than to next_.
    m.property(28, "LogSelectedRow", [this] { return LogSelectedRow(); }, [this](I4 v) { SetLogSelectedRow(v); });
    m.property(30, "LogQuery", [this] { return LogQuery(); }, [this](S v) { SetLogQuery(v); });
    m.property(31, "Action", [this] { return Action(); }, [this](I2 v) { SetAction(v); });
    m.property(33, "Log", [this] { return Log(); }, [this](I2 v) { SetLog(v); });
    m.property(34, "LogEntries", [this] { return LogEntries(); });
    // Row is passed as a 32-bit integer, like the other row indexes.
    m.method(47, "DeleteLogEntry", {"Row"}, [this](I4 row) { DeleteLogEntry(row); });

    // The server.
    m.property(17, "ServerOption", [this] { return ServerOptionName(); }, [this](S v) { SetServerOptionName(v); });
    // ServerOption picks an option by name and ServerOptionSetting reads or writes that option's
    // value.
    m.property(41, "ServerOptionSetting", [this] { return ServerOptionSetting(); },
               [this](S v) { SetServerOptionSetting(v); });
    // DeviceCount has no setter, so the host can only read it.
    m.property(32, "DeviceCount", [this] { return DeviceCount(); });
    m.method(42, "AutoDetect", {}, [this] { AutoDetect(); });
    m.method(43, "SendFax", {}, [this] { SendFax(); });
    m.method(44, "ImportFiles", {"FaxFile", "InputFiles"}, [this](S file, S inputs) { ImportFiles(file, inputs); });
    m.method(45, "CancelFax", {"FaxLogID"}, [this](I4 id) { CancelFax(id); });
    m.method(46, "AddDevice", {"nPort"}, [this](I2 port) { AddDevice(port); });
    m.method(48, "RemoveDevice", {"nPort"}, [this](I2 port) { RemoveDevice(port); });

    // Indexed members.
    const std::vector<ParamInfo> column{{"Col", VarType::I2, false}};
    // Device indexes are 16-bit and row indexes are 32-bit, matching the types of the plain
    // members that refer to them.
    const std::vector<ParamInfo> device{{"Device", VarType::I2, false}};
    const std::vector<ParamInfo> row{{"Row", VarType::I4, false}};
    // invoke has already converted the index to its declared I2 or I4 type, so reading it as I4
    // works for both kinds.
    auto at = [](std::span<Variant> index) { return static_cast<int>(index[0].to_i4()); };

    // Both column members are settable. The column index selects which of the grid's columns is
    // read or changed.
    DeclareIndexed(51, {"ColWidth", VarType::I2, column,
                        [this, at](std::span<Variant> i) { return Variant(ColWidth(at(i))); },
                        [this, at](std::span<Variant> i, const Variant& v) { SetColWidth(at(i), v.to_i2()); }});
    DeclareIndexed(52, {"ColName", VarType::String, column,
                        [this, at](std::span<Variant> i) { return Variant(ColName(at(i))); },
                        [this, at](std::span<Variant> i, const Variant& v) { SetColName(at(i), v.to_string()); }});

    // The empty setter makes these members read-only. Each read looks up the device by index and
    // derives its value from that device.
    DeclareIndexed(24, {"Devices", VarType::String, device,
                        [this, at](std::span<Variant> i) { return Variant(DeviceDescription(Device(at(i)))); }, {}});
    DeclareIndexed(25, {"DevicePort", VarType::I2, device,
                        [this, at](std::span<Variant> i) { return Variant(static_cast<I2>(Device(at(i)).port)); }, {}});
    // Declares one Bool member bound to a single bool field of DeviceInfo through a member
    // pointer. The value is converted before ChangeDevice is called, so a value that cannot become
    // a bool throws before the device is touched.
    auto flag = [this, at](automation::DispId id, const char* name, bool DeviceInfo::*field) {
        DeclareIndexed(id, {name, VarType::Bool, {{"Device", VarType::I2, false}},
                            [this, at, field](std::span<Variant> i) { return Variant(Device(at(i)).*field); },
                            [this, at, field](std::span<Variant> i, const Variant& v) {
                                const bool on = v.to_bool();
                                ChangeDevice(at(i), [&](DeviceInfo& d) { d.*field = on; });
                            }});
    };
    // Five members share the flag helper, and each one targets a different DeviceInfo field.
    flag(26, "DeviceSend", &DeviceInfo::send);
    flag(27, "DeviceRecv", &DeviceInfo::receive);
    flag(37, "DeviceClass1", &DeviceInfo::class1);
    flag(38, "DeviceClass2", &DeviceInfo::class2);
    flag(39, "DeviceClass20", &DeviceInfo::class20);
    DeclareIndexed(29, {"DeviceQueue", VarType::I2, device,
                        [this, at](std::span<Variant> i) { return Variant(static_cast<I2>(Device(at(i)).queue)); },
                        [this, at](std::span<Variant> i, const Variant& v) {
                            // The queue is validated before ChangeDevice runs, so a negative queue
                            // leaves the device unchanged.
                            const I2 queue = NonNegative(v.to_i2());
                            ChangeDevice(at(i), [&](DeviceInfo& d) { d.queue = queue; });
                        }});
    DeclareIndexed(35, {"DeviceInit", VarType::String, device,
                        [this, at](std::span<Variant> i) { return Variant(Device(at(i)).init); },
                        [this, at](std::span<Variant> i, const Variant& v) {
                            // The modem string is checked before the device is changed, so an
                            // invalid string stores nothing.
                            const S text = ModemString(v.to_string());
                            ChangeDevice(at(i), [&](DeviceInfo& d) { d.init = text; });
                        }});
    DeclareIndexed(36, {"DeviceReset", VarType::String, device,
                        [this, at](std::span<Variant> i) { return Variant(Device(at(i)).reset); },
                        [this, at](std::span<Variant> i, const Variant& v) {
                            const S text = ModemString(v.to_string());
                            ChangeDevice(at(i), [&](DeviceInfo& d) { d.reset = text; });
                        }});

    // Progress of each device's call.
    auto status = [this, at, device](automation::DispId id, const char* name, VarType type,
                                     std::function<Variant(const DeviceStatus&)> read) {
        // Every status member is read-only. Each read fetches the device's whole status with
        // StatusOf and picks one field through the read function.
        DeclareIndexed(id, {name, type, device,
                            [this, at, read](std::span<Variant> i) { return read(StatusOf(at(i))); }, {}});
    };
    status(91, "Status", VarType::String, [](const DeviceStatus& s) { return Variant(s.text); });
    status(89, "StatusRemoteID", VarType::String, [](const DeviceStatus& s) { return Variant(s.remote_id); });
    status(78, "StatusConnectSpeed", VarType::I4, [](const DeviceStatus& s) { return Variant(static_cast<I4>(s.connect_speed)); });
    status(85, "StatusPages", VarType::I2, [](const DeviceStatus& s) { return Variant(static_cast<I2>(s.pages)); });
    status(86, "StatusPagesSent", VarType::I2, [](const DeviceStatus& s) { return Variant(static_cast<I2>(s.pages_sent)); });
    status(87, "StatusPercentage", VarType::I2, [](const DeviceStatus& s) { return Variant(static_cast<I2>(s.percentage)); });
    status(80, "StatusDestination", VarType::String, [](const DeviceStatus& s) { return Variant(s.destination); });
    status(84, "StatusNumber", VarType::String, [](const DeviceStatus& s) { return Variant(s.number); });

    // One row member a grid column.
    for (int c = 0; c < kLogColumnCount; ++c) {
        // Each log column becomes one row-indexed, read-only member, using the dispatch id and
        // name from kLogColumns. Numeric columns are typed I4 and read with LogColumnNumber. The
        // others are strings read with LogColumnText.
        const LogColumn& col = kLogColumns[c];
        DeclareIndexed(col.dispid, {col.member, col.numeric ? VarType::I4 : VarType::String, row,
                                    [this, c, numeric = col.numeric](std::span<Variant> i) {
                                        // The row index is read straight from the first argument,
                                        // which invoke has already converted to I4.
                                        const LogEntry& e = Row(i[0].to_i4());
                                        return numeric ? Variant(static_cast<I4>(LogColumnNumber(e, c)))
                                                       : Variant(LogColumnText(e, c));
                                    },
                                    {}});
    }

    // Events.
    const ParamInfo button{"Button", VarType::I2, false}, shift{"Shift", VarType::I2, false},
        x{"X", VarType::R8, false}, y{"Y", VarType::R8, false};
    // Each event is registered with its parameter names and types, which are what a sink receives.
    m.add_event(eventFaxStatus, "FaxStatus", {{"Device", VarType::I2, false}, {"Status", VarType::I2, false}});
    m.add_event(eventConfigurationDone, "ConfigurationDone", {});
    m.add_event(eventColWidthChanged, "ColWidthChanged", {{"Col", VarType::I2, false}});
    m.add_event(eventFaxReceived, "FaxReceived", {{"FaxLogID", VarType::I4, false}});
    m.add_event(eventPrintStart, "PrintStart", {});
    m.add_event(eventPrintComplete, "PrintComplete", {});
    m.add_event(eventClickRow, "ClickRow", {{"Row", VarType::I4, false}});
    m.add_event(eventFaxLogAdd, "FaxLogAdd", {{"FaxLogID", VarType::I4, false}});
    m.add_event(eventFaxLogRemove, "FaxLogRemove", {{"FaxLogID", VarType::I4, false}});
    m.add_event(eventClick, "Click", {});
    m.add_event(eventDblClick, "DblClick", {});
    // The three mouse events share the same four parameters. X and Y are doubles because the grid
    // reports them in twips.
    m.add_event(eventMouseDown, "MouseDown", {button, shift, x, y});
    m.add_event(eventMouseMove, "MouseMove", {button, shift, x, y});
    m.add_event(eventMouseUp, "MouseUp", {button, shift, x, y});
}

}  // namespace fax
