#pragma once
// A libtiff handle whose errors and warnings are kept with it instead of going to stderr, so
// that a fault can be reported with the file's name and the library's reason.
#include <tiffio.h>

#include <string>

#include "imaging/tiff_open.h"

namespace fax::detail {

class TiffHandle final : imaging::TiffMessageSink {
public:
    TiffHandle() = default;
    ~TiffHandle() { close(); }
    TiffHandle(const TiffHandle&) = delete;
    TiffHandle& operator=(const TiffHandle&) = delete;

    // False when libtiff cannot open the file; last_error() then says why.
    bool open(const std::string& path, const char* mode);
    void close();
    TIFF* get() const { return tif_; }
    const std::string& last_error() const { return error_; }
    // "path: reason" for an error message.
    std::string describe(const std::string& path, const std::string& what) const;

    // The most libtiff allocates at once for one file: far more than a strip or tile of any
    // page a scanner or fax writes.
    static constexpr tmsize_t kMaxSingleAllocation = tmsize_t{256} << 20;

private:
    // The first error is kept; warnings are not reported.
    void tiff_message(bool is_error, const char* module, const char* text) override;
    TIFF* tif_ = nullptr;
    std::string error_;
};

} // namespace fax::detail
