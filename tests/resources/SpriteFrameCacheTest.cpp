/*
 * Loads sprite sheets into SpriteFrameCache and checks the frames, textures and animations that
 * come out, along with the log lines written on the way. The tests cover the sheet key sets,
 * removal, malformed and oversized sheets, and what outlives a purge of the caches. A lookup of an
 * unknown name logs a line itself, so log checks depend on where they stand relative to lookups,
 * and loops over cases clear the log first. Lookups return raw pointers, so a frame that must
 * survive a purge needs another owner.
 */
#include <gtest/gtest.h>

#include "HeapWatch.h"
#include "ResourceFixture.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

struct FrameCase {
  const char* sheet;
  const char* frame;
  // The size is that of the upright picture: the rotated 6 x 10 frame covers 10 x 6 sheet pixels
  // from (8, 0).
  Rect rect;
  bool rotated;
  // Distance from the centre of the untrimmed picture to the centre of the trimmed part, with y
  // pointing up.
  Vec2 offset;
  Size originalSize;
};

// The same three pictures written with each key set.
const FrameCase kFrames[] = {
    {"sheet_format2.plist", "plain.png", Rect(0, 0, 8, 4), false, Vec2(0, 0), Size(8, 4)},
    {"sheet_format2.plist", "rotated.png", Rect(8, 0, 6, 10), true, Vec2(0, 0), Size(6, 10)},
    {"sheet_format2.plist", "trimmed.png", Rect(0, 16, 10, 8), false, Vec2(2, -3), Size(16, 16)},
    {"sheet_format3.plist", "plain3.png", Rect(0, 0, 8, 4), false, Vec2(0, 0), Size(8, 4)},
    {"sheet_format3.plist", "plain3_alias.png", Rect(0, 0, 8, 4), false, Vec2(0, 0), Size(8, 4)},
    {"sheet_format3.plist", "rotated3.png", Rect(8, 0, 6, 10), true, Vec2(0, 0), Size(6, 10)},
    {"sheet_format3.plist", "trimmed3.png", Rect(0, 16, 10, 8), false, Vec2(2, -3), Size(16, 16)},
};

}  // namespace

TEST_F(ResourceTest, SheetsOfBothKeySetsGiveTheirFrames) {
  SpriteFrameCache* frames = SpriteFrameCache::getInstance();
  frames->addSpriteFramesWithFile("sheet_format2.plist");
  frames->addSpriteFramesWithFile("sheet_format3.plist");
  // Both sheets use this one picture, so the frames of either must point to the same texture
  // object.
  Texture2D* sheet = TextureCache::getInstance()->getTextureForKey("sheet.png");
  ASSERT_NE(sheet, nullptr) << allLogs();

  for (const FrameCase& c : kFrames) {
    SCOPED_TRACE(c.frame);
    SpriteFrame* f = frames->getSpriteFrameByName(c.frame);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getTexture(), sheet);
    EXPECT_EQ(f->getRect(), c.rect);
    EXPECT_EQ(f->isRotated(), c.rotated);
    EXPECT_EQ(f->getOffset(), c.offset);
    EXPECT_EQ(f->getOriginalSize(), c.originalSize);
  }
  EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded("sheet_format2.plist"));
  EXPECT_TRUE(logs.empty()) << allLogs();
}

TEST_F(ResourceTest, OldestKeySetWithAGivenTexture) {
  SpriteFrameCache* frames = SpriteFrameCache::getInstance();
  // The caller names the picture here, and the frame must come out equal to trimmed.png of the
  // later key sets.
  frames->addSpriteFramesWithFile("sheet_format0.plist", "sheet.png");
  SpriteFrame* f = frames->getSpriteFrameByName("trimmed0.png");
  ASSERT_NE(f, nullptr) << allLogs();
  EXPECT_EQ(f->getRect(), Rect(0, 16, 10, 8));
  EXPECT_EQ(f->getOffset(), Vec2(2, -3));
  EXPECT_EQ(f->getOriginalSize(), Size(16, 16));  // a negative height counts as its size
}

TEST_F(ResourceTest, SheetsAreRemovedByFile) {
  SpriteFrameCache* frames = SpriteFrameCache::getInstance();
  frames->addSpriteFramesWithFile("sheet_format2.plist");
  frames->addSpriteFramesWithFile("sheet_format3.plist");
  // The two sheets share a texture, but only the frames of the named sheet may go.
  frames->removeSpriteFramesFromFile("sheet_format2.plist");
  EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded("sheet_format2.plist"));
  EXPECT_EQ(frames->getSpriteFrameByName("plain.png"), nullptr);
  EXPECT_TRUE(logged("plain.png"));
  EXPECT_NE(frames->getSpriteFrameByName("plain3.png"), nullptr);

  // The loaded mark went with the frames, so this call has to read the sheet again instead of
  // skipping it.
  frames->addSpriteFramesWithFile("sheet_format2.plist");
  EXPECT_NE(frames->getSpriteFrameByName("plain.png"), nullptr);
}

TEST_F(ResourceTest, UnusedFramesGoAndHeldOnesStay) {
  SpriteFrameCache* frames = SpriteFrameCache::getInstance();
  frames->addSpriteFramesWithFile("sheet_format2.plist");
  // Drains the pool first, since references still waiting there could make every frame look used.
  endFrame();
  // This reference is what marks rotated.png as used; a raw pointer would not keep it through the
  // purge.
  RefPtr<SpriteFrame> held = frames->getSpriteFrameByName("rotated.png");
  frames->removeUnusedSpriteFrames();
  EXPECT_EQ(frames->getSpriteFrameByName("plain.png"), nullptr);
  EXPECT_EQ(frames->getSpriteFrameByName("rotated.png"), held.get());
  // The sheet lost frames, so loading it again brings them back.
  EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded("sheet_format2.plist"));
  frames->addSpriteFramesWithFile("sheet_format2.plist");
  EXPECT_NE(frames->getSpriteFrameByName("plain.png"), nullptr);
}

TEST_F(ResourceTest, BadSheetsGiveNoFrames) {
  const std::string frame = "<key>a.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>";
  // Wraps the given frame entries and picture name into a complete sheet, so that each case below
  // differs from a good one in a single place.
  auto sheet = [](const std::string& frames, const std::string& texture) {
    return "<plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
           "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
           "<key>textureFileName</key><string>" + texture + "</string></dict></dict></plist>";
  };
  // With "../" put before it, this path leads out of the sheet's own folder, which is what that
  // case needs.
  const std::string sheetPicture = FileUtils::getInstance().fullPathForFilename("sheet.png");
  // The texts fail at different stages. The truncated one stops after 60 characters, inside the
  // key a.png. On the 32 x 32 picture, a 4 wide frame at x 30 would reach 34. The rotated 8 x 4
  // frame at y 28 would just fit unturned (28 + 4 = 32), but turned it is 8 high and reaches 36,
  // so the bounds check must swap width and height.
  struct Case {
    const char* what;
    std::string text;
    const char* expectedLog;
  } cases[] = {
      {"truncated", sheet(frame, "sheet.png").substr(0, 60), "bad sheet"},
      {"not a property list", "<html><body>hello</body></html>", "bad sheet"},
      {"no frames", "<plist version=\"1.0\"><dict><key>metadata</key><dict/></dict></plist>", "bad sheet"},
      {"missing picture", sheet(frame, "missing.png"), "missing.png"},
      {"picture outside the folder", sheet(frame, "../" + sheetPicture), "outside its folder"},
      {"bad rectangle", sheet("<key>a.png</key><dict><key>frame</key><string>{{0,0},{4}}</string></dict>", "sheet.png"),
       "bad frame"},
      {"rectangle past the picture",
       sheet("<key>a.png</key><dict><key>frame</key><string>{{30,0},{4,4}}</string></dict>", "sheet.png"),
       "outside its picture"},
      {"rotated past the picture",
       sheet("<key>a.png</key><dict><key>frame</key><string>{{0,28},{8,4}}</string><key>rotated</key><true/></dict>",
             "sheet.png"),
       "outside its picture"},
  };
  // The sheets name their picture beside them: put one there.
  writeTemp("sheet.png", FileUtils::getInstance().getStringFromFile("sheet.png"));
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, a line from an earlier case could satisfy the check on expectedLog.
    logs.clear();
    // Each case gets a file name of its own, so nothing remembered about an earlier sheet can
    // affect it.
    const std::string path = writeTemp("bad" + std::to_string(n++) + ".plist", c.text);
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(path);
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("a.png"), nullptr);
    EXPECT_TRUE(logged(c.expectedLog)) << allLogs();
  }

  // A sheet that cannot be found must be reported by name.
  logs.clear();
  SpriteFrameCache::getInstance()->addSpriteFramesWithFile("no_such_sheet.plist");
  EXPECT_TRUE(logged("no_such_sheet.plist"));
}

TEST_F(ResourceTest, AGoodFrameBesideABadOneIsKept) {
  const std::string text =
      "<plist version=\"1.0\"><dict><key>frames</key><dict>"
      "<key>bad.png</key><dict><key>frame</key><string>{{0,0},{x,4}}</string></dict>"
      "<key>good.png</key><dict><key>frame</key><string>{{1,2},{3,4}}</string></dict>"
      "</dict></dict></plist>";
  // The text has no metadata, so mixed.plist has to find its picture as mixed.png in the same
  // folder. It must exist before the sheet is loaded.
  writeTemp("mixed.png", FileUtils::getInstance().getStringFromFile("sheet.png"));
  SpriteFrameCache::getInstance()->addSpriteFramesWithFile(writeTemp("mixed.plist", text));
  EXPECT_TRUE(logged("bad.png"));
  SpriteFrame* good = SpriteFrameCache::getInstance()->getSpriteFrameByName("good.png");
  ASSERT_NE(good, nullptr) << allLogs();  // picture from the sheet's own name
  EXPECT_EQ(good->getRect(), Rect(1, 2, 3, 4));
}

// Sheets of more frames or tags than any real one: the first frames are kept up to the
// ceiling, and a text of more tags than its frames could need is refused before the
// parser makes a node for each.
TEST_F(ResourceTest, HostileSheetsKeepTheirFirstFramesOrAreRefusedUnparsed) {
  // Makes a well-formed sheet with frames f0 to f(count - 1), all showing the same 4 x 4 corner.
  auto frames = [](int count) {
    std::string s = "<plist version=\"1.0\"><dict><key>frames</key><dict>";
    for (int i = 0; i < count; ++i) {
      s += "<key>f" + std::to_string(i) + "</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>";
    }
    return s + "</dict></dict></plist>";
  };
  std::string nested;
  // Only opening tags, one above the limit: 262145 tags of 3 bytes, about 786 KB of text.
  for (size_t i = 0; i < SpriteFrameCache::kMaxTags + 1; ++i) nested += "<a>";
  struct Case {
    const char* what;
    std::string text;
    int kept;  // frames f0, f1, ... found
    // A null pointer means that nothing may be logged.
    const char* logLine;
  } cases[] = {
      {"as many frames as the ceiling", frames(SpriteFrameCache::kMaxFrames), SpriteFrameCache::kMaxFrames, nullptr},
      {"a thousand frames more", frames(SpriteFrameCache::kMaxFrames + 1000), SpriteFrameCache::kMaxFrames,
       "more than 8192 frames"},
      {"unclosed nested elements, one tag too many", nested, 0, "more than 262144 tags"},
  };
  writeTemp("many.png", FileUtils::getInstance().getStringFromFile("sheet.png"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case reuses the name many.plist and the frame names f0, f1 and so on, so leftovers of
    // the previous case would falsify the lookups.
    resetCaches();
    logs.clear();
    const std::string path = writeTemp("many.plist", c.text);
    // Starts after the file is written, so that only the load itself is measured.
    const heap_watch::Watch heap;
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(path);
    const long long growth = heap.peakGrowth();
    // The log is checked before the lookups below, because a missing frame adds a line of its own.
    if (c.logLine) {
      // Exactly one line: a thousand surplus frames must not give a thousand messages.
      ASSERT_EQ(logs.size(), 1u) << allLogs();
      EXPECT_TRUE(logged(c.logLine)) << allLogs();
    } else {
      EXPECT_TRUE(logs.empty()) << allLogs();
    }
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    EXPECT_EQ(cache->getSpriteFrameByName("f0") != nullptr, c.kept > 0);
    if (c.kept > 0) {
      // Numbering starts at 0, so with 8192 frames kept the last one is f8191 and f8192 must be
      // absent.
      EXPECT_NE(cache->getSpriteFrameByName("f" + std::to_string(c.kept - 1)), nullptr);
    }
    EXPECT_EQ(cache->getSpriteFrameByName("f" + std::to_string(c.kept)), nullptr);
    // The extra 1 MiB comes to about 4 bytes for each of the 262145 tags, too little for a node
    // apiece, so building the tree would break this bound.
    if (heap_watch::available() && c.kept == 0) {
      // The text twice (read, and the parser's copy) and no node for any of its tags.
      EXPECT_LT(growth, 2 * static_cast<long long>(c.text.size()) + (1 << 20));
    }
  }
}

TEST_F(ResourceTest, CachedAnimationKeepsItsFramesAfterThePurge) {
  SpriteFrameCache* frames = SpriteFrameCache::getInstance();
  frames->addSpriteFramesWithFile("sheet_format2.plist");
  std::vector<SpriteFrame*> list;
  // The unknown name puts a null pointer into the list, and rotated.png appears twice to show that
  // repeats are kept.
  for (const char* name : {"plain.png", "rotated.png", "trimmed.png", "rotated.png", "no_such_frame.png"}) {
    list.push_back(frames->getSpriteFrameByName(name));
  }
  Animation* anim = Animation::createWithSpriteFrames(list, 0.2f, static_cast<unsigned>(-1));
  AnimationCache::getInstance()->addAnimation(anim, "load_anim");
  EXPECT_TRUE(logged("missing frame"));

  // After these three steps the animation cache is what keeps the animation alive, and through it
  // the frames and their texture.
  frames->removeSpriteFrames();
  TextureCache::getInstance()->removeAllTextures();
  endFrame();

  Animation* cached = AnimationCache::getInstance()->getAnimation("load_anim");
  ASSERT_EQ(cached, anim);
  // Five entries went in and the null one was dropped. Four frames of one unit each at 0.2 seconds
  // give 0.8 seconds.
  ASSERT_EQ(cached->getFrames().size(), 4u);
  EXPECT_FLOAT_EQ(cached->getTotalDelayUnits(), 4);
  EXPECT_FLOAT_EQ(cached->getDuration(), 0.8f);
  EXPECT_EQ(cached->getLoops(), static_cast<unsigned>(-1));
  SpriteFrame* second = cached->getFrames()[1]->getSpriteFrame();
  EXPECT_TRUE(second->isRotated());
  ASSERT_NE(second->getTexture(), nullptr);
  EXPECT_EQ(second->getTexture()->getPixelsWide(), 32);
  // Pixels take 4 bytes, so index 4 * 31 is the red byte of the last pixel in the first row: 248.
  EXPECT_EQ(second->getTexture()->getPixels()[4 * 31], 31 * 8);  // red grows along x

  // This may release the last reference, so cached must not be used from here on.
  AnimationCache::getInstance()->removeAnimation("load_anim");
  EXPECT_EQ(AnimationCache::getInstance()->getAnimation("load_anim"), nullptr);
}

TEST_F(ResourceTest, AnimationFramesFromWholePictures) {
  Animation* anim = Animation::create();
  anim->setDelayPerUnit(0.05f);
  anim->addSpriteFrameWithFile("tiny.png");
  // A picture that fails to load adds no frame, so tiny.jpg ends up at index 1 and the duration is
  // 2 * 0.05.
  anim->addSpriteFrameWithFile("no_such_picture.png");
  anim->addSpriteFrameWithFile("tiny.jpg");
  ASSERT_EQ(anim->getFrames().size(), 2u);
  EXPECT_TRUE(logged("no_such_picture.png"));
  EXPECT_EQ(anim->getFrames()[1]->getSpriteFrame()->getRect(), Rect(0, 0, 8, 8));
  EXPECT_FLOAT_EQ(anim->getDuration(), 0.1f);
}

TEST_F(ResourceTest, EverySheetOfTheDemoPackLoads) {
  namespace fs = std::filesystem;
  const fs::path root(DEMO_ASSETS_DIR);
  if (!fs::is_directory(root)) GTEST_SKIP() << "demo pack not built";
  FileUtils::getInstance().setSearchPaths({root.string() + "/"});
  int sheets = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".plist") continue;
    // The root is the search path, so sheets are loaded by their path relative to it.
    const std::string name = fs::relative(entry.path(), root).string();
    SCOPED_TRACE(name);
    // Frames pile up in the cache from sheet to sheet, but each sheet must load without a log line
    // of its own.
    logs.clear();
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(name);
    EXPECT_TRUE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(name));
    EXPECT_TRUE(logs.empty()) << allLogs();
    ++sheets;
  }
  // Keeps the test from passing when the folder holds no sheets at all.
  EXPECT_GT(sheets, 0);
  EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("load_1.png"), nullptr);
}
