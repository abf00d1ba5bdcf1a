// Opening TIFF files with libtiff: each handle's errors and warnings go to a sink of the
// caller's instead of libtiff's default handlers (which print them on the terminal), a handle
// can be kept from asking for huge allocations, and a file to read is opened only when it is a
// regular file. The page layer, the fax files and the main program's page splitter open their
// TIFF files here.
#pragma once

#include <tiffio.h>

#include <string>

namespace imaging {

// Hears what libtiff reports about one handle, on the thread that uses it.
class TiffMessageSink {
 public:
  virtual void tiff_message(bool is_error, const char* module, const char* text) = 0;

 protected:
  ~TiffMessageSink() = default;
};

// libtiff's options for one open: messages go to `sink`, and no single allocation for the
// handle exceeds `max_single_allocation` (0 keeps libtiff's own limit). libtiff copies them
// when it opens, so the options may end before the handle.
class TiffOpenOptions {
 public:
  explicit TiffOpenOptions(TiffMessageSink& sink, tmsize_t max_single_allocation = 0);
  ~TiffOpenOptions();
  TiffOpenOptions(const TiffOpenOptions&) = delete;
  TiffOpenOptions& operator=(const TiffOpenOptions&) = delete;

  // nullptr when libtiff had no memory for them.
  TIFFOpenOptions* get() const { return options_; }

 private:
  TIFFOpenOptions* options_;
};

// Opens the file in libtiff's `mode`. A file to read ("r...") may come from anywhere: only a
// regular file is opened, without waiting on a named pipe, so that a pipe or a device in its
// place cannot hold the reader. nullptr when it cannot be opened: `why` then holds the reason
// when the file could not be reached ("it is not a regular file", the system's error text), and
// stays empty when libtiff refused the file (the sink has heard libtiff's reason).
TIFF* open_tiff(const std::string& path, const char* mode, const TiffOpenOptions& options, std::string& why);

}  // namespace imaging
