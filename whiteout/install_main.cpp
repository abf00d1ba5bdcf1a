// cvnwhite-install: the installer's step that registers the editor's automation class
// "Cvnwhite.Document" in the class registry ($CORVANE_REGISTRY, else the user's default).
//   cvnwhite-install [PROGRAM]    PROGRAM defaults to the cvnwhite beside this installer
// The editor never registers itself; `cvnwhite /Unregserver` removes the entry.
#include <exception>
#include <filesystem>
#include <iostream>

#include "registration.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::cerr << "usage: cvnwhite-install [PROGRAM]\n";
    return 2;
  }
  try {
    std::filesystem::path program = argc == 2 ? std::filesystem::path(argv[1])
                                              : std::filesystem::read_symlink("/proc/self/exe").parent_path() /
                                                    "cvnwhite";
    program = std::filesystem::absolute(program);
    if (!std::filesystem::is_regular_file(program)) {
      std::cerr << "cvnwhite-install: no program at " << program.string() << "\n";
      return 1;
    }
    automation::Registry registry;
    cvnwhite::RegisterDocumentClass(registry, program);
    std::cout << "registered Cvnwhite.Document: " << program.string() << " in " << registry.path().string()
              << "\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "cvnwhite-install: " << e.what() << "\n";
    return 1;
  }
}
