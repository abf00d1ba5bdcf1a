// An object driven through automation: members invoked by dispatch id or by name, events
// delivered to connected sinks, and the optional interfaces a control object offers.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "automation/type_info.h"
#include "automation/variant.h"

namespace automation {

class WindowedControl;
class PersistPropertyBag;
class PropertyPage;

enum class InvokeKind { Method, PropertyGet, PropertyPut };

// Called for every event the object fires, before the fire returns. By-reference arguments
// let the sink answer (Variant::set_referenced).
using EventSink = std::function<void(const MemberInfo& event, std::span<Variant> args)>;

class Dispatch {
public:
    virtual ~Dispatch() = default;

    virtual const TypeInfo& type_info() const = 0;

    // Runs a member. A property get with arguments, a put with other than one argument, or a
    // method with the wrong count raises 450; an unknown id 438; a put of a read-only
    // property 383; arguments that do not coerce to the declared types 13 (or 6). A method
    // that is read as a property runs as a method, and a property that is called as a method
    // without arguments is read, as script hosts allow.
    virtual Variant invoke(DispId id, InvokeKind kind, std::span<Variant> args) = 0;

    // Connects a sink to the object's events and returns its cookie (> 0); raises 438 when
    // the object has no events.
    virtual int connect_events(EventSink sink);
    virtual void disconnect_events(int cookie);

    // The optional interfaces, null when the object does not offer them.
    virtual WindowedControl* windowed_control() { return nullptr; }
    virtual PersistPropertyBag* persist_property_bag() { return nullptr; }
    virtual PropertyPage* property_page() { return nullptr; }
    // The class identifiers of the object's property pages, in the order the frame shows them.
    virtual std::vector<std::string> property_pages() const { return {}; }

    // By name, case-insensitive; an unknown name raises 438.
    DispId id_of_name(std::string_view name) const;
    Variant invoke_by_name(std::string_view name, InvokeKind kind, std::span<Variant> args);
    Variant get(std::string_view name);
    void put(std::string_view name, const Variant& value);
    Variant call(std::string_view name, std::vector<Variant> args = {});

    // The object's default value (member 0 read as a property).
    Variant default_value();
};

}  // namespace automation
