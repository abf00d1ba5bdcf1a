// Splits one TIFF file with splitTif, as the application does, so that the benchmark can time
// it as a process beside libtiff's own tiffsplit: split_cli INPUT PREFIX
#include <cstdio>

#include "module.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s INPUT PREFIX\n", argv[0]);
    return 2;
  }
  const int result = splitTif(argv[1], argv[2]);
  if (result != 0) std::fprintf(stderr, "splitTif: %d\n", result);
  return result == 0 ? 0 : 1;
}
