// The dentist's folder: the two characters' sheets (vusko's and fesu's mouths, items,
// tools and panels), the cards, the arrows, the tool skeletons and the sounds. The frame
// files of the folder (covers, narrations, texts, card sound) come with the shared part.
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/demo-assets/Manifest.h"

namespace demo_assets {

namespace {

const std::string kFolder = "game2_7_en/";

template <typename... Numbers>
std::string named(const char* pattern, Numbers... numbers) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, numbers...);
  return buf;
}

struct StillRow {
  const char* name;
  Size size;
};

// A numbered frame pattern (one %d) over first .. last.
struct NumberedRow {
  const char* pattern;
  int first, last;
  Size size;
};

// The mouth pictures span the teeth: germs, plaque, tartar and foam lie within x 160 .. 780,
// y 37 .. 517 around their centre (470, H - 337).
constexpr Size kMouth{620, 480};
// Germs sit about 100 points apart at the least, so their boxes never share a tap.
constexpr Size kGerm{64, 64};
// Hand tools are drawn at their item's hit point, about 100 points off the item.
constexpr Size kHandTool{60, 110};
// A brush rubs with its left edge, half its width left of the finger.
constexpr Size kBrush{100, 50};
// A foam spot is dabbed within a quarter of its size of its centre: 15 points.
constexpr Size kFoam{60, 60};
// The water sprays the 160 x 160 square below and left of the finger by half this size
// plus 80: the square's top-right corner is the finger.
constexpr Size kWaterOutline{160, 160};
// The panel's step picture sits 138 points below its top, at x 95.
constexpr Size kPanel{160, 260};
constexpr Size kStepPicture{110, 110};
// Shown at scale 1 over the 420-point light, 0.15 in a 64-point slot.
constexpr Size kCard{400, 400};
constexpr Size kTwinkle{300, 200};

constexpr StillRow kVuskoStills[] = {
    {"vusko_back.png", {1024, 614}},
    {"vusko_teeth_yellow.png", kMouth},
    {"vusko_teeth_white.png", kMouth},
    {"vusko_d.png", kPanel},
    {"vusko_move_tool_2_top.png", kHandTool},
    {"vusko_move_tool_2_bottom.png", kHandTool},
    {"vusko_move_tool_4_1.png", kFoam},
    {"vusko_move_tool_4_2.png", kBrush},
    {"vusko_move_tool_5_all.png", kWaterOutline},
    {"vusko_teeth_twinkle_1.png", kTwinkle},
    {"vusko_teeth_twinkle_2.png", kTwinkle},
};

// Plaque and tartar lie 45 points apart at the closest (the fifth plaque over the first
// tartar), so both stay low. Tool icons stand 66 points apart at the closest.
constexpr NumberedRow kVuskoNumbered[] = {
    {"vusko_b_%d.png", 1, 5, {64, 44}},
    {"vusko_c_%d.png", 1, 5, {64, 44}},
    {"vusko_d_%d.png", 1, 5, kStepPicture},
    {"vusko_tool_%d.png", 1, 5, {100, 60}},
};

// Tool icons stand 46 points apart at the closest; tool 4's row of four is 46 apart too.
// "fesu_a_4.png" lies over the cavities: a thin band along the lips keeps them in sight.
constexpr StillRow kFesuStills[] = {
    {"fesu_back.png", {1024, 614}},
    {"fesu_a_1.png", kMouth},
    {"fesu_a_4.png", {600, 40}},
    {"fesu_a_5.png", kMouth},
    {"move_tool_2_point .png", {60, 60}},
    {"fesu_c.png", kPanel},
    {"fesu_tool_4_1.png", {40, 40}},
    {"fesu_move_tool_3_top.png", kHandTool},
    {"fesu_move_tool_3_bottom.png", kHandTool},
    {"fesu_move_tool_4_top.png", kHandTool},
    {"fesu_move_tool_4_bottom.png", kHandTool},
    {"fesu_move_tool_5_2.png", kBrush},
    {"fesu_a_3_twinkle.png", {80, 80}},
    {"fesu_a_6_twinkle_1.png", kTwinkle},
    {"fesu_a_6_twinkle_2.png", kTwinkle},
};

constexpr Size kCavity{56, 56};
constexpr Size kFesuToolIcon{90, 44};

constexpr NumberedRow kFesuNumbered[] = {
    {"fesu_a_2_black_%d.png", 1, 4, kCavity},
    {"a_2_white_%d_1.png", 5, 8, kCavity},
    {"fesu_a_2_white_%d.png", 5, 8, kCavity},
    {"fesu_c_%d.png", 1, 6, kStepPicture},
    {"fesu_tool_%d.png", 1, 3, kFesuToolIcon},
    {"fesu_tool_%d.png", 5, 6, kFesuToolIcon},
};

// A tool skeleton: its file stem under the folder, its one picture and where that sits
// from the skeleton's origin, and the length of its animation "1".
struct ToolRow {
  const char* stem;
  Size size;
  float x, y;
  float seconds;
};

// The zappers and the piston act once; the scaler loops and counts its second pass; the
// water loops, each pass washing the square its picture covers. A tool stands at its
// item's hit point, about 100 points toward the middle of the mouth: the "top" variant
// reaches up to the upper teeth, the "bottom" one down to the lower.
constexpr Size kTool{50, 100};
constexpr ToolRow kTools[] = {
    {"vusko/move_tool_1_top", kTool, 0, 40, 0.6f},
    {"vusko/move_tool_1_bottom", kTool, 0, -40, 0.6f},
    {"vusko/move_tool_3_top", kTool, 0, 40, 0.5f},
    {"vusko/move_tool_3_bottom", kTool, 0, -40, 0.5f},
    {"vusko/move_tool_5", kWaterOutline, -80, -80, 0.5f},
    {"fesufesu/move_tool_1_top", kTool, 0, 40, 0.6f},
    {"fesufesu/move_tool_1_bottom", kTool, 0, -40, 0.6f},
    {"fesufesu/move_tool_2_top", kTool, 0, 40, 0.6f},
    {"fesufesu/move_tool_2_bottom", kTool, 0, -40, 0.6f},
    {"fesufesu/move_tool_6", kWaterOutline, -80, -80, 0.5f},
};

struct SoundRow {
  const char* name;
  float seconds;
};

constexpr SoundRow kSounds[] = {
    {"narr_01.mp3", 2.0f},       {"narr_vusko_op.mp3", 1.5f}, {"narr_fesu_op.mp3", 1.5f},
    {"narr_vusko1.mp3", 1.5f},   {"narr_vusko2.mp3", 1.5f},   {"narr_fesu1.mp3", 1.5f},
    {"narr_fesu2.mp3", 1.5f},    {"narr_fesu3.mp3", 1.5f},    {"narr_02.mp3", 1.5f},
    {"narr_03.mp3", 1.5f},       {"narr_vusko_ed.mp3", 1.5f}, {"narr_fesu_ed.mp3", 1.5f},
    {"snd_lazer1.mp3", 0.4f},    {"snd_lazer2.mp3", 0.4f},    {"snd_lazer3.mp3", 0.4f},
    {"snd_teeth1.mp3", 0.3f},    {"snd_teeth2.mp3", 0.3f},    {"snd_teeth3.mp3", 0.3f},
    {"snd_scaling.mp3", 0.5f},   {"snd_piston.mp3", 0.4f},    {"snd_bubble.mp3", 0.8f},
    {"snd_water.mp3", 0.8f},
};

void addNumbered(std::vector<Frame>& out, const NumberedRow& row) {
  for (int n = row.first; n <= row.last; ++n) out.push_back({named(row.pattern, n), row.size});
}

// A character's sheet: its stills, its numbered frames, and germs 1..7 with the three
// frames of their animation and the fourth when hit.
template <std::size_t S, std::size_t N>
std::vector<Frame> characterFrames(const StillRow (&stills)[S], const NumberedRow (&numbered)[N],
                                   const char* germPattern) {
  std::vector<Frame> out;
  for (const StillRow& row : stills) out.push_back({row.name, row.size});
  for (const NumberedRow& row : numbered) addNumbered(out, row);
  for (int n = 1; n <= 7; ++n)
    for (int f = 1; f <= 4; ++f) out.push_back({named(germPattern, n, f), kGerm});
  return out;
}

std::vector<Frame> cardFrames() {
  std::vector<Frame> out;
  for (int n = 1; n <= 7; ++n) out.push_back({named("0%d.png", n), kCard});
  return out;
}

}  // namespace

std::vector<Entry> manifestDentist() {
  std::vector<Entry> out;
  out.push_back(sheet(kFolder + "data_item_vusko.plist", characterFrames(kVuskoStills, kVuskoNumbered, "vusko_a_%d_%d.png")));
  out.push_back(sheet(kFolder + "data_item_fesu.plist", characterFrames(kFesuStills, kFesuNumbered, "fesu_b_%d_%d.png")));
  out.push_back(sheet(kFolder + "data_card.plist", cardFrames()));
  // The swipe hints stand beside the hand tool.
  out.push_back(picture(kFolder + "arrow_1.png", 40, 60));
  out.push_back(picture(kFolder + "arrow_2.png", 40, 60));
  for (const ToolRow& tool : kTools) {
    out.push_back(skeleton(kFolder + tool.stem + ".json", tool.size, {{"tool", "tool", tool.size, tool.x, tool.y}},
                           {{"1", tool.seconds, Motion::Pulse, {}}}));
  }
  for (const SoundRow& row : kSounds) out.push_back(sound(kFolder + row.name, row.seconds));
  return out;
}

}  // namespace demo_assets
