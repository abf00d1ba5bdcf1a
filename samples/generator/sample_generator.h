// One run of corv_samplegen: the database, the docbase folder and the data source entry.
#pragma once

#include <ostream>

#include "sample_options.h"

namespace samples::generator {

// The file that marks a docbase folder as made by the generator, so that --replace may clear it.
constexpr const char* kDocbaseMarker = ".corvane-docbase";

// Returns the exit code: 0 done, 1 failed (the message went to err, and whatever this run had
// made is removed again; an earlier base is only ever removed with --replace).
int run_generator(const GeneratorOptions& options, std::ostream& out, std::ostream& err);

}  // namespace samples::generator
