// The mechanic's folder: five step pictures, two play sheets, the cards, the bolt, oil
// can and car skeletons and the job's sounds. The frame files of the folder (covers,
// narrations of the covers, texts, card sounds) come with the shared part.
//
// Every step picture fills the 1024 x 614 window exactly, so the play's positions on a
// picture are window points (H = 614 below).
#include <string>
#include <vector>

#include "tools/demo-assets/Manifest.h"

namespace demo_assets {

namespace {

const std::string kFolder = "game2_8_en/";

struct FrameRow {
  const char* name;
  Size size;
};

// Steps 1 and 2: inspection, wiping and bolts.
constexpr FrameRow kItems1[] = {
    // The car on the lift at (514, H-241); its inspected look "1_3_2.png" lies on it at the
    // same place and shows only inside the beam, which is narrower and shorter than the car
    // so a look at the inspection finds the car outside the beam too.
    {"1_1_1.png", {560, 300}},
    {"1_3_2.png", {560, 300}},
    {"1_1_2.png", {600, 50}},
    {"1_2_1.png", {220, 40}},
    // The lift button at (511, H-527): a thumb's tap anywhere on it lifts.
    {"1_2_2.png", {140, 60}},
    {"1_2_3.png", {320, 40}},
    // The beam hangs 50 points above the head's middle; both come down 240 points.
    {"1_3_1.png", {240, 300}},
    {"1_3_3.png", {300, 100}},
    {"1_3_4.png", {60, 60}},
    {"1_3_5.png", {60, 60}},
    {"1_3_6.png", {60, 60}},
    {"1_3_7.png", {60, 60}},
    {"1_3_8.png", {60, 60}},
    // Dirt spots: 80 wide, so a counted stroke is 8 points; the two lower right ones,
    // 85 points apart, must not overlap.
    {"2_1_1.png", {80, 60}},
    {"2_1_2.png", {80, 60}},
    {"2_1_3.png", {80, 60}},
    {"2_1_4.png", {80, 60}},
    {"2_1_5.png", {80, 60}},
    {"2_1_6.png", {80, 60}},
    {"2_1_7.png", {80, 60}},
    {"2_2_1.png", {120, 80}},
    {"2_2_2.png", {100, 80}},
    {"2_3_1.png", {300, 200}},
    {"2_3_2.png", {300, 200}},
    {"2_4_1.png", {800, 420}},
    // A bolt is tapped within 100 x 120 from its lower left corner: a smaller bolt keeps the
    // taps of two bolts apart.
    {"2_4_2.png", {60, 60}},
    {"2_4_6.png", {160, 60}},
};

// Steps 3 to 5: oil, wheels and washing.
constexpr FrameRow kItems2[] = {
    // The gauge at (255, H-167); the two marks are small so the fill stays in sight.
    {"3_2_1.png", {300, 40}},
    {"3_2_2.png", {280, 30}},
    {"3_2_3.png", {40, 40}},
    {"3_2_4.png", {40, 40}},
    // Old wheels 200 wide; the new tyre on a hub is the same size.
    {"4_1_1.png", {200, 200}},
    {"4_2_1.png", {200, 200}},
    {"4_1_2.png", {180, 180}},
    {"4_3_1.png", {80, 40}},
    {"4_4_1.png", {120, 120}},
    {"4_4_2.png", {120, 120}},
    {"4_4_3.png", {120, 120}},
    // The rack comes up to (512, H-548); the spare tyres on it 184 points apart.
    {"4_5_1.png", {500, 100}},
    // A hub takes its tyre in its central 90 x 90; a finger circling 60 points around the
    // middle stays on it.
    {"4_5_2.png", {180, 180}},
    {"4_5_3.png", {60, 60}},
    {"4_5_4.png", {60, 60}},
    {"4_5_5.png", {120, 120}},
    // The dirt at (495, H-341) spans most of the car: its inner part (20 points in) holds 31
    // foams 40 points apart outside the calm rectangle (210, 90, 290, 210).
    {"5_2_1.png", {800, 440}},
    // Foams at scale 0.7: 56 points, about five frames of a drop's flight.
    {"5_2_2.png", {80, 80}},
    {"5_2_3.png", {80, 80}},
    {"5_2_4.png", {80, 80}},
    {"5_2_5.png", {100, 70}},
    {"5_2_6.png", {100, 70}},
    {"5_3_1.png", {700, 400}},
    // The hose turns about the point 102 from its left end.
    {"5_3_2.png", {160, 40}},
    {"5_3_3.png", {16, 16}},
    {"5_4_1.png", {200, 200}},
    {"5_4_2.png", {200, 200}},
};

// A card is shown at scale 1 over the 420-point light, 0.15 in a 64-point slot.
constexpr Size kCard{400, 400};

struct SoundRow {
  const char* name;
  float seconds;
};

constexpr SoundRow kSounds[] = {
    {"narr_01.mp3", 2.0f},    {"narr_02.mp3", 2.0f},   {"narr_03.mp3", 2.0f},   {"narr_04.mp3", 2.0f},
    {"narr_05.mp3", 2.0f},    {"narr_06.mp3", 2.0f},   {"narr_07.mp3", 2.0f},   {"narr_08.mp3", 2.0f},
    {"snd_tired.mp3", 1.0f},  {"snd_button.mp3", 0.3f}, {"snd_exam1.mp3", 0.8f}, {"snd_exam2.mp3", 0.8f},
    {"snd_towel.mp3", 0.6f},  {"snd_bolt.mp3", 0.4f},  {"snd_oil.mp3", 2.0f},   {"snd_tire1.mp3", 0.5f},
    {"snd_tire2.mp3", 0.4f},  {"snd_tire3.mp3", 0.5f}, {"snd_bubble.mp3", 0.6f}, {"snd_surprise.mp3", 0.8f},
    {"snd_water.mp3", 0.6f},  {"snd_happy.mp3", 1.5f},
};

std::vector<Frame> framesOf(const FrameRow* rows, std::size_t count) {
  std::vector<Frame> out;
  for (std::size_t i = 0; i < count; ++i) out.push_back({rows[i].name, rows[i].size});
  return out;
}

std::vector<Frame> cardFrames() {
  std::vector<Frame> out;
  for (int n = 1; n <= 5; ++n) out.push_back({std::to_string(n) + ".png", kCard});
  return out;
}

}  // namespace

std::vector<Entry> manifestMechanic() {
  std::vector<Entry> out;
  for (int step = 1; step <= 5; ++step) out.push_back(picture(kFolder + std::to_string(step) + "_bg.jpg", 1024, 614));
  out.push_back(picture(kFolder + "item_sam.png", 30, 30));
  out.push_back(sheet(kFolder + "data_item1.plist", framesOf(kItems1, std::size(kItems1))));
  out.push_back(sheet(kFolder + "data_item2.plist", framesOf(kItems2, std::size(kItems2))));
  out.push_back(sheet(kFolder + "data_card.plist", cardFrames()));

  // The spanner turning a bolt: played once, its end tightens the bolt.
  constexpr Size kBolt{60, 60};
  out.push_back(skeleton(kFolder + "job_mechanic_2.json", kBolt, {{"bolt", "bolt", kBolt, 0, 0}},
                         {{"1", 0.8f, Motion::Turn, {}}}));
  // The oil can: "1" waits, "2" and "3" tilt it, "4" pours in a loop, "5" and "6" put it back.
  constexpr Size kCan{260, 260};
  out.push_back(skeleton(kFolder + "jpb_mechanic_3.json", kCan, {{"can", "can", kCan, 0, 0}},
                         {{"1", 1.2f, Motion::Bob, {}},
                          {"2", 0.5f, Motion::Turn, {}},
                          {"3", 0.5f, Motion::Turn, {}},
                          {"4", 1.0f, Motion::Pulse, {}},
                          {"5", 0.5f, Motion::Turn, {}},
                          {"6", 0.5f, Motion::Bob, {}}}));
  // The car being washed: calm, enjoying the sponge, under the hose, happy.
  constexpr Size kCar{700, 340};
  out.push_back(skeleton(kFolder + "job_mechanic_5.json", kCar, {{"car", "car", kCar, 0, 0}},
                         {{"1", 1.2f, Motion::Bob, {}},
                          {"2", 0.6f, Motion::Pulse, {}},
                          {"3", 0.8f, Motion::Turn, {}},
                          {"4", 1.0f, Motion::Bob, {}}}));
  for (const SoundRow& row : kSounds) out.push_back(sound(kFolder + row.name, row.seconds));
  return out;
}

}  // namespace demo_assets
