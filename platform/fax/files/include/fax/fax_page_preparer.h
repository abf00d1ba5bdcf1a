#pragma once
// The page preparer of a call: cover page first, every file normalised at fine resolution, the
// banner band added above each page, the job's resolution applied last, the result written
// whole.
#include "fax/fax_file.h"
#include "fax/page_preparer.h"

namespace fax {

class FaxPagePreparer : public PagePreparer {
public:
    PrepareResult prepare(const PrepareRequest& request) override;
};

// Halves the rows of a fine page for normal resolution: a pair of rows becomes one that is
// black wherever either was, so that thin lines survive.
FaxPage to_normal_resolution(const FaxPage& fine);

} // namespace fax
