// The demo story: three pages in "story0_0_en/" that between them use every key of the
// page file, their thumbnails, an auto-play file, and the shared files the story reads.
#include <string>

#include "tools/demo-assets/Manifest.h"

namespace demo_assets {

namespace {

const std::string kFolder = "story0_0_en/";

// Every reaction of the three pages can be reached by a child's touches and by the
// auto-play files, in any order: nothing a reaction hides or takes off a list is named by
// another one afterwards, and a page with touch areas (where taps never reach the
// characters) holds no tap reaction, pan, zoom or move. The auto-play files play each
// page through in the order a child might, and each page turns by itself.

// Page 1: the background scrolls left under rain; mibble zooms out over the whole
// background, vusko walks off and makes mibble react, zoka (shown after 1 s) wanders
// and moves the background, and the apple is dragged onto mibble.
const char* const kPage1 = R"({
  "total": 3, "music": 1, "effect": "wind", "effectOnce": "bird",
  "narrTime": [1.5],
  "text1": "Once upon a time, ", "textVar": 0, "text2": " went out in the rain.",
  "back": "back1.png", "backVar": 1, "backSpeed": 10,
  "backZoom": 1.1, "backZoomTime": 1.0, "backZoomJump": 2,
  "weather": 1, "weatherVar": 900,
  "char": {
    "0": {"name": "mibble", "x": 200, "y": 400, "z": 0, "first": "idle", "firstVar": -1,
          "second": "happy", "secondVar": 0, "zoom": 3, "zoomVar": 0.5},
    "1": {"name": "vusko", "x": 700, "y": 420, "z": 5, "first": "walk", "firstVar": -1,
          "runX": 300, "runY": 0, "runDelay": 0.5, "runTime": 1.5, "runEffect": "step.mp3",
          "runAfter": "happy", "runVar": 0, "effect": "vusko",
          "second": "jump", "secondVar": 3,
          "a_runX": 100, "a_runY": 20, "a_runTime": 1, "a_runAfter": "idle", "a_runVar": 0,
          "a_target": [1, "happy", 0, 0]},
    "2": {"name": "zoka", "x": 450, "y": 500, "z": 0, "first": "idle", "firstVar": -1, "delay": 1,
          "second": "happy", "secondVar": 2, "move": [380, 450, 520, 560],
          "backMove": {"x": -100, "y": 0, "duration": 0.5, "delay": 0, "a_delay": 0.5, "a_duration": 0.5}}
  },
  "sprite": {
    "0": {"name": "cloud.png", "x": 200, "y": 100, "z": 0, "backVar": 1, "backSpeed": 6},
    "1": {"name": "sun.png", "x": 900, "y": 90, "z": 3, "motion": 2},
    "2": {"name": "apple.png", "x": 120, "y": 500, "z": 10,
          "drag": {"effect": "", "target": 0, "charData": [1], "action": "happy", "actionVar": 0}}
  }
})";

// vusko once it has walked in, mibble once its reaction to vusko is over, zoka (inside
// its wander area whatever its step), the apple onto mibble; then the page turns.
const char* const kAuto1 =
    R"({"touch": [3.3, 700, 314, 5.6, 170, 284, 8.0, 450, 364], "drag": [10.0, 0.5, 120, 501, 200, 314], "next": 13})";

// Page 2: a wide picture that pans once on the first tap, snow from the top, fesu zooms
// the page in and back, bonsi is dragged onto fesu, and the lamp switches the light off
// and on again.
const char* const kPage2 = R"({
  "total": 3, "music": 1,
  "narrTime": [1],
  "textVar": 0, "text2": " is looking at the snow.",
  "back": "back2.png", "backVar": 3, "backTime": 2,
  "weather": 2, "weatherVar": 60,
  "char": {
    "0": {"name": "bonsi", "x": 250, "y": 450, "z": 0, "first": "idle", "firstVar": -1, "effect": "bonsi",
          "drag": {"effect": "bonsi", "target": 1, "charData": [2], "action": "jump", "actionVar": 0,
                   "dragAction": "walk"}},
    "1": {"name": "fesu", "x": 700, "y": 450, "z": 4, "first": "idle", "firstVar": -1,
          "second": "jump", "secondVar": 2, "effect": "",
          "backZoom": {"x": 1.5, "y": 1.5, "duration": 0.5, "delay": 0, "a_delay": 1, "a_duration": 0.5}}
  },
  "sprite": {
    "0": {"name": "lamp.png", "x": 900, "y": 300, "z": 6,
          "drag": {"targetRect": [0, 0, 10, 10], "special": 1, "charData": [1, 2]}}
  }
})";

// fesu, bonsi onto fesu, the lamp twice; then the page turns.
const char* const kAuto2 =
    R"({"touch": [1.5, 700, 314, 6.0, 900, 301, 7.5, 900, 301], "drag": [4.0, 0.5, 250, 364, 700, 364], "next": 9.5})";

// Page 3: a tall picture scrolling under snow from the right, a long text that wraps
// (everything stands above it), rising, blinking and bobbing pictures; touch areas answer
// for vusko and olvin, the star makes vusko react, and the key, given to vusko, hides
// itself and bonsi. bonsi comes first in the list and olvin, who leaves it, last, so no
// index moves under another.
const char* const kPage3 = R"({
  "total": 3, "music": 2,
  "narrTime": [0.5],
  "text1": "At the end of the day everybody in the little town went home, tired and happy, and the snow kept falling on the roofs and the gardens and the empty streets, ",
  "textVar": 0,
  "text2": " said good night to the moon.",
  "back": "back3.png", "backVar": 4, "backTime": 8,
  "weather": 3, "weatherVar": 40,
  "char": {
    "0": {"name": "bonsi", "x": 850, "y": 400, "z": 0, "first": "idle", "firstVar": -1},
    "1": {"name": "vusko", "x": 620, "y": 400, "z": 2, "first": "idle", "firstVar": -1, "effect": "vusko"},
    "2": {"name": "olvin", "x": 250, "y": 400, "z": 0, "first": "idle", "firstVar": 3}
  },
  "sprite": {
    "0": {"name": "key.png", "x": 120, "y": 400, "z": 10,
          "drag": {"effect": "key", "target": 1, "charData": [2], "removeData": [-1, 1],
                   "action": "happy", "actionVar": 0}},
    "1": {"name": "star.png", "x": 400, "y": 400, "z": 10,
          "drag": {"targetRect": [0, 0, 10, 10], "charData": [2], "action": "happy", "actionVar": 0}},
    "2": {"name": "bubble.png", "x": 470, "y": 600, "z": 3, "action": 1, "distanceY": 200, "actionDuration": 4},
    "3": {"name": "bird.png", "x": 850, "y": 150, "z": 3, "action": 4},
    "4": {"name": "flower.png", "x": 80, "y": 150, "z": 3, "motion": 3},
    "5": {"name": "light.png", "x": 950, "y": 200, "z": 3, "motion": 1}
  },
  "touch": {
    "0": {"index": 1, "action": "happy", "actionVar": 0, "left": 550, "right": 690, "top": 160, "bottom": 400},
    "1": {"index": 2, "action": "happy", "actionVar": 5, "left": 180, "right": 320, "top": 160, "bottom": 400}
  }
})";

// vusko's area, the star, the key onto vusko, olvin's area; then home.
const char* const kAuto3 =
    R"({"touch": [1.5, 620, 314, 3.0, 400, 401, 6.5, 250, 314], "drag": [4.5, 0.5, 120, 401, 620, 314], "next": 9})";

struct PictureRow {
  const char* name;
  Size size;
};

// Backgrounds: 2048 wide for the endless scroll, 1500 wide for the pan, 800 high for the
// vertical scroll.
constexpr PictureRow kPictures[] = {
    {"back1.png", {2048, 614}}, {"back2.png", {1500, 614}}, {"back3.png", {1024, 800}},
    {"cloud.png", {300, 120}},  {"sun.png", {120, 120}},     {"apple.png", {60, 60}},
    {"lamp.png", {80, 120}},    {"key.png", {60, 60}},       {"star.png", {60, 60}},
    {"bubble.png", {40, 40}},   {"bird.png", {70, 50}},      {"flower.png", {60, 80}},
    {"light.png", {50, 50}},
};

// Characters stand on their feet at their place: 140 x 180 bodies with the face above.
constexpr Size kBody{140, 180};
constexpr const char* kCast[] = {"mibble", "vusko", "zoka", "bonsi", "fesu", "olvin"};

constexpr const char* kSounds[] = {"wind.mp3", "bird.mp3", "step.mp3", "vusko.mp3", "zoka.mp3", "bonsi.mp3",
                                   "bonsi_2.mp3", "mibble.mp3", "olvin.mp3", "key.mp3"};
// Narration clips that exist: page 2 starts with a name insert (no clip 0).
constexpr const char* kClips[] = {"narr1_0.mp3", "narr1_1.mp3", "narr2_1.mp3", "narr3_0.mp3", "narr3_1.mp3"};

}  // namespace

std::vector<Entry> manifestStory() {
  std::vector<Entry> out;
  out.push_back(data(kFolder + "story1_data.json", kPage1));
  out.push_back(data(kFolder + "story1_auto.json", kAuto1));
  out.push_back(data(kFolder + "story2_data.json", kPage2));
  out.push_back(data(kFolder + "story2_auto.json", kAuto2));
  out.push_back(data(kFolder + "story3_data.json", kPage3));
  out.push_back(data(kFolder + "story3_auto.json", kAuto3));
  out.push_back(sheet(kFolder + "story_thumb.plist",
                      {{"sum_p1.png", {120, 72}}, {"sum_p2.png", {120, 72}}, {"sum_p3.png", {120, 72}}}));
  for (const PictureRow& row : kPictures) out.push_back(picture(kFolder + row.name, row.size.w, row.size.h));

  std::vector<Animation> moves;
  for (const char* name : {"idle", "happy", "jump", "walk", "3"}) {
    // Reactions turn, idling bobs, so a screenshot tells them apart.
    const bool reaction = std::string(name) == "happy" || std::string(name) == "jump";
    moves.push_back({name, 1.0f, reaction ? Motion::Turn : Motion::Bob, {}});
    if (std::string(name) != "3" && std::string(name) != "walk") moves.push_back({std::string(name) + "_2", 1.0f, Motion::Turn, {}});
  }
  // Two face slots, so the face listeners carry the second, 1: the picture they put on the
  // face slot is face set 1's first, "face1_0.png".
  out.push_back(face("face1_0.png", 5));
  for (const char* name : kCast) {
    out.push_back(skeleton(kFolder + name + ".json", {kBody.w, kBody.h + 60},
                           {{"body", std::string(name) + "_body", kBody, 0, 90},
                            {"face0_0", "face", {80, 80}, 0, 200},
                            {"face0_1", "face", {80, 80}, 0, 200}},
                           moves));
  }
  for (const char* name : kSounds) out.push_back(sound(kFolder + name, 0.3f));
  for (const char* name : kClips) out.push_back(sound(kFolder + name, 1.0f));

  // Shared files the story reads; its three buttons come from the shared box sheet.
  out.push_back(sheet("img_box.plist", {{"option.png", {64, 64}}, {"home.png", {80, 80}}, {"cancel.png", {80, 80}}}));
  out.push_back(picture("dark_back.png", 1024, 614));
  out.push_back(picture("fairy_tutorial_en.png", 600, 400));
  out.push_back(picture("rain.png", 4, 40));
  out.push_back(picture("snow.png", 16, 16, Shape::Circle));
  out.push_back(sound("name0_0.wav", 0.5f));
  out.push_back(sound("music/1.mp3", 2.0f));
  out.push_back(sound("music/2.mp3", 2.0f));
  return out;
}

}  // namespace demo_assets
