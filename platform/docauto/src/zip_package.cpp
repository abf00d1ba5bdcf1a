/*
 * Opens a zip archive held in memory, indexes its file entries by lower-cased name, and refuses at
 * once any entry that is encrypted or packed with a method libzip cannot unpack. read() unpacks an
 * entry when asked, within a size cap, unless write() has already given that entry new bytes.
 * write() replaces an entry's bytes or appends a new entry. to_bytes() builds a fresh archive in
 * memory from the entries in their order: replaced or new ones from their bytes, the rest from the
 * original archive.
 */
#include "zip_package.h"

#include <algorithm>

#include "docauto/error.h"

namespace docauto::detail {

namespace {

// A part larger than this is not a letter's part but a damaged or hostile archive.
constexpr zip_uint64_t kMaxPartSize = 512ull * 1024 * 1024;

// Falls back to fixed text when libzip has no message for the error.
std::string zip_error_text(zip_error_t* error) {
    const char* text = zip_error_strerror(error);
    return text ? text : "unknown error";
}

}  // namespace

// Only A to Z change, so the bytes of UTF-8 names pass through untouched: "Word/Document.XML"
// becomes "word/document.xml".
std::string lower_ascii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

ZipPackage::ZipPackage(std::string bytes, const std::string& display_name)
    : display_name_(display_name), bytes_(std::make_unique<std::string>(std::move(bytes))) {
    zip_error_t error;
    zip_error_init(&error);
    // A freep of 0 means libzip never frees these bytes; bytes_ keeps owning them while the
    // archive reads from them.
    zip_source_t* source = zip_source_buffer_create(bytes_->data(), bytes_->size(), 0, &error);
    if (source) {
        archive_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        // A source that failed to open is still the caller's to free.
        if (!archive_) zip_source_free(source);
    }
    if (!archive_) {
        std::string why = zip_error_text(&error);
        zip_error_fini(&error);
        throw AutomationError(ErrorNumber::CorruptFile,
                              "The file \"" + display_name_ + "\" is damaged: it is not a readable "
                              "zip archive (" + why + ").");
    }
    zip_error_fini(&error);

    zip_int64_t count = zip_get_num_entries(archive_, 0);
    // A negative count, which is libzip's error value, runs no iterations.
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        // An entry whose name libzip cannot give is left out of the index altogether.
        if (!name) continue;
        std::string entry_name = name;
        if (!entry_name.empty() && entry_name.back() == '/') continue;  // folder entries
        try {
            refuse_unreadable_entry(static_cast<zip_uint64_t>(i), entry_name);
        } catch (...) {
            zip_discard(archive_);  // the destructor does not run for a refused archive
            archive_ = nullptr;
            throw;
        }
        // Two names that differ only in case both stay in entries_, but lookups reach only the
        // later one.
        by_name_[lower_ascii(entry_name)] = entries_.size();
        entries_.push_back({entry_name, static_cast<zip_uint64_t>(i), std::nullopt});
    }
}

// An entry that is encrypted, or packed with a method libzip cannot unpack, can be neither read
// nor copied into the saved letter: such a file is refused when it is opened, not when the
// letter made from it is written.
void ZipPackage::refuse_unreadable_entry(zip_uint64_t index, const std::string& name) const {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, index, 0, &stat) != 0) return;  // read() reports it
    std::string why;
    // Each stat field counts only when its valid bit is set; an unset field refuses nothing.
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        why = "it is encrypted";
    else if ((stat.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(stat.comp_method, 0))
        why = "it is packed with an unknown compression method";
    if (why.empty()) return;
    throw AutomationError(ErrorNumber::CorruptFile, "The file \"" + display_name_ +
                                                        "\" cannot be opened: its part \"" + name +
                                                        "\" cannot be read (" + why + ").");
}

ZipPackage::~ZipPackage() {
    if (archive_) zip_discard(archive_);
}

const ZipPackage::Entry* ZipPackage::find(const std::string& name) const {
    auto it = by_name_.find(lower_ascii(name));
    return it == by_name_.end() ? nullptr : &entries_[it->second];
}

bool ZipPackage::has(const std::string& name) const { return find(name) != nullptr; }

std::string ZipPackage::read(const std::string& name) const {
    const Entry* entry = find(name);
    if (!entry)
        throw AutomationError(ErrorNumber::CorruptFile,
                              "The file \"" + display_name_ + "\" has no part \"" + name + "\".");
    // A replaced or new entry returns its bytes as given, without the size cap.
    if (entry->data) return *entry->data;

    auto damaged = [&](const std::string& why) {
        return AutomationError(ErrorNumber::CorruptFile, "The file \"" + display_name_ +
                                                             "\" is damaged: its part \"" + name +
                                                             "\" cannot be read (" + why + ").");
    };
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, *entry->source_index, 0, &stat) != 0)
        throw damaged(zip_strerror(archive_));
    // The declared size is checked before unpacking and the running size again while reading,
    // since a header can understate what the stream holds.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > kMaxPartSize) throw damaged("too large");

    zip_file_t* file = zip_fopen_index(archive_, *entry->source_index, 0);
    if (!file) throw damaged(zip_strerror(archive_));
    std::string data;
    if (stat.valid & ZIP_STAT_SIZE) data.reserve(static_cast<std::size_t>(stat.size));
    char buffer[65536];
    for (;;) {
        zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
        if (got < 0) {
            std::string why = zip_file_strerror(file);
            zip_fclose(file);
            throw damaged(why);
        }
        if (got == 0) break;
        data.append(buffer, static_cast<std::size_t>(got));
        // The cap is checked after each append, so at most one 64 KiB buffer beyond it is ever
        // held.
        if (data.size() > kMaxPartSize) {
            zip_fclose(file);
            throw damaged("too large");
        }
    }
    zip_fclose(file);
    return data;
}

void ZipPackage::write(const std::string& name, std::string data) {
    auto it = by_name_.find(lower_ascii(name));
    if (it != by_name_.end()) {
        // Replacing keeps the entry's first spelling of the name and its place in the order; its
        // data now takes precedence in read() and to_bytes().
        entries_[it->second].data = std::move(data);
        return;
    }
    by_name_[lower_ascii(name)] = entries_.size();
    entries_.push_back({name, std::nullopt, std::move(data)});
}

// Counts from 1 and compares case-insensitively through has(): with "image1.png" present, stem
// "image" and ".png" give "image2.png".
std::string ZipPackage::unused_name(const std::string& stem, const std::string& extension) const {
    for (int n = 1;; ++n) {
        std::string name = stem + std::to_string(n) + extension;
        if (!has(name)) return name;
    }
}

std::string ZipPackage::to_bytes() const {
    auto failed = [&](const std::string& why) {
        return AutomationError(ErrorNumber::SaveFailed,
                               "The document \"" + display_name_ + "\" could not be written (" +
                                   why + ").");
    };
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!out) {
        std::string why = zip_error_text(&error);
        zip_error_fini(&error);
        throw failed(why);
    }
    zip_source_keep(out);  // the bytes are read back after the archive is closed
    // ZIP_TRUNCATE starts the new archive empty inside the kept buffer source.
    zip_t* writer = zip_open_from_source(out, ZIP_TRUNCATE, &error);
    if (!writer) {
        std::string why = zip_error_text(&error);
        zip_error_fini(&error);
        zip_source_free(out);
        zip_source_free(out);
        throw failed(why);
    }
    zip_error_fini(&error);

    for (const Entry& entry : entries_) {
        // Bytes are added with a freep of 0, so entries_ and the original archive must outlive
        // zip_close below; the other entries are copied whole from their original index.
        zip_source_t* part =
            entry.data ? zip_source_buffer(writer, entry.data->data(), entry.data->size(), 0)
                       : zip_source_zip(writer, archive_, *entry.source_index, 0, 0, -1);
        if (!part || zip_file_add(writer, entry.name.c_str(), part, ZIP_FL_ENC_UTF_8) < 0) {
            std::string why = zip_strerror(writer);
            if (part) zip_source_free(part);
            zip_discard(writer);
            zip_source_free(out);
            throw failed(why);
        }
    }
    // libzip writes the archive only at close, which is when every part source is read.
    if (zip_close(writer) != 0) {
        std::string why = zip_strerror(writer);
        zip_discard(writer);
        zip_source_free(out);
        throw failed(why);
    }

    std::string bytes;
    // The finished archive is read back from the kept source in one read of its full size.
    if (zip_source_open(out) == 0) {
        zip_source_seek(out, 0, SEEK_END);
        zip_int64_t size = zip_source_tell(out);
        zip_source_seek(out, 0, SEEK_SET);
        if (size > 0) {
            bytes.resize(static_cast<std::size_t>(size));
            zip_int64_t got = zip_source_read(out, bytes.data(), static_cast<zip_uint64_t>(size));
            // A short read clears the bytes; a size of 0 leaves them empty, and both cases are
            // reported as a failure below.
            if (got != size) bytes.clear();
        }
        zip_source_close(out);
    }
    zip_source_free(out);
    if (bytes.empty()) throw failed("the archive could not be read back");
    return bytes;
}

}  // namespace docauto::detail
