/*
 * Builds the ServerModule of a library that has one type library, one control and optionally a
 * property page, copying the fields of a ControlLibraryIdentity into the module's type library and
 * class descriptions. The control is flagged as a control and carries the identity's insertable
 * flag, misc status, toolbox bitmap and categories; the property page gets only its identifiers,
 * name, factory and the shared threading model.
 */
#include "automation/control_module.h"

namespace automation {

ServerModule ControlServerModule(const ControlLibraryIdentity& identity, ObjectFactory control,
                                 ObjectFactory property_page) {
    const auto& library = identity.type_library;
    ServerModule module;
    // Registration writes this type library before the classes, and the control class names it.
    module.type_library({.id = library.id,
                         .major = library.major,
                         .minor = library.minor,
                         .locale = library.locale,
                         .name = library.name,
                         .help_string = library.help_string,
                         .help_file = library.help_file});
    ServerClass control_class{.clsid = identity.control.clsid,
                              .prog_id = identity.control.prog_id,
                              .name = identity.control.name,
                              .create = std::move(control),
                              .threading_model = identity.threading_model,
                              .control = true,
                              .insertable = identity.insertable,
                              .misc_status = identity.misc_status,
                              .toolbox_bitmap = identity.toolbox_bitmap};
    // Categories are copied one by one into ServerCategory and belong to the control only.
    for (const auto& category : identity.categories)
        control_class.categories.push_back({category.id, category.description});
    module.add_class(std::move(control_class));
    // A property_page factory that tests false adds no second class.
    if (property_page) {
        // The page keeps the ServerClass defaults: not a control, not insertable, no misc status,
        // bitmap or categories.
        module.add_class({.clsid = identity.property_page.clsid,
                          .prog_id = identity.property_page.prog_id,
                          .name = identity.property_page.name,
                          .create = std::move(property_page),
                          .threading_model = identity.threading_model});
    }
    // Returned by move, since declaring the move constructor leaves ServerModule without a copy
    // constructor.
    return module;
}

}  // namespace automation
