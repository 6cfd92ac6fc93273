// The carpenter's folder: the four steps' backgrounds, the play sheet, the cards, the
// hammer and the four companions, and the sounds. The frame files of the folder (covers,
// narrations, texts, card sounds) come with the shared part.
#include <string>

#include "tools/demo-assets/Manifest.h"

namespace demo_assets {

namespace {

const std::string kFolder = "game2_3_en/";

struct StillRow {
  const char* name;
  Size size;
};

// Step 0: the gauge spans the top middle (y 459) with its icon at its left end; the saw
// lies over the board at (514, 315) and the piece it cuts off sits at (511, 150).
constexpr StillRow kSawStills[] = {
    {"1_1.png", {300, 120}},   {"1_2.png", {200, 80}},    {"1_3_1.png", {120, 80}}, {"1_3_2.png", {120, 80}},
    {"1_3_3.png", {120, 80}},  {"1_4_1.png", {400, 40}},  {"1_4_2.png", {380, 28}}, {"1_4_3.png", {40, 40}},
    {"1_4_4.png", {60, 60}},
};

// Step 2: the bare and the coloured picture at (516, 338) or (560, 333) span every check
// point of their set (x 176 .. 890, y 230 .. 470).
constexpr Size kFurniture{760, 320};

// Step 3: pile pieces lie along the bottom at least 109 points apart; the targets are
// boxes at least 102 points apart across or 160 up, so no two overlap.
constexpr Size kPilePiece{90, 90};
constexpr Size kPart{100, 80};
constexpr int kPieceCounts[] = {7, 6};

// A card is shown at scale 1 over the 420-point light, 0.15 in a 64-point slot.
constexpr Size kCard{400, 400};

// The hammer stands in the middle of the work bench; the companions at the sides, clear
// of the targets (x 184 on) and above the pile (y 114).
constexpr Size kHammer{300, 300};
constexpr Size kCompanion{140, 240};
constexpr const char* kCompanions[] = {"job_carpenter_4_vusko", "job_carpenter_4_mibble", "job_carpenter_4-2_zoka",
                                       "job_carpenter_4-2_bonsi"};

struct SoundRow {
  const char* name;
  float seconds;
};

constexpr SoundRow kSounds[] = {
    {"narr_01.mp3", 2.0f},    {"narr_02.mp3", 2.0f},    {"narr_03.mp3", 2.0f},  {"narr_04.mp3", 2.0f},
    {"snd_tob1.mp3", 0.3f},   {"snd_tob2.mp3", 0.3f},   {"snd_tob3.mp3", 0.6f}, {"snd_hammer.mp3", 0.3f},
    {"snd_brush.mp3", 0.5f},  {"snd_pickup.mp3", 0.3f}, {"snd_mibble1.mp3", 0.8f}, {"snd_mibble2.mp3", 1.2f},
    {"snd_zoka1.mp3", 0.8f},  {"snd_zoka2.mp3", 1.2f},
};

std::string numbered(const char* prefix, int a, int b) {
  return prefix + std::to_string(a) + "_" + std::to_string(b) + ".png";
}

std::vector<Frame> itemFrames() {
  std::vector<Frame> out;
  for (const StillRow& row : kSawStills) out.push_back({row.name, row.size});
  for (int v = 1; v <= 2; ++v) {
    out.push_back({numbered("3_", v, 1), kFurniture});
    out.push_back({numbered("3_", v, 2), kFurniture});
  }
  for (int v = 1; v <= 2; ++v) {
    for (int n = 1; n <= kPieceCounts[v - 1]; ++n) {
      out.push_back({numbered("4_4_", n, v), kPilePiece});
      out.push_back({numbered("4_1_", n, v), kPart});
      out.push_back({numbered("4_2_", n, v), kPart});
      out.push_back({numbered("4_3_", n, v), kPart});
    }
  }
  return out;
}

}  // namespace

std::vector<Entry> manifestCarpenter() {
  std::vector<Entry> out;
  for (const char* name : {"1_bg.jpg", "2_bg.jpg", "3_bg.jpg", "4_bg_1.jpg", "4_bg_2.jpg"})
    out.push_back(picture(kFolder + name, 1024, 614));
  out.push_back(sheet(kFolder + "data_item.plist", itemFrames()));
  std::vector<Frame> cards;
  for (const char* name : {"1.png", "2.png", "3.png", "4.png", "3_2.png", "4_2.png"}) cards.push_back({name, kCard});
  out.push_back(sheet(kFolder + "data_card.plist", cards));

  // "1" brings the hammer in; "2" .. "13" are its strikes, each a short swing.
  std::vector<Animation> strikes = {{"1", 1.0f, Motion::Turn, {}}};
  for (int n = 2; n <= 13; ++n) strikes.push_back({std::to_string(n), 0.4f, Motion::Turn, {}});
  out.push_back(skeleton(kFolder + "job_carpenter_2.json", kHammer, {{"hammer", "hammer", kHammer, 0, 0}}, strikes));
  // "1" stands and sways; "2" cheers a placed piece.
  for (const char* name : kCompanions)
    out.push_back(skeleton(kFolder + name + ".json", kCompanion, {{"body", std::string(name) + "_body", kCompanion, 0, 0}},
                           {{"1", 1.2f, Motion::Bob, {}}, {"2", 0.6f, Motion::Pulse, {}}}));

  for (const SoundRow& row : kSounds) out.push_back(sound(kFolder + row.name, row.seconds));
  return out;
}

}  // namespace demo_assets
