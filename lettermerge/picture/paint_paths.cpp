/*
 * Builds the picture editor's command line and works out the help-file and hook-library paths from
 * where a module lives. QuoteArgument wraps the picture path in double quotes and doubles any run
 * of backslashes that would otherwise escape a quote. HookLibraryPath turns the help path into the
 * shared library in the same folder.
 */
#include "paint_paths.h"

#include <dlfcn.h>

#include <cctype>
#include <system_error>

namespace {

std::string QuoteArgument(const std::string& text) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : text) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // Before a quote, the run of backslashes is doubled and one more escapes the quote itself: a
      // path ending in a backslash and a quote gives three backslashes and the quote.
      quoted.append(backslashes * 2 + 1, '\\');
    } else {
      quoted.append(backslashes, '\\');
    }
    quoted += c;
    backslashes = 0;
  }
  // A run of backslashes at the end is doubled so that the closing quote stays a quote: two
  // trailing backslashes become four.
  quoted.append(backslashes * 2, '\\');
  quoted += '"';
  return quoted;
}

std::string LowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string PaintCommandLine(const std::string& pic_path) { return "mspaint.exe " + QuoteArgument(pic_path); }

std::filesystem::path HelpFilePathOfModule(const void* address_in_module) {
  Dl_info info{};
  // When dladdr finds no module at the address, or the module has no file name, the result is an
  // empty path.
  if (dladdr(address_in_module, &info) == 0 || !info.dli_fname || !*info.dli_fname) return {};
  std::error_code error;
  std::filesystem::path module = std::filesystem::absolute(info.dli_fname, error);
  // When no absolute path can be made, the name exactly as dladdr gave it is used.
  if (error) module = info.dli_fname;
  return module.replace_extension("hlp");
}

std::filesystem::path HookLibraryPath(const std::filesystem::path& help_file_path) {
  std::string name = LowerCase(help_file_path.filename().string());
  const std::string help = "cvnword.hlp", hook = "cvnhook.dll";
  // Both names are 11 characters long, so the next search starts just after the replaced text:
  // "libcvnword.hlp" becomes "libcvnhook.dll".
  for (std::size_t at = name.find(help); at != std::string::npos; at = name.find(help, at + hook.size())) {
    name.replace(at, help.size(), hook);
  }
  const std::string dll = ".dll";
  // The size check keeps a bare ".dll" from turning into "lib.so". For example "cvnhook.dll"
  // becomes "cvnhook", then "libcvnhook", then "libcvnhook.so".
  if (name.size() > dll.size() && name.ends_with(dll)) {
    name.resize(name.size() - dll.size());
    if (!name.starts_with("lib")) name = "lib" + name;
    name += ".so";
  }
  return help_file_path.parent_path() / name;
}
