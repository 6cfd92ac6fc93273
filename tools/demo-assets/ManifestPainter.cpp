// The painter's folder: the room, the five characters in three variants each (coloured
// picture, sketch and skeleton), the brush and the sounds. The frame files of the folder
// (covers, narrations, texts, card sounds) come with the shared part.
#include <cstdio>
#include <string>

#include "tools/demo-assets/Manifest.h"

namespace demo_assets {

namespace {

const std::string kFolder = "game2_4_en/";

constexpr const char* kCharacters[] = {"olvin", "bonsy", "mibble", "zoka", "vusko"};
constexpr int kVariants = 3;

// The picture sits at (278, 312) under a sketch of the same size: 400 x 460 keeps it
// clear of the characters standing from x 658 and below the slot row's lower edge
// (y 542). It is also the card: 0.15 in a 64-point slot, 1.0 over the 420-point light.
constexpr Size kPicture{400, 460};

// Beside the picture at about (790, 330), over none of the paint area (x up to 528).
constexpr Size kCharacter{220, 300};

// The brush paints from its upper left corner, the size of its tip: with these the
// stroke runs 40 points left of and 40 above the finger, still inside the brush picture.
constexpr Size kBrush{100, 100};
constexpr Size kBrushTip{20, 20};

struct SoundRow {
  const char* name;
  float seconds;
};

constexpr SoundRow kSounds[] = {
    {"narr_01.mp3", 2.0f},
    // A loop while the brush is down.
    {"snd_paint.mp3", 0.8f},
};

std::string variantName(const char* character, int variant) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s_%d", character, variant);
  return buf;
}

}  // namespace

std::vector<Entry> manifestPainter() {
  std::vector<Entry> out;
  out.push_back(picture(kFolder + "back.png", 1024, 614));

  std::vector<Frame> colours, sketches;
  for (const char* character : kCharacters) {
    for (int v = 1; v <= kVariants; ++v) {
      const std::string name = variantName(character, v);
      colours.push_back({"color_" + name + ".png", kPicture});
      sketches.push_back({"sketch_" + name + ".png", kPicture});
      // Stands and sways while its picture is open.
      out.push_back(skeleton(kFolder + name + ".json", kCharacter, {{"body", name + "_body", kCharacter, 0, 0}},
                             {{"animation", 1.2f, Motion::Bob, {}}}));
    }
  }
  out.push_back(sheet(kFolder + "data_card.plist", colours));
  out.push_back(sheet(kFolder + "data_item1.plist", sketches));
  out.push_back(sheet(kFolder + "data_item2.plist", {{"brush.png", kBrush}, {"brush_1.png", kBrushTip}}));

  for (const SoundRow& row : kSounds) out.push_back(sound(kFolder + row.name, row.seconds));
  for (int c = 0; c < 5; ++c) {
    out.push_back(sound(kFolder + numbered("snd_char%d.mp3", c), 1.0f));   // the cheer
    out.push_back(sound(kFolder + numbered("snd_char%ds.mp3", c), 0.8f));  // the call
  }
  return out;
}

}  // namespace demo_assets
