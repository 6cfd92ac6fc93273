#pragma once
// Private to the canvas: the shared pool that draws horizontal bands in parallel.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace raster {

class BandPool {
 public:
  static BandPool& shared();
  ~BandPool();

  // Runs job(i) for every i in [0, count) on up to `threads` threads, the caller's included,
  // and returns when all have run. Called from inside a job, it runs everything inline.
  void run(int threads, int count, const std::function<void(int)>& job);

 private:
  struct Batch;
  BandPool() = default;
  void grow(int workers);
  void workerLoop();
  static void work(Batch& batch);

  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<std::shared_ptr<Batch>> _queue;
  std::vector<std::thread> _workers;
  bool _stopping = false;
};

}  // namespace raster
}  // namespace engine
