// Whether a page file written by the splitter reads back as the page it was copied from.
#pragma once

#include <tiffio.h>

namespace corvmain {

// True when `copy`'s current page, whose raw strips or tiles are those of `source`'s current
// page byte for byte, decodes to the same samples: the same layout, the same units stored
// empty, and the same bytes out of libtiff's decoder (samples in the machine's order) for the
// first rows of the first stored unit (at most 1 MiB of them). With the raw bytes equal, what can still make the two
// decode apart applies to the whole page (byte order, a codec's parameters or tables), so
// those rows show it without decoding every page twice. False when either does not decode.
bool decodes_alike(TIFF* source, TIFF* copy);

}  // namespace corvmain
