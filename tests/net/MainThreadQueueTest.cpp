/*
 * Checks the engine's main-thread queue: calls posted from several threads wait there and run
 * later, in posting order, on the thread that calls runPending. The tests share the one instance
 * from getInstance, so the fixture empties it before and after each test. The posted closures
 * capture locals by reference, so each test drains or clears the queue before those locals go out
 * of scope.
 */
#include "engine/platform/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

using engine::MainThreadQueue;

namespace {

class MainThreadQueueTest : public ::testing::Test {
 protected:
  void SetUp() override { queue.clear(); }
  void TearDown() override { queue.clear(); }
  MainThreadQueue& queue = MainThreadQueue::getInstance();
};

TEST_F(MainThreadQueueTest, RunsInOrderAndLeavesCallsPostedMeanwhileForTheNextTick) {
  std::string trace;
  queue.post([&] {
    trace += "a";
    // Posted while the queue is being drained, so it has to wait for the second runPending: "ab"
    // first, then "abc". The third drain shows that nothing runs twice.
    queue.post([&] { trace += "c"; });
  });
  queue.post([&] { trace += "b"; });
  queue.runPending();
  EXPECT_EQ(trace, "ab");
  queue.runPending();
  EXPECT_EQ(trace, "abc");
  queue.runPending();
  EXPECT_EQ(trace, "abc");
}

TEST_F(MainThreadQueueTest, CallsFromOtherThreadsRunOnTheCallerOfRunPending) {
  std::thread::id ranOn;
  std::thread poster([&] { queue.post([&] { ranOn = std::this_thread::get_id(); }); });
  poster.join();
  queue.runPending();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(MainThreadQueueTest, WaitForPendingWakesOnPostAndOtherwiseTimesOut) {
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(queue.waitForPending(0.05));
  // A wait up to 5 ms short of the 50 ms asked for still passes.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(45));

  bool ran = false;
  std::thread poster([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    queue.post([&] { ran = true; });
  });
  start = std::chrono::steady_clock::now();
  EXPECT_TRUE(queue.waitForPending(10.0));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  poster.join();
  // waitForPending only reports that a call is queued; the call stays unrun until runPending.
  EXPECT_FALSE(ran);
  queue.runPending();
  EXPECT_TRUE(ran);
}

TEST_F(MainThreadQueueTest, ClearDropsWithoutRunning) {
  bool ran = false;
  queue.post([&] { ran = true; });
  queue.clear();
  EXPECT_FALSE(queue.waitForPending(0));
  queue.runPending();
  EXPECT_FALSE(ran);
}

TEST_F(MainThreadQueueTest, ManyPostersLoseNothing) {
  // A plain int is enough, because the increments run on this thread inside runPending and the
  // posters only queue them. 4 threads with 500 posts each give 2000.
  int count = 0;
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t) {
    posters.emplace_back([&] {
      for (int i = 0; i < 500; ++i) queue.post([&] { ++count; });
    });
  }
  for (auto& p : posters) p.join();
  queue.runPending();
  EXPECT_EQ(count, 2000);
}

}  // namespace
