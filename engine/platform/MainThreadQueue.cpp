#include "engine/platform/MainThreadQueue.h"

#include <chrono>
#include <cmath>

namespace engine {

MainThreadQueue& MainThreadQueue::getInstance() {
  // Never destroyed: workers of other singletons may still post while the
  // process exits.
  static MainThreadQueue* instance = new MainThreadQueue();
  return *instance;
}

void MainThreadQueue::post(std::function<void()> call) {
  if (!call) return;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _pending.push_back(std::move(call));
  }
  _posted.notify_all();
}

void MainThreadQueue::runPending() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    batch.swap(_pending);
  }
  // Run outside the lock: a call may post again or clear the queue.
  for (auto& call : batch) call();
}

bool MainThreadQueue::waitForPending(double seconds) {
  if (!(seconds > 0)) seconds = 0;  // also catches NaN
  // Cap far beyond any time-out so the duration cast cannot overflow.
  seconds = std::fmin(seconds, 86400.0);
  auto timeout = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(seconds));
  std::unique_lock<std::mutex> lock(_mutex);
  return _posted.wait_for(lock, timeout, [this] { return !_pending.empty(); });
}

void MainThreadQueue::clear() {
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    dropped.swap(_pending);
  }
  // Destroyed outside the lock: a captured object's destructor may post.
}

}  // namespace engine
