#include "AppStateFixture.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "common/HostBridge.h"
#include "host/DesktopHost.h"
#include "host/Methods.h"

namespace {

using DesktopHostTest = AppStateTest;

TEST_F(DesktopHostTest, AnswersFromItsOptionsAndTheAssetFolder) {
  writeFile(assets() + "main.jpg", {1});
  writeFile(assets() + "story0_1_en/page.json", {1});
  // This file really exists, one level above the asset folder, so the 0 expected for
  // "../secret.txt" comes from the path being refused and not from a missing file.
  writeFile(root_ + "/secret.txt", {1});
  host::DesktopHostOptions options;
  options.assetsDir = assets();
  options.networkConnected = false;
  options.versionCode = 7;
  options.packageId = "com.example.demo";
  options.countryCode = "US";
  host::DesktopHost desktop(options);
  desktop.install();
  Util* util = Util::getInstance();

  EXPECT_FALSE(util->isWifiConnected());  // no Wi-Fi without a network
  EXPECT_FALSE(util->isNetWorkConnected());
  EXPECT_EQ(util->getVersionCode(), 7);
  EXPECT_EQ(util->getPackageID(), "com.example.demo");
  EXPECT_EQ(util->get_country(), "US");

  const std::pair<std::string, int> files[] = {
      {"main.jpg", 1},
      {"story0_1_en/page.json", 1},
      {"story0_1_en", 0},  // a folder
      {"missing.png", 0},
      {"../secret.txt", 0},
      {"story0_1_en/../main.jpg", 0},
      {assets() + "main.jpg", 0},  // absolute
      {"", 0},
  };
  // Only a relative path to a regular file that does not climb with ".." gets 1. Even
  // "story0_1_en/../main.jpg", which would end at an existing asset, gets 0.
  for (const auto& [name, answer] : files) {
    SCOPED_TRACE(name);
    EXPECT_EQ(hostbridge::callInt(host::kIsFileInAssets, name, -1), answer);
  }
}

TEST_F(DesktopHostTest, VersionCodeStaysInTheRangeTheServiceKnows) {
  // Values outside 1 to 999999 become 1 and are not moved to the nearest bound: 1000000 gives 1,
  // not 999999.
  const std::pair<int, int> cases[] = {{1, 1}, {999999, 999999}, {0, 1}, {-5, 1}, {1000000, 1}};
  for (auto [given, used] : cases) {
    host::DesktopHostOptions options;
    options.versionCode = given;
    host::DesktopHost desktop(options);
    desktop.install();
    // The same Util serves every case, so its answer has to follow the host installed last.
    EXPECT_EQ(Util::getInstance()->getVersionCode(), used) << given;
  }
}

TEST_F(DesktopHostTest, StoredSettingsOverrideTheDefaults) {
  auto& store = engine::KeyValueStore::getInstance();
  // Read while the store is still empty, so these are the built-in values; the second read further
  // down picks up what was stored in between.
  host::DesktopHostOptions defaults = host::DesktopHostOptions::fromSettings();
  EXPECT_TRUE(defaults.networkConnected);
  EXPECT_FALSE(defaults.openPages);
  EXPECT_EQ(defaults.versionCode, 1);
  store.setBoolForKey("host_network", false);
  store.setIntegerForKey("host_version_code", 12);
  store.setStringForKey("host_package_id", "com.example.stored");
  store.setBoolForKey("host_open_pages", true);
  host::DesktopHostOptions stored = host::DesktopHostOptions::fromSettings();
  EXPECT_FALSE(stored.networkConnected);
  EXPECT_EQ(stored.versionCode, 12);
  EXPECT_EQ(stored.packageId, "com.example.stored");
  EXPECT_TRUE(stored.openPages);
}

TEST_F(DesktopHostTest, StorePageSendsTheAppAwayAndBackOnLaterTicks) {
  std::vector<std::string> seen;
  host::DesktopHostOptions options;
  // The callbacks write to seen by reference, so it is declared before the host and outlives it.
  options.enterBackground = [&seen] { seen.push_back("background"); };
  options.enterForeground = [&seen] { seen.push_back("foreground"); };
  host::DesktopHost desktop(options);
  desktop.install();
  auto& queue = engine::MainThreadQueue::getInstance();

  Util::getInstance()->move_app("com.example.other");
  EXPECT_TRUE(seen.empty());
  // Each runPending call performs one step. Going to the background and coming back must not share
  // a pass, or the game would get no tick in between.
  queue.runPending();
  EXPECT_EQ(seen, (std::vector<std::string>{"background"}));
  queue.runPending();
  EXPECT_EQ(seen, (std::vector<std::string>{"background", "foreground"}));

  // Web pages and video links leave the app where it is.
  Util::getInstance()->openNativeWebView("https://example.com/policy/en/service/");
  hostbridge::callVoid(host::kMoveYoutube, std::string("https://example.com/video"));
  queue.runPending();
  EXPECT_EQ(seen.size(), 2u);
}

// Kept outside the test because the hook is a lambda without captures and can only reach a
// variable of static lifetime.
MainScene* resumed = nullptr;

TEST_F(DesktopHostTest, EventPageComesBackThroughTheGamesEntryPointNextTick) {
  host::DesktopHost desktop(host::DesktopHostOptions{});
  desktop.install();
  Util::getInstance();
  // Supplies a distinct, aligned address and nothing more: no MainScene is constructed in it, so
  // the hook may store and compare the pointer but must not follow it.
  alignas(std::max_align_t) static unsigned char menuStandIn[64];
  mainScene = reinterpret_cast<MainScene*>(menuStandIn);
  resumed = nullptr;
  setMainSceneResumeHook([](MainScene* menu) { resumed = menu; });

  Util::getInstance()->moveEventWebView("https://example.com/event/1");
  EXPECT_EQ(resumed, nullptr);
  engine::MainThreadQueue::getInstance().runPending();
  EXPECT_EQ(resumed, mainScene);

  // Both are globals that would outlast this test, so they are cleared for the ones that follow.
  mainScene = nullptr;
  setMainSceneResumeHook(nullptr);
}

// Needs no fixture, as the check works on the text alone. The scheme has to be http or https at
// the very start, and a space or line break anywhere rejects the address.
TEST(DesktopHostUrls, OnlyPlainWebAddressesAreOpened) {
  const std::pair<const char*, bool> cases[] = {
      {"https://example.com/a?b=c&d=e", true},
      {"http://127.0.0.1:2021/event", true},
      {"https://example.com/a;b$(c)`d`", true},  // one argument, never a shell: harmless
      {"--help", false},
      {"-https://example.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--x", false},
      {"", false},
  };
  for (const auto& [url, ok] : cases) EXPECT_EQ(host::isOpenableUrl(url), ok) << url;
}

// The browser is started with the address as its one argument, however it looks.
TEST_F(DesktopHostTest, BrowserGetsTheAddressAsOneArgument) {
  const std::string record = root_ + "/args.txt";
  // Set before the page is opened, because a child process takes its environment from the parent
  // at launch.
  setenv("RECORD_ARGS_TO", record.c_str(), 1);
  host::DesktopHostOptions options;
  options.openPages = true;
  options.browser = TEST_FIXTURES_DIR "/app_state/record-args.sh";
  host::DesktopHost desktop(options);
  desktop.install();
  // A shell would split this at the semicolon, create the pwned file and expand $(id). The test
  // expects the text to arrive unchanged and that file to be absent.
  const std::string url = "https://example.com/a;touch${IFS}" + root_ + "/pwned&x=$(id)";

  Util::getInstance()->openNativeWebView(url);

  std::string lines;
  // The browser runs alongside the test, so its record is polled every 10 ms for up to about 2 s,
  // stopping at the first content.
  for (int i = 0; i < 200 && lines.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(record);
    lines.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  unsetenv("RECORD_ARGS_TO");
  // The record holds the argument count, then the argument itself.
  EXPECT_EQ(lines, "1\n" + url + "\n");
  EXPECT_FALSE(std::filesystem::exists(root_ + "/pwned"));

  // Refused addresses never reach the browser.
  std::filesystem::remove(record);
  setenv("RECORD_ARGS_TO", record.c_str(), 1);
  Util::getInstance()->openNativeWebView("--new-window");
  Util::getInstance()->move_app("com.example;rm");
  // An absence cannot be polled for, so this waits a fixed time in which a wrongly started browser
  // could write its record, removed above.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  unsetenv("RECORD_ARGS_TO");
  EXPECT_FALSE(std::filesystem::exists(record));
}

}  // namespace
