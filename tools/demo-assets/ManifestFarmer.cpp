// The farmer's folder: the field in three layers, the play sheet, the cards, the kid,
// tomato, corn and crow skeletons and the sounds. The frame files of the folder (covers,
// narrations, texts, card sounds) come with the shared part.
#include <cstdio>
#include <string>

#include "tools/demo-assets/Manifest.h"

namespace demo_assets {

namespace {

const std::string kFolder = "game2_5_en/";

struct StillRow {
  const char* name;
  Size size;
};

// The field's pictures are anchored at the window's lower left corner and drawn over
// the plots behind them, so the placeholders are strips: "bg2.png" reaches up to the back
// row's soil (plot points at y 254) and no higher, "bg3.png" stays below the front row's
// soil (y 169).
constexpr StillRow kStills[] = {
    {"bg2.png", {1024, 230}},
    {"bg3.png", {1024, 120}},
    // A soil mark; its size is also the plot's sparkle and wider than the 73 x 49 tap area.
    {"1_1.png", {110, 50}},
    // A fertilizer mark inside the 110 x 64 tap area around its point.
    {"4_1.png", {100, 40}},
    // The kid with the can at (102, 224): the spout sits at (148, 86) from its lower left
    // corner and the face stands on its top edge.
    {"8_20.png", {200, 220}},
    {"8_21.png", {80, 30}},
    // Young fruit at scale 0.7, ripe ones grow to 1; a child taps them in the harvest.
    {"3_12.png", {64, 64}},
    {"2_11.png", {44, 84}},
    {"3_13.png", {64, 64}},
    {"2_12.png", {44, 84}},
    // Whole plants: a grown plant's sparkle is half as wide and a quarter as tall.
    {"3_full2.png", {160, 200}},
    {"2_full2.png", {160, 220}},
    {"5_2.png", {140, 140}},
    {"5_1.png", {260, 260}},
    // The basket: the back holds the caught fruit (spots x 54 .. 218, 28 .. 75 below its
    // top) above the front's edge.
    {"7_full.png", {280, 160}},
    {"7_1.png", {280, 120}},
    {"7_2.png", {280, 80}},
};

// A card is shown at scale 1 over the 420-point light, 0.15 in a 64-point slot.
constexpr Size kCard{400, 400};

// A plant covers the drops a child aims at it; its region is centred on its point.
constexpr Size kPlant{110, 140};
constexpr Size kCrow{100, 80};
constexpr Size kKid{150, 220};
// The hero's face lies on this slot above the body.
constexpr Size kKidFace{90, 90};

struct SoundRow {
  const char* name;
  float seconds;
};

constexpr SoundRow kSounds[] = {
    {"narr_01.mp3", 2.0f},   {"narr_02.mp3", 2.0f},   {"narr_03.mp3", 2.0f},      {"narr_04.mp3", 2.0f},
    {"narr_05.mp3", 2.0f},   {"snd_feed.mp3", 0.5f},  {"snd_water.mp3", 1.0f},    {"snd_biryo.mp3", 0.5f},
    {"snd_sun.mp3", 1.0f},   {"snd_crow.mp3", 0.8f},  {"snd_crow_hit.mp3", 0.4f}, {"snd_crow_hide.mp3", 0.4f},
    {"snd_fruit.mp3", 0.4f}, {"snd_basket.mp3", 0.4f},
};

std::vector<Frame> itemFrames() {
  std::vector<Frame> out;
  for (const StillRow& row : kStills) out.push_back({row.name, row.size});
  return out;
}

std::vector<Frame> cardFrames() {
  std::vector<Frame> out;
  for (int n = 1; n <= 5; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "%d.png", n);
    out.push_back({name, kCard});
  }
  return out;
}

Entry plant(const char* name) {
  // "1" when planted; "2" grows: longer than the 0.5 s after which it waits for water.
  return skeleton(kFolder + name + ".json", kPlant, {{"plant", name, kPlant, 0, 0}},
                  {{"1", 0.5f, Motion::Pulse, {}}, {"2", 1.5f, Motion::Pulse, {}}});
}

}  // namespace

std::vector<Entry> manifestFarmer() {
  std::vector<Entry> out;
  out.push_back(picture(kFolder + "bg1.jpg", 1024, 614));
  out.push_back(picture(kFolder + "water.png", 12, 16, Shape::Circle));
  out.push_back(sheet(kFolder + "data_item.plist", itemFrames()));
  out.push_back(sheet(kFolder + "data_card.plist", cardFrames()));

  // The planting passes last longer than the soil mark's 0.3 s rise, as the real ones do.
  out.push_back(skeleton(kFolder + "job_famer_kid.json", kKid,
                         {{"body", "kid_body", kKid, 0, 0}, {"face0_0", "face0_0", kKidFace, 0, 80}},
                         {{"1-1", 1.0f, Motion::Bob, {}},
                          {"1-2", 0.6f, Motion::Turn, {}},
                          {"2-2", 0.6f, Motion::Turn, {}},
                          {"3-1", 1.0f, Motion::Bob, {}},
                          {"3-2", 0.6f, Motion::Turn, {}},
                          {"4-1", 1.0f, Motion::Bob, {}},
                          {"4-2", 0.8f, Motion::Turn, {}}}));
  out.push_back(plant("job_famer_tomato"));
  out.push_back(plant("job_famer_corn"));
  // "1" flying in, "3" perched, "4" hit, "5" flying away.
  out.push_back(skeleton(kFolder + "job_famer_bird.json", kCrow, {{"bird", "bird", kCrow, 0, 0}},
                         {{"1", 0.4f, Motion::Bob, {}},
                          {"3", 1.0f, Motion::Bob, {}},
                          {"4", 0.6f, Motion::Turn, {}},
                          {"5", 0.4f, Motion::Bob, {}}}));
  for (const SoundRow& row : kSounds) out.push_back(sound(kFolder + row.name, row.seconds));
  return out;
}

}  // namespace demo_assets
