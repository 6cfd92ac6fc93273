#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Calls handed over from any thread, run on the main thread at the start of
// the next tick.
class MainThreadQueue {
 public:
  static MainThreadQueue& getInstance();

  // Any thread.
  void post(std::function<void()> call);

  // Main thread. Runs what was queued before this call, in order; calls
  // posted while it runs wait for the next tick.
  void runPending();

  // Blocks until something is queued or the time passes; true when something
  // is queued. Lets a headless run wait for network answers instead of spinning.
  bool waitForPending(double seconds);

  // Drops every queued call without running it.
  void clear();

 private:
  MainThreadQueue() = default;

  std::mutex _mutex;
  std::condition_variable _posted;
  std::vector<std::function<void()>> _pending;
};

}  // namespace engine
