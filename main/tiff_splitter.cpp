// The TIFF page splitter. Pages are copied raw (tags and still-compressed strips or tiles),
// so a split never changes a page's compression or its data.
#include "tiff_splitter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "imaging/tiff_open.h"
#include "module.h"
#include "ordered_work.h"
#include "tiff_page_check.h"

namespace corvmain {
namespace {

// ---------------------------------------------------------------------------------------------
// libtiff's messages

std::atomic<TiffMessageHook> message_hook{nullptr};

bool tells_of_an_ignored_tag(const char* text) {
  return std::strstr(text, "tag ignored") != nullptr;
}

// Errors libtiff reports on one handle, and the tags it could not read. A page during which
// any was reported is not taken as copied, even where libtiff's own result would let it pass:
// libtiff reads a directory whose tag values are cut off or malformed with only a warning that
// it ignored the tag, and the page would then lose its JPEG tables or its colour map.
struct TiffMessages final : imaging::TiffMessageSink {
  int errors = 0;
  int unreadable_tags = 0;

  void tiff_message(bool is_error, const char* module, const char* text) override {
    if (is_error) ++errors;
    if (tells_of_an_ignored_tag(text)) ++unreadable_tags;
    if (TiffMessageHook hook = message_hook.load(std::memory_order_relaxed)) {
      // Pages are split on worker threads; the hook hears one message at a time.
      static std::mutex one_at_a_time;
      const std::lock_guard<std::mutex> lock(one_at_a_time);
      hook(is_error, module, text);
    }
  }
};

using imaging::TiffOpenOptions;

// ---------------------------------------------------------------------------------------------
// Tags

enum class TagKind {
  u16,
  u32,
  real,
  text,
  u16_pair,       // two 16-bit values (PageNumber, YCbCrSubsampling)
  extra_samples,  // 16-bit count and its array
  color_map,      // red, green and blue arrays
  real_array,     // fixed-length float array (ReferenceBlackWhite, YCbCrCoefficients)
  byte_block,     // 32-bit count and bytes (JPEGTables)
  u32_array,      // 32-bit count and 32-bit values (LercParameters)
};

struct TagRule {
  ttag_t tag;
  TagKind kind;
};

// The tags a page file keeps, in the order they are set: a value's meaning may depend on one
// set before it (Compression before Predictor and the fax options, SamplesPerPixel before
// ExtraSamples, BitsPerSample before ColorMap, TileWidth making the page tiled).
constexpr TagRule page_tags[] = {
    {TIFFTAG_SUBFILETYPE, TagKind::u32},
    {TIFFTAG_TILEWIDTH, TagKind::u32},
    {TIFFTAG_TILELENGTH, TagKind::u32},
    {TIFFTAG_IMAGEWIDTH, TagKind::u32},
    {TIFFTAG_IMAGELENGTH, TagKind::u32},
    {TIFFTAG_BITSPERSAMPLE, TagKind::u16},
    {TIFFTAG_COMPRESSION, TagKind::u16},
    {TIFFTAG_PREDICTOR, TagKind::u16},
    {TIFFTAG_PHOTOMETRIC, TagKind::u16},
    {TIFFTAG_THRESHHOLDING, TagKind::u16},
    {TIFFTAG_FILLORDER, TagKind::u16},
    {TIFFTAG_ORIENTATION, TagKind::u16},
    {TIFFTAG_SAMPLESPERPIXEL, TagKind::u16},
    {TIFFTAG_MINSAMPLEVALUE, TagKind::u16},
    {TIFFTAG_MAXSAMPLEVALUE, TagKind::u16},
    {TIFFTAG_XRESOLUTION, TagKind::real},
    {TIFFTAG_YRESOLUTION, TagKind::real},
    {TIFFTAG_GROUP3OPTIONS, TagKind::u32},
    {TIFFTAG_GROUP4OPTIONS, TagKind::u32},
    {TIFFTAG_RESOLUTIONUNIT, TagKind::u16},
    {TIFFTAG_PLANARCONFIG, TagKind::u16},
    {TIFFTAG_ROWSPERSTRIP, TagKind::u32},
    {TIFFTAG_XPOSITION, TagKind::real},
    {TIFFTAG_YPOSITION, TagKind::real},
    {TIFFTAG_IMAGEDEPTH, TagKind::u32},
    {TIFFTAG_TILEDEPTH, TagKind::u32},
    {TIFFTAG_SAMPLEFORMAT, TagKind::u16},
    {TIFFTAG_EXTRASAMPLES, TagKind::extra_samples},
    {TIFFTAG_COLORMAP, TagKind::color_map},
    {TIFFTAG_PAGENUMBER, TagKind::u16_pair},
    {TIFFTAG_ARTIST, TagKind::text},
    {TIFFTAG_IMAGEDESCRIPTION, TagKind::text},
    {TIFFTAG_MAKE, TagKind::text},
    {TIFFTAG_MODEL, TagKind::text},
    {TIFFTAG_SOFTWARE, TagKind::text},
    {TIFFTAG_DATETIME, TagKind::text},
    {TIFFTAG_HOSTCOMPUTER, TagKind::text},
    {TIFFTAG_PAGENAME, TagKind::text},
    {TIFFTAG_DOCUMENTNAME, TagKind::text},
    // What a JPEG (or other YCbCr) page needs to be decoded at all: without its tables and
    // colour description the raw strips of such a page are unreadable.
    {TIFFTAG_JPEGTABLES, TagKind::byte_block},
    {TIFFTAG_YCBCRCOEFFICIENTS, TagKind::real_array},
    {TIFFTAG_YCBCRSUBSAMPLING, TagKind::u16_pair},
    {TIFFTAG_YCBCRPOSITIONING, TagKind::u16},
    {TIFFTAG_REFERENCEBLACKWHITE, TagKind::real_array},
    // A LERC page names its version and the further compression (deflate, zstd) of its blocks
    // here; without it the blocks are read as not further compressed.
    {TIFFTAG_LERC_PARAMETERS, TagKind::u32_array},
};

// Copies one tag when the input page has it. False only when the output refuses the value.
bool copy_tag(TIFF* in, TIFF* out, const TagRule& rule) {
  switch (rule.kind) {
    case TagKind::u16: {
      std::uint16_t value = 0;
      if (!TIFFGetField(in, rule.tag, &value)) return true;
      return TIFFSetField(out, rule.tag, value) != 0;
    }
    case TagKind::u32: {
      std::uint32_t value = 0;
      if (!TIFFGetField(in, rule.tag, &value)) return true;
      return TIFFSetField(out, rule.tag, value) != 0;
    }
    case TagKind::real: {
      float value = 0;
      if (!TIFFGetField(in, rule.tag, &value)) return true;
      return TIFFSetField(out, rule.tag, static_cast<double>(value)) != 0;
    }
    case TagKind::text: {
      char* value = nullptr;
      if (!TIFFGetField(in, rule.tag, &value) || value == nullptr) return true;
      return TIFFSetField(out, rule.tag, value) != 0;
    }
    case TagKind::u16_pair: {
      std::uint16_t first = 0;
      std::uint16_t second = 0;
      if (!TIFFGetField(in, rule.tag, &first, &second)) return true;
      return TIFFSetField(out, rule.tag, first, second) != 0;
    }
    case TagKind::extra_samples: {
      std::uint16_t count = 0;
      std::uint16_t* values = nullptr;
      if (!TIFFGetField(in, rule.tag, &count, &values)) return true;
      return TIFFSetField(out, rule.tag, count, values) != 0;
    }
    case TagKind::color_map: {
      std::uint16_t* red = nullptr;
      std::uint16_t* green = nullptr;
      std::uint16_t* blue = nullptr;
      if (!TIFFGetField(in, rule.tag, &red, &green, &blue)) return true;
      return TIFFSetField(out, rule.tag, red, green, blue) != 0;
    }
    case TagKind::real_array: {
      float* values = nullptr;
      if (!TIFFGetField(in, rule.tag, &values) || values == nullptr) return true;
      return TIFFSetField(out, rule.tag, values) != 0;
    }
    case TagKind::byte_block: {
      std::uint32_t count = 0;
      void* bytes = nullptr;
      if (!TIFFGetField(in, rule.tag, &count, &bytes) || count == 0 || bytes == nullptr) {
        return true;
      }
      return TIFFSetField(out, rule.tag, count, bytes) != 0;
    }
    case TagKind::u32_array: {
      std::uint32_t count = 0;
      std::uint32_t* values = nullptr;
      if (!TIFFGetField(in, rule.tag, &count, &values) || count == 0 || values == nullptr) {
        return true;
      }
      return TIFFSetField(out, rule.tag, count, values) != 0;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Page files

// Page names are built in a fixed buffer of page_name_buffer_size bytes; a prefix that does
// not fit is refused rather than cut.
bool format_page_name(char (&name)[page_name_buffer_size], const char* prefix, int page) {
  const int length = std::snprintf(name, sizeof name, "%s%.5d.tif", prefix, page);
  return length >= 0 && static_cast<std::size_t>(length) < sizeof name;
}

// Bytes of a page file not yet written; one per split, reused page after page.
class WriteBuffer {
 public:
  static constexpr std::size_t limit = 4u << 20;

  std::uint8_t* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  void clear() { size_ = 0; }
  void set_size(std::size_t size) { size_ = size; }

  bool holds(const std::uint8_t* p) const {
    const std::less<const std::uint8_t*> before;
    return bytes_ != nullptr && !before(p, bytes_.get()) && before(p, bytes_.get() + capacity_);
  }

  // Room for `wanted` bytes (at most `limit`), keeping those held.
  bool reserve(std::size_t wanted) {
    if (wanted <= capacity_) return true;
    if (wanted > limit) return false;
    const std::size_t capacity =
        std::min(limit, std::max({wanted, 2 * capacity_, std::size_t{1} << 16}));
    std::unique_ptr<std::uint8_t[]> grown(new (std::nothrow) std::uint8_t[capacity]);
    if (grown == nullptr) return false;
    if (size_ > 0) std::memcpy(grown.get(), bytes_.get(), size_);
    bytes_ = std::move(grown);
    capacity_ = capacity;
    return true;
  }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// A page file that gets its name only once it is complete. It is made with no name in the
// page's folder (or, where the file system has no such files, with a temporary name beside the
// page's): a half-written page is never seen, and a crash leaves nothing behind. Until commit
// succeeds, destroying it removes it.
class UnnamedPage {
 public:
  enum class Commit { done, write_failed, rename_failed };

  UnnamedPage() = default;
  ~UnnamedPage() { discard(); }
  UnnamedPage(const UnnamedPage&) = delete;
  UnnamedPage& operator=(const UnnamedPage&) = delete;

  bool create(const char* final_name, long process_id) {
    final_name_ = final_name;
    process_id_ = process_id;
    if (unnamed_files_can_be_named()) {
      fd_ = ::open(folder_of(final_name_).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
      if (fd_ >= 0) {
        unnamed_ = true;
        return true;
      }
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
    }
    return with_temporary_name([this](const std::string& name) {
      fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      return fd_ >= 0;
    });
  }

  int fd() const { return fd_; }
  const std::string& final_name() const { return final_name_; }

  // Gives the complete page its name, replacing an older file of that name. On failure the
  // page is removed (by the destructor).
  Commit commit() {
    if (unnamed_) {
      if (!name_unnamed_file()) return Commit::rename_failed;
      if (close_file() != 0) {
        ::unlink(final_name_.c_str());
        return Commit::write_failed;
      }
      return Commit::done;
    }
    if (close_file() != 0) return Commit::write_failed;
    if (std::rename(temp_name_.c_str(), final_name_.c_str()) != 0) return Commit::rename_failed;
    temp_name_.clear();
    return Commit::done;
  }

 private:
  static bool unnamed_files_can_be_named() {
    static const bool proc_fd = ::access("/proc/self/fd", X_OK) == 0;
    return proc_fd;
  }

  static std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
  }

  // Tries `attempt` on fresh temporary names beside the page's until one is free; the name
  // that worked stays in temp_name_.
  template <typename Attempt>
  bool with_temporary_name(Attempt attempt) {
    static std::atomic<unsigned> sequence{0};
    for (int i = 0; i < 100; ++i) {
      char suffix[48];
      std::snprintf(suffix, sizeof suffix, ".~%ld.%u", process_id_,
                    sequence.fetch_add(1, std::memory_order_relaxed));
      temp_name_ = final_name_ + suffix;
      if (attempt(temp_name_)) return true;
      if (errno != EEXIST) break;
    }
    temp_name_.clear();
    return false;
  }

  bool name_unnamed_file() {
    char path[40];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd_);
    auto link_as = [&path](const std::string& name) {
      return ::linkat(AT_FDCWD, path, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    };
    if (link_as(final_name_)) return true;
    if (errno != EEXIST) return false;
    // An older page of that name is replaced in one step: named beside it, renamed over it.
    if (!with_temporary_name(link_as)) return false;
    if (std::rename(temp_name_.c_str(), final_name_.c_str()) != 0) return false;
    temp_name_.clear();
    return true;
  }

  int close_file() {
    const int closed = ::close(fd_);
    fd_ = -1;
    return closed;
  }

  void discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_name_.empty()) ::unlink(temp_name_.c_str());
    temp_name_.clear();
  }

  int fd_ = -1;
  bool unnamed_ = false;
  long process_id_ = 0;
  std::string final_name_;
  std::string temp_name_;
};

// One page being written into its file. libtiff writes it through a write-behind buffer (a
// page is its header, its raw data, its directory and a rewrite of the header: a few large
// writes make one call to the system).
class PageFile {
 public:
  PageFile(WriteBuffer& buffer, const UnnamedPage& file) : pending_(buffer), file_(file) {
    pending_.clear();
  }
  PageFile(const PageFile&) = delete;
  PageFile& operator=(const PageFile&) = delete;

  // The page file behind a handle opened by open_tiff, or null for any other handle.
  static PageFile* of(TIFF* tif) {
    return TIFFGetWriteProc(tif) == write_proc ? static_cast<PageFile*>(TIFFClientdata(tif))
                                               : nullptr;
  }

  // `mode` is libtiff's "w" with the byte order: "wb" or "wl". A page must keep its source's
  // byte order, since its raw samples (wider than a byte) are copied in that order.
  TIFF* open_tiff(const char* mode, TIFFOpenOptions* options) {
    return TIFFClientOpenExt(file_.final_name().c_str(), mode, this, read_proc, write_proc,
                             seek_proc, close_proc, size_proc, map_proc, unmap_proc, options);
  }

  // The page as written so far, opened for reading once its writing handle is closed. A page
  // held whole in the write buffer is read from there (libtiff maps it), the bytes that go to
  // the file unchanged; any other is read back from the file.
  TIFF* open_tiff_for_reading(TIFFOpenOptions* options) {
    if (failed_) return nullptr;
    readable_in_memory_ = pending_at_ == 0 && pending_.size() == end_ && end_ > 0;
    if (!readable_in_memory_ && !flush()) return nullptr;
    position_ = 0;
    return TIFFClientOpenExt(file_.final_name().c_str(), "r", this, read_proc, write_proc,
                             seek_proc, close_proc, size_proc, map_proc, unmap_proc, options);
  }

  // Room in the buffer where `size` bytes appended at the end of the file would be kept, so
  // that a raw strip can be read straight into place instead of being copied there; null
  // when they would not be kept there.
  std::uint8_t* append_space(std::size_t size) {
    if (failed_) return nullptr;
    const std::size_t at = pending_.size();
    if (at > 0 && pending_at_ + at != end_) return nullptr;
    if (at + size > WriteBuffer::limit || !pending_.reserve(at + size)) return nullptr;
    reserved_ = pending_.data() + at;
    reserved_size_ = size;
    return pending_.data() + at;
  }

  // Writes what the buffer still holds into the file. False when any write failed.
  bool finish() {
    readable_in_memory_ = false;
    return flush() && !failed_;
  }

 private:
  bool write_fully(std::uint64_t offset, const std::uint8_t* bytes, std::size_t size) {
    while (size > 0) {
      const ssize_t written = ::pwrite(file_.fd(), bytes, size, static_cast<off_t>(offset));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        failed_ = true;
        return false;
      }
      bytes += written;
      offset += static_cast<std::uint64_t>(written);
      size -= static_cast<std::size_t>(written);
    }
    return true;
  }

  bool flush() {
    if (failed_) return false;
    if (pending_.size() == 0) return true;
    const bool ok = write_fully(pending_at_, pending_.data(), pending_.size());
    pending_.clear();
    return ok;
  }

  tmsize_t write(const std::uint8_t* bytes, std::size_t size) {
    if (failed_) return -1;
    if (pending_.size() == 0) pending_at_ = position_;
    // Writes land in the buffer when they fall in the bytes it holds or just after them. A gap
    // after the end of the file (libtiff puts a directory on an even offset) is filled with the
    // zeros a hole would read as; a gap over bytes already written is not.
    const std::uint64_t pending_end = pending_at_ + pending_.size();
    const bool inside = position_ >= pending_at_ &&
                        (position_ <= pending_end || pending_end == end_) &&
                        position_ - pending_at_ + size <= WriteBuffer::limit;
    if (!inside) {
      if (!flush()) return -1;
      pending_at_ = position_;
    }
    const auto at = static_cast<std::size_t>(position_ - pending_at_);
    const std::size_t end = std::max(pending_.size(), at + size);
    if (reserved_ != nullptr) {
      // Anything but the unit read into the spare room must not land on it before it does.
      const bool unit = bytes == reserved_;
      const bool overlaps =
          at < reserved_offset() + reserved_size_ && reserved_offset() < at + size;
      reserved_ = nullptr;
      if (!unit && overlaps) {
        failed_ = true;
        return -1;
      }
    }
    // Bytes from the buffer's own spare room (see append_space) must survive its growth.
    std::vector<std::uint8_t> moved;
    if (pending_.holds(bytes) && end > pending_.capacity()) {
      moved.assign(bytes, bytes + size);
      bytes = moved.data();
    }
    if (!pending_.reserve(end)) {
      if (!flush() || !write_fully(position_, bytes, size)) return -1;
    } else {
      if (at > pending_.size())
        std::memset(pending_.data() + pending_.size(), 0, at - pending_.size());
      if (bytes != pending_.data() + at) std::memmove(pending_.data() + at, bytes, size);
      pending_.set_size(end);
    }
    position_ += size;
    end_ = std::max(end_, position_);
    return static_cast<tmsize_t>(size);
  }

  std::size_t reserved_offset() const {
    return static_cast<std::size_t>(reserved_ - pending_.data());
  }

  tmsize_t read(std::uint8_t* bytes, std::size_t size) {
    if (readable_in_memory_) {
      if (position_ >= end_) return 0;
      const std::size_t got = static_cast<std::size_t>(std::min<std::uint64_t>(size, end_ - position_));
      std::memcpy(bytes, pending_.data() + position_, got);
      position_ += got;
      return static_cast<tmsize_t>(got);
    }
    if (!flush()) return -1;
    ssize_t got;
    do {
      got = ::pread(file_.fd(), bytes, size, static_cast<off_t>(position_));
    } while (got < 0 && errno == EINTR);
    if (got > 0) position_ += static_cast<std::uint64_t>(got);
    return got;
  }

  static PageFile& self(thandle_t handle) { return *static_cast<PageFile*>(handle); }
  static tmsize_t read_proc(thandle_t handle, void* bytes, tmsize_t size) {
    return self(handle).read(static_cast<std::uint8_t*>(bytes), static_cast<std::size_t>(size));
  }
  static tmsize_t write_proc(thandle_t handle, void* bytes, tmsize_t size) {
    return self(handle).write(static_cast<const std::uint8_t*>(bytes),
                              static_cast<std::size_t>(size));
  }
  static toff_t seek_proc(thandle_t handle, toff_t offset, int whence) {
    PageFile& file = self(handle);
    switch (whence) {
      case SEEK_SET:
        file.position_ = offset;
        break;
      case SEEK_CUR:
        file.position_ += offset;
        break;
      case SEEK_END:
        file.position_ = file.end_ + offset;
        break;
      default:
        return static_cast<toff_t>(-1);
    }
    return file.position_;
  }
  static int close_proc(thandle_t) { return 0; }  // the file is closed by commit or discard
  static toff_t size_proc(thandle_t handle) { return self(handle).end_; }
  // Only a page held whole in the buffer is mapped, and only for reading it back: the buffer
  // is not written to while a reading handle is open.
  static int map_proc(thandle_t handle, void** base, toff_t* size) {
    PageFile& file = self(handle);
    if (!file.readable_in_memory_) return 0;
    *base = file.pending_.data();
    *size = file.end_;
    return 1;
  }
  static void unmap_proc(thandle_t, void*, toff_t) {}

  WriteBuffer& pending_;                    // bytes not yet written, starting at pending_at_
  const std::uint8_t* reserved_ = nullptr;  // spare room handed out by append_space
  std::size_t reserved_size_ = 0;
  std::uint64_t pending_at_ = 0;
  std::uint64_t position_ = 0;
  std::uint64_t end_ = 0;
  bool failed_ = false;
  bool readable_in_memory_ = false;  // the whole page is in pending_ (see open_tiff_for_reading)
  const UnnamedPage& file_;
};

// ---------------------------------------------------------------------------------------------
// Raw strips and tiles

struct RawUnits {
  tmsize_t (*unit_size)(TIFF*);
  std::uint32_t (*unit_count)(TIFF*);
  ttag_t byte_counts_tag;
  tmsize_t (*read_raw)(TIFF*, std::uint32_t, void*, tmsize_t);
  tmsize_t (*write_raw)(TIFF*, std::uint32_t, void*, tmsize_t);
};

constexpr RawUnits strips{TIFFStripSize, TIFFNumberOfStrips, TIFFTAG_STRIPBYTECOUNTS,
                          TIFFReadRawStrip, TIFFWriteRawStrip};
constexpr RawUnits tiles{TIFFTileSize, TIFFNumberOfTiles, TIFFTAG_TILEBYTECOUNTS, TIFFReadRawTile,
                         TIFFWriteRawTile};

// The copy buffer, in libtiff's allocator, made when first needed. It never grows past the
// input file's size: no raw strip can be longer than the file that holds it, and a damaged
// page declaring a huge size must not make the splitter ask for gigabytes.
class CopyBuffer {
 public:
  CopyBuffer(TIFF* in, tmsize_t unit_size)
      : in_(in), first_size_(unit_size > 0 ? static_cast<std::uint64_t>(unit_size) : 0) {}
  ~CopyBuffer() {
    if (data_ != nullptr) _TIFFfree(data_);
  }
  CopyBuffer(const CopyBuffer&) = delete;
  CopyBuffer& operator=(const CopyBuffer&) = delete;

  // Whether a raw unit of `size` bytes can be in the input at all. The strip size a damaged
  // page declares says nothing here: it may be terabytes.
  bool possible(std::uint64_t size) { return size <= small_size || size <= file_size(); }

  // Room for `size` bytes: first the strip (or tile) size, capped at the file's size, then
  // grown to the largest unit met. Null when memory runs out.
  void* room(std::uint64_t size) {
    if (data_ == nullptr) {
      std::uint64_t first = first_size_;
      if (first > small_size) first = std::min(first, file_size());
      if (!resize(std::max<std::uint64_t>({first, size, 1}))) return nullptr;
    } else if (size > size_ && !resize(size)) {
      return nullptr;
    }
    return data_;
  }

 private:
  static constexpr std::uint64_t small_size = 1u << 20;  // allocated without asking the file

  std::uint64_t file_size() {
    if (!file_size_known_) {
      struct stat info {};
      const int fd = TIFFFileno(in_);
      file_size_ = fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode)
                       ? static_cast<std::uint64_t>(info.st_size)
                       : std::numeric_limits<std::uint64_t>::max();
      file_size_known_ = true;
    }
    return file_size_;
  }

  bool resize(std::uint64_t size) {
    if (size > static_cast<std::uint64_t>(std::numeric_limits<tmsize_t>::max())) return false;
    const auto bytes = static_cast<tmsize_t>(size);
    void* grown = data_ == nullptr ? _TIFFmalloc(bytes) : _TIFFrealloc(data_, bytes);
    if (grown == nullptr) return false;
    data_ = grown;
    size_ = size;
    return true;
  }

  TIFF* in_;
  std::uint64_t first_size_;
  void* data_ = nullptr;
  std::uint64_t size_ = 0;
  std::uint64_t file_size_ = 0;
  bool file_size_known_ = false;
};

int copy_raw_units(TIFF* in, TIFF* out, const RawUnits& units) {
  CopyBuffer buffer(in, units.unit_size(in));
  PageFile* page_file = PageFile::of(out);
  const std::uint32_t count = units.unit_count(in);
  std::uint64_t* byte_counts = nullptr;
  if (!TIFFGetField(in, units.byte_counts_tag, &byte_counts) || byte_counts == nullptr) return 0;
  for (std::uint32_t unit = 0; unit < count; ++unit) {
    if (!buffer.possible(byte_counts[unit])) return 0;
    const auto size = static_cast<tmsize_t>(byte_counts[unit]);
    void* place =
        page_file != nullptr ? page_file->append_space(static_cast<std::size_t>(size)) : nullptr;
    if (place == nullptr) place = buffer.room(static_cast<std::uint64_t>(size));
    if (place == nullptr) return 0;
    // An empty strip is valid (nothing was stored for it); libtiff refuses to read zero bytes,
    // so it is written empty without being read.
    if (size > 0 && units.read_raw(in, unit, place, size) != size) return 0;
    if (units.write_raw(out, unit, place, size) != size) return 0;
  }
  return 1;
}

// Whether the page file, read back, decodes to the input's current page.
bool reads_back_as(PageFile& file, TIFF* in) {
  TiffMessages messages;
  const TiffOpenOptions options(messages);
  TIFF* check = file.open_tiff_for_reading(options.get());
  if (check == nullptr) return false;
  const bool alike = decodes_alike(in, check);
  TIFFClose(check);
  return alike && messages.errors == 0 && messages.unreadable_tags == 0;
}

// Writes the input's current page into `file`, made for the page file `name`, and leaves it
// complete but unnamed. It is complete only when its copy decodes to the same samples as the
// input page.
int write_page(TIFF* in, const TiffMessages& input_messages, const char* name, UnnamedPage& file,
               WriteBuffer& write_buffer, long process_id) {
  if (!file.create(name, process_id)) return split_create_failed;
  PageFile page(write_buffer, file);

  TiffMessages output_messages;
  const TiffOpenOptions options(output_messages);
  TIFF* out = page.open_tiff(TIFFIsBigEndian(in) ? "wb" : "wl", options.get());
  if (out == nullptr) return split_create_failed;

  const int input_errors = input_messages.errors;
  bool copied = copy_tiff_page(in, out) != 0 && TIFFWriteDirectory(out) != 0;
  TIFFClose(out);
  copied = copied && output_messages.errors == 0 && reads_back_as(page, in) &&
           input_messages.errors == input_errors && page.finish();
  return copied ? split_ok : split_copy_failed;
}

// Names a page that write_page completed.
int name_page(UnnamedPage& file) {
  switch (file.commit()) {
    case UnnamedPage::Commit::done:
      return split_ok;
    case UnnamedPage::Commit::write_failed:
      return split_copy_failed;
    case UnnamedPage::Commit::rename_failed:
      return split_create_failed;
  }
  return split_copy_failed;
}

// Opens the input for reading; only a regular file is read (see imaging::open_tiff).
TIFF* open_input(const char* path, const TiffOpenOptions& options) {
  std::string why;
  return imaging::open_tiff(path, "r", options, why);
}

// Whether two handles read the same file.
bool same_file(TIFF* a, TIFF* b) {
  struct stat first {};
  struct stat second {};
  return ::fstat(TIFFFileno(a), &first) == 0 && ::fstat(TIFFFileno(b), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Pages for a worker: a run of consecutive pages from `first`, with their file names. The run
// that ends the document also looks past its last page, as split_one_by_one does.
struct PageBatch {
  tdir_t first = 0;
  std::vector<std::string> names;
  bool ends_document = false;
};

// A page a worker has written: complete and unnamed (split_ok), or why it is not.
struct PageDone {
  int result = split_copy_failed;
  std::unique_ptr<UnnamedPage> file;
};

// What follows the last page of a batch that ends the document.
enum class AfterLastPage { end, damaged, more_pages };

struct BatchDone {
  std::vector<PageDone> pages;  // up to the first that failed
  bool complete = false;        // every page of the batch was written
  AfterLastPage after = AfterLastPage::end;
};

// What one worker thread has of its own: libtiff handles are not shared between threads.
class PageWorker {
 public:
  PageWorker(const char* input, TIFF* main_input) {
    const TiffOpenOptions options(messages_);
    in_ = open_input(input, options);
    if (in_ != nullptr && !same_file(in_, main_input)) {
      TIFFClose(in_);
      in_ = nullptr;
    }
  }
  ~PageWorker() {
    if (in_ != nullptr) TIFFClose(in_);
  }
  PageWorker(const PageWorker&) = delete;
  PageWorker& operator=(const PageWorker&) = delete;

  bool ready() const { return in_ != nullptr; }

  // Reads the batch's directories one after another and writes their pages, as
  // split_one_by_one does; a batch ends at its first page that fails.
  BatchDone write(const PageBatch& batch, long process_id) {
    BatchDone done;
    try {
      // Counting the directories once lets libtiff go straight to a batch's first one.
      if (!counted_) {
        TIFFNumberOfDirectories(in_);
        counted_ = true;
      }
      done.pages.reserve(batch.names.size());
      for (std::size_t i = 0; i < batch.names.size(); ++i) {
        done.pages.emplace_back();
        PageDone& page = done.pages.back();
        const int unreadable_tags = messages_.unreadable_tags;
        const bool positioned = i == 0 ? TIFFSetDirectory(in_, batch.first) != 0
                                       : TIFFReadDirectory(in_) != 0;
        // A tag of this page's directory that libtiff could not read fails the page.
        if (!positioned || messages_.unreadable_tags != unreadable_tags) return done;
        page.file = std::make_unique<UnnamedPage>();
        page.result =
            write_page(in_, messages_, batch.names[i].c_str(), *page.file, buffer_, process_id);
        if (page.result != split_ok) {
          page.file.reset();
          return done;
        }
      }
      if (batch.ends_document && !TIFFLastDirectory(in_)) {
        done.after = TIFFReadDirectory(in_) ? AfterLastPage::more_pages : AfterLastPage::damaged;
      }
      done.complete = true;
    } catch (const std::bad_alloc&) {
      // The page being written when memory ran out fails (a batch left with no page at all
      // is not complete, which fails it as well).
      if (!done.pages.empty() && done.pages.back().result != split_ok) {
        done.pages.back().file.reset();
      }
    }
    return done;
  }

 private:
  TiffMessages messages_;
  TIFF* in_ = nullptr;
  bool counted_ = false;
  WriteBuffer buffer_;
};

// The worker threads of one split. Pages are read, written and checked by the workers, in
// batches of consecutive pages, and named by the splitting thread in page order, so that the
// pages on disk are always the first ones.
class PageWorkers {
 public:
  // Three workers beside the thread that names the pages keep it busy (on eight cores a
  // 500-page fax takes 25 ms with two, 21 ms with three, and no less with four); more only
  // contend for the folder the pages go to. Batches make handing pages over cost little
  // beside the pages themselves.
  static constexpr unsigned most_workers = 3;
  static constexpr std::size_t batch_size = 16;
  static constexpr std::size_t batches_ahead = 4;  // written, waiting for their pages' names

  static std::unique_ptr<PageWorkers> start(const char* input, TIFF* main_input) {
    const unsigned cores = std::thread::hardware_concurrency();
    if (cores < 2) return nullptr;  // one core gains nothing from a second thread
    const unsigned count = std::min(most_workers, cores - 1);
    auto workers = std::make_unique<PageWorkers>();
    const long process_id = static_cast<long>(getpid());
    for (unsigned i = 0; i < count; ++i) {
      auto worker = std::make_shared<PageWorker>(input, main_input);
      if (!worker->ready()) break;
      if (!workers->work_.add_worker([worker, process_id](const PageBatch& batch) {
            return worker->write(batch, process_id);
          })) {
        break;
      }
    }
    if (workers->work_.workers() == 0) return nullptr;
    return workers;
  }

  PageWorkers() : work_(batches_ahead) {}

  void give(PageBatch batch) { work_.give(std::move(batch)); }
  void close() { work_.close(); }

  // Names the pages of the next batch, waiting for it when `wait`. `named` tells whether
  // there was a batch. The result is that of the first page that failed, else split_ok; a
  // batch that ended the document also tells what follows its last page.
  int name_next(bool wait, bool& named, AfterLastPage& after) {
    named = false;
    if (!wait && !work_.next_ready()) return split_ok;
    std::optional<BatchDone> done = work_.take();
    if (!done) return split_ok;
    named = true;
    for (PageDone& page : done->pages) {
      if (page.result != split_ok) return page.result;
      const int result = name_page(*page.file);
      if (result != split_ok) return result;
    }
    if (!done->complete) return split_copy_failed;
    after = done->after;
    return split_ok;
  }

 private:
  OrderedWork<PageBatch, BatchDone> work_;
};

// Splits page after page on the calling thread, from the input's current page, numbered
// `first_page`.
int split_one_by_one(TIFF* in, const TiffMessages& input_messages, const char* prefix,
                     int first_page = 0) {
  char name[page_name_buffer_size];
  WriteBuffer write_buffer;
  const long process_id = static_cast<long>(getpid());
  for (int page = first_page;; ++page) {
    if (!format_page_name(name, prefix, page)) return split_create_failed;
    // A tag of this page's directory that libtiff could not read fails the page.
    if (input_messages.unreadable_tags != 0) return split_copy_failed;
    UnnamedPage file;
    int result = write_page(in, input_messages, name, file, write_buffer, process_id);
    if (result == split_ok) result = name_page(file);
    if (result != split_ok) return result;
    // A clean end has no next directory; a next directory that cannot be read is a damaged
    // file, not the end of it.
    if (TIFFLastDirectory(in)) return split_ok;
    if (!TIFFReadDirectory(in)) return split_copy_failed;
  }
}

// Splits with worker threads. The directories are counted first (libtiff follows their chain
// without reading them); the workers read and write the pages in batches, the first page
// that fails ends the split with its result, and pages after it that were already written
// are dropped unnamed. Pages past the counted ones, should libtiff find more, are split here.
int split_by_workers(TIFF* in, const TiffMessages& input_messages, const char* prefix,
                     PageWorkers& workers) {
  const tdir_t pages = TIFFNumberOfDirectories(in);
  if (pages == 0) return split_one_by_one(in, input_messages, prefix);
  char name[page_name_buffer_size];
  int end = split_ok;  // what ends the split once every page given is named
  bool named = false;
  AfterLastPage after = AfterLastPage::end;
  for (tdir_t first = 0; first < pages && end == split_ok; first += PageWorkers::batch_size) {
    PageBatch batch;
    batch.first = first;
    const tdir_t last = std::min<tdir_t>(pages, first + PageWorkers::batch_size);
    for (tdir_t page = first; page < last; ++page) {
      if (page > static_cast<tdir_t>(std::numeric_limits<int>::max()) ||
          !format_page_name(name, prefix, static_cast<int>(page))) {
        end = split_create_failed;
        break;
      }
      batch.names.emplace_back(name);
    }
    batch.ends_document = end == split_ok && last == pages;
    if (!batch.names.empty()) workers.give(std::move(batch));
    do {
      const int result = workers.name_next(false, named, after);
      if (result != split_ok) return result;
    } while (named);
  }
  workers.close();
  do {
    const int result = workers.name_next(true, named, after);
    if (result != split_ok) return result;
  } while (named);
  if (end != split_ok) return end;
  switch (after) {
    case AfterLastPage::end:
      return split_ok;
    case AfterLastPage::damaged:
      return split_copy_failed;
    case AfterLastPage::more_pages:
      break;
  }
  if (!TIFFSetDirectory(in, pages)) return split_copy_failed;
  return split_one_by_one(in, input_messages, prefix, static_cast<int>(pages));
}

}  // namespace

void set_tiff_message_hook(TiffMessageHook hook) {
  message_hook.store(hook, std::memory_order_relaxed);
}

int copy_tiff_page(TIFF* in, TIFF* out) {
  for (const TagRule& rule : page_tags) {
    if (!copy_tag(in, out, rule)) return 0;
  }
  return TIFFIsTiled(in) ? copy_tiles(in, out) : copy_strips(in, out);
}

int copy_strips(TIFF* in, TIFF* out) { return copy_raw_units(in, out, strips); }

int copy_tiles(TIFF* in, TIFF* out) { return copy_raw_units(in, out, tiles); }

int split_tiff_pages(const char* input, const char* prefix) {
  char name[page_name_buffer_size];
  if (prefix == nullptr || !format_page_name(name, prefix, 0)) return split_create_failed;
  if (input == nullptr) return split_copy_failed;

  TiffMessages input_messages;
  TIFF* in = nullptr;
  {
    const TiffOpenOptions options(input_messages);
    in = open_input(input, options);
  }
  if (in == nullptr) return split_copy_failed;

  // A document of more than one page is split by worker threads, each on a handle of its own
  // (one page after another where none can be started).
  int result = split_ok;
  std::unique_ptr<PageWorkers> workers;
  if (!TIFFLastDirectory(in)) workers = PageWorkers::start(input, in);
  result = workers != nullptr ? split_by_workers(in, input_messages, prefix, *workers)
                              : split_one_by_one(in, input_messages, prefix);
  workers.reset();
  TIFFClose(in);
  return result;
}

}  // namespace corvmain

extern "C" int splitTif(char* input, char* prefix) {
  return corvmain::split_tiff_pages(input, prefix);
}
