// Environment variables and the settings in "NIVOR.ini" in the Windows directory.
#include <cstdlib>
#include <cstring>

#include "installed_functions.h"
#include "module.h"
#include "os/environment.h"
#include "os/profile.h"

namespace corvmain::installed {

namespace {

constexpr const char* kSettingsFile = "NIVOR.ini";
constexpr std::size_t kEnvironmentBufferSize = 256;
constexpr std::size_t kSettingBufferSize = 2048;

char environment_buffer[kEnvironmentBufferSize];
char setting_buffer[kSettingBufferSize];
char empty[1] = "";

}  // namespace

char* copy_cut(char* buffer, std::size_t size, const std::string& text) {
  std::size_t count = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return buffer;
}

char* empty_text() {
  empty[0] = '\0';  // a caller may have written into it
  return empty;
}

void require_windows_directory() {
  const char* folder = getEnvVar(const_cast<char*>("windir"));
  if (folder[0] != '\0') return;
  sm_femsg(0, "Error: windir environment variable not defined. Please define it and start again.");
  std::exit(1);
}

}  // namespace corvmain::installed

using namespace corvmain::installed;

extern "C" {

// A value of 255 characters or more arrives cut to 255, as a fixed buffer of 256 allows.
char* getEnvVar(char* name) {
  auto value = os::environment_variable(text_of(name));
  if (!value) return empty_text();
  return copy_cut(environment_buffer, kEnvironmentBufferSize, *value);
}

char* getIniVar(char* section, char* key) {
  require_windows_directory();
  std::size_t copied = os::profile::get_string(text_of(section), text_of(key), "(ERROR)", setting_buffer,
                                               kSettingBufferSize, kSettingsFile);
  return copied > 0 ? setting_buffer : empty_text();
}

int setIniVar(char* section, char* key, char* value) {
  require_windows_directory();
  return os::profile::write(text_of(section), text_of(key), text_of(value), kSettingsFile) ? 1 : 0;
}

}  // extern "C"
