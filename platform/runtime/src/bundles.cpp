/*
 * Parses sm_send bundle commands with a small cursor-based reader and keeps the parsed bundles by
 * name. CommandReader walks the command once; each of its methods skips blanks, then consumes a
 * token only when it matches. parse_bundle_command chains those calls into the bundle grammar, and
 * BundleStore keeps the results by name.
 */
#include "bundles.h"

#include <cctype>

namespace runtime::detail {
namespace {

class CommandReader {
 public:
  explicit CommandReader(const std::string& text) : text_(text) {}

  void skip_blanks() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }
  bool at_end() {
    skip_blanks();
    return pos_ >= text_.size();
  }
  bool word(const char* expected) {
    skip_blanks();
    std::size_t end = pos_;
    while (end < text_.size() && std::isalpha(static_cast<unsigned char>(text_[end]))) ++end;
    // The whole alphabetic run must equal expected, so "bundles" does not match "bundle".
    if (text_.compare(pos_, end - pos_, expected) != 0 || end - pos_ != std::char_traits<char>::length(expected))
      return false;
    pos_ = end;
    return true;
  }
  bool punct(char c) {
    skip_blanks();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // "text" with "" standing for one quote.
  bool quoted(std::string* out) {
    skip_blanks();
    if (pos_ >= text_.size() || text_[pos_] != '"') return false;
    ++pos_;
    out->clear();
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c != '"') {
        *out += c;
        continue;
      }
      // A quote followed by another quote is one literal quote; any other quote closes the item.
      if (pos_ < text_.size() && text_[pos_] == '"') {
        *out += '"';
        ++pos_;
        continue;
      }
      return true;
    }
    return false;  // no closing quote
  }

 private:
  // The reader holds the text by reference, so the command string must outlive the reader.
  const std::string& text_;
  std::size_t pos_ = 0;
};

}  // namespace

bool parse_bundle_command(const std::string& command, BundleCommand* out, std::string* error) {
  CommandReader reader(command);
  auto fail = [&](const char* reason) {
    if (error) *error = reason;
    return false;
  };
  BundleCommand bundle;
  if (!reader.word("bundle")) return fail("expected 'bundle'");
  if (!reader.quoted(&bundle.name)) return fail("expected the bundle's name in double quotes");
  if (bundle.name.empty()) return fail("the bundle's name is empty");
  // A bundle with no data part is valid and has no items.
  if (!reader.at_end()) {
    if (!reader.word("data")) return fail("expected 'data'");
    do {
      std::string item;
      if (!reader.quoted(&item)) return fail("expected a data item in double quotes");
      bundle.items.push_back(std::move(item));
    } while (reader.punct(','));
    if (!reader.at_end()) return fail("text after the last data item");
  }
  *out = std::move(bundle);
  return true;
}

void BundleStore::put(BundleCommand bundle) { bundles_[bundle.name] = std::move(bundle.items); }

const std::vector<std::string>* BundleStore::items(const std::string& name) const {
  auto it = bundles_.find(name);
  // The pointer leads into the map and stays valid until clear; a later put of the same name
  // changes the items it points at.
  return it == bundles_.end() ? nullptr : &it->second;
}

void BundleStore::clear() { bundles_.clear(); }

}  // namespace runtime::detail
