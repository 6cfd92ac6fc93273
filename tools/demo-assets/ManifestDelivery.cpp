// The parcel deliverer's folder: the town, the houses and their signs, the gifts
// and their buttons, the truck skeleton with the hero's head slot, cards and the
// characters' voices. The frame files of the folder (covers, narrations, texts,
// card sounds) come with the shared part.
#include <string>

#include "tools/demo-assets/Manifest.h"

namespace demo_assets {

namespace {

const std::string kFolder = "game2_2_en/";

// A house stands with its middle at H - 222, so 300 high puts its foot at y 242,
// inside the 80-point gift on the truck (y 203 .. 283), where its sign's corner
// must pass. Narrower than the window, so its start varies.
constexpr Size kHouse{260, 300};
// Signs sit on the house's bottom-right corner.
constexpr Size kSign{90, 70};
// The gift's box is what a sign's corner is tested against.
constexpr Size kGift{80, 80};
// Buttons at 0.8 stand about 205 points apart along the bottom bar.
constexpr Size kButton{170, 110};

struct StillRow {
  const char* name;
  Size size;
};

constexpr StillRow kStills[] = {
    {"5_1.png", {1000, 130}},  // the bar under the four buttons
};

// A card is shown at scale 1 over the 420-point light, 0.15 in a 64-point slot.
constexpr Size kCard{400, 400};

// The truck: its body around the skeleton's origin, the gift riding on the bed at
// the left (67 points left of and 31 below the origin), the head in the cab.
constexpr Size kTruck{300, 200};

std::vector<Frame> itemFrames() {
  std::vector<Frame> out;
  for (int c = 1; c <= 10; ++c) {
    out.push_back({numbered("1_%d.png", c), kHouse});
    out.push_back({numbered("1_%d_%d.png", c, 2), kHouse});
  }
  for (int w = 1; w <= 4; ++w) {
    out.push_back({numbered("2_%d.png", w), kSign});
    out.push_back({numbered("4_%d.png", w), kGift});
  }
  for (int b = 6; b <= 9; ++b) {
    out.push_back({numbered("%d_1.png", b), kButton});
    out.push_back({numbered("%d_2.png", b), kButton});
  }
  for (const StillRow& row : kStills) out.push_back({row.name, row.size});
  return out;
}

}  // namespace

std::vector<Entry> manifestDelivery() {
  std::vector<Entry> out;
  // Wider than the window, so the seam between the two copies shows as it scrolls.
  out.push_back(picture(kFolder + "bg.jpg", 1280, 614));
  out.push_back(picture(kFolder + "3_1.png", 300, 60));
  out.push_back(picture(kFolder + "x.png", 80, 80));
  out.push_back(sheet(kFolder + "data_item.plist", itemFrames()));
  out.push_back(sheet(kFolder + "data_card.plist", numberedFrames("%d.png", 1, 10, kCard)));
  // "1" bobs as the truck drives; nothing listens.
  out.push_back(skeleton(kFolder + "job_delivery.json", kTruck,
                         {{"truck", "truck", kTruck, 0, 0}, {"source/3_5_head", "3_5_head", {90, 90}, 70, 40}},
                         {{"1", 0.5f, Motion::Bob, {}}}));
  out.push_back(sound(kFolder + "narr_01.mp3", 2.0f));
  for (int c = 1; c <= 10; ++c) out.push_back(sound(kFolder + numbered("snd_char%d.mp3", c), 0.8f));
  return out;
}

}  // namespace demo_assets
