// PCX pages (and DCX, a list of PCX pages in one file), decoded here since no library on this
// platform reads them: run-length coded scan lines of 1-bit, 16-colour, 256-colour or 24-bit
// pages, read a line at a time.
#include "grey.h"
#include "outside_file.h"
#include "sources.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace fax::detail {
namespace {

// Little-endian field readers: bytes 0x34 0x12 give 0x1234.
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Closes the stream when the source is destroyed, including when the constructor throws after
// opening it.
struct File {
    std::FILE* f = nullptr;
    ~File() {
        if (f) std::fclose(f);
    }
};

class PcxSource : public PageSource {
public:
    // A plain PCX file, or a DCX file whose page list is read first.
    PcxSource(const std::string& path, bool dcx) : path_(path) {
        file_.f = open_outside_file(path);
        std::fseek(file_.f, 0, SEEK_END);
        file_size_ = std::ftell(file_.f);
        if (dcx) {
            unsigned char head[4];
            // After the leading value, the DCX list holds up to 1023 offsets from byte 4, ending
            // at the first zero; each must lie inside the file.
            if (!read_at(0, head, 4) || le32(head) != 987654321u)
                throw FileError(path + ": not a DCX file");
            for (int i = 0; i < 1023; ++i) {
                unsigned char entry[4];
                if (!read_at(4 + 4L * i, entry, 4)) throw FileError(path + ": DCX page list is cut short");
                const std::uint32_t offset = le32(entry);
                if (offset == 0) break;
                if (offset >= static_cast<std::uint32_t>(file_size_)) throw FileError(path + ": DCX page list points past the end");
                offsets_.push_back(static_cast<long>(offset));
            }
            if (offsets_.empty()) throw FileError(path + ": DCX file without pages");
        } else {
            offsets_.push_back(0);
        }
    }

    bool next_page(SourcePageInfo& info) override {
        if (page_ >= static_cast<int>(offsets_.size())) return false;
        const long start = offsets_[static_cast<std::size_t>(page_)];
        // A page ends at the nearest later offset in the list, or at the file's end, so pages need
        // not be listed in file order.
        long end = file_size_;
        for (long o : offsets_)
            if (o > start && o < end) end = o;
        ++page_;
        read_header(start, end, info);
        return true;
    }

    void read_row(std::uint8_t* grey) override {
        decode_line();
        const unsigned char* line = line_.data();
        const int bpl = bytes_per_line_;
        // For 1-bit pages a set bit is white. With 4 planes, plane p gives bit p of the palette
        // index, so bits set in planes 0 and 2 pick entry 5. With 4 bits, the high nibble is the
        // left pixel.
        if (bits_ == 1 && planes_ == 1) {
            for (int x = 0; x < width_; ++x) grey[x] = ((line[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
        } else if (bits_ == 1 && planes_ == 4) {
            for (int x = 0; x < width_; ++x) {
                int index = 0;
                for (int p = 0; p < 4; ++p) index |= ((line[p * bpl + (x >> 3)] >> (7 - (x & 7))) & 1) << p;
                grey[x] = palette_[static_cast<std::size_t>(index)];
            }
        } else if (bits_ == 4 && planes_ == 1) {
            for (int x = 0; x < width_; ++x)
                grey[x] = palette_[static_cast<std::size_t>((line[x >> 1] >> ((x & 1) ? 0 : 4)) & 15)];
        } else if (bits_ == 8 && planes_ == 1) {
            for (int x = 0; x < width_; ++x) grey[x] = palette_[line[x]];
        } else { // 8 bits, 3 planes: a line of red, then green, then blue
            for (int x = 0; x < width_; ++x) grey[x] = grey_of(line[x], line[bpl + x], line[2 * bpl + x]);
        }
    }

private:
    // Seeks to an absolute offset each time, so a read never depends on where decoding left the
    // stream.
    bool read_at(long offset, unsigned char* out, std::size_t count) {
        return std::fseek(file_.f, offset, SEEK_SET) == 0 && std::fread(out, 1, count, file_.f) == count;
    }

    // page_ is already advanced by next_page, so the first page is reported as page 1.
    [[noreturn]] void damaged(const std::string& why) const {
        throw FileError(path_ + ": page " + std::to_string(page_) + " " + why);
    }

    void read_header(long start, long end, SourcePageInfo& info) {
        unsigned char h[128];
        // Needs a whole 128-byte header inside the page's span, 0x0A as its first byte and
        // run-length coding (byte 2 equal to 1).
        if (end - start < 128 || !read_at(start, h, 128) || h[0] != 0x0A || h[2] != 1) damaged("is not a PCX image");
        bits_ = h[3];
        planes_ = h[65];
        bytes_per_line_ = le16(h + 66);
        const int xmin = le16(h + 4), ymin = le16(h + 6), xmax = le16(h + 8), ymax = le16(h + 10);
        width_ = xmax - xmin + 1;
        const int height = ymax - ymin + 1;
        const bool known = (bits_ == 1 && (planes_ == 1 || planes_ == 4)) || (bits_ == 4 && planes_ == 1) ||
                           (bits_ == 8 && (planes_ == 1 || planes_ == 3));
        if (!known) damaged("has a colour layout that is not read (" + std::to_string(bits_) + " bits, " +
                            std::to_string(planes_) + " planes)");
        // Each plane's line must hold width times bits bits: a 1-bit page 1700 wide needs at least
        // 213 bytes per line.
        if (width_ <= 0 || height <= 0 || bytes_per_line_ * 8 < width_ * bits_)
            damaged("has no usable size");
        // Entries not filled below stay white.
        palette_.assign(256, 255);
        if (bits_ == 8 && planes_ == 1) {
            unsigned char tail[769];
            // A 256-colour page keeps its palette in the last 769 bytes of its span, a 0x0C marker
            // then 256 RGB triples, and its pixel data stops before them.
            if (end - start < 128 + 769 || !read_at(end - 769, tail, 769) || tail[0] != 0x0C)
                damaged("has no colour palette");
            for (int i = 0; i < 256; ++i) palette_[static_cast<std::size_t>(i)] = grey_of(tail[1 + 3 * i], tail[2 + 3 * i], tail[3 + 3 * i]);
            data_end_ = end - 769;
        } else {
            // Other layouts take the 16-entry header palette from byte 16; 1-bit single-plane
            // pages never look it up.
            for (int i = 0; i < 16; ++i) palette_[static_cast<std::size_t>(i)] = grey_of(h[16 + 3 * i], h[17 + 3 * i], h[18 + 3 * i]);
            data_end_ = end;
        }
        const int hdpi = le16(h + 12), vdpi = le16(h + 14);
        info.width = width_;
        info.height = height;
        // Header resolutions outside 50 to 2400 dpi are taken as 200.
        info.xres = hdpi >= 50 && hdpi <= 2400 ? hdpi : 200.0;
        info.yres = vdpi >= 50 && vdpi <= 2400 ? vdpi : 200.0;
        info.bilevel = bits_ == 1 && planes_ == 1;
        // One line holds every plane back to back, bytes_per_line each.
        line_.assign(static_cast<std::size_t>(bytes_per_line_) * static_cast<std::size_t>(planes_), 0);
        // Pixel data starts right after the header; clearing the run state keeps a run from one
        // page from leaking into the next.
        std::fseek(file_.f, start + 128, SEEK_SET);
        position_ = start + 128;
        run_left_ = 0;
    }

    int next_byte() {
        // Stopping at data_end_ keeps decoding out of the palette and the next page.
        if (position_ >= data_end_) damaged("is cut short");
        const int c = std::fgetc(file_.f);
        if (c == EOF) damaged("is cut short");
        ++position_;
        return c;
    }

    // Runs may cross plane and line boundaries; a run of length 0 stands for nothing.
    void decode_line() {
        for (unsigned char& out : line_) {
            while (run_left_ == 0) {
                const int c = next_byte();
                // A byte with both top bits set is a count of 0 to 63 for the following byte; any
                // other byte is one literal, so values of 0xC0 and above can only appear inside
                // runs.
                if ((c & 0xC0) == 0xC0) {
                    run_left_ = c & 0x3F;
                    run_value_ = static_cast<unsigned char>(next_byte());
                } else {
                    run_left_ = 1;
                    run_value_ = static_cast<unsigned char>(c);
                }
            }
            out = run_value_;
            --run_left_;
        }
    }

    std::string path_;
    File file_;
    long file_size_ = 0, position_ = 0, data_end_ = 0;
    std::vector<long> offsets_;
    int page_ = 0, bits_ = 1, planes_ = 1, bytes_per_line_ = 0, width_ = 0;
    std::vector<std::uint8_t> palette_;
    std::vector<unsigned char> line_;
    int run_left_ = 0;
    unsigned char run_value_ = 0;
};

} // namespace

std::unique_ptr<PageSource> open_pcx_source(const std::string& path) {
    return std::make_unique<PcxSource>(path, false);
}

std::unique_ptr<PageSource> open_dcx_source(const std::string& path) {
    return std::make_unique<PcxSource>(path, true);
}

} // namespace fax::detail
