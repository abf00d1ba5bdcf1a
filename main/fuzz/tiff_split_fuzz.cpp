// Splits the input as a TIFF file into page files, then removes them: the splitter must give
// one of its results for any bytes, never crash, leak or read outside what it was given.
#include <filesystem>

#include "memory_file.h"
#include "tiff_splitter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = fuzzing::write_input(data, size, "input.tif");
  const std::string prefix = fuzzing::scratch_folder() + "/page";
  const int result = corvmain::split_tiff_pages(input.c_str(), prefix.c_str());
  if (result != corvmain::split_ok && result != corvmain::split_copy_failed && result != corvmain::split_create_failed)
    __builtin_trap();
  for (const auto& entry : std::filesystem::directory_iterator(fuzzing::scratch_folder()))
    if (entry.path().filename().string().rfind("page", 0) == 0) std::filesystem::remove(entry.path());
  return 0;
}
