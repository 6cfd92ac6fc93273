// The job frame and the firefighter find every name they read in the demo
// pack, at sizes their layout and hit tests work with; the train's engineer leaves its
// passengers in view, and every face picture the skeletons' face listeners ask for is
// there.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tools/demo-assets/Manifest.h"

namespace {

using namespace demo_assets;

const std::vector<Entry>& table() {
  static const std::vector<Entry> entries = [] {
    std::vector<std::string> errors;
    return manifest(errors);
  }();
  return entries;
}

const Entry* entryAt(const std::string& path) {
  for (const Entry& e : table()) {
    if (e.path == path) return &e;
  }
  return nullptr;
}

const Frame* frameOf(const std::string& sheetPath, const std::string& name) {
  const Entry* e = entryAt(sheetPath);
  if (!e) return nullptr;
  for (const Frame& f : e->frames) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

struct Box {
  float x0, y0, x1, y1;
  bool contains(float x, float y) const { return x0 <= x && x <= x1 && y0 <= y && y <= y1; }
  bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

Box centredBox(float cx, float cy, float w, float h) { return {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2}; }

TEST(JobAssets, HoldEveryNameTheFrameAndTheFirefighterRead) {
  const std::string fire = "game2_0_en/";
  std::vector<std::string> files = {
      "img_box.plist", "img_effect.plist", "img_icon.plist", "data_game.plist", "myfont.ttf",
      "strings_game_en.xml", "sound/game_intro.mp3", "sound/game_base_3.mp3", "sound/game_base_4.mp3",
      "sound/game_base_5.mp3", "sound/play0.mp3", "sound/end.mp3", "sound/ui_base_1.mp3",
      "sound/ui_base_2.mp3", "sound/ui_base_4.mp3", "face0_0.png", "face0_3.png",
  };
  for (const char* name : {"op.jpg", "ed.jpg", "narr_op.mp3", "narr_ed.mp3", "strings.json", "back.jpg",
                           "back.mp3", "narr_01.mp3", "data_item.plist", "data_card.plist", "fire_d_1.json",
                           "fire_d_1.atlas", "snd_fire1.mp3", "snd_fire2.mp3", "snd_fire3.mp3",
                           "snd_fire4.mp3"}) {
    files.push_back(fire + name);
  }
  for (int i = 0; i < 4; ++i) files.push_back(fire + "snd_voice" + std::to_string(i) + ".mp3");
  for (int n = 1; n <= 10; ++n) files.push_back(fire + "card_" + std::to_string(n) + ".mp3");

  std::set<std::string> outputs;
  for (const Entry& e : table()) {
    for (const std::string& f : outputFiles(e)) outputs.insert(f);
  }
  for (const std::string& f : files) EXPECT_TRUE(outputs.count(f)) << f;

  std::vector<std::pair<std::string, std::string>> frames = {
      {"img_box.plist", "edit_box.png"}, {"img_icon.plist", "option.png"}, {"img_icon.plist", "home.png"},
      {"img_icon.plist", "cancel.png"},  {"img_icon.plist", "edit_1.png"}, {"img_icon.plist", "edit_1_1.png"},
      {"data_game.plist", "light.png"},  {"data_game.plist", "item_slot.png"},
  };
  for (int i = 1; i <= 3; ++i) frames.push_back({"img_box.plist", "load_" + std::to_string(i) + ".png"});
  for (int i = 0; i <= 9; ++i) frames.push_back({"img_effect.plist", "effectStar" + std::to_string(i) + ".png"});

  const std::string items = fire + "data_item.plist";
  for (const char* name : {"c_1.png", "a_2_car.png", "a_5_car.png", "a_6_car.png", "water.png",
                           "a_1_kid_1_1.png", "a_1_kid_1_2.png", "a_1_kid_1_3.png", "a_1_kid_2_1.png",
                           "a_1_kid_2_2.png"}) {
    frames.push_back({items, name});
  }
  for (const char* who : {"a_3_mibble", "a_4_vusko"}) {
    for (int a = 1; a <= 2; ++a) {
      for (int i = 1; i <= 3; ++i) {
        frames.push_back({items, std::string(who) + "_" + std::to_string(a) + "_" + std::to_string(i) + ".png"});
      }
    }
  }
  for (int n = 1; n <= 10; ++n) {
    for (int i = 1; i <= 3; ++i) {
      frames.push_back({items, "b_" + std::to_string(n) + "_" + std::to_string(i) + ".png"});
    }
    frames.push_back({fire + "data_card.plist", std::to_string(n) + ".png"});
  }
  for (const auto& f : frames) EXPECT_NE(frameOf(f.first, f.second), nullptr) << f.first << " " << f.second;

  const Entry* skeletonEntry = entryAt(fire + "fire_d_1.json");
  ASSERT_NE(skeletonEntry, nullptr);
  std::set<std::string> animations;
  for (const Animation& a : skeletonEntry->animations) animations.insert(a.name);
  EXPECT_EQ(animations, (std::set<std::string>{"1", "2"}));
}

// Layout of the firefighter's play, in background points (H = 614).
constexpr float kH = 614;
constexpr struct {
  float fireX, fireY, windowX, windowY;
} kSlots[] = {
    {524, kH - 128, 545, kH - 173},
    {847, kH - 132, 874, kH - 173},
    {524, kH - 391, 545, kH - 434},
    {847, kH - 395, 874, kH - 434},
};
constexpr float kClipW = 200, kClipH = 168;

TEST(JobAssets, FirefighterSizesLetThePlayFinish) {
  const std::string fire = "game2_0_en/";
  const Entry* back = entryAt(fire + "back.jpg");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->size.w, 1024);
  EXPECT_EQ(back->size.h, 614);

  // A drop counts when it lands in the fire's box; the child aims at the animal.
  const Entry* skeletonEntry = entryAt(fire + "fire_d_1.json");
  ASSERT_NE(skeletonEntry, nullptr);
  ASSERT_EQ(skeletonEntry->slots.size(), 1u);
  const Slot& flame = skeletonEntry->slots[0];
  std::vector<Box> fireBoxes;
  for (const auto& s : kSlots) {
    Box b = centredBox(s.fireX + 0.9f * flame.x, s.fireY + 0.9f * flame.y, 0.9f * flame.size.w,
                       0.9f * flame.size.h);
    EXPECT_TRUE(b.contains(s.windowX, s.windowY)) << "fire at " << s.fireX << ", " << s.fireY;
    EXPECT_TRUE(b.x0 >= 0 && b.x1 <= 1024 && b.y0 >= 0 && b.y1 <= kH) << "fire at " << s.fireX << ", " << s.fireY;
    for (const Box& other : fireBoxes) EXPECT_FALSE(b.overlaps(other)) << "fire at " << s.fireX << ", " << s.fireY;
    fireBoxes.push_back(b);
  }

  // Animals fit their clip window; the scenery drawn above the windows leaves them clear.
  const Entry* items = entryAt(fire + "data_item.plist");
  ASSERT_NE(items, nullptr);
  for (const Frame& f : items->frames) {
    if (f.name.rfind("b_", 0) != 0) continue;
    EXPECT_LE(f.size.w, kClipW) << f.name;
    EXPECT_LE(f.size.h, kClipH) << f.name;
  }
  const Frame* scenery = frameOf(fire + "data_item.plist", "c_1.png");
  ASSERT_NE(scenery, nullptr);
  Box sceneryBox = centredBox(708, kH - 370, float(scenery->size.w), float(scenery->size.h));
  for (const auto& s : kSlots) {
    EXPECT_FALSE(sceneryBox.overlaps(centredBox(s.windowX, s.windowY, kClipW, kClipH)))
        << "window at " << s.windowX << ", " << s.windowY;
  }

  // Cards: popup scale 1 on screen, 0.15 in a slot, 0.21 in the ending's slot of scale 1.4.
  const Frame* slot = frameOf("data_game.plist", "item_slot.png");
  ASSERT_NE(slot, nullptr);
  for (int n = 1; n <= 10; ++n) {
    const Frame* card = frameOf(fire + "data_card.plist", std::to_string(n) + ".png");
    ASSERT_NE(card, nullptr) << n;
    EXPECT_LE(card->size.w, 1024);
    EXPECT_LE(card->size.h, kH);
    EXPECT_LE(0.15f * card->size.w, slot->size.w) << n;
    EXPECT_LE(0.15f * card->size.h, slot->size.h) << n;
    EXPECT_LE(0.21f * card->size.w, 1.4f * slot->size.w) << n;
    EXPECT_LE(0.21f * card->size.h, 1.4f * slot->size.h) << n;
  }
}

// The engineer stands at (517, 127), its slots centred at their bone-space points, and its
// animation bobs it up by 6 % of its height (at least 6 points); the passenger cards sit
// on their bottom centres at the seats and hop 5 points.
TEST(JobAssets, TheTrainsEngineerLeavesEverySeatsCardInView) {
  const std::string train = "game2_9_en/";
  const Entry* engineer = entryAt(train + "engineer_b.json");
  ASSERT_NE(engineer, nullptr);
  EXPECT_EQ(engineer->size.w, 700);
  EXPECT_EQ(engineer->size.h, 200);
  ASSERT_EQ(engineer->animations.size(), 1u);
  ASSERT_EQ(engineer->animations[0].motion, Motion::Bob);
  const float bob = std::max(6.0f, 0.06f * engineer->size.h);
  std::vector<Box> parts;
  Box extent{1e9f, 1e9f, -1e9f, -1e9f};
  bool hasFace = false;
  for (const Slot& slot : engineer->slots) {
    const Box b = centredBox(517 + slot.x, 127 + slot.y, float(slot.size.w), float(slot.size.h));
    parts.push_back({b.x0, b.y0, b.x1, b.y1 + bob});
    extent = {std::min(extent.x0, b.x0), std::min(extent.y0, b.y0), std::max(extent.x1, b.x1), std::max(extent.y1, b.y1)};
    hasFace = hasFace || slot.name == "face0_0";
  }
  EXPECT_TRUE(hasFace) << "the hero's face goes on the slot face0_0";
  EXPECT_FLOAT_EQ(extent.x0, 167);
  EXPECT_FLOAT_EQ(extent.x1, 867);

  const float kH = 614;
  const float seats[][2] = {{70, kH - 518},  {142, kH - 519}, {245, kH - 520}, {317, kH - 517},
                            {425, kH - 514}, {497, kH - 517}, {600, kH - 517}, {672, kH - 518}};
  // The biggest of the 26 cards.
  float cardW = 0, cardH = 0;
  for (int n = 1; n <= 26; ++n) {
    const Frame* card = frameOf(train + "data_item.plist", "c_" + std::to_string(n) + ".png");
    ASSERT_NE(card, nullptr) << n;
    cardW = std::max(cardW, float(card->size.w));
    cardH = std::max(cardH, float(card->size.h));
  }
  for (const auto& seat : seats) {
    const Box shown{seat[0] - cardW / 2, seat[1], seat[0] + cardW / 2, seat[1] + cardH + 5};
    for (size_t i = 0; i < parts.size(); ++i)
      EXPECT_FALSE(parts[i].overlaps(shown)) << engineer->slots[i].name << " covers the seat at x " << seat[0];
  }
}

// The story's face listeners put face set k's first picture on a character, k the last of
// its face slots "face0_0", "face0_1", ...; the jobs' listeners put the hero's (set 0)
// picture named by a "face" event's number.
TEST(JobAssets, EveryFacePictureTheFaceListenersAskForIsInThePack) {
  std::set<std::string> asked;
  for (const Entry& e : table()) {
    if (e.kind != Kind::Skeleton) continue;
    std::set<std::string> slots;
    for (const Slot& slot : e.slots) slots.insert(slot.name);
    if (!slots.count("face0_0")) continue;
    if (e.path.rfind("story", 0) == 0) {
      int k = 0;
      while (slots.count("face0_" + std::to_string(k + 1))) ++k;
      asked.insert("face" + std::to_string(k) + "_0.png");
    }
    for (const Animation& animation : e.animations)
      for (const AnimationEvent& event : animation.events)
        if (event.name == "face") asked.insert("face0_" + std::to_string(event.value) + ".png");
  }
  EXPECT_TRUE(asked.count("face1_0.png")) << "the story's characters carry two face slots";
  for (const std::string& name : asked) {
    const Entry* picture = entryAt(name);
    ASSERT_NE(picture, nullptr) << name;
    EXPECT_EQ(picture->kind, Kind::Face) << name;
  }
}

}  // namespace
