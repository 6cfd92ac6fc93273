/*
 * Spreads the numbered bands of one job over a pool of threads that starts empty and grows on
 * demand. run() queues one reference to a shared batch per helper, wakes the workers, then claims
 * bands beside them. The batch's counter hands out the bands, and its done count tells run() when
 * it may return.
 */
#include "engine/render/CanvasThreads.h"

#include <algorithm>
#include <atomic>

namespace engine {
namespace raster {

namespace {
// Set for good in a worker, and in a caller while it claims bands, so a nested run() never waits
// on the pool.
thread_local bool t_inBand = false;
constexpr int kMaxWorkers = 31;
}  // namespace

struct BandPool::Batch {
  const std::function<void(int)>* job = nullptr;
  int count = 0;
  std::atomic<int> next{0};
  std::mutex mutex;
  std::condition_variable finished;
  int done = 0;
};

BandPool& BandPool::shared() {
  static BandPool pool;
  return pool;
}

BandPool::~BandPool() {
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _stopping = true;
  }
  _wake.notify_all();
  for (std::thread& t : _workers) t.join();
}

// Call with _mutex held, as it guards _workers too.
void BandPool::grow(int workers) {
  workers = std::min(workers, kMaxWorkers);
  while (int(_workers.size()) < workers) _workers.emplace_back([this] { workerLoop(); });
}

void BandPool::workerLoop() {
  t_inBand = true;
  for (;;) {
    std::shared_ptr<Batch> batch;
    {
      std::unique_lock<std::mutex> lock(_mutex);
      _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
      if (_stopping) return;
      batch = std::move(_queue.front());
      _queue.pop_front();
    }
    work(*batch);
  }
}

// Bands are claimed one at a time, so a helper that starts late only finds none left; the
// job is touched only for claimed bands, all of which finish before run() returns.
void BandPool::work(Batch& batch) {
  for (;;) {
    int i = batch.next.fetch_add(1);
    if (i >= batch.count) return;
    (*batch.job)(i);
    // Counting under the mutex keeps the last notify from slipping between run()'s check and its
    // wait.
    std::lock_guard<std::mutex> lock(batch.mutex);
    if (++batch.done == batch.count) batch.finished.notify_all();
  }
}

void BandPool::run(int threads, int count, const std::function<void(int)>& job) {
  if (count <= 0) return;
  if (threads <= 1 || count == 1 || t_inBand) {
    for (int i = 0; i < count; ++i) job(i);
    return;
  }
  // Shared, since a helper may pop its entry after run() has returned.
  auto batch = std::make_shared<Batch>();
  batch->job = &job;
  batch->count = count;
  // The caller is one of the threads: 4 threads and 3 bands give 2 helpers.
  int helpers = std::min(threads, count) - 1;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    grow(helpers);
    for (int i = 0; i < helpers; ++i) _queue.push_back(batch);
  }
  _wake.notify_all();
  t_inBand = true;
  work(*batch);
  t_inBand = false;
  std::unique_lock<std::mutex> lock(batch->mutex);
  batch->finished.wait(lock, [&] { return batch->done == batch->count; });
}

}  // namespace raster
}  // namespace engine
