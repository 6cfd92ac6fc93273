// Runs the built jobsgame headless, as a process, against the demo pack and an in-process
// demo service, and looks at the screenshots and the settings it leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "RunnerProcess.h"
#include "host/DesktopHost.h"

namespace fs = std::filesystem;

namespace {

using e2e::readFile;
using e2e::RunResult;

constexpr const char* kInitPath = "/rpc/mobile/other/main/init/v2";
constexpr double kRunTimeLimitSeconds = 120;

class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(_folder.create("jobsgame-e2e"));
    _root = _folder.root();
    _writable = _folder.writable();
    _shots = _folder.shots();
    ASSERT_TRUE(e2e::startService(_service, "quiet"));
  }

  void TearDown() override {
    _service.stop();
    engine::KeyValueStore::getInstance().purgeForTests();
  }

  std::string serviceAddress() const { return e2e::serviceAddress(_service); }

  fs::path writeInput(const std::string& text) { return _folder.writeInput(text); }

  // The store file the game reads, changed from this process before a run.
  void storeBool(const std::string& key, bool value) { ASSERT_TRUE(e2e::storeBool(_writable, key, value)); }

  engine::KeyValueStore& storeAfterRun() { return e2e::openStore(_writable); }

  // Starts jobsgame with these arguments (no shell) and waits for it to exit.
  RunResult run(const std::vector<std::string>& arguments) {
    return e2e::runJobsgame(arguments, _root / "output.txt", kRunTimeLimitSeconds);
  }

  RunResult runHeadless(double seconds, const std::string& input, const std::vector<std::string>& more = {}) {
    return e2e::runHeadless(_folder, serviceAddress(), seconds, input, kRunTimeLimitSeconds, more);
  }

  engine::Image shot(const std::string& name) {
    EXPECT_TRUE(fs::exists(_folder.shot(name))) << _folder.shot(name);
    return _folder.loadShot(name);
  }

  static e2e::Rgba pixel(const engine::Image& image, int x, int y) { return e2e::pixel(image, x, y); }

  static bool near(const e2e::Rgba& a, const e2e::Rgba& b, int tolerance) { return e2e::nearPixel(a, b, tolerance); }

  size_t initRequests() const { return e2e::requestBodies(_service, kInitPath).size(); }

  e2e::RunFolder _folder;
  fs::path _root, _writable, _shots;
  demo::DemoService _service;
};

// Frame pixels (origin top-left) where the logo picture and the menu are compared.
constexpr int kProbes[][2] = {{20, 20}, {512, 307}, {1000, 600}, {300, 500}};

TEST_F(RunnerTest, FirstRunShowsTheLogoThenTheFirstRunBranch) {
  RunResult result = runHeadless(4.0, "# the splash lasts 2.5 s\n1.5 shot logo\n3.5 shot after\n");
  ASSERT_EQ(result.status, 0) << result.output;

  engine::Image logo = shot("logo");
  engine::Image after = shot("after");
  ASSERT_EQ(logo.getWidth(), 1024);
  ASSERT_EQ(logo.getHeight(), 614);
  engine::Image picture;
  ASSERT_TRUE(picture.initWithImageFile(std::string(DEMO_ASSETS_DIR) + "/main.jpg"));
  bool changed = false;
  for (const auto& probe : kProbes) {
    EXPECT_TRUE(near(pixel(logo, probe[0], probe[1]), pixel(picture, probe[0], probe[1]), 8))
        << "the logo screen shows main.jpg at " << probe[0] << "," << probe[1];
    changed |= !near(pixel(logo, probe[0], probe[1]), pixel(after, probe[0], probe[1]), 8);
  }
  EXPECT_TRUE(changed) << "the logo is still up after the splash";

  engine::KeyValueStore& store = storeAfterRun();
  EXPECT_FALSE(store.getBoolForKey("isCheckPrivacy", false));
  EXPECT_EQ(store.getIntegerForKey("is_korean", -1), 0);
  EXPECT_EQ(store.getStringForKey("service_host"), serviceAddress());
}

TEST_F(RunnerTest, WithTheConsentStoredTheMenuFollowsAndRunsRepeat) {
  storeBool("isCheckPrivacy", true);
  const std::string input = "1.5 shot logo\n4.0 shot menu\n";
  RunResult first = runHeadless(4.0, input);
  ASSERT_EQ(first.status, 0) << first.output;

  engine::Image logo = shot("logo");
  engine::Image menu = shot("menu");
  bool changed = false;
  for (const auto& probe : kProbes) {
    changed |= !near(pixel(logo, probe[0], probe[1]), pixel(menu, probe[0], probe[1]), 8);
  }
  EXPECT_TRUE(changed) << "the menu looks like the logo";
  EXPECT_TRUE(e2e::showsMenu(menu)) << "not the menu";

  // The clock waits for the service's answer, so a second run draws the same frames.
  std::string firstMenu = readFile(_shots / "menu.png");
  fs::remove_all(_shots);
  RunResult second = runHeadless(4.0, input);
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_TRUE(readFile(_shots / "menu.png") == firstMenu) << "two runs drew different menus";
  EXPECT_TRUE(e2e::showsMenu(shot("menu"))) << "not the menu the second time";
}

// Taps come in design points from the bottom left: one on the character under the finger
// changes that character only.
TEST_F(RunnerTest, ATapReachesTheMenuCharacterUnderIt) {
  storeBool("isCheckPrivacy", true);
  // At 3 s the menu has scrolled 0.5 s, and the second job character stands at x 630.
  RunResult tapped = runHeadless(3.5, "3.0 tap 630 410\n3.5 shot tapped\n");
  ASSERT_EQ(tapped.status, 0) << tapped.output;
  RunResult untouched = runHeadless(3.5, "3.5 shot untouched\n");
  ASSERT_EQ(untouched.status, 0) << untouched.output;

  engine::Image a = shot("tapped");
  engine::Image b = shot("untouched");
  ASSERT_EQ(a.getDataLen(), b.getDataLen());
  int left = a.getWidth(), right = -1, top = a.getHeight(), bottom = -1;
  for (int y = 0; y < a.getHeight(); ++y) {
    for (int x = 0; x < a.getWidth(); ++x) {
      if (near(pixel(a, x, y), pixel(b, x, y), 0)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  ASSERT_GE(right, 0) << "the tap changed nothing";
  // The character has scrolled on to about x 527 by the shot; it stands in the upper half.
  EXPECT_GE(left, 330);
  EXPECT_LE(right, 730);
  EXPECT_LE(bottom, 340) << "rows from the top " << top << " to " << bottom;
}

TEST_F(RunnerTest, TheBackKeyReachesTheMenu) {
  storeBool("isCheckPrivacy", true);
  RunResult pressed = runHeadless(4.0, "3.5 key back\n4.0 shot pressed\n");
  ASSERT_EQ(pressed.status, 0) << pressed.output;
  RunResult untouched = runHeadless(4.0, "4.0 shot untouched\n");
  ASSERT_EQ(untouched.status, 0) << untouched.output;
  // The menu asks whether to quit.
  EXPECT_FALSE(readFile(_shots / "pressed.png") == readFile(_shots / "untouched.png"));
}

TEST_F(RunnerTest, AcceptingTheConsentOpensTheMenuAndIsKept) {
  // The two consent rows, then Accept, on the 840 x 440 consent picture in the middle.
  RunResult result = runHeadless(5.5,
                                 "3.0 tap 418 362\n"
                                 "3.2 tap 418 274\n"
                                 "3.4 shot consent\n"
                                 "3.6 tap 512 176\n"
                                 "5.5 shot menu\n");
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(initRequests(), 1u) << "the menu after the consent asks the service";
  EXPECT_TRUE(storeAfterRun().getBoolForKey("isCheckPrivacy", false));

  engine::Image consent = shot("consent");
  engine::Image menu = shot("menu");
  bool changed = false;
  for (const auto& probe : kProbes) {
    changed |= !near(pixel(consent, probe[0], probe[1]), pixel(menu, probe[0], probe[1]), 8);
  }
  EXPECT_TRUE(changed) << "the consent scene is still up";
}

// A slow answer takes real time only: the game sees the same frames as with a quick one.
TEST_F(RunnerTest, TheClockWaitsForTheServiceAnswer) {
  const std::string input = "2.6 shot asked\n3.0 shot answered\n5.0 shot later\n";
  ASSERT_TRUE(_service.setScenario("normal"));
  storeBool("isCheckPrivacy", true);
  RunResult quick = runHeadless(5.0, input);
  ASSERT_EQ(quick.status, 0) << quick.output;
  std::vector<std::string> quickShots;
  for (const char* name : {"asked", "answered", "later"}) quickShots.push_back(readFile(_shots / (std::string(name) + ".png")));

  // Fresh folders, so the pictures are fetched again as in the quick run.
  fs::remove_all(_shots);
  fs::remove_all(_writable);
  fs::create_directories(_writable);
  ASSERT_TRUE(_service.setScenario("slow"));
  _service.setSlowDelay(1.0);
  storeBool("isCheckPrivacy", true);
  auto started = std::chrono::steady_clock::now();
  RunResult slow = runHeadless(5.0, input);
  ASSERT_EQ(slow.status, 0) << slow.output;
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << "the answer was not slow";
  EXPECT_EQ(initRequests(), 2u);
  int i = 0;
  for (const char* name : {"asked", "answered", "later"}) {
    EXPECT_TRUE(readFile(_shots / (std::string(name) + ".png")) == quickShots[i++]) << name << " differs";
  }
}

TEST_F(RunnerTest, TheGameEndingEndsTheRun) {
  storeBool("isCheckPrivacy", true);
  // Offline, the menu shows the network-error popup; its button ends the game.
  RunResult result = runHeadless(30.0, "3.5 shot popup\n4.0 tap 512 191\n4.5 shot after\n", {"--offline"});
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_TRUE(fs::exists(_shots / "popup.png"));
  EXPECT_FALSE(fs::exists(_shots / "after.png")) << "the run went on after the game ended";
}

TEST_F(RunnerTest, OfflineTheMenuNeverCallsTheService) {
  storeBool("isCheckPrivacy", true);
  RunResult result = runHeadless(3.5, "3.5 shot menu\n", {"--offline"});
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_TRUE(fs::exists(_shots / "menu.png"));
  EXPECT_EQ(_service.requests().size(), 0u);
}

TEST_F(RunnerTest, TheSplashWaitsInTheBackground) {
  // 0.5 s of splash, 3 s away, then 1 s more: still the logo, now fully shown.
  RunResult result =
      runHeadless(4.5, "0.5 background\n3.5 foreground\n4.5 shot back\n");
  ASSERT_EQ(result.status, 0) << result.output;
  engine::Image back = shot("back");
  engine::Image picture;
  ASSERT_TRUE(picture.initWithImageFile(std::string(DEMO_ASSETS_DIR) + "/main.jpg"));
  for (const auto& probe : kProbes) {
    EXPECT_TRUE(near(pixel(back, probe[0], probe[1]), pixel(picture, probe[0], probe[1]), 8))
        << "not the logo at " << probe[0] << "," << probe[1];
  }
}

// A wait line met early drops what comes before it and moves every later time, the end of
// the run too; one met late holds the input; one never met stops the run with status 1.
TEST_F(RunnerTest, AWaitLineMeetsTheGameWhereverItIs) {
  storeBool("isCheckPrivacy", true);
  // The menu is up at 2.5 s; the back key shows its quit box at once.
  RunResult early = runHeadless(40.5,
                                "3 key back\n"
                                "20 shot dropped\n"
                                "40 wait toast 5\n"
                                "40 shot met\n"
                                "40.5 shot last\n"
                                "41 shot beyond-the-end\n");
  ASSERT_EQ(early.status, 0) << early.output;
  EXPECT_NE(early.output.find("input line 3: 'toast' shows at frame 181; 1 event(s) before it dropped"),
            std::string::npos)
      << early.output;
  EXPECT_FALSE(fs::exists(_shots / "dropped.png"));
  EXPECT_TRUE(fs::exists(_shots / "met.png"));
  EXPECT_TRUE(fs::exists(_shots / "last.png"));
  EXPECT_FALSE(fs::exists(_shots / "beyond-the-end.png")) << "the end of the run did not move with the wait";

  // The firefighter's button at 3 s; its job scene runs some seconds later, after the
  // run's end as the input gives it.
  RunResult late = runHeadless(3.6, "3 tap 122 228\n3.5 wait itemSlotLayer 15\n3.5 shot job\n");
  ASSERT_EQ(late.status, 0) << late.output;
  const std::string shown = "input line 2: 'itemSlotLayer' shows at frame ";
  const size_t at = late.output.find(shown);
  ASSERT_NE(at, std::string::npos) << late.output;
  EXPECT_GT(std::stoi(late.output.substr(at + shown.size())), 4 * 60) << "it did not hold";
  EXPECT_TRUE(fs::exists(_shots / "job.png"));

  // A finger down on the firefighter's button when a wait is met is lifted there, so the
  // button opens its job.
  RunResult lifted = runHeadless(30, "3 down 122 228\n3.1 key back\n3.2 wait toast 5\n3.3 wait itemSlotLayer 15\n");
  EXPECT_EQ(lifted.status, 0) << lifted.output;

  RunResult never = runHeadless(60, "1 wait noSuchNode 2\n4 shot after\n");
  EXPECT_EQ(never.status, 1) << never.output;
  EXPECT_NE(never.output.find("input line 1: no 'noSuchNode' after 2.0 s; the run stops"), std::string::npos)
      << never.output;
  EXPECT_FALSE(fs::exists(_shots / "after.png"));
}

TEST_F(RunnerTest, ABadInputLineIsNamedAndRefused) {
  struct Case {
    const char* input;
    int line;
  };
  const Case cases[] = {
      {"1 tap 10\n", 1},
      {"# fine\n\n1 tap 10 20 30\n", 3},
      {"x tap 1 2\n", 1},
      {"-1 tap 1 2\n", 1},
      {"1 jump 1 2\n", 1},
      {"1 tap nan 2\n", 1},
      {"2 shot a\n1 shot b\n", 2},
      {"1 up 3 4\n", 1},
      {"1 down 3 4\n2 down 3 4\n", 2},
      {"1 key home\n", 1},
      {"1 shot ../escape\n", 1},
      {"1 shot dir/name\n", 1},
      {"1 shot ..\n", 1},
      {"1 background now\n", 1},
  };
  for (const Case& c : cases) {
    RunResult result = runHeadless(1.0, c.input);
    EXPECT_EQ(result.status, 2) << c.input << result.output;
    std::string where = "input.txt:" + std::to_string(c.line) + ":";
    EXPECT_NE(result.output.find(where), std::string::npos) << c.input << result.output;
  }
  EXPECT_FALSE(fs::exists(_root / "escape.png"));
  EXPECT_EQ(_service.requests().size(), 0u) << "a refused file starts no game";
}

TEST_F(RunnerTest, ABadCommandLineIsRefused) {
  const std::vector<std::vector<std::string>> cases = {
      {"--headless"},
      {"--seconds", "3"},
      {"--headless", "--seconds", "0"},
      {"--headless", "--seconds", "inf"},
      {"--headless", "--seconds", "2", "--service", "nohost"},
      {"--headless", "--seconds", "2", "--service", "a b:80"},
      {"--headless", "--seconds", "2", "--service", "host:70000"},
      {"--headless", "--seconds", "2", "--story", "x"},
      {"--headless", "--seconds", "2", "--shuffle-seed", "-1"},
      {"--headless", "--seconds", "2", "--shuffle-seed", "0x10"},
      {"--headless", "--seconds", "2", "--wall-clock", "-1"},
      {"--headless", "--seconds", "2", "--wall-clock", "1.5"},
      {"--headless", "--seconds", "2", "--wall-clock", "2147483648"},
      {"--headless", "--seconds", "2", "--wall-clock", "soon"},
      {"--wall-clock", "1767225602"},
      {"--headless", "--seconds", "2", "--assets", (_root / "none").string()},
      {"--headless", "--seconds", "2", "--input", (_root / "none.txt").string()},
      {"--frobnicate"},
      {"--writable"},
      {"--set", "isCheckPrivacy=on"},
      {"--set", "service_host=127.0.0.1:9"},
      {"--set", "host_wifi"},
      {"--set", "=on"},
      {"--set", "host_wifi=yes"},
      {"--set", "host_version_code=0"},
      {"--set", "host_version_code=1000000"},
      {"--set", "host_country=K R"},
      {"--set", "host_package_id="},
      {"--set", "policy_host=nohost"},
  };
  for (const auto& arguments : cases) {
    RunResult result = run(arguments);
    EXPECT_EQ(result.status, 2) << arguments[0] << " " << result.output;
    EXPECT_NE(result.output.find("jobsgame: "), std::string::npos) << result.output;
  }
  // Shots asked for without a folder to put them in.
  RunResult noShots = run({"--headless", "--seconds", "1", "--assets", DEMO_ASSETS_DIR,
                           "--input", writeInput("0.5 shot a\n").string()});
  EXPECT_EQ(noShots.status, 2) << noShots.output;
  // A story the pack does not hold (the demo pack has story 0 only), refused before
  // anything is stored.
  RunResult noStory = run({"--headless", "--seconds", "1", "--assets", DEMO_ASSETS_DIR, "--writable",
                           _writable.string(), "--service", serviceAddress(), "--story", "5"});
  EXPECT_EQ(noStory.status, 2) << noStory.output;
  EXPECT_NE(noStory.output.find("holds no story 5"), std::string::npos) << noStory.output;
  EXPECT_FALSE(fs::exists(_writable / engine::KeyValueStore::kFileName));
}

// With no display SDL falls back on a driver that shows nothing, where the window would run
// for ever unseen: the runner refuses unless SDL_VIDEODRIVER names that driver.
TEST_F(RunnerTest, WithNoDisplayTheWindowDoesNotStart) {
  const std::vector<std::string> arguments = {"--assets", DEMO_ASSETS_DIR, "--writable", _writable.string(),
                                              "--offline"};
  const std::vector<std::vector<std::string>> environments = {
      {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
      {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11"},
  };
  for (const auto& environment : environments) {
    RunResult result = e2e::runJobsgame(arguments, _root / "output.txt", kRunTimeLimitSeconds, environment);
    EXPECT_EQ(result.status, 1) << environment.back() << " " << result.output;
    EXPECT_NE(result.output.find("jobsgame: no display: "), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("(try --headless)"), std::string::npos) << result.output;
  }
}

TEST_F(RunnerTest, AnInputFileMayStartWithAByteOrderMark) {
  RunResult result = runHeadless(1.0, "\xEF\xBB\xBF" "0.5 shot marked\n");
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_TRUE(fs::exists(_shots / "marked.png"));
}

// --set stores the host's settings through the store, so the stored consent stays; the
// policy pages and the content files follow --service unless --set points them elsewhere.
TEST_F(RunnerTest, SettingsAndAddressesGoThroughTheStore) {
  const std::string view = "3.0 tap 812 362\n";  // the consent's View link of the terms
  RunResult first = runHeadless(3.5, view, {"--set", "host_open_pages=off", "--set", "host_version_code=12",
                                            "--set", "host_country=US", "--set", "host_wifi=off"});
  ASSERT_EQ(first.status, 0) << first.output;
  EXPECT_NE(first.output.find("host: web view http://" + serviceAddress() + "/policy/en/service/"), std::string::npos)
      << first.output;
  {
    engine::KeyValueStore& store = storeAfterRun();
    EXPECT_EQ(store.getStringForKey("policy_host"), serviceAddress());
    EXPECT_EQ(store.getStringForKey("content_host"), serviceAddress());
    const host::DesktopHostOptions host = host::DesktopHostOptions::fromSettings();
    EXPECT_FALSE(host.openPages);
    EXPECT_EQ(host.versionCode, 12);
    EXPECT_EQ(host.countryCode, "US");
    EXPECT_FALSE(host.wifiConnected);
    EXPECT_TRUE(host.networkConnected) << "a setting not given is left as it was";
  }

  storeBool("isCheckPrivacy", true);
  RunResult second = runHeadless(0.5, "", {"--set", "policy_host=127.0.0.1:9", "--set", "host_wifi=on"});
  ASSERT_EQ(second.status, 0) << second.output;
  engine::KeyValueStore& store = storeAfterRun();
  EXPECT_TRUE(store.getBoolForKey("isCheckPrivacy", false)) << "the stored consent was lost";
  EXPECT_EQ(store.getStringForKey("policy_host"), "127.0.0.1:9");
  EXPECT_EQ(store.getStringForKey("content_host"), serviceAddress());
  const host::DesktopHostOptions host = host::DesktopHostOptions::fromSettings();
  EXPECT_TRUE(host.wifiConnected);
  EXPECT_EQ(host.versionCode, 12) << "kept from the run before";
}

}  // namespace
