#pragma once
#include <cstdarg>
#include <string>

namespace engine {

// printf-style formatting into a string; `args` is consumed.
std::string vformat(const char* format, va_list args);
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine
