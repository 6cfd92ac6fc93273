// A story page file: the root's keys, its three list objects and every array in them,
// read through the page reader's getters as the page build reads them; whatever the
// file, the document holds no more than the reader's ceilings and the page numbers stay
// within theirs.
#include <climits>
#include <vector>

#include "FuzzSupport.h"
#include "story/StoryPage.h"

namespace {

// The page file nests objects at most two deep (an entry and its drag or camera object).
void readArrays(const StoryPage::Value& object, int depth = 0) {
  if (!object.IsObject() || depth > 3) return;
  for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
    const char* key = member->name.GetString();
    StoryPage::getInt(object, key);
    StoryPage::getNumber(object, key);
    StoryPage::getText(object, key);
    StoryPage::zeroBased(StoryPage::getInt(object, key));
    if (const StoryPage::Value* array = StoryPage::getArray(object, key)) {
      for (size_t i = 0; i <= array->Size(); ++i) {
        StoryPage::intAt(*array, i);
        StoryPage::zeroBased(StoryPage::intAt(*array, i));
        StoryPage::numberAt(*array, i);
        StoryPage::textAt(*array, i);
      }
    }
    if (const StoryPage::Value* inner = StoryPage::getObject(object, key)) readArrays(*inner, depth + 1);
  }
}

// Every value below the root, walked without recursion (the nesting may be deep).
void checkCeilings(const StoryPage::Value& root) {
  size_t values = 0;
  std::vector<const StoryPage::Value*> open{&root};
  while (!open.empty()) {
    const StoryPage::Value* v = open.back();
    open.pop_back();
    if (v->IsArray()) {
      if (v->Size() > size_t(StoryPage::kMaxEntries)) fuzz::fail("array past its ceiling", "");
      values += v->Size();
      for (const auto& item : v->GetArray()) open.push_back(&item);
    } else if (v->IsObject()) {
      if (v->MemberCount() > size_t(StoryPage::kMaxEntries)) fuzz::fail("object past its ceiling", "");
      values += v->MemberCount();
      for (const auto& member : v->GetObject()) open.push_back(&member.value);
    }
  }
  if (values > StoryPage::kMaxValues) fuzz::fail("document past its ceiling", "");
}

void checkWithin(const StoryPage::Value& object, const char* key, int low, int high) {
  const int v = StoryPage::getIntWithin(object, key, low, high);
  if (v < low || v > high) fuzz::fail("page number past its ceiling", key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (fuzz::scratch(), true);
  (void)quiet;
  auto page = StoryPage::parse(std::string(reinterpret_cast<const char*>(data), size));
  if (!page) return 0;
  checkCeilings(page->root());
  checkWithin(page->root(), "total", 0, StoryPage::kMaxPages);
  checkWithin(page->root(), "weatherVar", 0, StoryPage::kMaxSnowFlakes);
  checkWithin(page->root(), "weatherVar", INT_MIN, StoryPage::kMaxRainVar);
  for (const char* list : {"char", "sprite", "touch"}) {
    auto entries = StoryPage::getList(page->root(), list);
    if (entries.size() > size_t(StoryPage::kMaxListEntries)) fuzz::fail("list too long", list);
    for (const StoryPage::Value* entry : entries) {
      checkWithin(*entry, "firstVar", INT_MIN, StoryPage::kMaxRepeats);
      readArrays(*entry);
    }
  }
  readArrays(page->root());
  return 0;
}
