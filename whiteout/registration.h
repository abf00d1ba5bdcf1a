// The class registry's entry for the automation class "Cvnwhite.Document". The installer
// writes it (cvnwhite-install); the program itself only removes it, on /Unregserver.
#pragma once

#include <filesystem>

#include "automation/registry.h"

namespace cvnwhite {

// Names `program` as the local server of the document class.
void RegisterDocumentClass(const automation::Registry& registry, const std::filesystem::path& program);

// False when the class was not registered.
bool UnregisterDocumentClass(const automation::Registry& registry);

}  // namespace cvnwhite
