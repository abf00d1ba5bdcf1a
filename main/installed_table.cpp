// The install tables: the prototyped functions the application calls by name, and one
// placeholder in each list of the other function classes.
#include "installed_functions.h"
#include "module.h"

namespace corvmain {

namespace {

// Casts a function pointer of any signature to sm_function, so functions with different parameters
// and results can share one table.
template <typename F>
sm_function entry(F* function) {
  return reinterpret_cast<sm_function>(function);
}

}  // namespace

// Each name lists the parameters in parentheses, matching the prototype in module.h: s where a
// char* is taken, i where an int is, as in "getIniVar(s,s)". The result column follows the return
// type: SM_RESULT_STRING for char*, SM_RESULT_DOUBLE for double, SM_RESULT_NONE for void.
install_entry prototyped_functions[] = {
    {"mkdirs(s)", entry(mkdirs), 0, SM_RESULT_INT, 0, 0},
    {"tzo_rmdir(s)", entry(tzo_rmdir), 0, SM_RESULT_INT, 0, 0},
    {"splitTif(s,s)", entry(splitTif), 0, SM_RESULT_INT, 0, 0},
    {"findExecutable(s)", entry(findExecutable), 0, SM_RESULT_STRING, 0, 0},
    {"getEnvVar(s)", entry(getEnvVar), 0, SM_RESULT_STRING, 0, 0},
    {"getIniVar(s,s)", entry(getIniVar), 0, SM_RESULT_STRING, 0, 0},
    {"setIniVar(s,s,s)", entry(setIniVar), 0, SM_RESULT_INT, 0, 0},
    {"listDirectory(s,s)", entry(listDirectory), 0, SM_RESULT_NONE, 0, 0},
    {"cleanTempDirectory(s,s,i)", entry(cleanTempDirectory), 0, SM_RESULT_NONE, 0, 0},
    {"tzo_sleep(i)", entry(tzo_sleep), 0, SM_RESULT_NONE, 0, 0},
    {"getODBCDataSourceNames(s,s)", entry(getODBCDataSourceNames), 0, SM_RESULT_INT, 0, 0},
    {"get_current_key()", entry(get_current_key), 0, SM_RESULT_INT, 0, 0},
    {"tzo_CreateProcess(s,s)", entry(tzo_CreateProcess), 0, SM_RESULT_INT, 0, 0},
    {"int_to_ascii(i)", entry(int_to_ascii), 0, SM_RESULT_STRING, 0, 0},
    {"tzo_WinHelp(s)", entry(tzo_WinHelp), 0, SM_RESULT_STRING, 0, 0},
    {"modulus(i,i)", entry(modulus), 0, SM_RESULT_INT, 0, 0},
    {"showWindow(i,i)", entry(showWindow), 0, SM_RESULT_INT, 0, 0},
    {"setWindowPos(i,i,i)", entry(setWindowPos), 0, SM_RESULT_INT, 0, 0},
    {"getScreenHeight(i)", entry(getScreenHeight), 0, SM_RESULT_DOUBLE, 0, 0},
    {"getScreenWidth(i)", entry(getScreenWidth), 0, SM_RESULT_DOUBLE, 0, 0},
    {"setYear(i)", entry(setYear), 0, SM_RESULT_INT, 0, 0},
    {"pdummy(i)", entry(pdummy), 0, SM_RESULT_INT, 0, 0},
};
// Written apart from the array, so adding a record means changing this count and the static_assert
// below.
std::int32_t prototyped_function_count = 22;

// Each count is a mutable variable because install_functions in startup.cpp passes its address to
// sm_install.
install_entry screen_functions[] = {{"sdummy", entry(sdummy), 0, SM_RESULT_INT, 0, 0}};
std::int32_t screen_function_count = 1;
install_entry group_functions[] = {{"gdummy", entry(gdummy), 0, SM_RESULT_INT, 0, 0}};
std::int32_t group_function_count = 1;
install_entry field_functions[] = {{"fdummy", entry(fdummy), 0, SM_RESULT_INT, 0, 0}};
std::int32_t field_function_count = 1;
install_entry tabcard_functions[] = {{"cddummy", entry(cddummy), 0, SM_RESULT_INT, 0, 0}};
std::int32_t tabcard_function_count = 1;
install_entry grid_functions[] = {{"grdummy", entry(grdummy), 0, SM_RESULT_INT, 0, 0}};
std::int32_t grid_function_count = 1;
install_entry control_functions[] = {{"cdummy", entry(cdummy), 0, SM_RESULT_INT, 0, 0}};
std::int32_t control_function_count = 1;

// Fails the build if the prototyped array's length no longer equals 22.
static_assert(sizeof(prototyped_functions) / sizeof(prototyped_functions[0]) == 22);

}  // namespace corvmain

// Each function class needs a list to install; these hold its place and do nothing.
extern "C" {
// Parameters follow the placeholder prototypes in module.h; fdummy alone takes a field number,
// data, occurrence and flags.
int sdummy(char*, int) { return 0; }
int gdummy(char*, int) { return 0; }
int fdummy(int, char*, int, int) { return 0; }
int cddummy(char*, int) { return 0; }
int grdummy(char*, int) { return 0; }
int cdummy(char*) { return 0; }
int pdummy(int) { return 0; }
}
