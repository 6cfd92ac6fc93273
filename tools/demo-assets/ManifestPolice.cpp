// The police officer's folder: the play sheet with both towns, the card and the
// sounds. The frame files of the folder (covers, narrations, texts, card sounds)
// come with the shared part.
#include <cstdio>
#include <string>

#include "tools/demo-assets/Manifest.h"

namespace demo_assets {

namespace {

const std::string kFolder = "game2_1_en/";

std::string format(const char* pattern, int a, int b) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, a, b);
  return buf;
}

// Frames pattern % (n, i) for n = first .. last and i = 1 .. count.
struct NumberedRow {
  const char* pattern;
  int first, last;
  int count;
  Size size;
};

constexpr NumberedRow kNumbered[] = {
    // Buildings stand between the roads (rows 1, 6 and 10 at y 71, 307 and 496):
    // 70 high keeps them off a passing car.
    {"f%d_%d.png", 1, 1, 5, {110, 70}},
    {"s%d_%d.png", 1, 1, 5, {110, 70}},
    // Decorations, four frames each: forest 2 .. 8, snow 2 .. 7.
    {"f%d_%d.png", 2, 8, 4, {60, 60}},
    {"s%d_%d.png", 2, 7, 4, {60, 60}},
    // The car, two frames per direction. 80 high: a car on a road reaches every window
    // beside it, its bottom or 15 points over its top lying inside the window's 120.
    {"police%d_%d.png", 1, 4, 2, {90, 80}},
};

struct StillRow {
  const char* name;
  Size size;
};

constexpr StillRow kStills[] = {
    // The towns' backgrounds span the window.
    {"fbg.jpg", {1024, 614}},
    {"sbg.jpg", {1024, 614}},
    // Thieves and rabbits rise at (55, 60) of a 110 x 120 window and must fit in it.
    {"thief1.png", {90, 100}},
    {"thief2.png", {90, 100}},
    {"thief3.png", {90, 100}},
    {"thief4.png", {90, 100}},
    {"rabbit1.png", {80, 90}},
    {"rabbit2.png", {80, 90}},
    // The hole lies across the foot of its window.
    {"thief ground1.png", {100, 30}},
    {"thief ground2.png", {100, 30}},
};

// A card is shown at scale 1 over the 420-point light, 0.15 in a 64-point slot
// and 0.21 in the ending's slot of scale 1.4.
constexpr int kCardSide = 400;

struct SoundRow {
  const char* name;
  float seconds;
};

constexpr SoundRow kSounds[] = {
    {"narr_01.mp3", 2.0f},     {"snd_police1.mp3", 0.5f}, {"snd_police2.mp3", 0.3f},
    {"snd_police3.mp3", 1.0f}, {"snd_police4.mp3", 0.4f}, {"snd_police5.mp3", 0.5f},
};

std::vector<Frame> itemFrames() {
  std::vector<Frame> out;
  for (const NumberedRow& row : kNumbered) {
    for (int n = row.first; n <= row.last; ++n) {
      for (int i = 1; i <= row.count; ++i) out.push_back({format(row.pattern, n, i), row.size});
    }
  }
  for (const StillRow& row : kStills) out.push_back({row.name, row.size});
  return out;
}

}  // namespace

std::vector<Entry> manifestPolice() {
  std::vector<Entry> out;
  out.push_back(sheet(kFolder + "data_item.plist", itemFrames()));
  out.push_back(picture(kFolder + "card.png", kCardSide, kCardSide));
  for (const SoundRow& row : kSounds) out.push_back(sound(kFolder + row.name, row.seconds));
  return out;
}

}  // namespace demo_assets
