// The train driver's folder: the sky and the two grounds that scroll, the birds and
// animals with their markers and cards, the engineer skeleton and the sounds. The frame
// files of the folder (covers, narrations, texts, card sounds) come with the shared part.
#include <cstdio>
#include <string>

#include "tools/demo-assets/Manifest.h"

namespace demo_assets {

namespace {

const std::string kFolder = "game2_9_en/";

std::string format(const char* pattern, int a, int b = 0) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, a, b);
  return buf;
}

// The sky scrolls by its own width: it must cover the window.
constexpr Size kSky{1024, 614};
// A ground scrolls by two tiles (1536 and 2048), so its tiles are 768 and 1024 wide. The far
// ground, lowered 30 points, reaches behind the upper lane (y 375 .. 395); the near one stays
// below it, under the lower lane (y 225 .. 245).
constexpr Size kFarTile{768, 420};
constexpr Size kNearTile{1024, 260};
constexpr Size kBird{80, 60};
constexpr Size kAnimal{110, 100};
// A card in its seat: the seats stand 72 to 108 points apart.
constexpr Size kSeatCard{56, 56};
// Reward cards as the firefighter's: 400 points at popup scale 1.
constexpr Size kCard{400, 400};
constexpr int kCharacters = 26;  // animals 1 .. 20, birds 21 .. 26

// The engineer at (517, 127): the locomotive with the hero's face in its cab, 700 wide
// from x 167 to 867. The passenger cards sit under it (56 x 56 on their bottom centres at
// the seats, x 70 .. 672, y 94 .. 100, hopping 5 points), so it is drawn around them: a
// chassis below the seats' line, even at the top of its 12-point bob, and the cab right of
// the last seat, with the face in it.
constexpr Size kEngineer{700, 200};
const Slot kChassis{"body", "engine", {700, 50}, 0, -77};    // y 25 .. 75
const Slot kCab{"cab", "cab", {160, 95}, 270, 12.5f};       // x 707 .. 867
const Slot kCabFace{"face0_0", "face", {90, 90}, 270, 40};  // x 742 .. 832

struct SoundRow {
  const char* name;
  float seconds;
};

constexpr SoundRow kSounds[] = {
    {"narr_01.mp3", 2.0f},    {"snd_train1.mp3", 0.5f}, {"snd_train2.mp3", 0.5f},
    {"snd_train3.mp3", 0.5f}, {"snd_train4.mp3", 0.8f}, {"snd_train5.mp3", 1.0f},
};

std::vector<Frame> itemFrames() {
  std::vector<Frame> out;
  for (int n = 1; n <= 6; ++n)
    for (int i = 1; i <= 2; ++i) out.push_back({format("a_%d_%d.png", n, i), kBird});
  for (int n = 1; n <= 20; ++n)
    for (int i = 1; i <= 2; ++i) out.push_back({format("b_%d_%d.png", n, i), kAnimal});
  for (int n = 1; n <= kCharacters; ++n) out.push_back({format("c_%d.png", n), kSeatCard});
  out.push_back({"e_1.png", {40, 40}});
  out.push_back({"x.png", {80, 80}});
  return out;
}

std::vector<Frame> cardFrames() {
  std::vector<Frame> out;
  for (int n = 1; n <= kCharacters; ++n) out.push_back({format("%d.png", n), kCard});
  return out;
}

}  // namespace

std::vector<Entry> manifestTrain() {
  std::vector<Entry> out;
  out.push_back(picture(kFolder + "a_baak.jpg", kSky.w, kSky.h));
  for (int n = 1; n <= 2; ++n) {
    const Size tile = n == 1 ? kFarTile : kNearTile;
    for (int i = 1; i <= 2; ++i) out.push_back(picture(kFolder + format("b_babk_%d_%d.png", n, i), tile.w, tile.h));
  }
  out.push_back(sheet(kFolder + "data_item.plist", itemFrames()));
  out.push_back(sheet(kFolder + "data_card.plist", cardFrames()));
  // "1" loops; its "face" events put face pictures 0 and 2 on the cab's slot in turn.
  out.push_back(skeleton(kFolder + "engineer_b.json", kEngineer,
                         {kChassis, kCab, kCabFace},
                         {{"1", 2.0f, Motion::Bob, {{0.0f, "face", 0}, {1.0f, "face", 2}}}}, {{"face", 0}}));
  for (const SoundRow& row : kSounds) out.push_back(sound(kFolder + row.name, row.seconds));
  return out;
}

}  // namespace demo_assets
