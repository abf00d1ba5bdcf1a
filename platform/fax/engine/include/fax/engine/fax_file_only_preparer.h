#pragma once
// A page preparer that converts nothing: it accepts TIFF files whose pages are already fax
// pages (bilevel, 1728 wide, at the job's resolution) and joins them into one TIFF Class F
// file. It draws no cover page and no banner (a job with a cover page is refused; the banner
// is left off). The fax-file converter is the full preparer; this one serves where only fax
// files are sent.
#include "fax/page_preparer.h"

namespace fax {

class FaxFileOnlyPreparer final : public PagePreparer {
public:
    PrepareResult prepare(const PrepareRequest& request) override;
};

} // namespace fax
