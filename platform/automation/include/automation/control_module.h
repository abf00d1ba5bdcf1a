// The server module of a control library: its type library, its control and the control's
// property page, registered the same way for every control library. A library states what
// registration writes about it as one ControlLibraryIdentity constant and names its classes:
//   automation::ServerModule& Module() {
//       static automation::ServerModule module =
//           automation::ControlServerModule<CMyCtrl, CMyPropPage>(my::kLibrary);
//       return module;
//   }
//   CORV_EXPORT_SERVER_MODULE(Module)
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <type_traits>

#include "automation/server_module.h"

namespace automation {

// What registration writes about a control library, stated by the library as one constexpr
// constant of its identity header.
struct ControlLibraryIdentity {
    struct TypeLibrary {
        const char* id;
        int major;
        int minor;
        int locale;
        const char* name;
        const char* help_string;
        const char* help_file;
    };
    struct Class {
        const char* clsid;
        const char* prog_id;
        const char* name;  // the user type name
    };
    // A component category the control implements, with its description for locale 0x409.
    struct Category {
        const char* id;
        const char* description;
    };

    TypeLibrary type_library;
    Class control;
    Class property_page;
    // Written for both classes.
    const char* threading_model;
    // The control's records.
    std::uint32_t misc_status;
    int toolbox_bitmap;
    bool insertable = false;
    std::span<const Category> categories = {};
};

using ObjectFactory = std::function<std::shared_ptr<Dispatch>()>;

// The module of one control library: the type library, then the control (which names the type
// library), then its property page. An empty page factory leaves the page out of the module:
// a library built without its page neither registers nor serves it.
ServerModule ControlServerModule(const ControlLibraryIdentity& identity, ObjectFactory control,
                                 ObjectFactory property_page);

// The same for a control and a page class made by their default constructors; Page void: the
// library has no page.
template <class Control, class Page = void>
ServerModule ControlServerModule(const ControlLibraryIdentity& identity) {
    ObjectFactory page;
    if constexpr (!std::is_void_v<Page>) page = [] { return std::make_shared<Page>(); };
    return ControlServerModule(
        identity, [] { return std::make_shared<Control>(); }, std::move(page));
}

}  // namespace automation
