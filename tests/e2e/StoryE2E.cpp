// The demo story in the built jobsgame, headless, opened with --story 0: turned page by
// page with swipes and past the last page home; and played through, once by a child's
// touches and once by its auto-play files, every reaction of every page seen in a
// screenshot.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "RunnerProcess.h"
#include "support/Excerpt.h"

namespace {

using e2e::Rgba;

// No service is needed until the way home, and the menu then finds no network.
const char* const kNoService = "127.0.0.1:9";

engine::Image demoPicture(const std::string& file) {
  const std::string path = std::string(DEMO_ASSETS_DIR) + "/" + file;
  engine::Image image;
  EXPECT_TRUE(image.initWithImageFile(path)) << "cannot read " << path;
  return image;
}

// The colour a child sees around a design point: the most common one of the 31 x 31
// pixels around it, so a rain drop or a snow flake passing by does not change it.
Rgba seenAt(const engine::Image& shot, int x, int y) {
  std::map<std::vector<int>, int> counts;
  Rgba best;
  int most = 0;
  for (int dy = -15; dy <= 15; ++dy) {
    for (int dx = -15; dx <= 15; ++dx) {
      Rgba p = e2e::designPixel(shot, x + dx, y + dy);
      int n = ++counts[{p.r / 8, p.g / 8, p.b / 8}];
      if (n > most) {
        most = n;
        best = p;
      }
    }
  }
  return best;
}

// The share of a rectangle's pixels (design points, from x0, y0 up to x1, y1) near a colour.
double shareNear(const engine::Image& shot, int x0, int y0, int x1, int y1, const Rgba& colour) {
  int near = 0, all = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x, ++all) near += e2e::nearColour(e2e::designPixel(shot, x, y), colour, 24);
  }
  return all ? double(near) / all : 0;
}

std::string text(const Rgba& c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// The page's own background colour (its pictures are one colour inside their outline).
Rgba pageColour(int page) {
  engine::Image back = demoPicture("story0_0_en/back" + std::to_string(page) + ".png");
  return e2e::pixel(back, back.getWidth() / 2, back.getHeight() / 2);
}

// Points of the window that none of the page's characters or pictures ever covers.
const std::vector<std::pair<int, int>> kClear[] = {
    {{620, 130}, {950, 250}, {40, 130}},  // page 1
    {{450, 450}, {500, 200}, {950, 150}},  // page 2
    {{700, 520}, {420, 400}, {300, 520}},  // page 3 (its text covers the bottom)
};

bool showsPage(const engine::Image& shot, int page, std::string& why) {
  const Rgba colour = pageColour(page);
  for (const auto& p : kClear[page - 1]) {
    Rgba seen = seenAt(shot, p.first, p.second);
    if (!e2e::nearColour(seen, colour, 16)) {
      why = "page " + std::to_string(page) + " at " + std::to_string(p.first) + "," + std::to_string(p.second) +
            ": " + text(seen) + ", its picture " + text(colour);
      return false;
    }
  }
  return true;
}

// The menu: its scrolling background picture (under the network-error popup's dim).
bool showsMenu(const engine::Image& shot, std::string& why) {
  engine::Image back = demoPicture("job_back.jpg");
  for (auto p : {std::make_pair(60, 40), std::make_pair(980, 40)}) {
    Rgba picture = e2e::designPixel(back, p.first, p.second);
    Rgba dimmed{picture.r * 155 / 255, picture.g * 155 / 255, picture.b * 155 / 255, 255};
    Rgba seen = seenAt(shot, p.first, p.second);
    if (!e2e::nearColour(seen, picture, 16) && !e2e::nearColour(seen, dimmed, 16)) {
      why = "menu at " + std::to_string(p.first) + "," + std::to_string(p.second) + ": " + text(seen);
      return false;
    }
  }
  return true;
}

// Pages 1 and 2 are wider than the window: while a page turns, the page beneath shows
// right of the fold, not the turning page's parts beyond the window. The share of the
// column at x (from 150 to 450 up) that shows the page's own colour.
double showsPageAt(const engine::Image& shot, int page, int x) {
  return shareNear(shot, x, 150, x + 1, 451, pageColour(page));
}

class StoryE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.create("jobsgame-story"));
    ASSERT_TRUE(e2e::storeConsent(folder.writable()));
    ASSERT_TRUE(e2e::storeBool(folder.writable(), "isStoryTutorial", true));
  }
  void TearDown() override { folder.keepIf(HasFailure(), "STORY_E2E_KEEP"); }

  e2e::RunFolder folder;
};

TEST_F(StoryE2E, SwipedThroughEveryPageAndHome) {
  // A swipe: 200 points in 0.1 s, to the left (the next page) or to the right; the page
  // turns from the second move on.
  auto swipeAt = [](double t, int dx) {
    const int x = dx < 0 ? 800 : 400;  // clear of the drag items
    return std::to_string(t) + " down " + std::to_string(x) + " 300\n" + std::to_string(t + 0.05) + " move " +
           std::to_string(x + dx / 2) + " 300\n" + std::to_string(t + 0.1) + " move " + std::to_string(x + dx) +
           " 300\n" + std::to_string(t + 0.12) + " up " + std::to_string(x + dx) + " 300\n";
  };
  auto turnShots = [](double t, const std::string& name) {
    return std::to_string(t + 0.1 + 0.2) + " shot " + name + "_02\n" + std::to_string(t + 0.1 + 0.5) + " shot " +
           name + "_05\n";
  };
  std::string input = "3 shot page1\n" + swipeAt(4, -200) + turnShots(4, "forward") + "6.0 shot page2\n" +
                      swipeAt(6.5, 200) + turnShots(6.5, "back") + "8.5 shot page1_again\n" + swipeAt(9, -200) +
                      swipeAt(11, -200) + "13.5 shot page3\n" + swipeAt(14, -200) + "18.0 shot home\n";
  e2e::RunResult result = e2e::runHeadless(folder, kNoService, 18.5, input, 300, {"--offline", "--story", "0"});
  ASSERT_EQ(result.status, 0) << engine_test::logExcerpt(result.output);
  std::string why;
  EXPECT_TRUE(showsPage(folder.loadShot("page1"), 1, why)) << why;
  EXPECT_TRUE(showsPage(folder.loadShot("page2"), 2, why)) << why;
  EXPECT_TRUE(showsPage(folder.loadShot("page1_again"), 1, why)) << why;
  EXPECT_TRUE(showsPage(folder.loadShot("page3"), 3, why)) << why;
  EXPECT_TRUE(showsMenu(folder.loadShot("home"), why)) << why;
  // The shots come about 0.25 s and 0.55 s into the turn: the fold is then near x 946 and
  // 665, and on the way back near 392 and 778; the points lie right of it, past its shadow.
  EXPECT_GT(showsPageAt(folder.loadShot("forward_02"), 2, 1000), 0.6);
  EXPECT_GT(showsPageAt(folder.loadShot("forward_05"), 2, 990), 0.6);
  EXPECT_GT(showsPageAt(folder.loadShot("back_02"), 2, 500), 0.6);
  EXPECT_GT(showsPageAt(folder.loadShot("back_05"), 2, 990), 0.6);
}

// The story played through as its auto-play files play it: each page turns by itself
// (page 1 after 13 s, page 2 after 9.5 s, page 3 after 9 s leads home). Times are in
// seconds from the page's start; points in design points from the bottom left.
constexpr double kPage2 = 13.0 + 1.0 / 60;  // the turn runs at the frame after the request
constexpr double kPage3 = kPage2 + 9.5 + 1.0 / 60;
constexpr double kHome = kPage3 + 9.0 + 3.5;

// A character a quarter of a second into a reaction: reactions turn it 15 degrees about
// its feet, so its body sweeps into the strip left of where it stands idle (from 75 to 110
// points left of its feet, 90 to 170 up, times the page's zoom); idling it only bobs.
struct Turned {
  double t;
  const char* what;
  double feetX, feetY, zoom;
  const char* bodyShot;  // a shot with the character's body around `bodyX, bodyY`
  int bodyX, bodyY;
};

// What shows after each reaction: a point that must show what another shot showed at
// another point (a character's or an item's colour moved there), or must not.
struct Seen {
  const char* what;
  const char* shot;
  int x, y;
  const char* refShot;
  int refX, refY;
  bool same;
};

// Each a quarter of a second after the reaction starts. Feet: page 1 mibble at (200, 213)
// in the background, which is zoomed 1.1 about the window's middle until mibble's own
// zoom ends at scale 1; page 2 fesu at (700, 163); page 3 vusko at (620, 213) and olvin
// at (250, 213).
const Turned kTurns[] = {
    {4.3 + 0.25, "mibble_at_vuskos_walk_end", 512 - 312 * 1.1, 307 - 94 * 1.1, 1.1, "p1_start", 169, 300},
    {10.5 + 0.25, "mibble_given_the_apple", 200, 213, 1, "p1_after_zoom", 200, 300},
    {kPage2 + 1.5 + 0.25, "fesu_tapped", 700, 163, 1, "p2_start", 700, 250},
    {kPage2 + 4.5 + 0.25, "fesu_given_bonsi", 700, 163, 1, "p2_start", 700, 250},
    {kPage3 + 1.5 + 0.25, "vusko_touch_area", 620, 213, 1, "p3_start", 620, 300},
    {kPage3 + 3.0 + 0.25, "vusko_star", 620, 213, 1, "p3_start", 620, 300},
    {kPage3 + 5.0 + 0.25, "vusko_key", 620, 213, 1, "p3_start", 620, 300},
    {kPage3 + 6.5 + 0.25, "olvin_touch_area", 250, 213, 1, "p3_start", 250, 300},
};

const Seen kSeen[] = {
    // vusko walked off by (100, -20) when tapped.
    {"vusko walked", "p1_walked", 840, 260, "p1_start", 700, 260, true},
    // zoka moved the background 100 to the left: mibble stands at 100 now.
    {"mibble moved with the background", "p1_moved", 80, 300, "p1_after_zoom", 200, 300, true},
    {"mibble's old place", "p1_moved", 200, 300, "p1_after_zoom", 200, 300, false},
    // The apple lies on mibble, one step short of the finger.
    {"the apple on mibble", "p1_apple", 197, 294, "p1_start", 120, 113, true},
    {"the apple's old place", "p1_apple", 120, 113, "p1_start", 120, 113, false},
    // fesu zoomed the background 1.5 about the middle: bonsi spreads to the left.
    {"bonsi zoomed", "p2_zoomed", 150, 300, "p2_start", 250, 250, true},
    // bonsi lies behind fesu where it was dropped.
    {"bonsi's old place", "turn_fesu_given_bonsi", 250, 250, "p2_start", 250, 250, false},
    // The key hid itself on vusko, one step short of the finger, and hid bonsi.
    {"the key gone from vusko", "p3_key", 604, 297, "p3_start", 620, 300, true},
    {"bonsi hidden", "p3_key", 850, 300, "p3_start", 850, 300, false},
};

// The touches a child makes: the same ones, at the same moments, as the auto-play files.
std::vector<std::pair<double, std::string>> childTouches() {
  std::vector<std::pair<double, std::string>> events;
  auto tap = [&](double t, int x, int y) {
    events.push_back({t, "tap " + std::to_string(x) + " " + std::to_string(y)});
  };
  auto drag = [&](double t, int x1, int y1, int x2, int y2) {
    events.push_back({t, "down " + std::to_string(x1) + " " + std::to_string(y1)});
    for (int i = 1; i <= 5; ++i) {
      events.push_back({t + 0.08 * i, "move " + std::to_string(x1 + (x2 - x1) * i / 5) + " " +
                                         std::to_string(y1 + (y2 - y1) * i / 5)});
    }
    events.push_back({t + 0.5, "up " + std::to_string(x2) + " " + std::to_string(y2)});
  };
  tap(3.3, 700, 300);               // vusko, once it has walked in
  tap(5.6, 170, 330);               // mibble, once its reaction to vusko is over
  tap(8.0, 450, 250);               // zoka
  drag(10.0, 120, 113, 200, 300);   // the apple onto mibble
  tap(kPage2 + 1.5, 700, 300);      // fesu
  drag(kPage2 + 4.0, 250, 250, 700, 250);  // bonsi onto fesu
  tap(kPage2 + 6.0, 900, 313);      // the lamp, off
  tap(kPage2 + 7.5, 900, 313);      // and on
  tap(kPage3 + 1.5, 620, 300);      // vusko's touch area
  tap(kPage3 + 3.0, 400, 213);      // the star
  drag(kPage3 + 4.5, 120, 213, 620, 300);  // the key onto vusko
  tap(kPage3 + 6.5, 250, 300);      // olvin's touch area
  return events;
}

class StoryPlayE2E : public StoryE2E {
 protected:
  // Plays the story to its end with these touches, taking the shots the checks look at.
  void play(std::vector<std::pair<double, std::string>> events) {
    for (const auto& shot : shots()) events.push_back({shot.first, "shot " + shot.second});
    e2e::RunResult result =
        e2e::runHeadless(folder, kNoService, kHome + 1, e2e::scriptFrom(events), 600, {"--offline", "--story", "0"});
    ASSERT_EQ(result.status, 0) << engine_test::logExcerpt(result.output);
    checkEveryReaction();
  }

  static std::vector<std::pair<double, std::string>> shots() {
    std::vector<std::pair<double, std::string>> all = {
        {3.0, "p1_start"},          {6.4, "p1_zoomed"},          {7.8, "p1_after_zoom"},
        {8.7, "p1_moved"},          {4.4, "p1_walked"},          {11.2, "p1_apple"},
        {kPage2 + 1.2, "p2_start"}, {kPage2 + 2.2, "p2_zoomed"}, {kPage2 + 3.8, "p2_panned"},
        {kPage2 + 6.3, "p2_dark"},  {kPage2 + 7.8, "p2_light"},  {kPage3 + 1.2, "p3_start"},
        {kPage3 + 5.8, "p3_key"},   {kHome, "home"},
    };
    for (const Turned& t : kTurns) all.push_back({t.t, std::string("turn_") + t.what});
    return all;
  }

  void checkEveryReaction() {
    std::map<std::string, engine::Image> shot;
    for (const auto& s : shots()) shot[s.second] = folder.loadShot(s.second);
    std::string why;
    EXPECT_TRUE(showsPage(shot["p1_start"], 1, why)) << why;
    EXPECT_TRUE(showsPage(shot["p2_start"], 2, why)) << why;
    EXPECT_TRUE(showsPage(shot["p3_start"], 3, why)) << why;
    EXPECT_TRUE(showsMenu(shot["home"], why)) << why;

    for (const Turned& t : kTurns) {
      SCOPED_TRACE(t.what);
      Rgba body = seenAt(shot[t.bodyShot], t.bodyX, t.bodyY);
      auto at = [&t](double local, double feet) { return int(feet + local * t.zoom); };
      double share = shareNear(shot[std::string("turn_") + t.what], at(-110, t.feetX), at(90, t.feetY),
                               at(-75, t.feetX), at(170, t.feetY), body);
      EXPECT_GT(share, 0.3) << "not turned: " << share << " of the strip shows its body " << text(body);
    }
    for (const Seen& s : kSeen) {
      SCOPED_TRACE(s.what);
      Rgba seen = seenAt(shot[s.shot], s.x, s.y);
      Rgba ref = seenAt(shot[s.refShot], s.refX, s.refY);
      EXPECT_EQ(e2e::nearColour(seen, ref, 24), s.same) << text(seen) << " against " << text(ref);
    }
    // Zoomed out to half, the background leaves the top of the window black.
    EXPECT_TRUE(e2e::nearColour(seenAt(shot["p1_zoomed"], 300, 560), Rgba{0, 0, 0, 255}, 16));
    // The pan brings the picture's left edge, with its name, into the window.
    int dark = 0;
    for (int x = 2; x < 150; ++x) {
      for (int y = 598; y < 612; ++y) {
        Rgba p = e2e::designPixel(shot["p2_panned"], x, y);
        dark += p.r + p.g + p.b < 240;
      }
    }
    EXPECT_GT(dark, 60) << "the pan did not show the picture's left edge";
    // The light switch.
    engine::Image dimmer = demoPicture("dark_back.png");
    Rgba dimmed = e2e::pixel(dimmer, dimmer.getWidth() / 2, dimmer.getHeight() / 2);
    EXPECT_TRUE(e2e::nearColour(seenAt(shot["p2_dark"], 450, 450), dimmed, 16));
    EXPECT_TRUE(e2e::nearColour(seenAt(shot["p2_light"], 450, 450), pageColour(2), 16));
  }
};

TEST_F(StoryPlayE2E, AChildReachesEveryReaction) { play(childTouches()); }

TEST_F(StoryPlayE2E, AutoPlayTurnsThePageByItselfAndReachesEveryReaction) {
  ASSERT_TRUE(e2e::storeBool(folder.writable(), "isAutoPlay", true));
  play({});
}

}  // namespace
