// A TIFF page's colour map as 8-bit colours. libtiff hands the map over in 16-bit entries, and
// some writers store 8-bit values in them: such a map is taken as it stands instead of being
// cut to its high bytes (which would make every colour black). Every reader of palette TIFF
// pages in the system reads its map here.
#pragma once

#include <vector>

#include "imaging/pixel.h"

struct tiff;

namespace imaging {

// The 2^bits colours of the current page's map (opaque), or none when the page has no map.
std::vector<Rgba> tiff_colour_map(struct tiff* tif, int bits);

}  // namespace imaging
