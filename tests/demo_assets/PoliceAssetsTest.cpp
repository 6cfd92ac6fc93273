// The police officer finds every name it reads in the demo pack, at sizes that let the
// car reach every window.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "tools/demo-assets/Manifest.h"

namespace {

using namespace demo_assets;

const std::string kFolder = "game2_1_en/";

const std::vector<Entry>& table() {
  static const std::vector<Entry> entries = [] {
    std::vector<std::string> errors;
    return manifest(errors);
  }();
  return entries;
}

const Frame* itemFrame(const std::string& name) {
  for (const Entry& e : table()) {
    if (e.path != kFolder + "data_item.plist") continue;
    for (const Frame& f : e.frames)
      if (f.name == name) return &f;
  }
  return nullptr;
}

std::string numbered(const char* pattern, int a, int b) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, a, b);
  return buf;
}

TEST(PoliceAssets, HoldEveryNameThePoliceOfficerReads) {
  std::set<std::string> outputs;
  for (const Entry& e : table())
    for (const std::string& f : outputFiles(e)) outputs.insert(f);
  for (const char* name : {"data_item.plist", "data_item.png", "card.png", "narr_01.mp3", "snd_police1.mp3",
                           "snd_police2.mp3", "snd_police3.mp3", "snd_police4.mp3", "snd_police5.mp3", "op.jpg",
                           "ed.jpg", "narr_op.mp3", "narr_ed.mp3", "strings.json"})
    EXPECT_TRUE(outputs.count(kFolder + name)) << name;
  for (int n = 0; n <= 2; ++n) EXPECT_TRUE(outputs.count("face0_" + std::to_string(n) + ".png")) << n;

  std::vector<std::string> frames = {"fbg.jpg",     "sbg.jpg",     "thief1.png",        "thief2.png",
                                     "thief3.png",  "thief4.png",  "rabbit1.png",       "rabbit2.png",
                                     "police1_1.png", "thief ground1.png", "thief ground2.png"};
  for (int i = 1; i <= 5; ++i) {
    frames.push_back(numbered("f%d_%d.png", 1, i));
    frames.push_back(numbered("s%d_%d.png", 1, i));
  }
  for (int n = 2; n <= 8; ++n)
    for (int i = 1; i <= 4; ++i) frames.push_back(numbered("f%d_%d.png", n, i));
  for (int n = 2; n <= 7; ++n)
    for (int i = 1; i <= 4; ++i) frames.push_back(numbered("s%d_%d.png", n, i));
  for (int n = 1; n <= 4; ++n)
    for (int i = 1; i <= 2; ++i) frames.push_back(numbered("police%d_%d.png", n, i));
  for (const std::string& name : frames) EXPECT_NE(itemFrame(name), nullptr) << name;
}

// The hole spots of both towns, y from the window's top (H = 614).
constexpr float kH = 614;
constexpr float kSpots[][2] = {
    {143, 233}, {271, 240}, {352, 117}, {556, 243}, {873, 250}, {178, 459}, {362, 452}, {495, 457},
    {616, 452}, {763, 439}, {878, 452}, {219, 236}, {380, 203}, {544, 236}, {769, 106}, {671, 236},
    {787, 229}, {154, 454}, {317, 457}, {504, 347}, {524, 465}, {777, 449},
};

TEST(PoliceAssets, TheCarReachesEveryWindowFromARoad) {
  const Frame* car = itemFrame("police1_1.png");
  const Frame* thief = itemFrame("thief1.png");
  const Frame* rabbit = itemFrame("rabbit1.png");
  ASSERT_TRUE(car && thief && rabbit);
  // What rises sits at (55, 60) of a 110 x 120 window and shows whole in it.
  for (const Frame* f : {thief, rabbit}) {
    EXPECT_LE(f->size.w, 110) << f->name;
    EXPECT_LE(f->size.h, 120) << f->name;
  }
  // A window is centred on its spot. The car, on a road's row (1, 6 or 10, rows 47.23
  // points high), hits it with its bottom's middle or 15 points over its top.
  const float th = kH / 13;
  for (const auto& spot : kSpots) {
    const float x = spot[0], y = kH - spot[1];
    bool reached = false;
    for (int row : {1, 6, 10}) {
      const float carY = th * (row + 0.5f);
      const float bottom = carY - car->size.h / 2.0f, top = carY + car->size.h / 2.0f + 15;
      reached = reached || (bottom >= y - 60 && bottom <= y + 60) || (top >= y - 60 && top <= y + 60);
    }
    EXPECT_TRUE(reached) << "the window at " << x << ", " << y;
  }
}

}  // namespace
