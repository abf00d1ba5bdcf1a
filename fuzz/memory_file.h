// Fuzz inputs for readers that take a path: the bytes are written to a file of the run's own
// temporary folder (a fresh one per process), which the reader then opens like any page.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzing {

// The process's temporary folder, made at first use and left to the fuzzing script to remove.
inline const std::string& scratch_folder() {
    static const std::string folder = [] {
        const char* base = std::getenv("CORVANE_FUZZ_TMP");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/corvane-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return folder;
}

// Writes the input to `name` in the scratch folder and returns its path.
inline std::string write_input(const uint8_t* data, size_t size, const char* name) {
    const std::string path = scratch_folder() + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (size && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    return path;
}

}  // namespace fuzzing
