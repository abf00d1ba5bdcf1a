/*
 * Writes and removes the document class's registry entry from the class id, program id and type
 * name constants, naming the given program as the server.
 */
#include "registration.h"

#include <string>

#include "resources.h"

namespace cvnwhite {

void RegisterDocumentClass(const automation::Registry& registry, const std::filesystem::path& program) {
  registry.register_class(
      {std::string(kDocumentClsid), std::string(kProgId), std::string(kDocTypeName), {}, program});
}

bool UnregisterDocumentClass(const automation::Registry& registry) {
  return registry.unregister_class(kDocumentClsid);
}

}  // namespace cvnwhite
