/*
 * Formats a line and hands it to the sink if one is set, else to stderr.
 */
#include "engine/base/Log.h"

#include "engine/base/Format.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::mutex g_logMutex;
LogSink g_sink;
}  // namespace

void log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string line = vformat(format, args);
  va_end(args);
  std::lock_guard<std::mutex> lock(g_logMutex);
  if (g_sink) {
    // Runs with the mutex held, so lines arrive one at a time and a sink must not call log() or
    // setLogSink() itself.
    g_sink(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

void setLogSink(LogSink sink) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_sink = std::move(sink);
}

}  // namespace engine
