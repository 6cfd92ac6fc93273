// The firefighter's folder: background, play sheets, cards, the fire skeleton
// and its sounds. The frame files of the folder (covers, narrations, texts,
// card sounds) come with the shared part.
#include <cstdio>
#include <string>

#include "tools/demo-assets/Manifest.h"

namespace demo_assets {

namespace {

const std::string kFolder = "game2_0_en/";

// Frame animations: name pattern, number of frames, size. The kid stands at
// (66, H - 237) with the face laid 92 points below its top; the companions sit
// in the car between the two car pictures.
struct AnimationRow {
  const char* pattern;
  int frames;
  Size size;
};

constexpr AnimationRow kAnimations[] = {
    {"a_1_kid_1_%d.png", 3, {130, 220}},
    {"a_1_kid_2_%d.png", 2, {130, 220}},
    {"a_3_mibble_1_%d.png", 3, {100, 120}},
    {"a_3_mibble_2_%d.png", 3, {100, 120}},
    {"a_4_vusko_1_%d.png", 3, {100, 120}},
    {"a_4_vusko_2_%d.png", 3, {100, 120}},
};

// Animals rise into a 200 x 168 clip window centred on (100, 84) of its cell.
constexpr Size kAnimal{160, 150};

struct StillRow {
  const char* name;
  Size size;
};

// "c_1.png" is drawn above the clip windows: a solid placeholder must stay in
// the gap between the two window columns (x 645 .. 774) or it hides the animals.
constexpr StillRow kStills[] = {
    {"c_1.png", {120, 480}},
    {"a_2_car.png", {240, 130}},
    {"a_5_car.png", {230, 90}},
    {"a_6_car.png", {90, 36}},
    {"water.png", {20, 20}},
};

// A card is shown at scale 1 over the 420-point light, 0.15 in a 64-point slot
// and 0.21 in the ending's slot of scale 1.4.
constexpr Size kCard{400, 400};

// The fire at scale 0.9 must cover its window's centre, where a child aims: its
// region is centred on the skeleton's origin, which sits at the fire position.
constexpr Size kFire{150, 200};

struct SoundRow {
  const char* name;
  float seconds;
};

constexpr SoundRow kSounds[] = {
    {"back.mp3", 2.0f},     {"narr_01.mp3", 2.0f},    {"snd_fire1.mp3", 1.0f},  {"snd_fire2.mp3", 0.6f},
    {"snd_fire3.mp3", 0.5f}, {"snd_fire4.mp3", 0.5f}, {"snd_voice0.mp3", 1.5f}, {"snd_voice1.mp3", 1.5f},
    {"snd_voice2.mp3", 1.5f}, {"snd_voice3.mp3", 1.5f},
};

std::vector<Frame> itemFrames() {
  std::vector<Frame> out;
  for (const AnimationRow& row : kAnimations) {
    for (int i = 1; i <= row.frames; ++i) out.push_back({numbered(row.pattern, i), row.size});
  }
  for (int n = 1; n <= 10; ++n) {
    for (int i = 1; i <= 3; ++i) out.push_back({numbered("b_%d_%d.png", n, i), kAnimal});
  }
  for (const StillRow& row : kStills) out.push_back({row.name, row.size});
  return out;
}

}  // namespace

std::vector<Entry> manifestFire() {
  std::vector<Entry> out;
  out.push_back(picture(kFolder + "back.jpg", 1024, 614));
  out.push_back(sheet(kFolder + "data_item.plist", itemFrames()));
  out.push_back(sheet(kFolder + "data_card.plist", numberedFrames("%d.png", 1, 10, kCard)));
  // "1" grows softly while lit, "2" flares faster; both loop, nothing listens.
  out.push_back(skeleton(kFolder + "fire_d_1.json", kFire, {{"fire", "fire", kFire, 0, 0}},
                         {{"1", 1.0f, Motion::Pulse, {}}, {"2", 0.5f, Motion::Pulse, {}}}));
  for (const SoundRow& row : kSounds) out.push_back(sound(kFolder + row.name, row.seconds));
  return out;
}

}  // namespace demo_assets
