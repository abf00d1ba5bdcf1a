// The TIFF page splitter behind the installed function splitTif: one file per page of a
// multi-page TIFF, each page copied without decoding (its tags and its raw strips or tiles).
#pragma once

#include <tiffio.h>

#include <cstddef>

namespace corvmain {

// Results of split_tiff_pages (and so of splitTif).
enum SplitResult : int {
  split_ok = 0,
  split_copy_failed = -1,    // the input is unreadable or a page could not be copied or written
  split_create_failed = -2,  // a page file could not be created (or its name does not fit)
};

// The page file name ("%s%.5d.tif") is built in a buffer of this size.
inline constexpr std::size_t page_name_buffer_size = 5028;

// Splits `input` into prefix00000.tif, prefix00001.tif, ... Only a regular file is read (a pipe
// or a device is refused without waiting on it). Each page file keeps its source's byte order
// and is written to a temporary file beside it, read back, and renamed over the final name
// only when it decodes to the source page, so a reader never sees half a page or one that
// reads differently; a page with a tag libtiff could not read fails. The page being copied
// when a failure strikes leaves nothing behind, the pages before it stay, and no page after
// it is written. Pages of a longer document are copied and checked on worker threads, each
// reading the input through a handle of its own; they are named in page order by the calling
// thread, which returns when the split is over.
int split_tiff_pages(const char* input, const char* prefix);

// Copies the current page of `in` into `out`: the tags the page files keep, then the raw
// strips or tiles. Results 1 copied, 0 failed.
int copy_tiff_page(TIFF* in, TIFF* out);
int copy_strips(TIFF* in, TIFF* out);
int copy_tiles(TIFF* in, TIFF* out);

// libtiff's errors and warnings met while splitting never reach the terminal; a debugging
// build may route them here instead. Null (the default) drops them.
using TiffMessageHook = void (*)(bool is_error, const char* module, const char* text);
void set_tiff_message_hook(TiffMessageHook hook);

}  // namespace corvmain
