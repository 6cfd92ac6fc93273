// The shared files: start-up, main menu, message box, popups, consent scene,
// the job frame and each job folder's frame files.
#include <cstdio>
#include <string>

#include "Classes/common/GameIndex.h"
#include "tools/demo-assets/Manifest.h"

namespace demo_assets {

namespace {

struct PictureRow {
  const char* path;
  int w;
  int h;
  Shape shape;
  const char* label = "";  // empty: the path
  Mark mark = Mark::Label;
};

constexpr Shape kRect = Shape::RoundedRect;
constexpr Shape kRound = Shape::Circle;

// Sizes follow the layouts that place these pictures (panel rows, button
// offsets from the panel's edges, the 2048-point scrolling background).
constexpr PictureRow kPictures[] = {
    // The logo card carries the window's title.
    {"main.jpg", 1024, 614, kRect, "Jobs"},
    {"job_back.jpg", 2048, 614, kRect},
    // The title sits over the job buttons; a thin strip keeps them in sight.
    {"job_f.png", 300, 36, kRect},
    {"change.jpg", 800, 500, kRect},
    {"twinkle.png", 40, 40, kRound},
    {"blingbling.png", 48, 48, kRound},
    {"image/main/button_setup.png", 90, 90, kRound},
    {"image/main/button_ad.png", 72, 36, kRect},
    {"image/toast/background.png", 120, 120, kRect, "", Mark::None},  // the message box's panel
    {"image/toast/button.png", 180, 64, kRect},

    {"common/img/popup/network/popup_back_3.png", 600, 380, kRect},
    {"common/img/popup/network/icon_wifi.png", 100, 100, kRound},
    {"common/img/popup/network/button.png", 200, 70, kRect},
    {"common/img/popup/maintenance/popup_back_3.png", 600, 380, kRect},
    {"common/img/popup/maintenance/icon_maintenance.png", 100, 100, kRound},
    {"common/img/popup/maintenance/button.png", 200, 70, kRect},

    {"common/img/popup/option/popup_back_4.png", 702, 300, kRect},
    {"common/img/popup/option/popup_back_5.png", 668, 300, kRect},
    {"common/img/popup/option/popup_back_6.png", 874, 300, kRect},
    {"common/img/popup/option/button_close.png", 48, 48, kRound},
    {"common/img/popup/option/button.png", 160, 60, kRect},
    {"common/img/popup/option/icon_setup_language_en.png", 100, 100, kRound},
    {"common/img/popup/option/icon_setup_language_kr.png", 100, 100, kRound},
    {"common/img/popup/option/icon_setup_privacy.png", 100, 100, kRound},
    {"common/img/popup/option/icon_setup_review.png", 100, 100, kRound},

    {"common/img/popup/adpopup/button_close.png", 48, 48, kRound},
    {"common/img/popup/adpopup/button.png", 180, 60, kRect},

    {"common/img/popup/privacy/background.jpg", 1024, 614, kRect},
    {"common/img/popup/privacy/popup.png", 840, 440, kRect},
    {"common/img/popup/privacy/popup_en.png", 840, 440, kRect},
    {"common/img/popup/privacy/form.png", 700, 70, kRect},
    {"common/img/popup/privacy/form_en.png", 700, 70, kRect},
    {"common/img/popup/privacy/form_select.png", 700, 70, kRect},
    {"common/img/popup/privacy/form_select_en.png", 700, 70, kRect},
    {"common/img/popup/privacy/check.png", 40, 40, kRect},
    {"common/img/popup/privacy/check_select.png", 40, 40, kRect, "", Mark::Tick},
    {"common/img/popup/privacy/button_off.png", 220, 64, kRect},
    {"common/img/popup/privacy/button_on.png", 220, 64, kRect},
};

struct SoundRow {
  const char* path;
  float seconds;
};

// Music and narration run longer so loops and narration waits are audible.
constexpr SoundRow kSounds[] = {
    {"title.mp3", 1.0f},
    {"back.mp3", 2.0f},
    {"sound/spine_1.mp3", 0.4f},
    {"sound/spine_2.mp3", 0.4f},
    {"sound/spine_3.mp3", 0.4f},
    {"sound/spine_4.mp3", 0.4f},
    {"sound/snd_speed.mp3", 0.5f},
    {"sound/snd_jump.mp3", 0.3f},
    {"sound/ui_base_1.mp3", 0.2f},
    {"sound/ui_base_2.mp3", 0.2f},
    {"sound/ui_base_4.mp3", 0.3f},
    {"sound/game_base_2.mp3", 0.3f},
    {"sound/game_base_3.mp3", 0.3f},
    {"sound/game_base_4.mp3", 0.3f},
    {"sound/game_base_5.mp3", 0.3f},
    {"sound/game_base_6.mp3", 0.3f},
    {"sound/game_intro.mp3", 2.0f},
    {"sound/play0.mp3", 2.0f},
    {"sound/end.mp3", 2.0f},
};

// Menu skeletons: name, bounds. They stand near the window's top, so each hangs below
// its origin; the main one (job_e, on the left) is shorter to stay clear of the first
// row of job buttons.
struct MenuSkeletonRow {
  const char* name;
  int w;
  int h;
};

constexpr MenuSkeletonRow kMenuSkeletons[] = {
    {"job_a", 170, 210}, {"job_b", 170, 210}, {"job_c", 170, 210},
    {"job_d", 170, 210}, {"job_e", 200, 150},
};

// Per job, in E_GAME order: the word for its texts and the card numbers its
// rewards name ("card_%d.mp3").
struct JobRow {
  const char* job;
  int firstCard;
  int lastCard;
};

constexpr JobRow kJobs[] = {
    {"firefighter", 1, 10}, {"police officer", 0, 7}, {"parcel deliverer", 0, 0},
    {"carpenter", 0, 3},    {"painter", 0, 4},        {"farmer", 0, 0},
    {"teacher", 0, 0},      {"dentist", 0, 0},        {"mechanic", 0, 4},
    {"train driver", 0, 0},
};
static_assert(std::size(kJobs) == kGameCount, "ManifestCommon.cpp kJobs: a row (and a folder) per job");

// Signed byte at the end of each hero face picture, face0_0 .. face0_4.
constexpr int kFaceOffsets[] = {12, -10, 8, -6, 3};

void addSheets(std::vector<Entry>& out) {
  // The menu's job buttons, in E_GAME order, each named for its job.
  constexpr Size kJobButton{170, 110};
  std::vector<Frame> jobButtons;
  for (int i = 1; i <= kGameCount; ++i) {
    std::string name = i <= 2 ? numbered("job_g_%d.png", i) : numbered("job_g_%d-%d.png", i, 1);
    jobButtons.push_back({name, kJobButton, kJobs[i - 1].job});
  }
  out.push_back(sheet("data_main.plist", jobButtons));

  std::vector<Frame> box = numberedFrames("load_%d.png", 1, 3, {120, 120});
  box.push_back({"edit_box.png", {303, 130}});
  out.push_back(sheet("img_box.plist", box));

  out.push_back(sheet("img_icon.plist", {
                                            {"option.png", {64, 64}},
                                            {"home.png", {80, 80}},
                                            {"cancel.png", {80, 80}},
                                            {"edit_1.png", {60, 60}},
                                            {"edit_1_1.png", {60, 60}},
                                        }));

  out.push_back(sheet("img_effect.plist", numberedFrames("effectStar%d.png", 0, 9, {96, 96})));

  out.push_back(sheet("data_game.plist", {
                                             {"light.png", {420, 420}},
                                             {"item_slot.png", {64, 64}},
                                         }));
}

void addMenuSkeletons(std::vector<Entry>& out) {
  for (const MenuSkeletonRow& row : kMenuSkeletons) {
    Slot body{"body", std::string(row.name) + "_body", {row.w, row.h}, 0, -row.h / 2.0f};
    // "1" idles in a loop; "2" is the one-off reaction to a tap.
    out.push_back(skeleton(std::string(row.name) + ".json", {row.w, row.h}, {body},
                           {{"1", 1.2f, Motion::Bob, {}}, {"2", 1.0f, Motion::Turn, {}}}));
  }
}

void addJobFolders(std::vector<Entry>& out) {
  constexpr int kRotations[] = {0, 10, -10, 5};
  for (int i = 0; i < kGameCount; ++i) {
    const JobRow& job = kJobs[i];
    std::string folder = numbered("game2_%d_en/", i);
    out.push_back(sound(folder + "title.mp3", 1.0f));
    out.push_back(picture(folder + "op.jpg", 1024, 614));
    out.push_back(picture(folder + "ed.jpg", 1024, 614));
    out.push_back(sound(folder + "narr_op.mp3", 2.0f));
    out.push_back(sound(folder + "narr_ed.mp3", 2.0f));
    for (int card = job.firstCard; card <= job.lastCard; ++card) {
      out.push_back(sound(folder + numbered("card_%d.mp3", card), 0.5f));
    }

    // Placements vary by job so mirrored faces, turned faces and a missing
    // sub face all show up somewhere.
    std::vector<Placement> placements = {
        {"opVal", {300.0f + 45 * i, 230, 150, float(kRotations[i % 4]), float(i % 5)}},
        {"edVal", {512, 220, i == 9 ? -170.0f : 170.0f, 0, float((i + 1) % 5)}},
    };
    if (i % 2 == 1) placements.push_back({"opSubVal", {700, 300, -120, 0, float((i + 2) % 5)}});
    out.push_back(jobTexts(folder + "strings.json",
                           {{"opText", std::string("Let's be a ") + job.job + "!"},
                            {"edText", std::string("Well done, ") + job.job + "!"}},
                           placements));
  }
}

}  // namespace

std::vector<Entry> manifestCommon() {
  std::vector<Entry> out;
  for (const PictureRow& row : kPictures) {
    Entry e = picture(row.path, row.w, row.h, row.shape);
    e.label = row.label;
    e.mark = row.mark;
    out.push_back(std::move(e));
  }
  for (const SoundRow& row : kSounds) out.push_back(sound(row.path, row.seconds));
  addSheets(out);
  addMenuSkeletons(out);
  addJobFolders(out);
  for (int i = 0; i < 5; ++i) out.push_back(face(numbered("face0_%d.png", i), kFaceOffsets[i]));

  // Popups and message boxes show Korean texts when "is_korean" is 1.
  out.push_back(font("common/font/lamuni.ttf", JOBS_FONT_HANGUL));
  out.push_back(font("myfont.ttf", JOBS_FONT_LATIN));

  out.push_back(stringTable("strings_game_en.xml", {
                                                       {"finish", "Do you want to quit?"},
                                                       {"no", "No"},
                                                       {"yes", "Yes"},
                                                       {"lang_change", "Do you want to change the language?"},
                                                       {"ask_exit", "Do you want to go back to the menu?"},
                                                       {"failed_network", "The network connection failed."},
                                                       {"confirm", "OK"},
                                                   }));
  return out;
}

}  // namespace demo_assets
