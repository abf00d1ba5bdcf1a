// The readers and writers of each file format. A reader returns the page or a short reason
// (without the file name); a writer writes the whole file at the path it is given (a temporary
// file that the caller renames) and returns an empty text or the reason it failed.
#pragma once

#include <memory>
#include <string>

#include "imaging/image.h"
#include "page.h"

namespace imaging::detail {

struct DecodeResult {
  std::unique_ptr<Page> page;
  std::string error;
};

DecodeResult read_bmp(const std::string& path);
DecodeResult read_jpeg(const std::string& path);
DecodeResult read_png(const std::string& path);
DecodeResult read_tiff(const std::string& path);
DecodeResult read_jpeg2000(const std::string& path, Format format);

std::string write_bmp(const Page& page, const std::string& path);
std::string write_jpeg(const Page& page, const std::string& path, const SaveOptions& options);
std::string write_png(const Page& page, const std::string& path);
// Writes the page and, when it came from a TIFF file, the other pages of that file around it.
std::string write_tiff(const Page& page, const std::string& path, const SaveOptions& options);
std::string write_jpeg2000(const Page& page, const std::string& path, Format format);

}  // namespace imaging::detail
