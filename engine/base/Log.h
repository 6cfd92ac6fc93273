#pragma once
#include <cstdarg>
#include <functional>
#include <string>

namespace engine {

// Plain debug output in printf style; there are no levels.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Tests capture log lines; nullptr restores output to stderr.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);

}  // namespace engine
