#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "common/Util.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MainThreadQueue.h"
#include "host/TestHost.h"
#include "online/CommonRPC.h"
#include "tools/demo-service/DemoService.h"

namespace onlinetest {

namespace fs = std::filesystem;

// Runs queued main-thread calls until done() or the time is up, as the
// headless runner's tick loop does.
inline bool pumpUntil(const std::function<bool()>& done, double seconds = 60.0) {
  auto& queue = engine::MainThreadQueue::getInstance();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    queue.runPending();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    queue.waitForPending(0.02);
  }
}

// Keeps pumping for a while, for checks that something does not happen.
inline void pumpFor(double seconds) {
  pumpUntil([] { return false; }, seconds);
}

inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh writable folder inside a scratch folder of its own, and an empty
// settings store in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    char dirTemplate[] = "/tmp/online-rpc-XXXXXX";
    if (mkdtemp(dirTemplate)) root_ = dirTemplate;
    writable_ = root_ / "writable";
    fs::create_directories(writable_);
    engine::MainThreadQueue::getInstance().clear();
    engine::FileUtils::getInstance().setWritablePath(writable_.string());
    engine::KeyValueStore::getInstance().purgeForTests();
  }
  ~ScratchFolder() {
    engine::MainThreadQueue::getInstance().clear();
    engine::KeyValueStore::getInstance().purgeForTests();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const fs::path& root() const { return root_; }
  const fs::path& writable() const { return writable_; }
  // The writable path as the game sees it, ending in "/".
  std::string writablePath() const { return engine::FileUtils::getInstance().getWritablePath(); }

 private:
  fs::path root_;
  fs::path writable_;
};

// The game's side of one start-up: a fresh store and shared state, a test host,
// the demo service on a free loopback port and a client of its own pointed at it.
class RpcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Util::destroyInstance();
    testHost.install();
    ASSERT_TRUE(service.start());
    CommonRPC::setServiceHost("127.0.0.1:" + std::to_string(service.port()));
    CommonRPC::setContentHost("127.0.0.1:" + std::to_string(service.port()));
  }
  void TearDown() override { Util::destroyInstance(); }

  Util* util() { return Util::getInstance(); }

  // As at a new start of the app: empty store and writable folder, new shared
  // state, nothing logged or recorded.
  void freshStart() {
    Util::destroyInstance();
    engine::MainThreadQueue::getInstance().clear();
    engine::KeyValueStore::getInstance().purgeForTests();
    for (const auto& entry : fs::directory_iterator(scratch.writable())) fs::remove_all(entry.path());
    CommonRPC::setServiceHost("127.0.0.1:" + std::to_string(service.port()));
    CommonRPC::setContentHost("127.0.0.1:" + std::to_string(service.port()));
    service.clearRequests();
    testHost.clearCalls();
  }

  // The answer text with every "$BASE" replaced by the service's address.
  std::string withBase(std::string text) const {
    const std::string base = service.baseUrl();
    for (size_t at = text.find("$BASE"); at != std::string::npos; at = text.find("$BASE", at + base.size())) {
      text.replace(at, 5, base);
    }
    return text;
  }

  // Starts the request and pumps until the callback has answered.
  bool startAndWait(CommonRPC& client) {
    results.clear();
    client.startNetwork([this](bool ok) { results.push_back(ok); });
    EXPECT_TRUE(pumpUntil([this] { return !results.empty(); })) << "no result";
    return !results.empty() && results.front();
  }

  // The requests of one method, as "METHOD target", in the order the service saw them.
  std::vector<std::string> logged(const std::string& method = std::string()) const {
    std::vector<std::string> out;
    for (const auto& r : service.requests()) {
      if (method.empty() || r.method == method) out.push_back(r.method + " " + r.target);
    }
    return out;
  }

  ScratchFolder scratch;
  host::TestHost testHost;
  demo::DemoService service;
  CommonRPC rpc;
  std::vector<bool> results;
};

}  // namespace onlinetest
