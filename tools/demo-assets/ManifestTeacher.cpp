// The teacher's folder: the classroom sheet with the blackboard's pictures, the
// reward cards, the teacher and the four students' skeletons, the desk, the
// answer panel and card, and the students' voices. The frame files of the
// folder (covers, narrations, texts, card sound) come with the shared part.
#include <cstdio>
#include <string>

#include "tools/demo-assets/Manifest.h"

namespace demo_assets {

namespace {

const std::string kFolder = "game2_6_en/";

std::string format(const char* pattern, const char* word, int n) {
  char buf[96];
  std::snprintf(buf, sizeof buf, pattern, word, n);
  return buf;
}

std::string format(const char* pattern, int n) {
  char buf[96];
  std::snprintf(buf, sizeof buf, pattern, n);
  return buf;
}

// Board pictures sit in a row at y = board height - 113 and x 89 .. 442, 89
// points apart, operands at 0.85: a 90-point picture leaves a gap between them.
// The board must hold the row, so it reaches past x 442 + 45.
constexpr Size kBoard{560, 300};
constexpr Size kBoardPicture{90, 90};
constexpr Size kSymbol{60, 60};
// Animals show at 1.2 at x 143 and 408 with the stage sign between them.
constexpr Size kAnimal{110, 110};

// The panel spans the window's width so its cards (x 216 .. 812 in the panel)
// sit symmetric about the middle; cards are 200 apart and 86 below its top.
constexpr Size kPanel{1024, 172};
constexpr Size kCard{170, 150};

// Reward cards: at 1 over the 420-point light, 0.15 in a 64-point slot.
constexpr Size kRewardCard{400, 400};

const char* const kWords[] = {"apple", "orange", "bread", "cookie"};
const char* const kColours[] = {"red", "blue", "green", "yellow", "purple", "orange"};
const char* const kAnimals[] = {"butterfly", "cock", "deer", "frog", "lion"};

// The student's name for its skeletons, and the one its voices are spelled with.
struct StudentRow {
  const char* name;
  const char* voice;
  Size body;
};
constexpr StudentRow kStudents[] = {
    {"bonsy", "bosi", {130, 190}},
    {"vusko", "vusko", {130, 180}},
    {"mibble", "mibble", {130, 190}},
    {"zoka", "zoka", {130, 200}},
};

// The teacher at (880, H - 219.5): its body hangs about its origin and the face
// slot, where the hero's face is laid, sits at the top.
constexpr Size kTeacherBody{200, 380};
constexpr Size kTeacherFace{110, 110};

std::vector<Frame> itemFrames() {
  std::vector<Frame> out = {{"back.jpg", {1024, 614}}, {"b.png", kBoard}};
  for (int i = 1; i <= 5; ++i) out.push_back({format("c_symbol_%d.png", i), kSymbol});
  for (int n = 1; n <= 10; ++n) out.push_back({format("d_number_%d.png", n), kBoardPicture});
  // Students 2 and 4 count up to 5.
  for (const char* word : kWords) {
    for (int n = 1; n <= 5; ++n) out.push_back({format("d_%s_%d.png", word, n), kBoardPicture});
  }
  for (const char* colour : kColours) out.push_back({std::string("d_color_") + colour + ".png", kBoardPicture});
  for (const char* animal : kAnimals) {
    for (int stage = 1; stage <= 2; ++stage) out.push_back({format("e_animal_%s_%d.png", animal, stage), kAnimal});
  }
  return out;
}

// Arithmetic answers 1 .. 10, colour mixes 12, 14, 16, animal stages 17 .. 26.
std::vector<Frame> cardFrames() {
  std::vector<Frame> out;
  for (int n = 1; n <= 26; ++n) {
    if (n == 11 || n == 13 || n == 15) continue;
    out.push_back({format("%d.png", n), kRewardCard});
  }
  return out;
}

void addTeacher(std::vector<Entry>& out) {
  // The face slot's event swaps the face picture: smiling after a right answer,
  // puzzled after a wrong one; each start of an animation lays face 0 again.
  out.push_back(skeleton(kFolder + "teacher.json", kTeacherBody,
                         {{"body", "teacher_body", kTeacherBody, 0, 0},
                          {"face0_0", "teacher_face", kTeacherFace, 0, 120}},
                         {{"1", 1.2f, Motion::Bob, {}},
                          {"2", 1.0f, Motion::Pulse, {{0.1f, "face", 1}}},
                          {"3", 1.0f, Motion::Turn, {{0.1f, "face", 2}}}},
                         {{"face", 0}}));
}

void addStudents(std::vector<Entry>& out) {
  for (const StudentRow& s : kStudents) {
    const std::string name = s.name;
    const Slot body{"body", name + "_body", s.body, 0, 0};
    // The walks take 2 s, longer than the board's 1.3 s fade.
    out.push_back(skeleton(kFolder + name + "_1.json", s.body, {body}, {{"animation", 2.0f, Motion::Bob, {}}}));
    out.push_back(skeleton(kFolder + name + "_2.json", s.body, {body},
                           {{"2_1", 1.2f, Motion::Bob, {}},
                            {"2_2", 1.0f, Motion::Pulse, {}},
                            {"2_3", 1.0f, Motion::Turn, {}}}));
    out.push_back(skeleton(kFolder + name + "_3.json", s.body, {body}, {{"animation", 2.0f, Motion::Bob, {}}}));
    for (int v = 1; v <= 6; ++v) out.push_back(sound(kFolder + format("snd_%s%d.mp3", s.voice, v), 0.6f));
  }
}

}  // namespace

std::vector<Entry> manifestTeacher() {
  std::vector<Entry> out;
  out.push_back(sheet(kFolder + "data_item.plist", itemFrames()));
  out.push_back(sheet(kFolder + "data_card.plist", cardFrames()));
  // The desk stands in front of the seated student at (217, H - 405).
  out.push_back(picture(kFolder + "a_desk.png", 300, 150));
  out.push_back(picture(kFolder + "a_1.png", kPanel.w, kPanel.h));
  out.push_back(picture(kFolder + "a_2.png", kCard.w, kCard.h));
  addTeacher(out);
  addStudents(out);
  out.push_back(sound(kFolder + "narr_01.mp3", 2.0f));
  return out;
}

}  // namespace demo_assets
