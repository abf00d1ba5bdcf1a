// The runtime's C interface: the calls an application module makes of the screen runtime.
// A module registers its functions in install tables, the runtime calls them back by name from
// its procedure language, from the key-wait loop and at screen entry and exit.
#pragma once

#include <cstdint>

extern "C" {

// Untyped function pointer as stored in an install table; the runtime casts it back to the
// signature that the table's install type (and, for prototyped functions, the prototype) implies.
using sm_function = void (*)();

// One installed function. The layout is fixed: the runtime reads tables of these records.
struct install_entry {
  const char* text;           // prototype "name(s,i)", timer unit ("m"), placeholder name; null for a hook
  sm_function function;
  std::uint8_t language;      // 0: called directly
  std::uint8_t result_kind;   // SM_RESULT_*
  std::uint8_t timer_interval;// timer functions: units between calls
  std::uint8_t arg_mask;      // filled by sm_install from the prototype: bit n set = argument n is a string
};

// Install types.
enum {
  SM_INSTALL_KEYCHANGE = 5,    // hook: int (*)(int key); result replaces the key, 0 discards it
  SM_INSTALL_FIELD = 15,       // list: int (*)(int field, char* data, int occurrence, int flags)
  SM_INSTALL_SCREEN = 16,      // list: int (*)(char* screen, int flags)
  SM_INSTALL_CONTROL = 17,     // list: int (*)(char* text)
  SM_INSTALL_GROUP = 19,       // list: int (*)(char* group, int flags)
  SM_INSTALL_PROTO = 20,       // list: prototyped functions called from procedures
  SM_INSTALL_TIMER = 21,       // list: int (*)(int reason); 0 after an idle interval, 1 on the next key
  SM_INSTALL_GRID = 29,        // list: int (*)(char* grid, int flags)
  SM_INSTALL_TABCARD = 30,     // list: int (*)(char* card, int flags)
  SM_INSTALL_DEFAULT_SCREEN = 101 // hook: int (*)(char* screen, int flags) at every screen entry and exit
};

// Result kinds of prototyped functions.
enum {
  SM_RESULT_NONE = 0,
  SM_RESULT_INT = 8,     // int
  SM_RESULT_STRING = 12, // char*, owned by the function
  SM_RESULT_DOUBLE = 24  // double
};

// Context flags that screen functions and the default screen hook receive.
enum { SM_SCREEN_ENTRY = 0x1, SM_SCREEN_EXIT = 0x2 };

// Options of sm_soption.
enum { SO_STARTSCREEN = 7 };

// Widget property numbers of sm_prop_get_str.
enum { PR_MEMO1 = 1, PR_MEMO2, PR_MEMO3, PR_MEMO4, PR_MEMO5, PR_MEMO6, PR_MEMO7, PR_MEMO8, PR_MEMO9 };

// Logical key codes: characters below 128 are themselves, logical keys are above 255.
enum {
  SM_KEY_EXIT = 0x103,
  SM_KEY_XMIT = 0x104,
  SM_KEY_TAB = 0x109,
  SM_KEY_BKSP = 0x108,
  SM_KEY_LARR = 0x118,
  SM_KEY_RARR = 0x119,
  SM_KEY_DARR = 0x11A,
  SM_KEY_UARR = 0x11B,
  SM_KEY_PF1 = 0x6101   // PF1 .. PF12 follow in steps of 0x100
};

// One database engine of the runtime's engine list; the list ends with a record whose name is null.
struct dm_engine {
  const char* name;
  int (*init)(void);
  int flags;
  long extra;
};

// Start-up and shutdown.
void sm_mw_save_main_args(int argc, char** argv);
void sm_pi_register(void);                    // the runtime's own name tables, before anything else
void sm_pi_mw_setup(const char* options);
void sm_pi_setup(int* argc, char*** argv);    // removes the runtime's own options from the arguments
int dm_dbi_init(void);
const dm_engine* dm_engine_list(void);
void sm_mncrinit6(void);
int sm_jinitcrt(const char* terminal);
int sm_l_open_syslib(const char* library);    // >= 0 success; -3 not found; other negative: unreadable
int sm_mnscript_load(int kind, const char* script);
void sm_mouse_init(void);
int dm_init(const char* engine, int (*init)(void), int flags, long extra); // 0 or a message number
void sm_rw_gui_init(void);
int sm_rw_init(void);                          // opens the report library "prorw4.lib"
int sm_install(int type, install_entry* table, std::int32_t* count);
void sm_ldb_init(void);
void dm_dbi_init_2(void);
void dm_dbi6_init(void);
void sm_web_hook_chain(void);
void sm_load_init_jpl(void);
int sm_jtop(const char* screen);               // runs the screen loop until the application ends
void sm_jresetcrt(void);
void sm_l_close_all(void);

// Messages.
const char* sm_msg_get(int number);            // text from the message file; "" when unknown
void sm_qui_msg(const char* text);
int sm_femsg(int options, const char* text);

// Bundles, options, variables and fields.
int sm_send(const char* command);              // e.g. bundle "name" data "a", "b"
char* sm_soption(int option, const char* text);// previous text (owned by the runtime until the next call); null clears
char* sm_strdup(const char* text);             // malloc'd copy
int sm_i_putfield(const char* name, int occurrence, const char* text);
char* sm_n_fptr(const char* name);             // text of a variable or field occurrence 1; null when none

// Procedures, screens and widget properties.
int sm_jplcall(const char* call);              // "proc" or "proc(arg, ...)"
int sm_jwindow(const char* screen);            // "&&name" opens a sibling window, "&name" a stacked one
int sm_prop_id(const char* object);            // "@screen('@current')!@widget('@current')"
char* sm_prop_get_str(int object, int property);
}
