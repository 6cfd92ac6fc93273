/*
 * Calendar time comes from a replaceable source, with std::time when none is set.
 */
#include "engine/platform/Clock.h"

#include <mutex>

namespace engine {
namespace {
std::mutex g_wallMutex;
std::function<std::time_t()> g_wallClock;
}  // namespace

std::time_t wallClockSeconds() {
  // Copied under the lock but called outside it, so a source may itself call setWallClock without
  // deadlock.
  std::function<std::time_t()> source;
  {
    std::lock_guard<std::mutex> lock(g_wallMutex);
    source = g_wallClock;
  }
  return source ? source() : std::time(nullptr);
}

void setWallClock(std::function<std::time_t()> source) {
  std::lock_guard<std::mutex> lock(g_wallMutex);
  g_wallClock = std::move(source);
}

}  // namespace engine
