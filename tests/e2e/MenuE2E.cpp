// A first run of jobsgame, headless, against the demo service: the logo, the consent
// accepted by taps, the main menu with its header and job buttons, the two event popups
// closed by taps and the promotion popup, with a screenshot of each.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/KeyValueStore.h"
#include "engine/render/Image.h"
#include "tools/demo-service/DemoService.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr double kRunLimitSeconds = 120;

// The run, in seconds since launch; taps and probes in design points from the bottom left.
// The splash lasts 2.5 s; the consent picture is 840 x 440 in the middle, its rows at
// y 362 and 274 and Accept at y 176; the menu follows 1.5 s after Accept. An event picture
// is 560 x 400 in the middle with its close button 20 points in from its top right corner,
// a promotion picture 700 x 440.
constexpr const char* kInput =
    "1.5 shot logo\n"
    "3.0 shot consent\n"
    "3.2 tap 418 362\n"
    "3.4 tap 418 274\n"
    "3.6 shot consent_ticked\n"
    "3.8 tap 512 176\n"
    "6.0 shot event_1\n"
    "6.2 tap 772 487\n"
    "6.8 shot event_2\n"
    "7.0 tap 772 487\n"
    "7.6 shot promotion\n"
    "7.8 tap 842 507\n"
    "8.4 shot menu\n";

struct Rgb {
  int r, g, b;
};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class MenuE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "jobsgame-menu-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    writable = root / "writable";
    shots = root / "shots";
    fs::create_directories(writable);
    ASSERT_TRUE(service.setScenario("normal"));
    service.setServerTime(1.0e12);
    ASSERT_TRUE(service.start(0));
  }

  void TearDown() override {
    service.stop();
    engine::KeyValueStore::getInstance().purgeForTests();
    // Kept for a look when the run went wrong, or when MENU_E2E_KEEP is set.
    if (HasFailure() || std::getenv("MENU_E2E_KEEP")) {
      std::fprintf(stderr, "screenshots kept in %s\n", shots.c_str());
      return;
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  // Runs jobsgame headless with the input (no shell) and returns its exit status.
  int runHeadless(double seconds, const std::string& input, std::string& output) {
    fs::path inputFile = root / "input.txt";
    std::ofstream(inputFile, std::ios::binary) << input;
    fs::path log = root / "output.txt";
    std::vector<std::string> words = {JOBSGAME_PATH,     "--headless", "--seconds",       std::to_string(seconds),
                                      "--assets",        DEMO_ASSETS_DIR, "--writable",   writable.string(),
                                      "--service",       "127.0.0.1:" + std::to_string(service.port()),
                                      "--input",         inputFile.string(), "--shots",   shots.string()};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t child = 0;
    int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << JOBSGAME_PATH;
      return -1;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kRunLimitSeconds);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        ADD_FAILURE() << "jobsgame did not exit within " << kRunLimitSeconds << " s";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    output = readFile(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  engine::Image shot(const std::string& name) {
    engine::Image image;
    fs::path path = shots / (name + ".png");
    EXPECT_TRUE(image.initWithImageFile(path.string())) << path;
    return image;
  }

  // The colour at a design point (origin bottom left) of a 1024 x 614 shot.
  static Rgb at(const engine::Image& image, int x, int y) {
    int row = image.getHeight() - 1 - y;
    if (x < 0 || row < 0 || x >= image.getWidth() || row >= image.getHeight()) return {-1, -1, -1};
    const uint8_t* p = image.getData() + (static_cast<size_t>(row) * image.getWidth() + x) * 4;
    return {p[0], p[1], p[2]};
  }

  static bool near(const Rgb& a, const Rgb& b, int tolerance = 10) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
  }

  std::vector<std::string> requestsTo(const std::string& path) const {
    std::vector<std::string> bodies;
    for (const demo::LoggedRequest& r : service.requests()) {
      if (r.target == path) bodies.push_back(r.body);
    }
    return bodies;
  }

  fs::path root, writable, shots;
  demo::DemoService service;
};

TEST_F(MenuE2E, FirstRunFromTheLogoThroughTheConsentToTheMenuAndItsPopups) {
  std::string output;
  ASSERT_EQ(runHeadless(9.0, kInput, output), 0) << output;

  // The consent's ticks show where the rows were tapped.
  engine::Image consent = shot("consent");
  engine::Image ticked = shot("consent_ticked");
  EXPECT_FALSE(near(at(consent, 190, 362), at(ticked, 190, 362), 4)) << "the first row is not ticked";
  EXPECT_FALSE(near(at(consent, 190, 274), at(ticked, 190, 274), 4)) << "the second row is not ticked";

  // Each popup shows its own picture (the demo service's colours) in the middle.
  struct PopupShot {
    const char* name;
    Rgb colour;
  };
  const PopupShot popups[] = {
      {"event_1", {60, 150, 220}}, {"event_2", {90, 190, 90}}, {"promotion", {170, 90, 200}}};
  for (const PopupShot& p : popups) {
    SCOPED_TRACE(p.name);
    engine::Image image = shot(p.name);
    ASSERT_EQ(image.getWidth(), 1024);
    EXPECT_TRUE(near(at(image, 300, 307), p.colour)) << "not the popup's picture";
    // Beyond the picture the menu shows through the dimmed screen.
    EXPECT_FALSE(near(at(image, 100, 307), p.colour));
  }

  // The bare menu: the header pictures at the top left, undimmed.
  engine::Image menu = shot("menu");
  EXPECT_TRUE(near(at(menu, 102, 540), {230, 120, 40})) << "no promoted-app button";
  EXPECT_TRUE(near(at(menu, 216, 550), {220, 40, 40})) << "no video-channel button";
  EXPECT_FALSE(near(at(menu, 300, 307), {170, 90, 200})) << "the promotion is still up";

  // What the service heard: one start-up request, the header's show, both events shown,
  // then the promotion's show.
  EXPECT_EQ(requestsTo("/rpc/mobile/other/main/init/v2").size(), 1u);
  std::vector<std::string> events = requestsTo("/rpc/mobile/advertise/event");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_NE(events[0].find("event_name=spring_party"), std::string::npos);
  EXPECT_NE(events[1].find("event_name=star_week"), std::string::npos);
  std::vector<std::string> shows = requestsTo("/rpc/mobile/advertise/show");
  ASSERT_EQ(shows.size(), 2u);
  EXPECT_NE(shows[0].find("home=1"), std::string::npos);
  EXPECT_NE(shows[1].find("popup_package=org.demo.promo.paint"), std::string::npos);

  // Kept for the next run: the consent, both events snoozed, the rotation moved on.
  engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
  store.purgeForTests();
  store.setStoreFile((writable / engine::KeyValueStore::kFileName).string());
  EXPECT_TRUE(store.getBoolForKey("isCheckPrivacy", false));
  EXPECT_EQ(store.getIntegerForKey("popup_index", -1), 1);
  const std::string fixDate = std::to_string(static_cast<double>(static_cast<float>(1612345678000.0)));
  for (const char* key : {"1", "2"}) {
    EXPECT_GT(store.getFloatForKey("event_" + std::string(key) + "_" + fixDate, 0), 1.0e12f) << "event " << key;
  }
  for (const char* picture : {"header_more.png", "header_youtube.png", "event_1.png", "event_2.png", "promo_1.png"}) {
    EXPECT_TRUE(fs::exists(writable / picture)) << picture;
  }
}

}  // namespace
