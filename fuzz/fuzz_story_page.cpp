// A story page file: the root's keys, its three list objects and every array in them,
// read through the page reader's getters as the page build reads them.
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
    if (const StoryPage::Value* array = StoryPage::getArray(object, key)) {
      for (size_t i = 0; i <= array->Size(); ++i) {
        StoryPage::intAt(*array, i);
        StoryPage::numberAt(*array, i);
        StoryPage::textAt(*array, i);
      }
    }
    if (const StoryPage::Value* inner = StoryPage::getObject(object, key)) readArrays(*inner, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (fuzz::scratch(), true);
  (void)quiet;
  auto page = StoryPage::parse(std::string(reinterpret_cast<const char*>(data), size));
  if (!page) return 0;
  for (const char* list : {"char", "sprite", "touch"}) {
    auto entries = StoryPage::getList(page->root(), list);
    if (entries.size() > size_t(StoryPage::kMaxListEntries)) fuzz::fail("list too long", list);
    for (const StoryPage::Value* entry : entries) readArrays(*entry);
  }
  readArrays(page->root());
  return 0;
}
