// A first run of jobsgame, headless, against the demo service: the logo, the consent
// accepted by taps, the main menu with its header and job buttons, the two event popups
// closed by taps and the promotion popup, with a screenshot of each.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RunnerProcess.h"
#include "support/Excerpt.h"

namespace fs = std::filesystem;

namespace {

constexpr double kRunLimitSeconds = 600;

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

// Clear of the pictures' names and texts: the logo's, the consent's background round its
// picture, and the consent's picture beside its rows and its button.
constexpr int kLogoProbes[][2] = {{200, 250}, {980, 300}, {150, 450}, {900, 520}};
constexpr int kConsentBackProbes[][2] = {{40, 300}, {980, 300}, {512, 40}};
constexpr int kConsentPopupProbes[][2] = {{150, 300}, {700, 130}, {880, 300}};

using Rgb = e2e::Rgba;

class MenuE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.create("jobsgame-menu"));
    writable = folder.writable();
    ASSERT_TRUE(e2e::startService(service, "normal"));
  }

  void TearDown() override {
    service.stop();
    engine::KeyValueStore::getInstance().purgeForTests();
    // Kept for a look when the run went wrong, or when MENU_E2E_KEEP is set.
    folder.keepIf(HasFailure(), "MENU_E2E_KEEP");
  }

  // Runs jobsgame headless with the input (no shell) and returns its exit status.
  int runHeadless(double seconds, const std::string& input, std::string& output) {
    e2e::RunResult result = e2e::runHeadless(folder, e2e::serviceAddress(service), seconds, input, kRunLimitSeconds);
    output = result.output;
    return result.status;
  }

  engine::Image shot(const std::string& name) { return folder.loadShot(name); }

  // The colour at a design point (origin bottom left) of a 1024 x 614 shot.
  static Rgb at(const engine::Image& image, int x, int y) { return e2e::designPixel(image, x, y); }

  static bool near(const Rgb& a, const Rgb& b, int tolerance = 10) { return e2e::nearColour(a, b, tolerance); }

  std::vector<std::string> requestsTo(const std::string& path) const { return e2e::requestBodies(service, path); }

  e2e::RunFolder folder;
  fs::path writable;
  demo::DemoService service;
};

TEST_F(MenuE2E, FirstRunFromTheLogoThroughTheConsentToTheMenuAndItsPopups) {
  std::string output;
  ASSERT_EQ(runHeadless(9.0, kInput, output), 0) << engine_test::logExcerpt(output);

  // The logo's own picture, then the consent's over its background, clear of their texts.
  engine::Image logo = shot("logo");
  const engine::Image logoPicture = e2e::packPicture("main.jpg");
  for (const auto& p : kLogoProbes)
    EXPECT_TRUE(near(at(logo, p[0], p[1]), at(logoPicture, p[0], p[1]))) << "the logo at " << p[0] << "," << p[1];
  engine::Image consent = shot("consent");
  const engine::Image consentBack = e2e::packPicture("common/img/popup/privacy/background.jpg");
  const engine::Image consentPopup = e2e::packPicture("common/img/popup/privacy/popup_en.png");
  for (const auto& p : kConsentBackProbes)
    EXPECT_TRUE(near(at(consent, p[0], p[1]), e2e::centredPixel(consentBack, p[0], p[1])))
        << "the consent's background at " << p[0] << "," << p[1];
  for (const auto& p : kConsentPopupProbes)
    EXPECT_TRUE(near(at(consent, p[0], p[1]), e2e::centredPixel(consentPopup, p[0], p[1])))
        << "the consent's picture at " << p[0] << "," << p[1];

  // The consent's ticks show where the rows were tapped.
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
  engine::KeyValueStore& store = e2e::openStore(writable);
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
