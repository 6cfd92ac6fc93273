// Skeleton files made to hurt: each is read, posed and played for a few frames
// within bounds of time and memory that follow the file's size.
#include <gtest/gtest.h>

#include <string>

#include "SkeletonFixtures.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Skeleton.h"
#include "support/Bounded.h"

using namespace engine;

namespace {

// The items joined, each the format with every "#" turned into its number.
std::string numbered(const std::string& format, size_t count, const char* separator = ",") {
  // Every "#" in one item gets the same number, and the separator goes only between items: "s#"
  // three times gives s0,s1,s2.
  std::string s;
  for (size_t i = 0; i < count; ++i) {
    if (i) s += separator;
    const std::string n = std::to_string(i);
    for (char c : format) c == '#' ? s += n : s += c;
  }
  return s;
}

std::string chainedBones(size_t count) {
  std::string bones = R"({"name":"b0"})";
  // A parent is written before its child, and each bone hangs from the one before, so the depth
  // equals the count. The animation turns the last bone, at the far end of the chain. The count
  // must be at least 1.
  for (size_t i = 1; i < count; ++i) bones += ",{\"name\":\"b" + std::to_string(i) + "\",\"parent\":\"b" + std::to_string(i - 1) + "\"}";
  return R"({"bones":[)" + bones + R"(],"animations":{"a":{"bones":{"b)" + std::to_string(count - 1) +
         R"(":{"rotate":[{"time":0,"angle":0},{"time":1,"angle":90}]}}}}})";
}

// Every key moves one slot by one place.
std::string drawOrderKeys(size_t slots, size_t keys) {
  std::string order;
  for (size_t k = 0; k < keys; ++k) {
    if (k) order += ",";
    // The remainder never names the last slot, which has no place after it to move to: with 5,000
    // slots the names run from s0 to s4998. There must be at least two slots, or the division is
    // by zero. A full order stored for each of 20,000 keys would be 100 million places, 400 MB at
    // four bytes each, far past the bound for a file of this size.
    order += "{\"time\":" + std::to_string(k * 0.001) + ",\"offsets\":[{\"slot\":\"s" + std::to_string(k % (slots - 1)) +
             "\",\"offset\":1}]}";
  }
  return R"({"bones":[{"name":"root"}],"slots":[)" + numbered(R"({"name":"s#","bone":"root"})", slots) +
         R"(],"animations":{"a":{"drawOrder":[)" + order + "]}}}";
}

std::string rotateKeys(size_t keys) {
  return R"({"bones":[{"name":"root"}],"animations":{"a":{"bones":{"root":{"rotate":[)" +
         numbered(R"({"time":#,"angle":#,"curve":[0.25,0,0.75,1]})", keys) + "]}}}}}";
}

std::string eventsBackwards(size_t keys) {
  std::string events;
  // The test comes before the decrement, so three keys are written as 2, 1, 0, and the comma is
  // left out after time 0, the last one written.
  for (size_t k = keys; k-- > 0;) events += "{\"time\":" + std::to_string(k) + ",\"name\":\"e\"}" + (k ? "," : "");
  return R"({"bones":[{"name":"root"}],"events":{"e":{}},"animations":{"a":{"events":[)" + events + "]}}}";
}

// Each slot shows its own region of one atlas, and every skin names them all again.
std::string regionsAndSkins(size_t count, size_t skins) {
  // Expanded first, so no "#" is left in it when the skins are numbered around it. The text grows
  // with count times skins, so the cases below raise only one of them at a time.
  const std::string attachments = numbered(R"("s#":{"r#":{"width":1,"height":1}})", count);
  return R"({"bones":[{"name":"root"}],"slots":[)" + numbered(R"({"name":"s#","bone":"root","attachment":"r#"})", count) +
         R"(],"skins":[)" + numbered(R"({"name":"k#","attachments":{)" + attachments + "}}", skins) + "]}";
}

std::string atlasOf(size_t regions) {
  // All regions share one rectangle and differ only by name, which makes finding them by name the
  // work. The atlas keeps at most Atlas::kMaxRegions of them, so a request for 50,000 leaves the
  // first 16384.
  return "\npage.png\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n" +
         numbered("r#\n  rotate: false\n  xy: 0, 0\n  size: 1, 1\n  orig: 1, 1\n  offset: 0, 0\n  index: -1", regions, "\n") +
         "\n";
}

// Reads, poses every animation looping for ten frames, and says whether the file loaded.
bool readAndPlay(const std::string& json, const std::string& atlasText) {
  // Declared before the skeleton data, so it is destroyed after it. An empty text means the
  // skeleton is read with no atlas at all.
  std::unique_ptr<Atlas> atlas = atlasText.empty() ? nullptr : Atlas::parse(atlasText, "", nullptr);
  auto data = SkeletonJson::read(json, atlas.get(), 1);
  if (!data) return false;
  Skeleton skeleton(*data);
  AnimationState state(*data);
  int track = 0;
  // Each animation gets a track of its own, so all of them play together.
  for (const auto& a : data->animations) state.setAnimation(track++, a.get(), true);
  for (int frame = 0; frame < 10; ++frame) {
    // For the loop that lasts 1e-30 s, one such step spans more than 1e28 passes, so walking them
    // one by one would never finish.
    state.update(1.f / 60);
    state.apply(skeleton);
    skeleton.updateWorldTransform();
    state.deliverEvents();
  }
  return true;
}

}  // namespace

TEST(HostileSkeleton, ReadsAndPlaysWithinBounds) {
  // Appears six times in the last case, which makes that file about 24 MB.
  const std::string longName(4 * bounded::kMB, 'n');
  struct Case {
    const char* what;
    std::string json;
    bool loads;
    std::string atlas = "";
  } cases[] = {
      {"nesting: a megabyte of [", std::string(bounded::kMB, '['), false},
      {"nesting: a deep closed array for the bones",
       R"({"bones":)" + std::string(bounded::kMB / 2, '[') + std::string(bounded::kMB / 2, ']') + "}", false},
      {"huge numbers in a bone and its keys",
       R"({"bones":[{"name":"r","x":1e308,"rotation":-1e308,"scaleX":1e-320,"length":123456789012345678901234567890}],
           "animations":{"a":{"bones":{"r":{"rotate":[{"time":3e38,"angle":1e300}]}}}}})",
       true},
      {"huge numbers: a draw-order offset past every slot",
       R"({"bones":[{"name":"r"}],"slots":[{"name":"s","bone":"r"}],
           "animations":{"a":{"drawOrder":[{"time":1,"offsets":[{"slot":"s","offset":2147483647}]}]}}})",
       false},
      {"huge numbers: a loop that lasts next to nothing, with events",
       R"({"bones":[{"name":"r"}],"events":{"e":{}},"animations":{"a":{
           "bones":{"r":{"rotate":[{"time":0,"angle":0},{"time":1e-30,"angle":1}]}},
           "events":[)" + numbered(R"({"time":1e-31,"name":"e"})", 1000) + "]}}}",
       true},
      {"huge arrays: a million entries that are not bones", R"({"bones":[)" + numbered("1", 1000000) + "]}", false},
      {"huge arrays: 100,000 chained bones", chainedBones(100000), true},
      {"huge arrays: 5,000 slots and 20,000 draw-order keys", drawOrderKeys(5000, 20000), true},
      {"huge arrays: 100,000 keys of one timeline", rotateKeys(100000), true},
      {"huge arrays: 100,000 events, last first", eventsBackwards(100000), true},
      {"huge arrays: 50,000 attachments found in an atlas of 50,000 regions", regionsAndSkins(50000, 1), true,
       atlasOf(50000)},
      {"huge arrays: 50,000 skins", regionsAndSkins(1, 50000), true},
      {"long texts: a bone, a slot and an attachment named by 4 MB",
       R"({"bones":[{"name":")" + longName + R"("}],"slots":[{"name":")" + longName + R"(","bone":")" + longName +
           R"(","attachment":")" + longName + R"("}],"skins":{"default":{")" + longName + R"(":{")" + longName +
           R"(":{"width":1,"height":1}}}}})",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    skeleton_test::LogCapture quiet;
    bool loaded = false;
    // The texts are built before measuring starts, so only reading and playing count. Everything
    // readAndPlay creates is also destroyed inside it, so tearing down a chain of 100,000 bones
    // falls under the time limit too.
    const bounded::Cost cost = bounded::measure([&] { loaded = readAndPlay(c.json, c.atlas); });
    EXPECT_EQ(loaded, c.loads);
    const long long size = static_cast<long long>(c.json.size() + c.atlas.size());
    EXPECT_LT(cost.seconds, bounded::kSeconds);
    // The fixed part covers small files and the rest grows with the text: a file of 1 MB may raise
    // the heap by 48 MB.
    EXPECT_LT(cost.peakBytes, 32 * bounded::kMB + 16 * size) << "file of " << size << " bytes";
  }
}

// A mesh is not drawn: however many vertices it lists, the document keeps the first
// entries of a list up to the ceiling, and the skeleton around it loads.
TEST(HostileSkeleton, AMeshOfMillionsOfVerticesIsKeptToTheEntryCeiling) {
  const size_t numbers = 4000000;  // two million vertices, 8 MB
  std::string vertices;
  // Each number takes a digit and a comma, bar the first, so the text fits without growing again.
  vertices.reserve(2 * numbers);
  for (size_t i = 0; i < numbers; ++i) vertices += i ? ",0" : "0";
  const std::string json = R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","attachment":"r"}],
      "skins":{"default":{"s":{"r":{"width":1,"height":1},"m":{"type":"mesh","vertices":[)" + vertices +
                           R"(]}}}},"animations":{"a":{"bones":{"root":{"rotate":[{"time":1,"angle":90}]}}}}})";
  skeleton_test::LogCapture logs;
  std::unique_ptr<SkeletonData> data;
  // At 32 bytes an entry, the 262144 kept come to about 8 MB, while all four million would take
  // 128 MB and break the bound below.
  const bounded::Cost cost = bounded::measure([&] { data = SkeletonJson::read(json, nullptr, 1); });
  ASSERT_NE(data, nullptr) << (logs.lines.empty() ? "" : logs.lines.back());
  // The animation stands after the mesh in the text, so finding it shows that reading went on past
  // the shortened list.
  EXPECT_NE(data->findAnimation("a"), nullptr);
  ASSERT_NE(data->defaultSkin, nullptr);
  // Slot 0 is s, the only slot; its region r sits beside the mesh and must survive it.
  EXPECT_NE(data->defaultSkin->getAttachment(0, "r"), nullptr);
  // One line for the whole list, not one for each of the 3,737,856 entries dropped.
  ASSERT_EQ(logs.lines.size(), 1u);
  EXPECT_NE(logs.lines[0].find("more than 262144 entries"), std::string::npos) << logs.lines[0];
  // The entries kept (on the parser's stack, then in their list), not the four million
  // the file lists.
  EXPECT_LT(cost.peakBytes, 32 * static_cast<long long>(SkeletonJson::kMaxEntries) + 4 * bounded::kMB);
}
