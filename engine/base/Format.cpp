/*
 * Formats into a std::string in two passes: vsnprintf measures the text, then writes it.
 */
#include "engine/base/Format.h"

#include <cstdio>

namespace engine {

std::string vformat(const char* format, va_list args) {
  va_list copy;
  // Measuring uses up an argument list, so it gets a copy and args stays fresh for the writing
  // pass.
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out;
  if (n > 0) {
    // One extra byte for the terminating zero: "abc" takes 4, then shrinks to 3.
    out.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(&out[0], out.size(), format, args);
    out.resize(static_cast<size_t>(n));
  }
  return out;
}

std::string format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = vformat(format, args);
  va_end(args);
  return out;
}

}  // namespace engine
