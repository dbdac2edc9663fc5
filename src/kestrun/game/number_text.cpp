// The number texts (see number_text.h).
#include "kestrun/game/number_text.h"

#include <charconv>
#include <string>

namespace kestrun {

char* put_two_digits(char* out, int a) {
  // A number below 10 (a negative one too) after a "0".
  if (a < 10) *out++ = '0';
  return std::to_chars(out, out + 11, a).ptr;
}

std::string instr(int a) {
  char buf[12];
  return std::string(buf, put_two_digits(buf, a));
}

}  // namespace kestrun
