// Small calculations the application's procedure language lacks.
#include <climits>

#include "module.h"

extern "C" {

char* int_to_ascii(int code) {
  static char buffer[2];
  buffer[0] = static_cast<char>(code & 0xFF);
  buffer[1] = '\0';
  return buffer;
}

// Truncating division's remainder. A divisor of 0, and INT_MIN by -1, would fault the
// processor; they give 0 (the true remainder in the second case).
int modulus(int dividend, int divisor) {
  if (divisor == 0 || (dividend == INT_MIN && divisor == -1)) return 0;
  return dividend % divisor;
}

}  // extern "C"
