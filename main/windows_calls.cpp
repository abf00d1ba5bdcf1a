// Window placement and size, through the runtime's windows; a handle arrives as an integer.
#include "module.h"
#include "runtime/windows.h"

extern "C" {

int showWindow(int window, int command) { return runtime::windows::show(window, command) ? 1 : 0; }

// Top of the Z order, at 1,1, shown.
int setWindowPos(int window, int width, int height) {
  return runtime::windows::set_position(window, 1, 1, width, height, runtime::windows::ShowWindowFlag) ? 1 : 0;
}

double getScreenHeight(int window) {
  int width = 0, height = 0;
  return runtime::windows::client_size(window, width, height) ? height : 0.0;
}

double getScreenWidth(int window) {
  int width = 0, height = 0;
  return runtime::windows::client_size(window, width, height) ? width : 0.0;
}

}  // extern "C"
