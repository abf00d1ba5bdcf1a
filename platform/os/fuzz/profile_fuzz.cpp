// Reads keys of the input as a profile file, then writes a key and reads it back: any file must
// read without a crash, and a write must give back what was written while the rest of the file
// stays readable.
#include <string>
#include <string_view>

#include "memory_file.h"
#include "os/profile.h"

namespace {

// The first line of the input, cut at "=" when there is one, names the section and the key
// to look for; the rest of the file is what they are looked up in.
void section_and_key(std::string_view text, std::string& section, std::string& key) {
  const std::string_view first = text.substr(0, text.find('\n'));
  const size_t open = first.find('[');
  const size_t close = first.find(']');
  if (open != std::string_view::npos && close != std::string_view::npos && open < close)
    section = std::string(first.substr(open + 1, close - open - 1));
  const size_t eq = first.find('=');
  if (eq != std::string_view::npos) key = std::string(first.substr(close == std::string_view::npos ? 0 : close + 1, eq - (close == std::string_view::npos ? 0 : close + 1)));
}

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzzing::write_input(data, size, "profile.ini");
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string section = "Section", key = "Key";
  section_and_key(text, section, key);
  (void)os::profile::read(section, key, path);
  (void)os::profile::read("Prolifics Help", "HelpFile", path);
  char buffer[16];
  os::profile::get_string(section, key, "fallback", buffer, sizeof buffer, path);
  if (buffer[sizeof buffer - 1] != '\0' && std::char_traits<char>::length(buffer) >= sizeof buffer) __builtin_trap();

  // A plain key and value (no line breaks, brackets or "=", no blanks at the ends) must read
  // back as written, whatever the file held before.
  const std::string plain_section = trimmed(section), plain_key = trimmed(key);
  const auto plain = [](const std::string& s) {
    return !s.empty() && s.find_first_of("\r\n[]=;\"") == std::string::npos && s.front() != ' ' && s.back() != ' ' &&
           s.find('\0') == std::string::npos && s.front() != '\t' && s.back() != '\t';
  };
  if (plain(plain_section) && plain(plain_key) && os::profile::write(plain_section, plain_key, "written value", path)) {
    const std::optional<std::string> back = os::profile::read(plain_section, plain_key, path);
    if (!back || *back != "written value") __builtin_trap();
  }
  return 0;
}
