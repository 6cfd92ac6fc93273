// The demo pack the build wrote must hold every file of the manifest, each one
// readable the way the game reads it.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/GameIndex.h"
#include "tools/demo-assets/Manifest.h"
#include "tools/demo-assets/Writer.h"

namespace {

namespace fs = std::filesystem;
using namespace demo_assets;

// DEMO_ASSETS_DIR is set by the build; names in the manifest are relative to it.
std::string packPath(const std::string& rel) { return std::string(DEMO_ASSETS_DIR) + "/" + rel; }

// Reads bytes unchanged. A file that cannot be opened gives an empty string, not an error, so
// callers that compare contents also check for emptiness or size.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const std::vector<Entry>& table() {
  // Built once, on first use, and kept for the whole run, so the Entry pointers handed out by
  // entriesOf and entryAt stay valid. Merge errors are dropped here; the first manifest test calls
  // manifest itself to see them.
  static const std::vector<Entry> entries = [] {
    std::vector<std::string> errors;
    return manifest(errors);
  }();
  return entries;
}

std::vector<const Entry*> entriesOf(Kind kind) {
  std::vector<const Entry*> out;
  for (const Entry& e : table()) {
    if (e.kind == kind) out.push_back(&e);
  }
  return out;
}

const Entry* entryAt(const std::string& path) {
  for (const Entry& e : table()) {
    if (e.path == path) return &e;
  }
  // Callers must check for null before they use the entry.
  return nullptr;
}

struct Decoded {
  // No picture has a size of -1, so a file that fails to decode also fails the size comparisons.
  int w = -1;
  int h = -1;
};

Decoded decode(const std::string& path) {
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) return {};
  Decoded d{s->w, s->h};
  SDL_FreeSurface(s);
  return d;
}

// "{{x,y},{w,h}}" or "{w,h}" into numbers.
std::vector<int> numbersIn(const std::string& text) {
  std::vector<int> out;
  std::string digits;
  // The added comma ends the last number, which would otherwise stay in digits and be lost.
  // "{{2,3},{40,50}}" gives 2, 3, 40, 50, and an atlas line such as "size: 256,128" gives 256,
  // 128.
  for (char c : text + ",") {
    if ((c >= '0' && c <= '9') || c == '-') {
      digits += c;
    } else if (!digits.empty()) {
      out.push_back(std::stoi(digits));
      digits.clear();
    }
  }
  return out;
}

bool overlapWithGap(const Rect& a, const Rect& b, int gap) {
  // Grows a by the gap on all four sides and asks whether it meets b on both axes. With a gap of
  // 2, a 10 wide at x 0 is clear of b at x 12 but counts as overlapping at x 11.
  return a.x - gap < b.x + b.w && b.x < a.x + a.w + gap && a.y - gap < b.y + b.h && b.y < a.y + a.h + gap;
}

// Frames of a plist, read as the engine's sheet reader reads them.
std::map<std::string, Rect> plistFrames(const std::string& file, std::string& texture, int& w, int& h) {
  std::map<std::string, Rect> frames;
  pugi::xml_document doc;
  // An unreadable file gives no frames and leaves texture, w and h as the caller set them.
  if (!doc.load_file(file.c_str())) return frames;
  pugi::xml_node root = doc.child("plist").child("dict");
  for (pugi::xml_node k = root.child("key"); k; k = k.next_sibling("key")) {
    // A plist dict is a flat run of key, value, key, value: the value is the key's next sibling,
    // and the loop's next_sibling("key") steps over it.
    pugi::xml_node value = k.next_sibling();
    if (std::string(k.text().get()) == "frames") {
      for (pugi::xml_node fk = value.child("key"); fk; fk = fk.next_sibling("key")) {
        pugi::xml_node dict = fk.next_sibling();
        for (pugi::xml_node p = dict.child("key"); p; p = p.next_sibling("key")) {
          if (std::string(p.text().get()) != "frame") continue;
          std::vector<int> n = numbersIn(p.next_sibling().text().get());
          // A rectangle without exactly four numbers is left out, so the sheet test notices it as
          // a wrong frame count.
          if (n.size() == 4) frames[fk.text().get()] = {n[0], n[1], n[2], n[3]};
        }
      }
    } else if (std::string(k.text().get()) == "metadata") {
      for (pugi::xml_node p = value.child("key"); p; p = p.next_sibling("key")) {
        std::string key = p.text().get();
        if (key == "textureFileName") texture = p.next_sibling().text().get();
        if (key == "size") {
          std::vector<int> n = numbersIn(p.next_sibling().text().get());
          if (n.size() == 2) w = n[0], h = n[1];
        }
      }
    }
  }
  return frames;
}

// What a test needs of an atlas: the picture's file name, the size the atlas claims for it, and
// the rectangle of each region by name.
struct AtlasPage {
  std::string file;
  int w = 0;
  int h = 0;
  std::map<std::string, Rect> regions;
};

// Reads an atlas line by line, with region as the only state: while it is empty the lines describe
// the page, and afterwards indented lines belong to the region named last.
AtlasPage readAtlas(const std::string& file) {
  AtlasPage page;
  std::istringstream in(readFile(file));
  std::string line, region;
  std::getline(in, page.file);
  while (std::getline(in, line)) {
    // The page's size stands before the first region and is not indented; a region's own size has
    // two leading spaces and is taken further down.
    if (line.rfind("size: ", 0) == 0 && region.empty()) {
      std::vector<int> n = numbersIn(line);
      // A region's name is an unindented line without a colon. The colon test keeps the page's
      // other settings from being taken for regions.
      if (n.size() == 2) page.w = n[0], page.h = n[1];
    } else if (!line.empty() && line[0] != ' ' && line.find(':') == std::string::npos) {
      region = line;
      page.regions[region] = {};
    } else if (!region.empty() && line.rfind("  xy: ", 0) == 0) {
      std::vector<int> n = numbersIn(line);
      // at() throws when a line holds fewer than two numbers, so a malformed atlas fails the test
      // instead of reading past the vector.
      page.regions[region].x = n.at(0), page.regions[region].y = n.at(1);
    } else if (!region.empty() && line.rfind("  size: ", 0) == 0) {
      std::vector<int> n = numbersIn(line);
      page.regions[region].w = n.at(0), page.regions[region].h = n.at(1);
    }
  }
  return page;
}

// ---------------------------------------------------------------------------
// The table itself.

TEST(DemoManifest, MergesAndValidatesWithoutErrors) {
  std::vector<std::string> errors;
  std::vector<Entry> entries = manifest(errors);
  // The message is built only when the check fails, so front() is not reached on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  std::vector<std::string> problems = validate(entries);
  EXPECT_TRUE(problems.empty()) << problems.front();
}

// Names the game reads verbatim, misspellings and odd separators included.
TEST(DemoManifest, HoldsTheNamesTheGameReads) {
  const char* files[] = {
      "main.jpg", "title.mp3", "back.mp3", "job_back.jpg", "job_f.png", "job_e.json", "job_d.atlas",
      "strings_game_en.xml", "myfont.ttf", "common/font/lamuni.ttf", "face0_4.png",
      "image/toast/background.png", "image/main/button_setup.png", "sound/spine_4.mp3",
      "sound/ui_base_4.mp3", "common/img/popup/maintenance/icon_maintenance.png",
      "common/img/popup/option/icon_setup_language_kr.png", "common/img/popup/privacy/form_select_en.png",
      "game2_0_en/card_10.mp3", "game2_9_en/strings.json", "game2_3_en/narr_op.mp3", "game2_7_en/op.jpg",
  };
  // One entry can stand for several files, as a skeleton does with its atlas and page picture, so
  // the names are sought among the output files and not the entries' own paths.
  std::set<std::string> outputs;
  for (const Entry& e : table()) {
    for (const std::string& f : outputFiles(e)) outputs.insert(f);
  }
  for (const char* f : files) EXPECT_TRUE(outputs.count(f)) << f;

  const struct {
    const char* sheet;
    const char* frame;
  } frames[] = {
      {"data_main.plist", "job_g_2.png"},   {"data_main.plist", "job_g_10-1.png"},
      {"img_box.plist", "load_3.png"},      {"img_icon.plist", "edit_1_1.png"},
      {"img_effect.plist", "effectStar9.png"},
  };
  for (const auto& f : frames) {
    const Entry* sheetEntry = entryAt(f.sheet);
    // Stops here when the sheet is missing, since the next loop goes through its frames.
    ASSERT_NE(sheetEntry, nullptr) << f.sheet;
    bool found = false;
    for (const Frame& fr : sheetEntry->frames) found = found || fr.name == f.frame;
    EXPECT_TRUE(found) << f.sheet << " " << f.frame;
  }
}

TEST(DemoManifest, RejectsUnsafeAndBrokenEntries) {
  // Fires "hit" without declaring it: the list of declared events, the last argument, is left out.
  Entry badEvent = skeleton("s.json", {10, 10}, {{"a", "a", {10, 10}}}, {{"1", 1.0f, Motion::Bob, {{0.5f, "hit", 1}}}});
  // Declares "hit" properly but fires it at 2 s in an animation of 1 s, so the time is all that is
  // wrong.
  Entry lateEvent = skeleton("t.json", {10, 10}, {{"a", "a", {10, 10}}},
                             {{"1", 1.0f, Motion::Bob, {{2.0f, "hit", 1}}}}, {{"hit", 1}});
  // Two slots share the region r but want it 10 and 20 wide; one region cannot be both.
  Entry twoSizes = skeleton("u.json", {10, 10}, {{"a", "r", {10, 10}}, {"b", "r", {20, 10}}},
                            {{"1", 1.0f, Motion::Bob, {}}});
  // Each row is meant to break one rule, because the loop below only asks whether validate
  // complained, not about what. The clashes are between files that entries bring along: sheet
  // a.plist writes a.png, the very name of the picture beside it. A face offset of 200 does not
  // fit the signed byte it is stored in.
  const struct {
    const char* what;
    std::vector<Entry> entries;
  } cases[] = {
      {"parent folder", {picture("../x.png", 4, 4)}},
      {"absolute", {picture("/tmp/x.png", 4, 4)}},
      {"empty part", {picture("a//x.png", 4, 4)}},
      {"backslash", {picture("a\\x.png", 4, 4)}},
      {"extension", {picture("x.gif", 4, 4)}},
      {"no size", {picture("x.png", 0, 4)}},
      {"texture clash", {sheet("a.plist", {{"f", {4, 4}}}), picture("a.png", 4, 4)}},
      {"page clash", {skeleton("b.json", {4, 4}, {{"s", "s", {4, 4}}}, {{"1", 1.0f, Motion::Bob, {}}}),
                      picture("b.png", 4, 4)}},
      {"frame twice", {sheet("c.plist", {{"f", {4, 4}}, {"f", {4, 4}}})}},
      {"unknown event", {badEvent}},
      {"event past the end", {lateEvent}},
      {"one region, two sizes", {twoSizes}},
      {"face offset", {face("face9_0.png", 200)}},
      {"silent sound", {sound("x.mp3", 0)}},
  };
  for (const auto& c : cases) EXPECT_FALSE(validate(c.entries).empty()) << c.what;
  // The counterpart to the rejections: a validate that refused everything would fail here. A
  // picture and a sound may share a name when their extensions differ.
  EXPECT_TRUE(validate({picture("a/b.png", 4, 4), sound("a/b.mp3")}).empty());
}

TEST(DemoManifest, PartsPoolSharedSheetFramesAndRejectOtherClashes) {
  // Two parts name the same sheet, so three entries become two, and the second part's frame
  // follows the first's.
  std::vector<std::string> errors;
  std::vector<Entry> merged = mergeParts({{sheet("data_game.plist", {{"light.png", {4, 4}}}), picture("a.png", 4, 4)},
                                          {sheet("data_game.plist", {{"card.png", {8, 8}}})}},
                                         errors);
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(merged.size(), 2u);
  ASSERT_EQ(merged[0].frames.size(), 2u);
  EXPECT_EQ(merged[0].frames[1].name, "card.png");

  // The same path as a picture and as a sound cannot be merged. The errors list is used again, so
  // the count of 1 relies on the first merge having left it empty.
  mergeParts({{picture("a.png", 4, 4)}, {sound("a.png")}}, errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("a.png"), std::string::npos);
}

// ---------------------------------------------------------------------------
// The pack the build wrote.

TEST(DemoPack, HoldsEveryFileOfTheManifest) {
  for (const Entry& e : table()) {
    for (const std::string& f : outputFiles(e)) {
      std::error_code ec;
      EXPECT_TRUE(fs::is_regular_file(packPath(f), ec)) << f;
      // For a missing file file_size returns the largest possible number here, which passes this
      // check; the line above is the one that catches absence.
      EXPECT_GT(fs::file_size(packPath(f), ec), 0u) << f;
    }
  }
}

TEST(DemoPack, PicturesDecodeAtTheirSizeInTheFormatTheirNameSays) {
  std::vector<const Entry*> pictures = entriesOf(Kind::Picture);
  // Faces are a kind of their own in the manifest but must decode like the other pictures.
  for (const Entry* f : entriesOf(Kind::Face)) pictures.push_back(f);
  ASSERT_FALSE(pictures.empty());
  for (const Entry* e : pictures) {
    Decoded d = decode(packPath(e->path));
    EXPECT_EQ(d.w, e->size.w) << e->path;
    EXPECT_EQ(d.h, e->size.h) << e->path;
    // SDL_image goes by content, so a PNG saved under a .jpg name would still decode. The first
    // bytes settle the format: two for a JPEG, four for a PNG.
    std::string head = readFile(packPath(e->path)).substr(0, 4);
    bool jpeg = fs::path(e->path).extension() == ".jpg";
    EXPECT_EQ(head.substr(0, jpeg ? 2 : 4), jpeg ? std::string("\xFF\xD8") : std::string("\x89PNG")) << e->path;
  }
  EXPECT_EQ(decode(packPath("job_back.jpg")).w, 2048);  // the menu's tap test wraps at 2048
}

TEST(DemoPack, SheetsNameEveryFrameInsideTheirTexture) {
  for (const Entry* e : entriesOf(Kind::Sheet)) {
    std::string texture;
    int w = 0, h = 0;
    std::map<std::string, Rect> frames = plistFrames(packPath(e->path), texture, w, h);
    // The plist names its texture by file name alone, without the folder.
    EXPECT_EQ(texture, fs::path(sheetTexturePath(*e)).filename().string()) << e->path;
    Decoded d = decode(packPath(sheetTexturePath(*e)));
    EXPECT_EQ(d.w, w) << e->path;
    EXPECT_EQ(d.h, h) << e->path;
    // With equal counts and every manifest name found below, the plist can hold no frames beyond
    // the manifest's.
    ASSERT_EQ(frames.size(), e->frames.size()) << e->path;
    for (const Frame& f : e->frames) {
      ASSERT_TRUE(frames.count(f.name)) << e->path << " " << f.name;
      const Rect& r = frames[f.name];
      EXPECT_EQ(r.w, f.size.w) << f.name;
      EXPECT_EQ(r.h, f.size.h) << f.name;
      // A frame that reached past the edge would be cut off or show nothing.
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h) << e->path << " " << f.name;
    }
    // Compares each pair of frames once. They must stand at least 2 pixels apart, so that smooth
    // scaling of one does not draw in its neighbour's edge.
    for (auto a = frames.begin(); a != frames.end(); ++a) {
      for (auto b = std::next(a); b != frames.end(); ++b) {
        EXPECT_FALSE(overlapWithGap(a->second, b->second, 2)) << e->path << ": " << a->first << " " << b->first;
      }
    }
  }
}

TEST(DemoPack, SkeletonsParseWithTheirAnimationsSlotsAndAtlasRegions) {
  std::vector<const Entry*> skeletons = entriesOf(Kind::Skeleton);
  ASSERT_GE(skeletons.size(), 5u);
  for (const Entry* e : skeletons) {
    rapidjson::Document doc;
    std::string json = readFile(packPath(e->path));
    ASSERT_FALSE(doc.Parse(json.c_str()).HasParseError()) << e->path;
    ASSERT_TRUE(doc.IsObject()) << e->path;
    EXPECT_STREQ(doc["skeleton"]["spine"].GetString(), "3.6.53");

    const auto& slots = doc["slots"];
    // Slots are compared by index further on, so the order in the file counts as well as the
    // names; this also keeps the index in range.
    ASSERT_EQ(slots.Size(), e->slots.size()) << e->path;
    const auto& skin = doc["skins"]["default"];
    for (size_t i = 0; i < e->slots.size(); ++i) {
      const Slot& s = e->slots[i];
      EXPECT_EQ(slots[rapidjson::SizeType(i)]["name"].GetString(), s.name);
      EXPECT_EQ(slots[rapidjson::SizeType(i)]["attachment"].GetString(), s.attachment);
      // RapidJSON must not be indexed by a name that is absent, so membership is checked before
      // the width is read.
      ASSERT_TRUE(skin.HasMember(s.name.c_str()) && skin[s.name.c_str()].HasMember(s.attachment.c_str()))
          << e->path << " " << s.name;
      EXPECT_EQ(skin[s.name.c_str()][s.attachment.c_str()]["width"].GetInt(), s.size.w);
    }

    const auto& animations = doc["animations"];
    ASSERT_EQ(animations.MemberCount(), e->animations.size()) << e->path;
    for (const Animation& a : e->animations) {
      ASSERT_TRUE(animations.HasMember(a.name.c_str())) << e->path << " " << a.name;
      // The animation's length is its last key: listeners wait for it.
      double last = 0;
      // Walks every bone, each of its timelines and each key for the latest time. An animation
      // given as 1 s whose last key stood at 0.8 would end early.
      for (const auto& bone : animations[a.name.c_str()]["bones"].GetObject()) {
        for (const auto& timeline : bone.value.GetObject()) {
          for (const auto& key : timeline.value.GetArray()) last = std::max(last, key["time"].GetDouble());
        }
      }
      EXPECT_NEAR(last, a.duration, 1e-3) << e->path << " " << a.name;
      // Compares the number of events, then the value of the first, and checks that its name is
      // declared at the top of the skeleton.
      if (!a.events.empty()) {
        const auto& fired = animations[a.name.c_str()]["events"];
        ASSERT_EQ(fired.Size(), a.events.size());
        EXPECT_EQ(fired[0]["int"].GetInt(), a.events[0].value);
        EXPECT_TRUE(doc["events"].HasMember(a.events[0].name.c_str()));
      }
    }

    // The atlas is checked against the page picture it names, then each slot against the atlas.
    // Regions go by attachment name, so slots that share an attachment share a region.
    AtlasPage page = readAtlas(packPath(skeletonAtlasPath(*e)));
    EXPECT_EQ(page.file, fs::path(skeletonPagePath(*e)).filename().string()) << e->path;
    Decoded d = decode(packPath(skeletonPagePath(*e)));
    EXPECT_EQ(d.w, page.w) << e->path;
    EXPECT_EQ(d.h, page.h) << e->path;
    for (const Slot& s : e->slots) {
      ASSERT_TRUE(page.regions.count(s.attachment)) << e->path << " " << s.attachment;
      const Rect& r = page.regions[s.attachment];
      EXPECT_EQ(r.w, s.size.w);
      EXPECT_EQ(r.h, s.size.h);
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= page.w && r.y + r.h <= page.h) << s.attachment;
    }
  }
}

TEST(DemoPack, SoundsAreMonoPcmWavOfTheirLength) {
  // WAV numbers are little-endian. The cast to uint8_t keeps a byte above 127 from turning
  // negative: the bytes 0x22 0x56 make 0x5622, which is 22050.
  auto u16 = [](const std::string& b, size_t at) { return unsigned(uint8_t(b[at])) | unsigned(uint8_t(b[at + 1])) << 8; };
  auto u32 = [&](const std::string& b, size_t at) { return u16(b, at) | u16(b, at + 2) << 16; };
  std::set<std::string> distinct;
  std::vector<const Entry*> sounds = entriesOf(Kind::Sound);
  for (const Entry* e : sounds) {
    std::string b = readFile(packPath(e->path));
    // The header takes 44 bytes, and the fixed offsets below may be read only once that many are
    // known to be there.
    ASSERT_GE(b.size(), 44u) << e->path;
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u16(b, 20), 1u) << "PCM";
    EXPECT_EQ(u16(b, 22), 1u) << "mono";
    EXPECT_EQ(u32(b, 24), 22050u);
    EXPECT_EQ(u16(b, 34), 16u);
    // Two bytes for each mono sample: half a second is 11025 samples, so 22050 bytes of data.
    EXPECT_EQ(u32(b, 40), 2u * unsigned(std::lround(e->seconds * 22050))) << e->path;
    // Nothing may follow the samples: the file is the header and its data.
    EXPECT_EQ(b.size(), 44u + u32(b, 40)) << e->path;
    // The first 2000 samples, about 0.09 s, stand for the whole sound. The set drops repeats, so
    // two sounds that begin alike make it smaller than the list.
    distinct.insert(b.substr(44, 4000));

    // The players find the format from the content, whatever the name says.
    SDL_AudioSpec wanted;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(b.data(), int(b.size()));
    // The 1 has SDL close rw itself, so it is not freed here; the sample buffer is ours to free.
    ASSERT_NE(SDL_LoadWAV_RW(rw, 1, &wanted, &buf, &len), nullptr) << e->path << ": " << SDL_GetError();
    EXPECT_EQ(len, u32(b, 40));
    SDL_FreeWAV(buf);
  }
  EXPECT_EQ(distinct.size(), sounds.size()) << "each sound should have its own tone";
}

TEST(DemoPack, FontsAreTheDebianFontsAndTheBoxFontHasHangul) {
  for (const Entry* e : entriesOf(Kind::Font)) {
    // A font is copied byte for byte from the source file its entry names, so that file must be
    // present where the test runs.
    EXPECT_EQ(readFile(packPath(e->path)), readFile(e->source)) << e->path;
  }
  ASSERT_EQ(TTF_Init(), 0);
  TTF_Font* box = TTF_OpenFont(packPath("common/font/lamuni.ttf").c_str(), 20);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(TTF_GlyphIsProvided32(box, 0xD655));  // the first syllable of the popups' OK button
  TTF_CloseFont(box);
  TTF_Quit();
}

TEST(DemoPack, StringTableHoldsEveryKeyTheMenusAndFrameRead) {
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(packPath("strings_game_en.xml").c_str()));
  std::map<std::string, std::string> texts;
  // Steps from a key to its value and from there to the next key. A key with no value after it is
  // stored as empty text and ends the walk.
  for (pugi::xml_node k = doc.child("dict").child("key"); k;) {
    pugi::xml_node v = k.next_sibling();
    texts[k.text().get()] = v.text().get();
    k = v ? v.next_sibling() : pugi::xml_node();
  }
  for (const char* key : {"finish", "no", "yes", "lang_change", "ask_exit", "failed_network", "confirm"}) {
    // Indexing the map adds an empty text for an unknown key, so a missing key and a blank one
    // fail alike.
    EXPECT_FALSE(texts[key].empty()) << key;
  }
}

TEST(DemoPack, JobTextsReadAsTheFrameReadsThem) {
  for (int job = 0; job < kGameCount; ++job) {
    std::string path = "game2_" + std::to_string(job) + "_en/strings.json";
    rapidjson::Document doc;
    std::string json = readFile(packPath(path));
    ASSERT_FALSE(doc.Parse(json.c_str()).HasParseError()) << path;
    EXPECT_TRUE(doc["opText"].IsString() && doc["opText"].GetStringLength() > 0) << path;
    EXPECT_TRUE(doc["edText"].IsString() && doc["edText"].GetStringLength() > 0) << path;
    for (const char* key : {"opVal", "opSubVal", "edVal"}) {
      // The loop lets any of the three be absent, since opSubVal is optional; the other two are
      // required after it.
      if (!doc.HasMember(key)) continue;
      const auto& v = doc[key];
      ASSERT_TRUE(v.IsArray() && v.Size() == 5) << path << " " << key;
      for (const auto& n : v.GetArray()) EXPECT_TRUE(n.IsNumber()) << path << " " << key;
      // The fifth number picks a face picture and must be whole before GetInt may be called: 3
      // stands for face0_3.png.
      ASSERT_TRUE(v[4].IsInt());
      std::string faceFile = "face0_" + std::to_string(v[4].GetInt()) + ".png";
      EXPECT_TRUE(fs::exists(packPath(faceFile))) << path << " " << key << " names " << faceFile;
    }
    EXPECT_TRUE(doc.HasMember("opVal") && doc.HasMember("edVal")) << path;
  }
}

TEST(DemoPack, FaceLastByteGivesItsOffset) {
  bool negative = false;
  for (const Entry* e : entriesOf(Kind::Face)) {
    std::string b = readFile(packPath(e->path));
    ASSERT_FALSE(b.empty()) << e->path;
    // Read as a signed byte, so 0xF6 means -10 and not 246. Offsets therefore run from -128 to
    // 127.
    EXPECT_EQ(int(static_cast<int8_t>(b.back())), e->offset) << e->path;
    negative = negative || e->offset < 0;
  }
  EXPECT_TRUE(negative) << "faces must exercise the negative offsets too";
}

// ---------------------------------------------------------------------------
// What the pictures say.

TEST(DemoPack, PicturesAreLabelledForWhatTheyStandFor) {
  struct Labelled {
    const char* path;
    const char* frame;  // empty: the picture itself
    const char* label;
  };
  const Labelled rows[] = {
      {"main.jpg", "", "Jobs"},
      {"data_main.plist", "job_g_1.png", "firefighter"},
      {"data_main.plist", "job_g_2.png", "police officer"},
      {"data_main.plist", "job_g_3-1.png", "parcel deliverer"},
      {"data_main.plist", "job_g_4-1.png", "carpenter"},
      {"data_main.plist", "job_g_5-1.png", "painter"},
      {"data_main.plist", "job_g_6-1.png", "farmer"},
      {"data_main.plist", "job_g_7-1.png", "teacher"},
      {"data_main.plist", "job_g_8-1.png", "dentist"},
      {"data_main.plist", "job_g_9-1.png", "mechanic"},
      {"data_main.plist", "job_g_10-1.png", "train driver"},
  };
  for (const Labelled& row : rows) {
    // Adds the row's names to any failure inside the loop, where the checks carry no message of
    // their own.
    SCOPED_TRACE(std::string(row.path) + " " + row.frame);
    const Entry* e = entryAt(row.path);
    ASSERT_NE(e, nullptr);
    // A row without a frame speaks of the entry itself, which must also be marked to show its
    // label.
    if (row.frame[0] == '\0') {
      EXPECT_EQ(e->label, row.label);
      EXPECT_EQ(e->mark, Mark::Label);
      continue;
    }
    const Frame* frame = nullptr;
    for (const Frame& f : e->frames) frame = f.name == row.frame ? &f : frame;
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->label, row.label);
  }
}

// An RGBA copy of a pack picture, read as 32-bit pixels in one known order.
struct Pixels {
  int w = 0, h = 0;
  std::vector<uint32_t> rgba;
  // Rows follow one another without padding: in a picture 120 wide, (3, 2) is element 243. There
  // is no range check, so callers first make sure of the size.
  uint32_t at(int x, int y) const { return rgba[size_t(y) * size_t(w) + size_t(x)]; }
};

Pixels pixelsOf(const std::string& rel) {
  Pixels out;
  SDL_Surface* loaded = IMG_Load(packPath(rel).c_str());
  // A failed load or conversion returns a 0 by 0 picture, which the callers' size checks turn into
  // a failure before a pixel is read.
  if (!loaded) return out;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) return out;
  out.w = s->w;
  out.h = s->h;
  for (int y = 0; y < s->h; ++y) {
    // Goes row by row because a surface's pitch may be larger than its width in bytes; one copy of
    // the whole block would take the padding for pixels.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    out.rgba.insert(out.rgba.end(), row, row + s->w);
  }
  SDL_FreeSurface(s);
  return out;
}

TEST(DemoPack, TheMessageBoxPanelStretchesWithoutGarbling) {
  // The message box draws this picture in nine slices: the middle third of each edge is
  // stretched along it, the centre both ways. What lies there must read the same stretched:
  // each row of the middle columns one colour, and each column of the middle rows.
  const Pixels panel = pixelsOf("image/toast/background.png");
  ASSERT_EQ(panel.w, 120);
  ASSERT_EQ(panel.h, 120);
  // For 120 pixels this is 40 up to, but not including, 80. Every pixel in that span is compared
  // with the one at 40.
  const int from = panel.w / 3, to = 2 * panel.w / 3;
  for (int y = 0; y < panel.h; ++y) {
    for (int x = from; x < to; ++x) ASSERT_EQ(panel.at(x, y), panel.at(from, y)) << "row " << y << " at x " << x;
  }
  for (int x = 0; x < panel.w; ++x) {
    for (int y = from; y < to; ++y) ASSERT_EQ(panel.at(x, y), panel.at(x, from)) << "column " << x << " at y " << y;
  }
}

TEST(DemoPack, TheTickedConsentBoxShowsATickAndThePlainOneNone) {
  // Pixels of the box's middle far from its fill (its commonest colour): the tick's strokes.
  auto marked = [](const Pixels& box) {
    std::map<uint32_t, int> counts;
    for (uint32_t p : box.rgba) ++counts[p];
    uint32_t fill = 0;
    int most = 0;
    // The comparison is strict, so of two equally common colours the one with the lower value is
    // kept.
    for (const auto& [p, n] : counts) {
      if (n > most) fill = p, most = n;
    }
    auto channel = [](uint32_t p, int i) { return int((p >> (8 * i)) & 0xff); };
    int far = 0;
    // Skips 6 pixels at the sides and the bottom and the top third, which keeps the box's border
    // out of the count: in a box of 40, x runs 6..33 and y 13..33.
    for (int y = box.h / 3; y < box.h - 6; ++y) {
      for (int x = 6; x < box.w - 6; ++x) {
        int distance = 0;
        for (int i = 0; i < 3; ++i) distance += std::abs(channel(box.at(x, y), i) - channel(fill, i));
        // Adds 1 for a pixel whose red, green and blue together differ from the fill by more than
        // 150 of a possible 765, so faint shading does not count. Alpha is ignored.
        far += distance > 150;
      }
    }
    return far;
  };
  const Pixels ticked = pixelsOf("common/img/popup/privacy/check_select.png");
  const Pixels plain = pixelsOf("common/img/popup/privacy/check.png");
  ASSERT_EQ(ticked.w, 40);
  ASSERT_EQ(plain.w, 40);
  // Two strokes about 5 points thick over some 30 points.
  EXPECT_GT(marked(ticked), 80);
  EXPECT_EQ(marked(plain), 0);
}

// ---------------------------------------------------------------------------
// The generator.

class DemoWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test runs at the same time out of each other's folders. The folder
    // is cleared first in case an earlier run with that number left one.
    dir_ = fs::temp_directory_path() / ("demo_assets_test_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(DemoWriter, SameInputsGiveTheSameBytesAsTheBuiltPack) {
  // One entry of each kind keeps this quick.
  std::vector<Entry> sample;
  std::set<Kind> kinds;
  for (const Entry& e : table()) {
    // insert reports true for a kind not met before, so the first entry of each kind is taken.
    if (kinds.insert(e.kind).second) sample.push_back(e);
  }
  ASSERT_TRUE(writePack(sample, (dir_ / "a").string()));
  ASSERT_TRUE(writePack(sample, (dir_ / "b").string()));
  for (const Entry& e : sample) {
    for (const std::string& f : outputFiles(e)) {
      std::string a = readFile((dir_ / "a" / f).string());
      // A file missing from both folders would read as two equal empty strings, so emptiness is
      // ruled out before the comparisons.
      EXPECT_FALSE(a.empty()) << f;
      EXPECT_EQ(a, readFile((dir_ / "b" / f).string())) << f;
      // Compares with the build's own output too, so the bytes may not depend on the folder, the
      // moment or which other entries were written along.
      EXPECT_EQ(a, readFile(packPath(f))) << f;
    }
  }
}

TEST_F(DemoWriter, AFrameShowsItsLabelInPlaceOfItsName) {
  // The page of a one-frame sheet, as written for this label.
  auto page = [&](const std::string& label) {
    // The hash gives each label its own folder, so pages of different labels do not overwrite one
    // another; the same label simply writes its page again.
    const fs::path out = dir_ / ("label-" + std::to_string(std::hash<std::string>()(label)));
    // EXPECT and not ASSERT, because the lambda returns a value and ASSERT can leave only a void
    // function.
    EXPECT_TRUE(writePack({sheet("s.plist", {{"a_frame.png", {120, 60}, label}})}, out.string()));
    return readFile((out / "s.png").string());
  };
  const std::string byName = page("");
  ASSERT_FALSE(byName.empty());
  EXPECT_EQ(page("a_frame.png"), byName) << "no label: the frame's name";
  EXPECT_NE(page("teacher"), byName);
  EXPECT_NE(page("teacher"), page("dentist"));
}

TEST_F(DemoWriter, ReportsFilesItCannotWrite) {
  fs::create_directories(dir_);
  // The stream is a temporary that closes at the end of the statement, so the file is on disk
  // before writePack meets it.
  std::ofstream(dir_ / "blocker") << "a file where a folder must go";
  std::string out = (dir_ / "blocker").string();
  // The pack's root is a plain file here, so neither a picture at the top nor a sound in a
  // subfolder can be created.
  EXPECT_FALSE(writePack({picture("x.png", 8, 8)}, out));
  EXPECT_FALSE(writePack({sound("sound/x.mp3")}, out));

  Entry missingFont = font("f.ttf", (dir_ / "no-such-font.ttf").string());
  EXPECT_FALSE(writePack({missingFont}, (dir_ / "pack").string()));
  // A failed copy must not leave an empty font behind, which would later look like a file that had
  // been written.
  EXPECT_FALSE(fs::exists(dir_ / "pack" / "f.ttf"));
}

}  // namespace
