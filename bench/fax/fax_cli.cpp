// bench_fax_cli OUT.fmf IN[+IN...] STATS: ImportFiles as one process, writing the pages made and
// the peak heap the conversion added (bytes above what the process held before it) to STATS.
#include "fax/import_files.h"
#include "heap_meter.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_fax_cli OUT.fmf IN[+IN...] STATS\n");
        return 2;
    }
    const long long before = heap_meter::Live();
    heap_meter::ResetPeak();
    const fax::ImportResult result = fax::import_files(argv[1], argv[2]);
    const long long peak = heap_meter::Peak() - before;
    if (!result.ok) {
        std::fprintf(stderr, "bench_fax_cli: %s\n", result.error.c_str());
        return 1;
    }
    std::FILE* stats = std::fopen(argv[3], "w");
    if (!stats) return 1;
    std::fprintf(stats, "%d %lld\n", result.pages, peak);
    std::fclose(stats);
    return 0;
}
