// Start-up around the runtime: hand over the command line, open the system library and the menu
// script, initialise the database engines, install the module's tables once, send the login
// bundle, run the start screen and shut the runtime down.
#include <cstdio>
#include <cstring>
#include <string>

#include "module.h"

namespace corvmain {
namespace {

constexpr const char* kSystemLibrary = "prorun4.lib";
constexpr const char* kMenuScript = "smsysmen";
constexpr const char* kDefaultStartScreen = "tzo_start_screen";
constexpr int kMsgLibraryNotFound = 32850;
constexpr int kMsgLibraryUnreadable = 32874;
constexpr int kMsgEngineInitFailed = 53276;
constexpr std::size_t kMessageBufferSize = 256;
constexpr std::size_t kBundleBufferSize = 1024;

bool functions_installed = false;
// The start-screen name when it came from the option; lives until the process ends.
char* start_screen_copy = nullptr;

template <typename F>
sm_function as_entry(F* function) {
  return reinterpret_cast<sm_function>(function);
}

install_entry key_change_record = {nullptr, as_entry(key_change_hook), 0, SM_RESULT_INT, 0, 0};
install_entry timer_functions[] = {
    {"m", as_entry(screen_lock_timer), 0, SM_RESULT_INT, 1, 0},
    {"m", as_entry(message_check_timer), 0, SM_RESULT_INT, 1, 0},
};
std::int32_t timer_function_count = 2;
install_entry default_screen_record = {nullptr, as_entry(default_screen_hook), 0, SM_RESULT_INT, 0, 0};

// A bundle item sits between double quotes; a quote inside it is doubled so that it still
// arrives as one item.
std::string quoted_item(const std::string& item) {
  std::string out = "\"";
  for (char c : item) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string bundle_command(const std::string (&items)[3]) {
  return "bundle \"cmdline_login\" data " + quoted_item(items[0]) + ", " + quoted_item(items[1]) + ", " +
         quoted_item(items[2]);
}

// Drops the last character of an item without splitting a UTF-8 sequence.
void drop_last_character(std::string& item) {
  while (!item.empty()) {
    unsigned char c = static_cast<unsigned char>(item.back());
    item.pop_back();
    if ((c & 0xC0) != 0x80) break;
  }
}

}  // namespace

int WinMain(int argc, char** argv) {
  sm_mw_save_main_args(argc, argv);
  return app_main(argc, argv);
}

void platform_setup(int* argc, char*** argv) {
  sm_pi_mw_setup("");
  sm_pi_setup(argc, argv);
}

void report_library_error(const char* library, int code) {
  const int number = code == -3 ? kMsgLibraryNotFound : kMsgLibraryUnreadable;
  char text[kMessageBufferSize];
  std::snprintf(text, sizeof text, "%s (%s)", sm_msg_get(number), library);
  sm_qui_msg(text);
}

int open_system_library() {
  const int result = sm_l_open_syslib(kSystemLibrary);
  if (result < 0) {
    report_library_error(kSystemLibrary, result);
    return 1;
  }
  return 0;
}

int app_initialize() {
  dm_dbi_init();
  const dm_engine* engines = dm_engine_list();
  sm_mncrinit6();
  sm_jinitcrt("");
  if (open_system_library() == 1) return 2;
  sm_mnscript_load(1, kMenuScript);
  sm_mouse_init();

  for (const dm_engine* engine = engines; engine && engine->name; ++engine) {
    const int message = dm_init(engine->name, engine->init, engine->flags, engine->extra);
    if (message != 0) {
      // The runtime may hand both texts out of one buffer: keep the first before asking again.
      const std::string heading = sm_msg_get(kMsgEngineInitFailed);
      char text[kMessageBufferSize];
      std::snprintf(text, sizeof text, "%s %s", heading.c_str(), sm_msg_get(message));
      sm_qui_msg(text);
      return 2;
    }
  }

  sm_rw_gui_init();
  sm_rw_init();  // a missing report library is the runtime's own message; start-up goes on
  return 0;
}

void install_functions() {
  if (functions_installed) return;
  functions_installed = true;
  sm_install(SM_INSTALL_SCREEN, screen_functions, &screen_function_count);
  sm_install(SM_INSTALL_GROUP, group_functions, &group_function_count);
  sm_install(SM_INSTALL_FIELD, field_functions, &field_function_count);
  sm_install(SM_INSTALL_TABCARD, tabcard_functions, &tabcard_function_count);
  sm_install(SM_INSTALL_GRID, grid_functions, &grid_function_count);
  sm_install(SM_INSTALL_CONTROL, control_functions, &control_function_count);
  sm_install(SM_INSTALL_PROTO, prototyped_functions, &prototyped_function_count);
  sm_install(SM_INSTALL_KEYCHANGE, &key_change_record, nullptr);
  sm_install(SM_INSTALL_TIMER, timer_functions, &timer_function_count);
  sm_install(SM_INSTALL_DEFAULT_SCREEN, &default_screen_record, nullptr);
}

int send_login_bundle(int argc, char** argv) {
  std::string items[3];
  for (int i = 0; i < 3; ++i) {
    if (argc >= i + 2 && argv[i + 1]) items[i] = argv[i + 1];
  }
  // The command must fit its buffer: shorten the longest item until it does.
  std::string command = bundle_command(items);
  while (command.size() >= kBundleBufferSize) {
    std::string* longest = &items[0];
    for (auto& item : items) {
      if (item.size() > longest->size()) longest = &item;
    }
    drop_last_character(*longest);
    command = bundle_command(items);
  }
  sm_send(command.c_str());
  return 0;
}

const char* choose_start_screen(int argc, char** argv) {
  const char* option = sm_soption(SO_STARTSCREEN, nullptr);
  if (option && *option) {
    start_screen_copy = sm_strdup(option);
    sm_soption(SO_STARTSCREEN, start_screen_copy);
    return start_screen_copy;
  }
  if (argc > 1) return argv[1];
  return kDefaultStartScreen;
}

void app_shutdown() {
  sm_jresetcrt();
  sm_l_close_all();
}

int app_main(int argc, char** argv) {
  sm_pi_register();
  platform_setup(&argc, &argv);
  const int result = app_initialize();
  if (result == 0) {
    install_functions();
    sm_ldb_init();
    dm_dbi_init_2();
    dm_dbi6_init();
    sm_web_hook_chain();
    send_login_bundle(argc, argv);
    const char* start_screen = choose_start_screen(argc, argv);
    sm_load_init_jpl();
    sm_jtop(start_screen);
  }
  app_shutdown();
  return result;
}

}  // namespace corvmain

extern "C" int default_screen_hook(char* screen, int flags) { return 0; }
